// "Animate", "Animation Interval" and the frame shown in the status bar.
#include <QCheckBox>
#include <QLabel>
#include <algorithm>

#include "app/Unit1.h"
#include "widgets/FrameListBox.h"
#include "widgets/SpinEdit.h"

void TForm1::CheckBox4Click() {
  if (!ModelLoaded()) return;
  if (CheckBox4->isChecked()) {
    Actor1.AnimationMode = aamLoop;
    State.PlayingAnimation = 0;
    Actor1.SelectAnimation(0);
    SetMarkerTreeVisible(false);
  } else {
    Actor1.AnimationMode = aamNone;
    // Editing resumes at the selected frame, not where playback stopped.
    State.CurrentFrame = std::clamp(ListBox1->currentRow(), 0, std::max(ListBox1->count() - 1, 0));
    Actor1.SetCurrentFrame(State.CurrentFrame);
    State.PoseChanged = true;
    Timer1Timer();
    SetMarkerTreeVisible(CheckBox3->isChecked());
  }
}

void TForm1::RzSpinEdit11Change() { Actor1.Interval = static_cast<int>(RzSpinEdit11->Value()); }

void TForm1::Actor1Progress() {
  if (!ModelLoaded()) return;
  const TGLActor& shown = ShownActor();
  StatusPanel0->setText(FrameText(shown.CurrentFrame(), shown.FrameCount() - 1));
  RefreshSequenceStatus(false);
}
