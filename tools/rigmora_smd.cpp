// rigmora-smd: the editor's SMD reading and writing, for scripts and build pipelines.
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "document/Actor.h"
#include "document/Errors.h"
#include "scene/ImageMaterialLibrary.h"
#include "sources/QcReader.h"
#include "sources/SequenceCheck.h"
#include "tools/BatchCommands.h"
#include "tools/QcJson.h"
#include "tools/SmdInfo.h"

namespace {

const std::string kUsage =
    std::string(
        "usage: rigmora-smd [--textures] [--tolerant] [--by-name] info MODEL [ANIM...]\n"
        "       rigmora-smd [--textures] [--tolerant] [--by-name] write OUT MODEL [ANIM...]\n"
        "       rigmora-smd qc SCRIPT.qc\n"
        "       rigmora-smd [--tolerant] check [--json] SCRIPT.qc\n") +
    kBatchUsage +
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
    "is fixed with --fix-slide), and save the result to OUT as Save animation as does (with\n"
    "the triangles when --with-model is given; delta writes the delta file itself):\n"
    "  save       nothing more\n"
    "  delta      Save delta as\n"
    "  add-delta  Add delta of DELTA: all joints, or only joint NAME and the joints below it\n"
    "  inbetween  Add middle frames: N (1..200) frames after frame F, eased by V (-50..50)\n"
    "  recalc     Recalc selected join: joint NAME and below over frames F..L, eased by V\n"
    "qc     prints a JSON summary of the script and the files it includes: model name, texture\n"
    "       folders, bodies and sequences with their files resolved (and whether they exist),\n"
    "       sequence options and events, and the problems found. Exit status 0 when the script\n"
    "       was read, problems or not; 2 when it cannot be opened.\n"
    "check  reads the script's reference models and every sequence file and tells, sequence by\n"
    "       sequence, what the model compiler will make of them: joints bound by name, joints\n"
    "       dropped or given the reference pose, illegal parent bone replacements, joints\n"
    "       numbered differently from the opened model's, loops that will jump, the movement\n"
    "       LX/LY/LZ take out, missing and unreadable files; a summary line ends the report.\n"
    "       With --json it prints an array instead, one object per sequence: name, fps, loop,\n"
    "       motionFlags, stopsCompiler and files, each file with source (as the script writes\n"
    "       it), exists, readError (null when read), frames, bound, lacking, dropped,\n"
    "       parentsDiffer ({joint, fileParent, modelParent}, null for a root), renumbered,\n"
    "       loopGap (null unless a loop: {position, positionJoint, degrees, rotationJoint,\n"
    "       jumps}) and motion ([x, y, z] with motion flags, else null); the reference models'\n"
    "       problems go to stderr. Exit status 0 when nothing would stop the compiler, 1 when\n"
    "       something would (a missing or unreadable file, an illegal parent bone replacement,\n"
    "       a reference model that cannot be used), 2 for bad usage or a script that cannot be\n"
    "       opened.\n"
    "Exit status: 0 done (OUT written); 1 the file was refused or frames do not fit (the\n"
    "message alone on stderr), or memory ran out; 2 bad usage, a file or folder that cannot be\n"
    "opened or written, an unknown joint, or a model without frames. OUT is written only on\n"
    "success.\n"
    "--textures, --tolerant and --by-name go with any command that reads MODEL:\n"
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

int Usage() {
  std::fputs(kUsage.c_str(), stderr);
  return 2;
}

// info and write: MODEL and each ANIM through the reader alone, then the summary or OUT.
int RunDocumentCommand(const std::vector<std::string>& args, bool textures, bool tolerant,
                       bool byName) {
  const bool write = args[0] == "write";
  const size_t firstModel = write ? 2 : 1;
  qInstallMessageHandler(DropQtMessages);
  TGLActor actor;
  ImageMaterialLibrary materials;
  if (textures) actor.MaterialLibrary = &materials;
  try {
    const std::string out = write ? std::filesystem::absolute(args[1]).string() : std::string();
    for (size_t i = firstModel; i < args.size(); ++i) MustOpen(args[i]);
    OpenModel(actor, args[firstModel], tolerant);
    try {
      for (size_t i = firstModel + 1; i < args.size(); ++i)
        ReadBoundAsNeeded(actor, args[i], byName, false,
                          [&] { ReadLikeEditor(actor, args[i], true); });
    } catch (const EDocumentError& e) {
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
  } catch (...) {
    return ReportFailure(kUsage);
  }
  return 0;
}

// qc: the script's summary; problems in it are part of the summary, not a failure.
int RunQcCommand(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage();
  try {
    MustOpen(args[1]);
    const std::string json = QcProjectJson(ReadQcFile(args[1]));
    std::fwrite(json.data(), 1, json.size(), stdout);
  } catch (...) {
    return ReportFailure(kUsage);
  }
  return 0;
}

// check: the sequences as the model compiler will bind them; status 1 when it would stop.
int RunCheckCommand(std::vector<std::string> args, bool tolerant) {
  bool json = false;
  std::erase_if(args, [&](const std::string& a) { return a == "--json" && (json = true); });
  if (args.size() != 2 || args[1].starts_with("--")) return Usage();
  try {
    MustOpen(args[1]);
    CheckSettings settings;
    settings.Tolerant = tolerant;
    const ProjectCheck check = CheckSequences(ReadQcFile(args[1]), settings);
    std::string out;
    if (json) {
      out = SequenceCheckJson(check);
      for (const CheckLine& line : CheckReportLines(check))
        if (line.Sequence < 0 && line.Stops) std::fprintf(stderr, "%s\n", line.Text.c_str());
    } else {
      out = CheckReportText(check);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return check.StopsCompiler() ? 1 : 0;
  } catch (...) {
    return ReportFailure(kUsage);
  }
}

int RunCommandLine(std::vector<std::string> args) {
  bool textures = false, tolerant = false, byName = false;
  std::erase_if(args, [&](const std::string& a) {
    if (a == "--textures") return textures = true;
    if (a == "--tolerant") return tolerant = true;
    if (a == "--by-name") return byName = true;
    return false;
  });
  if (args.empty()) return Usage();
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    std::fputs(kUsage.c_str(), stdout);
    return 0;
  }
  const std::string command = args[0];
  if (IsBatchCommand(command)) {
    qInstallMessageHandler(DropQtMessages);
    TGLActor actor;
    ImageMaterialLibrary materials;
    if (textures) actor.MaterialLibrary = &materials;
    return RunBatchCommand(actor, command, {args.begin() + 1, args.end()}, kUsage, tolerant,
                           byName);
  }
  if (command == "qc") return RunQcCommand(args);
  if (command == "check") return RunCheckCommand(args, tolerant);
  const bool write = command == "write";
  if ((command != "info" && !write) || args.size() < (write ? 3u : 2u)) return Usage();
  return RunDocumentCommand(args, textures, tolerant, byName);
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever a command lets through still ends with a message and a status, never an abort.
  try {
    return RunCommandLine({argv + 1, argv + argc});
  } catch (...) {
    return ReportFailure(kUsage);
  }
}
