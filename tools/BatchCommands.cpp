/*
 * Runs one command-line command on a model without the window. The arguments are checked against a
 * per-command option table, and the numbers and the readability of every named file are checked
 * before anything is read. Then the model is opened, a fresh EditSession is set up, any --add
 * animations are appended, the command's edit is applied and OUT is written last. Failures travel
 * as exceptions to ReportFailure, which prints them and picks the exit code: 2 for usage and
 * system file errors, 1 for failures while reading or editing.
 */
#include "tools/BatchCommands.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <set>

#include "document/Actor.h"
#include "editing/EditSession.h"
#include "exchange/AddAnimation.h"
#include "exchange/Delta.h"
#include "exchange/JointBindingChoice.h"
#include "exchange/OpenedState.h"
#include "exchange/SaveAnimation.h"
#include "exchange/SaveSequence.h"
#include "sources/ModelSource.h"
#include "sources/SequenceList.h"
#include "support/Errors.h"
#include "support/FileIO.h"
#include "timeline/InBetween.h"
#include "timeline/RecalcJoint.h"
#include "tools/SmdInfo.h"

// Each line lists the options that Commands() accepts for that command.
const char* const kBatchUsage =
    "       rigmora-smd save      --out OUT [--with-model] [--fix-slide] [--add ANIM]... MODEL\n"
    "       rigmora-smd delta     --out OUT [--add ANIM]... MODEL\n"
    "       rigmora-smd add-delta --out OUT --delta DELTA [--joint NAME] [--with-model]"
    " [--add ANIM]... MODEL\n"
    "       rigmora-smd inbetween --out OUT --after F --count N [--speeding-up V] [--with-model]"
    " [--add ANIM]... MODEL\n"
    "       rigmora-smd recalc    --out OUT --first F --last L --joint NAME [--speeding-up V]"
    " [--with-model] [--add ANIM]... MODEL\n"
    "       rigmora-smd save-sequence --out OUT MODEL ANIM\n";

namespace {

// Brace-initialised in the order flags, values, required, files; only save-sequence overrides
// files, taking MODEL and then ANIM.
struct CommandOptions {
  std::set<std::string> flags;   // options without a value
  std::set<std::string> values;  // options with one value
  std::set<std::string> required;
  std::vector<std::string> files = {"MODEL"};  // the arguments that are no options, in order
};

const std::map<std::string, CommandOptions>& Commands() {
  // Built once on first use; its keys are the command names that IsBatchCommand accepts.
  static const std::map<std::string, CommandOptions> commands = {
      {"save", {{"--with-model", "--fix-slide"}, {"--out", "--add"}, {"--out"}}},
      {"delta", {{}, {"--out", "--add"}, {"--out"}}},
      {"add-delta",
       {{"--with-model"}, {"--out", "--add", "--delta", "--joint"}, {"--out", "--delta"}}},
      {"inbetween",
       {{"--with-model"},
        {"--out", "--add", "--after", "--count", "--speeding-up"},
        {"--out", "--after", "--count"}}},
      {"recalc",
       {{"--with-model"},
        {"--out", "--add", "--first", "--last", "--joint", "--speeding-up"},
        {"--out", "--first", "--last", "--joint"}}},
      {"save-sequence", {{}, {"--out"}, {"--out"}, {"MODEL", "ANIM"}}},
  };
  return commands;
}

// --add values collect in adds in the order given and may repeat; every other value option is held
// once in values.
struct Parsed {
  std::set<std::string> flags;
  std::map<std::string, std::string> values;
  std::vector<std::string> adds;
  std::string model;
  std::string anim;  // save-sequence's ANIM

