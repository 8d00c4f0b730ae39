// Every test program that runs commands through an edit history compiles this in: there a
// command that changes what its scope leaves out fails loudly, as in a debug build of the
// editor, instead of leaving an undo step that cannot take the change back.
#include "editing/EditHistory.h"

namespace {

[[maybe_unused]] const bool kScopeCheckOn = [] {
  EditHistory::SetScopeCheck(true);
  return true;
}();

}  // namespace
