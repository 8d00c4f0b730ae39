// "Add middle frames" and "Recalc selected join": their prompts and the logic they run.
#include <QTreeWidget>
#include <cstdio>

#include "app/Unit1.h"
#include "timeline/Easing.h"
#include "timeline/FrameCommands.h"
#include "timeline/InBetween.h"
#include "timeline/RecalcJoint.h"
#include "widgets/FrameListBox.h"

namespace {

// The speeding-up prompt, seeded with last; none when cancelled (a linear curve).
std::optional<int> AskSpeedingUp(TDialogs& dialogs, int last) {
  // The prompt's limits come from kMinSpeedingUp and kMaxSpeedingUp, which also bound the accepted
  // value in steps of 1.
  char prompt[64];
  std::snprintf(prompt, sizeof prompt, "Speeding-up range: %d >= value >= %d", kMinSpeedingUp,
                kMaxSpeedingUp);
  int value = last;
  // A cancelled prompt yields no value; the edits treat that as a linear curve, not as a reason to
  // stop.
  if (!dialogs.AskInteger(QStringLiteral("Input speeding-up"), QString::fromLatin1(prompt), value,
                          kMinSpeedingUp, kMaxSpeedingUp, 1))
    return std::nullopt;
  return value;
}

}  // namespace

void TForm1::AddMiddleFrame1Click(int count) {
  if (!ModelLoaded()) return;
  const int line = ListBox1->currentRow();
  // Checked before prompting, so no question is asked when no frame follows the current line.
  if (!CanAddMiddleFrames(Actor1, line)) return;
  const std::optional<int> speedingUp = AskSpeedingUp(*dialogs_, State.MiddleSpeedingUp);
  RunEdit("Add middle frames", {}, InBetweenScope(Actor1, line),
          [&] { return AddMiddleFrames(Actor1, State, line, count, speedingUp); });
}

void TForm1::Custom1Click() {
  char prompt[64];
  std::snprintf(prompt, sizeof prompt, "Frames range: %d >= value >= %d", 1, kMaxMiddleFrames);
  // The stored count, limited to 1..200, seeds the prompt. An accepted answer is kept in
  // Custom1Tag before the frames are added, while a cancel adds nothing.
  int count = LimitMiddleFrameCount(Custom1Tag);
  if (!dialogs_->AskInteger(QStringLiteral("How many frames add ?"), QString::fromLatin1(prompt),
                            count, 1, kMaxMiddleFrames, 1))
    return;
  Custom1Tag = count;
  AddMiddleFrame1Click(count);
}

void TForm1::Recalcselectedjoin1Click() {
  if (!ModelLoaded()) return;
  const int node = NodeIndex(TreeView1->currentItem());
  // Besides checking, this stores the selected block in State, which RecalcScope and
  // RecalcSelectedJoint then read.
  if (!CanRecalcSelectedJoint(State, SelectedFrames(), node)) return;
  const std::optional<int> speedingUp = AskSpeedingUp(*dialogs_, State.RecalcSpeedingUp);
  RunEdit("Recalc selected join", {}, RecalcScope(State),
          [&] { return RecalcSelectedJoint(Actor1, State, node, speedingUp); });
}