  bool Has(const std::string& option) const {
    return flags.count(option) > 0 || values.count(option) > 0;
  }
  // An absent option reads as an empty string, which Integer rejects.
  std::string Value(const std::string& option) const {
    const auto it = values.find(option);
    return it == values.end() ? std::string() : it->second;
  }
};

// Any argument starting with -- is an option, and the rest fill the files slots in order. A value
// option takes the next argument whatever it looks like, so "--out --add" makes "--add" the output
// name. Required options and missing files are checked only after the whole list is read, and the
// message names the first empty slot, e.g. "missing ANIM".
Parsed Parse(const CommandOptions& options, const std::vector<std::string>& args) {
  Parsed parsed;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      if (positional.size() == options.files.size())
        throw UsageError{"unexpected argument " + arg, true};
      positional.push_back(arg);
    } else if (options.flags.count(arg)) {
      if (!parsed.flags.insert(arg).second) throw UsageError{"repeated option " + arg, true};
    } else if (options.values.count(arg)) {
      if (i + 1 >= args.size()) throw UsageError{"option " + arg + " needs a value", true};
      const std::string& value = args[++i];
      if (arg == "--add") {
        parsed.adds.push_back(value);
      } else if (!parsed.values.emplace(arg, value).second) {
        throw UsageError{"repeated option " + arg, true};
      }
    } else {
      throw UsageError{"unknown option " + arg, true};
    }
  }
  for (const std::string& option : options.required)
    if (!parsed.Has(option)) throw UsageError{"missing option " + option, true};
  if (positional.size() < options.files.size())
    throw UsageError{"missing " + options.files[positional.size()], true};
  // Here positional holds at least files.size() entries, and every table's files is non-empty, so
  // index 0 exists.
  parsed.model = positional[0];
  if (positional.size() > 1) parsed.anim = positional[1];
  return parsed;
}

// The whole text must be one decimal integer within int range: "12x", an empty value, a leading
// "+" and out-of-range values all fail with a usage error.
int Integer(const Parsed& parsed, const std::string& option) {
  const std::string text = parsed.Value(option);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty())
    throw UsageError{option + " needs an integer, got: " + text, true};
  return value;
}

std::optional<int> SpeedingUp(const Parsed& parsed) {
  if (!parsed.Has("--speeding-up")) return std::nullopt;  // the prompt was cancelled
  const int value = Integer(parsed, "--speeding-up");
  // -50 and 50 themselves are accepted.
  if (value < -50 || value > 50) throw UsageError{"--speeding-up must lie in -50..50", true};
  return value;
}

// The node number is the bone's position in pre-order, and it is handed on as the node for
// add-delta and recalc. With repeated names the first in pre-order wins; an unknown name fails
// without passing true for showing the usage.
int JointNode(const TGLActor& actor, const std::string& name) {
  const std::vector<const TSkeletonBone*> bones = actor.Skeleton.BonesInPreOrder();
  for (size_t k = 0; k < bones.size(); ++k)
    if (bones[k]->Name == name) return static_cast<int>(k);
  throw UsageError{"no joint named " + name};
}

void NeedFrames(const TGLActor& actor) {
  if (actor.FrameCount() == 0) throw UsageError{"the model has no frames"};
}

// OUT is the one file written, last; failing to write it is like failing to open it.
template <class Save>
void Write(Save&& save) {
  try {
    save();
  } catch (const EDocumentError& e) {
    // A failed write ends in a usage error with exit code 2, the same as an input that cannot be
    // opened.
    throw UsageError{e.what()};
  }
}

// save-sequence: ANIM added as the window adds it, its frames written back as Save sequence
// writes them, to OUT.
void SaveSequenceOf(TGLActor& actor, const std::optional<QcProject>& script, const Parsed& parsed,
                    bool byName) {
  const std::string& anim = parsed.anim;
  // These are the frames before the addition: with a 10-frame model and a 30-frame ANIM, frames
  // 10..39 are written.
  const int first = actor.FrameCount();
  SequenceSource source{std::filesystem::absolute(anim).string(), false,
                        PlayedFramesOf(script, anim)};
  try {
    ReadBoundAsNeeded(actor, anim, byName, false, [&] {
      // Taken inside the read, after the binding has been chosen, so source keeps the actor's
      // BindByName as it stands for this file.
      source.ByName = actor.Reading.BindByName;
      AddFileFromItsFolder(actor, anim, source.Read);
    });
  } catch (const EDocumentError& e) {
    throw CommandError{e.what()};
  }
  const std::string out = std::filesystem::absolute(parsed.Value("--out")).string();
  Write([&] {
    SaveSequenceFile(actor.Skeleton, first, actor.FrameCount() - 1, source, actor.Reading, out,
                     true);
  });
}

