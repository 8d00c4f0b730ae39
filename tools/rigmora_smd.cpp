// rigmora-smd: the editor's SMD reading and writing, for scripts and build pipelines.
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "document/Actor.h"
#include "images/ImageMaterialLibrary.h"
#include "sources/QcReader.h"
#include "sources/SequenceCheck.h"
#include "support/Errors.h"
#include "support/FileIO.h"
#include "support/Version.h"
#include "tools/BatchCommands.h"
#include "tools/QcJson.h"
#include "tools/SmdInfo.h"

namespace {

// The command lines, shown after a usage error and at the top of --help.
const std::string kSynopsis =
    std::string(
        "usage: rigmora-smd [--textures] [--tolerant] [--by-name] info MODEL [ANIM...]\n"
        "       rigmora-smd [--textures] [--tolerant] [--by-name] write OUT MODEL [ANIM...]\n"
        "       rigmora-smd qc SCRIPT.qc\n"
        "       rigmora-smd [--tolerant] check [--json] SCRIPT.qc\n") +
    kBatchUsage + "       rigmora-smd --help | --version\n";

// What a usage error prints after its message.
const std::string kUsageHint = kSynopsis + "Run rigmora-smd --help for what each one does.\n";

// The help text is assembled during static initialization from kSynopsis and the QC limits;
// kMaxQcBytes >> 20 divides by 1,048,576 and drops the remainder, so a limit that is no whole
// number of MiB prints rounded down.
const std::string kUsage =
    kSynopsis +
    "\n"
    "Every command opens MODEL as the editor's File > Open does. MODEL is an SMD, or a .qc\n"
    "script: its first reference model ($body, or a $bodygroup's studio line) is read, and\n"
    "textures not beside it are looked for in the script's $cdtexture folders and in\n"
    "textures/<name> folders near it.\n"
    "info   adds each ANIM with the reader alone (one animation entry per file) and prints a\n"
    "       JSON summary of the document.\n"
    "write  does the same and saves the whole document (triangles, frame 0 shown) to OUT.\n"
    "save, delta, add-delta, inbetween and recalc run the editor's command of that name on the\n"
    "fresh document, after adding each ANIM as Add animation does (asking nothing; the slide\n"
    "is fixed with --fix-slide; with a .qc MODEL, a file a sequence names first gives only the\n"
    "frames its \"frame A B\" plays), and save the result to OUT as Save animation as does (with\n"
    "the triangles when --with-model is given; delta writes the delta file itself):\n"
    "  save       nothing more\n"
    "  delta      Save delta as\n"
    "  add-delta  Add delta of DELTA: all joints, or only joint NAME and the joints below it\n"
    "  inbetween  Add middle frames: N (1..200) frames after frame F, eased by V (-50..50)\n"
    "  recalc     Recalc selected join: joint NAME and below over frames F..L, eased by V\n"
    "save-sequence adds ANIM as above and writes its frames back into ANIM's own text, to OUT,\n"
    "       as Save sequence does: ANIM's nodes, ids, comments and line endings stay, its frames\n"
    "       outside a \"frame A B\" range stay, and every line whose values the add left as they\n"
    "       were keeps its bytes, so with no edit OUT is ANIM again. Written over ANIM itself,\n"
    "       the old file is first kept as ANIM.bak.\n"
    "qc     prints a JSON summary of the script and the files it includes: model name, texture\n"
    "       folders, bodies and sequences with their files resolved (and whether they exist),\n"
    "       sequence options and events, and the problems found ({file, line, message, stops}:\n"
    "       stops is true when the model compiler would stop on it). Exit status 0 when the\n"
    "       script was read, problems or not; 2 when it cannot be opened or is no regular file\n"
    "       (a pipe or a device is refused at once). A script may expand, with its includes,\n"
    "       to " +
    std::to_string(kMaxQcLines) + " lines and " + std::to_string(kMaxQcBytes >> 20) +
    " MiB; reading stops there, with a problem.\n"
    "check  reads the script's reference models and every sequence file and tells, sequence by\n"
    "       sequence, what the model compiler will make of them: joints bound by name, joints\n"
    "       dropped or given the reference pose, illegal parent bone replacements, joints\n"
    "       numbered differently from the opened model's, loops that will jump, the movement\n"
    "       LX/LY/LZ take out, missing and unreadable files, and the script's own problems\n"
    "       (\"FILE:LINE: message\", first, or under the sequence whose command holds them); a\n"
    "       summary line ends the report.\n"
    "       With --json it prints an array instead, one object per sequence: name, fps, loop,\n"
    "       motionFlags, stopsCompiler, problems (the script's problems in the sequence's\n"
    "       command: {file, line, message, stops}) and files, each file with source (as the\n"
    "       script writes it), exists, readError (null when read or missing), frames, bound,\n"
    "       lacking, dropped, parentsDiffer ({joint, fileParent, modelParent}, null for a\n"
    "       root), renumbered, loopGap (null unless a loop: {position, positionJoint, degrees,\n"
    "       rotationJoint, jumps}) and motion ([x, y, z] with motion flags, else null); the\n"
    "       reference models' problems, and the script's problems that stop the compiler and\n"
    "       belong to no sequence, go to stderr. Exit status 0 when nothing would stop the\n"
    "       compiler, 1 when something would (a missing or unreadable file, an illegal parent\n"
    "       bone replacement, a reference model that cannot be used, a script problem that\n"
    "       stops it: a missing include, a command without the file or name it needs, a quote\n"
    "       or block never closed), 2 for bad usage or a script that cannot be opened or is no\n"
    "       regular file.\n"
    "Exit status: 0 done (OUT written); 1 the file was refused or frames do not fit (the\n"
    "message alone on stderr), or memory ran out; 2 bad usage (its first line names the\n"
    "argument at fault), a file or folder that cannot be opened or written, an unknown joint,\n"
    "or a model without frames. OUT is written only on success.\n"
    "--textures, --tolerant and --by-name go with any command that reads MODEL, and only\n"
    "--tolerant with check (qc reads no SMD); elsewhere, or given twice, they are refused:\n"
    "--textures  also opens the texture images the triangles name.\n"
    "--tolerant  also accepts the forms of SMD other tools write (comments, blank lines,\n"
    "            indentation, ...), for MODEL and every ANIM; images found nowhere are drawn\n"
    "            plain instead of refusing the file.\n"
    "--by-name   binds each ANIM, and the DELTA of add-delta, to MODEL's joints by name\n"
    "            (ignoring case) when its joints are numbered differently from MODEL's:\n"
    "            joints MODEL lacks are dropped, joints the file lacks take MODEL's frame 0\n"
    "            (zeros for DELTA). \"FILE: Bound by name: ...\" on stderr tells each such\n"
    "            file. A file numbered as MODEL is read by id, as without the flag.\n";

// Image plugins report details on their own; the reader's message is what scripts get to read.
void DropQtMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// The global options, taken from wherever they stand on the command line.
struct GlobalOptions {
  bool Textures = false, Tolerant = false, ByName = false;
};

GlobalOptions TakeGlobalOptions(std::vector<std::string>& args) {
  GlobalOptions options;
  // Options are taken out wherever they stand, before or after the command, so "write --textures
  // OUT MODEL" and "--textures write OUT MODEL" are read alike and later parsing never sees them.
  std::erase_if(args, [&](const std::string& a) {
    bool* flag = a == "--textures"   ? &options.Textures
                 : a == "--tolerant" ? &options.Tolerant
                 : a == "--by-name"  ? &options.ByName
                                     : nullptr;
    if (!flag) return false;
    // A second copy of a flag is refused rather than ignored.
    if (*flag) throw UsageError{"repeated option " + a, true};
    // Sets the flag and returns true, which tells erase_if to remove the argument.
    return *flag = true;
  });
  return options;
}

// Refuses the global options command has no use for.
void RefuseGlobalOptions(const std::string& command, const GlobalOptions& options,
                         bool tolerantGoes) {
  // tolerantGoes lets check accept --tolerant while still refusing the other two; qc passes false
  // and refuses all three.
  for (const auto& [given, name] : {std::pair{options.Textures, "--textures"},
                                    std::pair{options.Tolerant && !tolerantGoes, "--tolerant"},
                                    std::pair{options.ByName, "--by-name"}})
    if (given) throw UsageError{command + " does not take " + name, true};
}

// The arguments after the command that are no options, as many as names lists (e.g. "OUT",
// "MODEL"), more only when rest is set; an option left over is unknown.
std::vector<std::string> Positional(const std::vector<std::string>& args,
                                    const std::vector<std::string>& names, bool rest = false) {
  std::vector<std::string> positional;
  // Starts at 1 because args[0] is the command; the known options are gone by now, so any "--"
  // argument left here is unknown.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i].starts_with("--")) throw UsageError{"unknown option " + args[i], true};
    // Example with names {"SCRIPT.qc"} and no rest: "qc a.qc b.qc" fails on b.qc as an unexpected
    // argument.
    if (positional.size() == names.size() && !rest)
      throw UsageError{"unexpected argument " + args[i], true};
    positional.push_back(args[i]);
  }
  // The first name without an argument is the one reported: "write out.smd" with names {"OUT",
  // "MODEL"} reports "missing MODEL".
  if (positional.size() < names.size())
    throw UsageError{"missing " + names[positional.size()], true};
  return positional;
}

