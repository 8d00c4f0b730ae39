#include "editing/EditHistory.h"

#include <cstdint>
#include <utility>

// Selected lines as a step keeps them: (first, count) pairs of runs of consecutive ascending
// lines when there are less than half as many runs as lines, the lines as they came otherwise.
// Equal line lists give equal kept forms, so kept forms compare as the lists do.
struct EditHistory::KeptLines {
  bool runs = false;
  std::vector<int> values;
  bool operator==(const KeptLines&) const = default;
};

namespace {

bool Follows(int line, int previous) { return int64_t{line} == int64_t{previous} + 1; }

// The selected lines' share of a step: the block holding them and their list.
template <class Kept>
std::size_t LinesBytes(const std::shared_ptr<const Kept>& lines) {
  // make_shared puts the counts (two words) beside the object in one block.
  return lines ? HeapBlockBytes(2 * sizeof(void*) + sizeof(Kept)) + ListHeapBytes(lines->values)
               : 0;
}

// Lets view hold other's lines instead of an equal copy of them.
template <class View>
void ShareEqualLines(View& view, const View& other) {
  if (view.lines && other.lines && view.lines != other.lines && *view.lines == *other.lines)
    view.lines = other.lines;
}

}  // namespace

EditHistory::KeptView EditHistory::Keep(const EditView& view) {
  KeptView kept{view.CurrentFrame, view.CurrentLine, nullptr};
  const std::vector<int>& lines = view.SelectedLines;
  if (lines.empty()) return kept;
  size_t runs = 1;
  for (size_t i = 1; i < lines.size(); ++i) runs += Follows(lines[i], lines[i - 1]) ? 0 : 1;
  auto compact = std::make_shared<KeptLines>();
  if (2 * runs < lines.size()) {
    compact->runs = true;
    compact->values.reserve(2 * runs);
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0 && Follows(lines[i], lines[i - 1])) {
        ++compact->values.back();
      } else {
        compact->values.push_back(lines[i]);
        compact->values.push_back(1);
      }
    }
  } else {
    compact->values = lines;
  }
  kept.lines = std::move(compact);
  return kept;
}

EditView EditHistory::Shown(const KeptView& view) {
  EditView shown{view.currentFrame, view.currentLine, {}};
  if (!view.lines) return shown;
  const std::vector<int>& values = view.lines->values;
  if (!view.lines->runs) {
    shown.SelectedLines = values;
    return shown;
  }
  size_t count = 0;
  for (size_t i = 1; i < values.size(); i += 2) count += static_cast<size_t>(values[i]);
  shown.SelectedLines.reserve(count);
  for (size_t i = 0; i + 1 < values.size(); i += 2)
    for (int k = 0; k < values[i + 1]; ++k)
      shown.SelectedLines.push_back(static_cast<int>(int64_t{values[i]} + k));
  return shown;
}

namespace {

#ifdef NDEBUG
bool scopeCheck = false;
#else
bool scopeCheck = true;
#endif

}  // namespace

void EditHistory::SetScopeCheck(bool on) { scopeCheck = on; }

bool EditHistory::ScopeCheck() { return scopeCheck; }

void EditHistory::Begin(const TGLActor& actor, const EditScope& scope, const EditView& before) {
  pending_ = PendingStep{DocumentPatch::Capture(actor, scope), Keep(before), std::nullopt};
  if (scopeCheck) pending_->outside = ScopeFingerprint::Take(actor, scope);
}