// Runs the command on the opened document and writes OUT.
void Run(TGLActor& actor, EditSession& state, const std::string& command, const Parsed& parsed,
         bool byName, const std::optional<QcProject>& script) {
  // save-sequence's table allows only --out, so none of the steps below apply to it.
  if (command == "save-sequence") return SaveSequenceOf(actor, script, parsed, byName);
  const bool fix = parsed.Has("--fix-slide");
  const std::string out = parsed.Value("--out");
  const bool withModel = parsed.Has("--with-model");
  try {
    // Animations are appended in command-line order before the command's own edit, so --after,
    // --first and --last count their frames too.
    for (const std::string& anim : parsed.adds)
      ReadBoundAsNeeded(actor, anim, byName, false, [&] {
        AddAnim(actor, state, anim, false, fix, false, {}, PlayedFramesOf(script, anim));
      });
  } catch (const EDocumentError& e) {
    throw CommandError{e.what()};
  }
  if (command == "delta") {
    NeedFrames(actor);
    Write([&] { SaveDelta(actor, state, out); });
    return;
  }
  if (command == "add-delta") {
    NeedFrames(actor);
    const bool subtree = parsed.Has("--joint");
    const int node = subtree ? JointNode(actor, parsed.Value("--joint")) : -1;
    AddAnimWindow window;
    // Whatever it is asked, the answer is whether --joint was given.
    window.Ask = [&](const std::string&) { return subtree; };
    EditResult result;
    try {
      const std::string delta = parsed.Value("--delta");
      // A delta's frames after the first are differences: a joint it lacks stays as it is.
      ReadBoundAsNeeded(actor, delta, byName, true,
                        [&] { result = AddDelta(actor, state, delta, node, window); });
    } catch (const EDocumentError& e) {
      throw CommandError{e.what()};
    }
    // Only the first message is reported, and OUT is not written.
    if (!result.Messages.empty()) throw CommandError{result.Messages.front()};
  } else if (command == "inbetween") {
    const int after = Integer(parsed, "--after"), count = Integer(parsed, "--count");
    const std::optional<int> speedingUp = SpeedingUp(parsed);
    // This check needs the loaded frames, so unlike the checks made before reading, it raises its
    // usage error after the model is read.
    if (after < 0 || !CanAddMiddleFrames(actor, after))
      throw UsageError{"--after " + std::to_string(after) + ": no frame follows it"};
    // --count was already held to 1..200 before reading.
    AddMiddleFrames(actor, state, after, count, speedingUp);
  } else if (command == "recalc") {
    const int first = Integer(parsed, "--first"), last = Integer(parsed, "--last");
    const std::optional<int> speedingUp = SpeedingUp(parsed);
    const int node = JointNode(actor, parsed.Value("--joint"));
    // Checked before the block's lines are listed, so a range beyond the document costs nothing.
    if (first < 0 || last < first || last >= actor.FrameCount() || last - first < 2)
      throw UsageError{"--first and --last must name at least three frames of the document"};
    std::vector<int> lines;
    for (int line = first; line <= last; ++line) lines.push_back(line);
    CanRecalcSelectedJoint(state, lines, node);  // takes the lines as the selected block
    // Its own checks already hold: the block was validated above, and JointNode never returns a
    // negative node.
    RecalcSelectedJoint(actor, state, node, speedingUp);
  }
  // save also ends here after only appending animations; --fix-slide affects only those appends.
  Write([&] { SaveAnimation(actor, out, withModel); });
}

}  // namespace

// A file the command reads must open; the reader's own messages are for what it finds inside.
void MustOpen(const std::string& path) {
  // A file that cannot be opened is a usage error (exit 2), unlike a read failure inside OpenModel
  // (exit 1).
  try {
    CheckReadableFile(path);
  } catch (const EDocumentError& e) {
    throw UsageError{e.what()};
  }
}