// The script at path, read once: a path that cannot be opened, or names no regular file (a pipe
// would give its text only once), is a usage error.
QcProject ReadScript(const std::string& path) {
  TFileBytes bytes;
  try {
    // A failure to open or read the script becomes a usage error rather than a command error.
    bytes = ReadFileBytes(path);
  } catch (const EDocumentError& e) {
    throw UsageError{e.what()};
  }
  // ParseQcText receives the text as a view over the bytes read above, together with the script
  // path it names files by.
  return UseFileBytes(bytes, [&](std::string_view text) { return ParseQcText(text, path); });
}

// info and write: MODEL and each ANIM through the reader alone, then the summary or OUT.
int RunDocumentCommand(const std::vector<std::string>& args, const GlobalOptions& options) {
  const bool write = args[0] == "write";
  // rest is set so any number of ANIMs may follow; write takes OUT before MODEL, so MODEL is then
  // the second argument.
  const std::vector<std::string> files = Positional(
      args, write ? std::vector<std::string>{"OUT", "MODEL"} : std::vector<std::string>{"MODEL"},
      true);
  const size_t firstModel = write ? 1 : 0;
  // From here on Qt's own messages are dropped, so stderr holds only the reader's message.
  qInstallMessageHandler(DropQtMessages);
  TGLActor actor;
  ImageMaterialLibrary materials;
  // The actor gets the library's address only when --textures is given.
  if (options.Textures) actor.MaterialLibrary = &materials;
  // OUT is made absolute before any file is read, against the folder the tool was started in,
  // because reading moves the working folder.
  const std::string out = write ? std::filesystem::absolute(files[0]).string() : std::string();
  // MustOpen runs on MODEL and every ANIM before OpenModel reads anything.
  for (size_t i = firstModel; i < files.size(); ++i) MustOpen(files[i]);
  OpenModel(actor, files[firstModel], options.Tolerant);
  try {
    // Each ANIM goes through ReadBoundAsNeeded with the --by-name choice, and the read itself is
    // ReadLikeEditor in add mode.
    for (size_t i = firstModel + 1; i < files.size(); ++i)
      ReadBoundAsNeeded(actor, files[i], options.ByName, false,
                        [&] { ReadLikeEditor(actor, files[i], true); });
  } catch (const EDocumentError& e) {
    // A failure while adding an ANIM is reported as a command error, not as a usage error.
    throw CommandError{e.what()};
  }
  if (write) {
    try {
      actor.SaveFile(out);
    } catch (const EDocumentError& e) {
      throw UsageError{e.what()};  // OUT cannot be written, as for the batch commands
    }
  } else {
    const std::string json = DocumentSummaryJson(actor);
    std::fwrite(json.data(), 1, json.size(), stdout);
  }
  return 0;
}

