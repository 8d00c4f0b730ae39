#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sources/QcReader.h"

class TGLActor;

// The usage lines of the batch commands, each ending in a newline.
extern const char* const kBatchUsage;

// A failure that exits with 2: bad usage or data the command cannot work on, printed after
// "rigmora-smd: ".
struct UsageError {
  std::string message;
  bool showUsage = false;  // the command line itself is wrong
};

// A failure that exits with 1: the text the window would show, printed alone.
struct CommandError {
  std::string message;
};

// Throws UsageError with the reader's "Cannot open file" message when path cannot be opened, so
// a missing file is told apart from one the reader refuses.
void MustOpen(const std::string& path);

// Reads MODEL into actor as File > Open does: an SMD, or the first reference model of a .qc
// script with the script's texture folders searched; tolerant as asked. Afterwards the reads that
// follow (the animations) are tolerant alike and relative to their own folders. Returns the
// script, for a .qc. Throws CommandError with the reader's or the script's message.
std::optional<QcProject> OpenModel(TGLActor& actor, const std::string& model, bool tolerant);

// Runs read, which reads the animation at path onto actor's model, bound by name when byName is
// set and the file's joints are numbered differently from the model's (ChooseJointBinding;
// lackingAsZero for a delta file), and by id otherwise. After a read bound by name prints
// "PATH: Bound by name: ..." (BindingStatusText) on stderr. The binding flags are cleared
// afterwards, also when read throws; EDocumentError from looking at the file's nodes or from read
// passes on.
void ReadBoundAsNeeded(TGLActor& actor, const std::string& path, bool byName, bool lackingAsZero,
                       const std::function<void()>& read);

// Ends a failed command from inside a catch block: prints the message of the exception being
// handled on stderr (usage too when a UsageError asks for it) and returns its exit status:
// 2 for UsageError and file-system errors, 1 for CommandError, running out of memory and any
// other exception. Never throws.
int ReportFailure(const std::string& usage) noexcept;

// True when command names a batch command (save, delta, add-delta, inbetween, recalc,
// save-sequence).
bool IsBatchCommand(const std::string& command);

// Runs a batch command on a fresh document read into actor: args are the command's options and
// its MODEL, read tolerantly as asked (see OpenModel); with byName every ANIM of --add and the
// DELTA of --delta are bound by name when numbered otherwise than MODEL (ReadBoundAsNeeded).
// Returns the exit status: 0 when OUT was written; 1 for a reader failure, the too-many-frames
// message (its text alone on stderr) or running out of memory; 2 for bad usage, a file or folder
// that cannot be opened or written, a joint name that names no joint, or delta/add-delta on a
// model without frames (a message on stderr, followed by usage when the command line itself is
// wrong). Never throws. OUT is written only on success.
int RunBatchCommand(TGLActor& actor, const std::string& command,
                    const std::vector<std::string>& args, const std::string& usage,
                    bool tolerant = false, bool byName = false);
