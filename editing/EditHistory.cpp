#include "editing/EditHistory.h"

#include <utility>

void EditHistory::Begin(const TGLActor& actor, const EditScope& scope, const EditView& before) {
  pending_ = PendingStep{DocumentPatch::Capture(actor, scope), before};
}

bool EditHistory::Commit(const TGLActor& actor, const std::string& label,
                         const std::string& mergeKey, const EditView& after) {
  if (!pending_) return false;
  PendingStep pending = std::move(*pending_);
  pending_.reset();
  if (!pending.patch.Settle(actor)) {
    // Another command ran, even one that changed nothing: the editor's next change starts anew.
    if (mergeKey.empty() || done_ == 0 || steps_.back().mergeKey != mergeKey) mergeOpen_ = false;
    return false;
  }
  // Steps that could be redone describe a document that is no more.
  while (CanRedo()) {
    bytes_ -= steps_.back().patch.Bytes();
    steps_.pop_back();
  }
  if (saved_ > done_) saved_ = -1;
  if (mergeOpen_ && !mergeKey.empty() && done_ > 0 && steps_.back().mergeKey == mergeKey) {
    // The last step already holds the state from before the first of these changes.
    steps_.back().after = after;
    return true;
  }
  Step step{label, mergeKey, std::move(pending.patch), std::move(pending.before), after};
  bytes_ += step.patch.Bytes();
  steps_.push_back(std::move(step));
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

std::string EditHistory::UndoLabel() const { return CanUndo() ? steps_[done_ - 1].label : ""; }

std::string EditHistory::RedoLabel() const { return CanRedo() ? steps_[done_].label : ""; }

void EditHistory::Exchange(TGLActor& actor, Step& step) {
  bytes_ -= step.patch.Bytes();
  step.patch.Apply(actor);
  bytes_ += step.patch.Bytes();
}

std::optional<EditView> EditHistory::Undo(TGLActor& actor) {
  if (!CanUndo()) return std::nullopt;
  mergeOpen_ = false;
  Step& step = steps_[--done_];
  Exchange(actor, step);
  // Holding the larger side may have pushed the history over its limit.
  const EditView before = step.before;
  DropOldest();
  return before;
}

std::optional<EditView> EditHistory::Redo(TGLActor& actor) {
  if (!CanRedo()) return std::nullopt;
  mergeOpen_ = false;
  Step& step = steps_[done_++];
  Exchange(actor, step);
  const EditView after = step.after;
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

void EditHistory::DropOldest() {
  // Only done steps go from the bottom; the step just done or undone always stays.
  while (bytes_ > limit_ && steps_.size() > 1 && done_ > 1) {
    bytes_ -= steps_.front().patch.Bytes();
    steps_.pop_front();
    --done_;
    saved_ = saved_ > 0 ? saved_ - 1 : -1;
  }
}
