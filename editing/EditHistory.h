#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "editing/DocumentPatch.h"
#include "editing/ScopeFingerprint.h"

// A command changed what its scope said it leaves alone: a fault of the command, which its undo
// step would not take back. The text names the step and what changed.
class EScopeBreach : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// What the frame list showed on one side of a step: the current frame, the list's current line
// and its selected lines.
struct EditView {
  int CurrentFrame = 0;
  int CurrentLine = -1;
  std::vector<int> SelectedLines;
  bool operator==(const EditView&) const = default;
};

// The undo history of the open document: steps of what each command changed, undone and redone
// by exchanging them with the document, bounded by the bytes they hold (the oldest go first):
// the patch, the label and merge key, and the views with their selected lines. A step keeps the
// lines as runs when that is smaller, and shares them with its other view or the step before it
// when they are equal, so a long selection that stays as it is costs its bytes once. Every change
// of the document must go through Begin and Commit, so the document always stands where the
// history says it does.
class EditHistory {
 public:
  static constexpr std::size_t kDefaultByteLimit = std::size_t{256} << 20;

  // Whether Commit holds each command to its scope: on by default in debug builds and off in
  // release ones, where it costs nothing; test programs turn it on.
  static void SetScopeCheck(bool on);
  static bool ScopeCheck();

  // Starts a step: keeps what scope covers as the document holds it now, and the view; while
  // the scope check is on, also a fingerprint of what the scope leaves out.
  void Begin(const TGLActor& actor, const EditScope& scope, const EditView& before);
  // Ends the step begun. When the document changed it becomes the last step, named label, with
  // view after: unless mergeKey is not empty and equals that of the last step, which is still
  // open for merging, in which case the last step takes this one's after view and keeps its own
  // before state, or goes when the document is back to that state. Steps that could be redone
  // go. Returns whether the history changed. A command
  // with another key ends the merging even when it changed nothing. While the scope check is
  // on, a command that changed anything its scope leaves out throws EScopeBreach, recording
  // nothing.
  bool Commit(const TGLActor& actor, const std::string& label, const std::string& mergeKey,
              const EditView& after);
  // The step begun failed part way: the document goes back to what Begin kept.
  void Cancel(TGLActor& actor);
  bool Pending() const { return pending_.has_value(); }
  // Where the running command logs the values it changes, when its scope asked for a log.
  EntryLog* Log() { return pending_ ? pending_->patch.Log() : nullptr; }

  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < static_cast<int>(steps_.size()); }
  // The name of the step Undo or Redo would take; empty when there is none.
  std::string UndoLabel() const;
  std::string RedoLabel() const;
  // Takes the last done step back and returns the view from before it; none when there is none.
  std::optional<EditView> Undo(TGLActor& actor);
  // Does the next undone step again and returns the view from after it.
  std::optional<EditView> Redo(TGLActor& actor);

  // The next step starts anew even with the last step's merge key.
  void EndMerge() { mergeOpen_ = false; }
  // Forgets every step (a new document); the document counts as saved.
  void Clear();
  // The document as it stands is the saved one.
  void MarkSaved();
  // The document differs from the saved one (or the saved state went with dropped steps).
  bool Modified() const { return done_ != saved_; }

  // The byte limit; lowering it drops the oldest steps at once. The last step always stays.
  void SetByteLimit(std::size_t bytes);
  std::size_t ByteLimit() const { return limit_; }
  // The bytes every step holds together, heap blocks included.
  std::size_t Bytes() const { return bytes_; }
  // The bytes step index holds; selected lines it shares with the step before it count there.
  std::size_t StepBytes(int index) const;
  int StepCount() const { return static_cast<int>(steps_.size()); }

 private:
  struct KeptLines;
  // A view as a step keeps it.
  struct KeptView {
    int currentFrame = 0;
    int currentLine = -1;
    std::shared_ptr<const KeptLines> lines;  // none: no line selected
  };
  struct Step {
    std::string label;
    std::string mergeKey;
    DocumentPatch patch;
    KeptView before, after;
  };
  struct PendingStep {
    DocumentPatch patch;
    KeptView before;
    std::optional<ScopeFingerprint> outside;  // taken while the scope check is on
  };

  static KeptView Keep(const EditView& view);
  static EditView Shown(const KeptView& view);
  void Exchange(TGLActor& actor, int index);
  void DropNewest();
  void DropOldest();

  // Each step on the heap by itself, so that its bytes are known whatever the deque's blocks.
  std::deque<std::unique_ptr<Step>> steps_;
  int done_ = 0;   // steps_[0..done_) are done, the rest undone
  int saved_ = 0;  // the value of done_ at the last save; -1: unreachable
  bool mergeOpen_ = false;
  std::size_t bytes_ = 0;
  std::size_t limit_ = kDefaultByteLimit;
  std::optional<PendingStep> pending_;
};
