#pragma once

#include <string>
#include <vector>

class TGLActor;

// The usage lines of the batch commands, each ending in a newline.
extern const char* const kBatchUsage;

// True when command names a batch command (save, delta, add-delta, inbetween, recalc).
bool IsBatchCommand(const std::string& command);

// Runs a batch command on a fresh document read into actor: args are the command's options and
// its MODEL. Returns the exit status: 0 when OUT was written; 1 for a reader failure or the
// too-many-frames message (its text alone on stderr); 2 for bad usage, a file that cannot be
// opened or written, a joint name that names no joint, or delta/add-delta on a model without
// frames (a message on stderr, followed by usage when the command line itself is wrong). OUT is
// written only on success.
int RunBatchCommand(TGLActor& actor, const std::string& command,
                    const std::vector<std::string>& args, const std::string& usage);