// qc: the script's summary; problems in it are part of the summary, not a failure.
int RunQcCommand(const std::vector<std::string>& args, const GlobalOptions& options) {
  // qc reads no SMD, so none of the three global options applies to it.
  RefuseGlobalOptions("qc", options, false);
  const std::string script = Positional(args, {"SCRIPT.qc"})[0];
  // Problems found in the script are part of the JSON, so the status stays 0 whatever they are.
  const std::string json = QcProjectJson(ReadScript(script));
  std::fwrite(json.data(), 1, json.size(), stdout);
  return 0;
}

// check: the sequences as the model compiler will bind them; status 1 when it would stop.
int RunCheckCommand(std::vector<std::string> args, const GlobalOptions& options) {
  RefuseGlobalOptions("check", options, true);
  bool json = false;
  // --json may stand anywhere after the command and only once; args is taken by value so it can be
  // edited here.
  std::erase_if(args, [&](const std::string& a) {
    if (a != "--json") return false;
    if (json) throw UsageError{"repeated option --json", true};
    return json = true;
  });
  const std::string script = Positional(args, {"SCRIPT.qc"})[0];
  CheckSettings settings;
  settings.Tolerant = options.Tolerant;
  // Of the global options, only --tolerant reaches the checker.
  const ProjectCheck check = CheckSequences(ReadScript(script), settings);
  std::string out;
  if (json) {
    out = SequenceCheckJson(check);
    // In JSON mode stdout holds only the array; report lines that belong to no sequence (Sequence
    // < 0) and stop the compiler go to stderr instead, one per line.
    for (const CheckLine& line : CheckReportLines(check))
      if (line.Sequence < 0 && line.Stops) std::fprintf(stderr, "%s\n", line.Text.c_str());
  } else {
    out = CheckReportText(check);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  // The status follows StopsCompiler in both modes, text or JSON.
  return check.StopsCompiler() ? 1 : 0;
}

int RunCommandLine(std::vector<std::string> args) {
  // --help anywhere on the line wins before any other argument is looked at, even a bad one.
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    std::fputs(kUsage.c_str(), stdout);
    return 0;
  }
  // --version counts only alone; with other arguments it reaches the dispatch below as the first
  // word and is reported as an unknown option.
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("rigmora-smd %s\n", kRigmoraVersion);
    return 0;
  }
  try {
    const GlobalOptions options = TakeGlobalOptions(args);
    if (args.empty()) throw UsageError{"missing command", true};
    const std::string command = args[0];
    // Batch commands get the same Qt silencing and library setup as info and write, plus the
    // arguments after the command and the hint for their usage errors.
    if (IsBatchCommand(command)) {
      qInstallMessageHandler(DropQtMessages);
      TGLActor actor;
      ImageMaterialLibrary materials;
      if (options.Textures) actor.MaterialLibrary = &materials;
      return RunBatchCommand(actor, command, {args.begin() + 1, args.end()}, kUsageHint,
                             options.Tolerant, options.ByName);
    }
    if (command == "qc") return RunQcCommand(args, options);
    if (command == "check") return RunCheckCommand(args, options);
    if (command == "info" || command == "write") return RunDocumentCommand(args, options);
    // An unknown first word that looks like an option is called an option, anything else a
    // command: "--foo" gives "unknown option --foo".
    throw UsageError{(command.starts_with("--") ? "unknown option " : "unknown command ") + command,
                     true};
  } catch (...) {
    // Every exception, whether a usage error or not, ends in ReportFailure's message and status,
    // with the synopsis hint.
    return ReportFailure(kUsageHint);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever a command lets through still ends with a message and a status, never an abort.
  try {
    // The outer catch covers what is thrown outside RunCommandLine's try, such as building the
    // argument vector or printing the help and version text.
    return RunCommandLine({argv + 1, argv + argc});
  } catch (...) {
    return ReportFailure(kUsageHint);
  }
}