bool EditHistory::Commit(const TGLActor& actor, const std::string& label,
                         const std::string& mergeKey, const EditView& after) {
  if (!pending_) return false;
  PendingStep pending = std::move(*pending_);
  pending_.reset();
  if (pending.outside) {
    const std::string changed = pending.outside->Differences(actor);
    if (!changed.empty())
      throw EScopeBreach("\"" + label + "\" changed outside its scope: " + changed);
  }
  if (!pending.patch.Settle(actor)) {
    // Another command ran, even one that changed nothing: the editor's next change starts anew.
    if (mergeKey.empty() || done_ == 0 || steps_.back()->mergeKey != mergeKey) mergeOpen_ = false;
    return false;
  }
  // Steps that could be redone describe a document that is no more.
  while (CanRedo()) DropNewest();
  if (saved_ > done_) saved_ = -1;
  KeptView kept = Keep(after);
  if (mergeOpen_ && !mergeKey.empty() && done_ > 0 && steps_.back()->mergeKey == mergeKey) {
    // The last step already holds the state from before the first of these changes.
    Step& last = *steps_.back();
    bytes_ -= StepBytes(StepCount() - 1);
    if (!last.patch.DiffersFrom(actor)) {
      // Typed back to where the step began: nothing is left to undo.
      steps_.pop_back();
      --done_;
      mergeOpen_ = false;
      return true;
    }
    ShareEqualLines(kept, last.before);
    last.after = std::move(kept);
    bytes_ += StepBytes(StepCount() - 1);
    DropOldest();
    return true;
  }
  if (done_ > 0) {
    ShareEqualLines(pending.before, steps_.back()->after);
    ShareEqualLines(pending.before, steps_.back()->before);
  }
  ShareEqualLines(kept, pending.before);
  steps_.push_back(std::make_unique<Step>(
      Step{label, mergeKey, std::move(pending.patch), std::move(pending.before), std::move(kept)}));
  bytes_ += StepBytes(StepCount() - 1);
  ++done_;
  mergeOpen_ = !mergeKey.empty();
  DropOldest();
  return true;
}

void EditHistory::Cancel(TGLActor& actor) {
  if (!pending_) return;
  DocumentPatch patch = std::move(pending_->patch);
  pending_.reset();
  patch.Settle(actor);
  patch.Apply(actor);
}

std::string EditHistory::UndoLabel() const { return CanUndo() ? steps_[done_ - 1]->label : ""; }

std::string EditHistory::RedoLabel() const { return CanRedo() ? steps_[done_]->label : ""; }

std::size_t EditHistory::StepBytes(int index) const {
  const Step& step = *steps_[static_cast<size_t>(index)];
  // The step's own block (its patch's object lies inside it) and its place in the deque.
  std::size_t bytes = HeapBlockBytes(sizeof(Step)) - sizeof(DocumentPatch) + step.patch.Bytes() +
                      2 * sizeof(void*) + StringHeapBytes(step.label) +
                      StringHeapBytes(step.mergeKey);
  const Step* previous = index > 0 ? steps_[static_cast<size_t>(index) - 1].get() : nullptr;
  const auto ownLines = [&](const std::shared_ptr<const KeptLines>& lines) {
    return !previous || (lines != previous->before.lines && lines != previous->after.lines);
  };
  if (ownLines(step.before.lines)) bytes += LinesBytes(step.before.lines);
  if (step.after.lines != step.before.lines && ownLines(step.after.lines))
    bytes += LinesBytes(step.after.lines);
  return bytes;
}

void EditHistory::Exchange(TGLActor& actor, int index) {
  bytes_ -= StepBytes(index);
  steps_[static_cast<size_t>(index)]->patch.Apply(actor);
  bytes_ += StepBytes(index);
}

std::optional<EditView> EditHistory::Undo(TGLActor& actor) {
  if (!CanUndo()) return std::nullopt;
  mergeOpen_ = false;
  Exchange(actor, --done_);
  // Holding the larger side may have pushed the history over its limit.
  EditView before = Shown(steps_[static_cast<size_t>(done_)]->before);
  DropOldest();
  return before;
}

std::optional<EditView> EditHistory::Redo(TGLActor& actor) {
  if (!CanRedo()) return std::nullopt;
  mergeOpen_ = false;
  Exchange(actor, done_);
  EditView after = Shown(steps_[static_cast<size_t>(done_++)]->after);
  DropOldest();
  return after;
}

void EditHistory::Clear() {
  steps_.clear();
  done_ = saved_ = 0;
  bytes_ = 0;
  mergeOpen_ = false;
  pending_.reset();
}

void EditHistory::MarkSaved() {
  saved_ = done_;
  mergeOpen_ = false;
}

void EditHistory::SetByteLimit(std::size_t bytes) {
  limit_ = bytes;
  DropOldest();
}

void EditHistory::DropNewest() {
  bytes_ -= StepBytes(StepCount() - 1);
  steps_.pop_back();
}

void EditHistory::DropOldest() {
  // Only done steps go from the bottom; the step just done or undone always stays.
  while (bytes_ > limit_ && steps_.size() > 1 && done_ > 1) {
    // Lines the oldest step shared with the next one now count with that one.
    bytes_ -= StepBytes(0) + StepBytes(1);
    steps_.pop_front();
    bytes_ += StepBytes(0);
    --done_;
    saved_ = saved_ > 0 ? saved_ - 1 : -1;
  }
}