std::optional<QcProject> OpenModel(TGLActor& actor, const std::string& model, bool tolerant) {
  ModelSource source;
  try {
    // Resolving, preparing and reading share one try, so a failure in any of them becomes a
    // command error.
    source = ResolveModelSource(model);
    PrepareReading(actor, source, {}, tolerant);
    ReadModelSource(actor, source);
  } catch (const EDocumentError& e) {
    throw CommandError{e.what()};
  }
  // Animations are named on the command line relative to where it runs, each read from its own
  // folder; the model's folder would find a file of the same name beside the model instead.
  actor.Reading.Folder.clear();
  // The project script, when the source has one, goes to Run, which hands it to PlayedFramesOf for
  // each animation.
  return std::move(source.Qc);
}

void ReadBoundAsNeeded(TGLActor& actor, const std::string& path, bool byName, bool lackingAsZero,
                       const std::function<void()>& read) {
  // Constructed before the binding is chosen, so it lives through the read and is destroyed even
  // when read throws.
  const BindByIdAfterwards reset(actor);
  const std::optional<TJointNumbering> numbering =
      ChooseJointBinding(actor, path, byName, lackingAsZero);
  read();
  // A status line, prefixed with the file's path, is printed only when a numbering was chosen.
  if (numbering)
    std::fprintf(stderr, "%s: %s\n", path.c_str(), BindingStatusText(*numbering).c_str());
}

// Must be called from inside a catch handler, since it rethrows the exception being handled;
// outside one, "throw;" calls std::terminate. The handlers are tried in order, so bad_alloc and
// filesystem_error are caught before the general std::exception branch.
int ReportFailure(const std::string& usage) noexcept {
  // Only fixed texts and the exception's own: a message must get out when memory has run out.
  try {
    throw;
  } catch (const UsageError& e) {
    std::fprintf(stderr, "rigmora-smd: %s\n", e.message.c_str());
    // The usage text follows only errors raised with showUsage set, such as those from Parse and
    // Integer.
    if (e.showUsage) std::fputs(usage.c_str(), stderr);
    return 2;
  } catch (const CommandError& e) {
    std::fprintf(stderr, "%s\n", e.message.c_str());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fputs("rigmora-smd: out of memory\n", stderr);
    return 1;
  } catch (const std::filesystem::filesystem_error& e) {
    // A folder or file the system refuses (a working folder that was deleted, ...).
    std::fprintf(stderr, "rigmora-smd: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (...) {
    std::fputs("rigmora-smd: the command failed with an unknown error\n", stderr);
    return 1;
  }
}

// Call this before RunBatchCommand: an unknown name there makes Commands().at throw, which is
// reported as a plain failure with exit code 1.
bool IsBatchCommand(const std::string& command) { return Commands().count(command) > 0; }

int RunBatchCommand(TGLActor& actor, const std::string& command,
                    const std::vector<std::string>& args, const std::string& usage, bool tolerant,
                    bool byName) {
  try {
    const Parsed parsed = Parse(Commands().at(command), args);
    // Checked before anything is read, so no late usage error leaves half a run behind.
    SpeedingUp(parsed);
    // Each number present is parsed now only for its error; Run reads the values again.
    for (const char* option : {"--after", "--count", "--first", "--last"})
      if (parsed.Has(option)) Integer(parsed, option);
    if (parsed.Has("--count") &&
        (Integer(parsed, "--count") < 1 || Integer(parsed, "--count") > kMaxMiddleFrames))
      throw UsageError{"--count must lie in 1..200", true};
    // Every named file is tried before the model is read: MODEL, each --add, the delta and ANIM.
    MustOpen(parsed.model);
    for (const std::string& anim : parsed.adds) MustOpen(anim);
    if (parsed.Has("--delta")) MustOpen(parsed.Value("--delta"));
    if (!parsed.anim.empty()) MustOpen(parsed.anim);
    const std::optional<QcProject> script = OpenModel(actor, parsed.model, tolerant);
    // Each run edits a fresh session set up from the opened document.
    EditSession state;
    SetUpOpenedState(actor, state);
    Run(actor, state, command, parsed, byName, script);
  } catch (...) {
    return ReportFailure(usage);
  }
  return 0;
}
