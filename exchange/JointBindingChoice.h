#pragma once

#include <optional>
#include <string>

#include "document/JointBinding.h"

class TGLActor;

// Decides how the next read of the animation at path onto actor's model binds its joints, and
// sets actor.Reading.BindByName and BindLackingAsZero for that read: by name when binding is
// wanted, the model has bones and the file's numbering differs from the model's
// (CompareJointNumbering), returning that numbering; by id otherwise (both flags cleared,
// nullopt), reading nothing of the file unless binding is wanted. lackingAsZero gives the joints
// the file lacks zeros instead of the rest pose, for a delta file. path is opened as the read
// opens it (relative to actor.Reading.Folder when set), in the form actor.Reading asks. Throws
// EDocumentError with the reader's message when the file's nodes cannot be read, the flags
// cleared.
std::optional<TJointNumbering> ChooseJointBinding(TGLActor& actor, const std::string& path,
                                                  bool wanted, bool lackingAsZero = false);

// What the user answered before a read: bind by name (Bound set), by id (neither), or not read
// at all (Cancelled).
struct JointBindingAnswer {
  std::optional<TJointNumbering> Bound;
  bool Cancelled = false;
};

// Puts actor's reading back to binding by id when it goes out of scope, whatever became of the
// read ChooseJointBinding prepared.
class BindByIdAfterwards {
 public:
  explicit BindByIdAfterwards(TGLActor& actor) : actor_(actor) {}
  BindByIdAfterwards(const BindByIdAfterwards&) = delete;
  BindByIdAfterwards& operator=(const BindByIdAfterwards&) = delete;
  ~BindByIdAfterwards();

 private:
  TGLActor& actor_;
};
