// Golden folders: tests/fixtures/<command>/<case>/ holds model.smd, the files the case adds, an
// args file ("key value" lines) and the expected results: expected.smd (the file the command
// wrote, or else the whole document as the writer saves it) and expected.txt (what the window
// would show: messages, the beep, the ranges and the frame names). preview_scan folders hold the
// scanned folder and the expected list instead. A new case is a new folder.
// The adds and the command are steps of an edit history: undoing them all gives back the model
// as read, byte for byte, and redoing them all the document after the command; a command that
// must leave the document as it was leaves no step.
// RIGMORA_UPDATE_GOLDEN=1 rewrites the expected files instead of comparing; check them by hand
// before keeping them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "document/Actor.h"
#include "editing/EditHistory.h"
#include "editing/EditSession.h"
#include "exchange/AddAnimation.h"
#include "exchange/Delta.h"
#include "exchange/OpenedState.h"
#include "exchange/PreviewFiles.h"
#include "exchange/SaveAnimation.h"
#include "tests/GoldenFolders.h"
#include "tools/SmdInfo.h"

namespace {

namespace fs = std::filesystem;
using golden::CaseFolders;
using golden::CaseName;
using golden::ReadAll;
using golden::Updating;
using golden::WriteAll;
using GoldenCase = golden::Case;

using golden::Args;

std::string Arg(const Args& args, const std::string& key, const std::string& fallback = "") {
  return args.Text(key, fallback);
}

// Named per process: another build folder may run the same case at the same time.
fs::path TempFile(const std::string& name) {
  return fs::temp_directory_path() /
         ("rigmora_exchange_" + std::to_string(::getpid()) + "_" + name + ".smd");
}

std::string DocumentText(TGLActor& actor) {
  const fs::path file = TempFile("document");
  actor.SaveFile(file.string());
  std::string text = ReadAll(file);
  fs::remove(file);
  return text;
}

// The pre-order node of the first joint with this name, or -1.
int JointNode(const TGLActor& actor, const std::string& name) {
  const std::vector<const TSkeletonBone*> bones = actor.Skeleton.BonesInPreOrder();
  for (size_t k = 0; k < bones.size(); ++k)
    if (bones[k]->Name == name) return static_cast<int>(k);
  return -1;
}

struct Outcome {
  std::string written;             // the file the command wrote; empty: it wrote none
  std::vector<std::string> lines;  // what the window shows
  bool keepsDocument = false;      // the command must leave the document as it was
};

// A command as a case runs it: the scope its undo step keeps, taken before it runs, and the
// command itself.
struct Command {
  std::function<EditScope(const TGLActor&)> scope;
  std::function<Outcome(TGLActor&, EditSession&, const fs::path&, const Args&)> run;
};

// A command that must leave the document as it was declares nothing changed.
EditScope Nothing(const TGLActor&) { return {}; }

std::string WriteThrough(const std::function<void(const std::string&)>& save) {
  const fs::path file = TempFile("written");
  save(file.string());
  std::string text = ReadAll(file);
  fs::remove(file);
  return text;
}

const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> commands = {
      {"save",
       {Nothing,
        [](TGLActor& a, EditSession&, const fs::path&, const Args& args) {
          const bool withModel = Arg(args, "with-model", "0") == "1";
          return Outcome{
              WriteThrough([&](const std::string& f) { SaveAnimation(a, f, withModel); }), {},
              true};
        }}},
      {"add",
       {AddAnimationScope,
        [](TGLActor&, EditSession&, const fs::path&, const Args&) { return Outcome{}; }}},
      {"delta_save",
       {Nothing,
        [](TGLActor& a, EditSession& s, const fs::path&, const Args& args) {
          Outcome outcome{{}, {"proposed " + ProposeDeltaName(a, Arg(args, "name"))}, true};
          outcome.written = WriteThrough([&](const std::string& f) { SaveDelta(a, s, f); });
          return outcome;
        }}},
      {"delta_add",
       {AddDeltaScope, [](TGLActor& a, EditSession& s, const fs::path& folder, const Args& args) {
         const std::string joint = Arg(args, "joint");
         std::vector<std::string> asked;
         AddAnimWindow window;
         window.Ask = [&](const std::string& question) {
           asked.push_back("asked " + question);
           return !joint.empty();
         };
         const EditResult result =
             AddDelta(a, s, (folder / Arg(args, "delta")).string(), JointNode(a, joint), window);
         Outcome outcome;
         outcome.lines = asked;
         outcome.lines.push_back("added " + std::to_string(result.Done));
         for (const std::string& message : result.Messages) outcome.lines.push_back("message " + message);
         if (result.Beep) outcome.lines.push_back("beep");
         return outcome;
       }}},
  };
  return commands;
}

std::string Summary(const TGLActor& actor, const EditSession& state, const Outcome& outcome) {
  std::ostringstream out;
  for (const std::string& line : outcome.lines) out << line << "\n";
  out << "counter " << state.FrameNameCounter << "\npose changed " << state.PoseChanged << "\n";
  golden::DescribeDocument(actor, out);
  return out.str();
}

class ExchangeGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(ExchangeGolden, MatchesTheExpectedFiles) {
  const GoldenCase& golden = GetParam();
  TGLActor actor;
  EditSession state;
  ReadLikeEditor(actor, (golden.folder / "model.smd").string(), false);
  SetUpOpenedState(actor, state);
  const Args args = Args::Read(golden.folder / "args");
  const bool fix = Arg(args, "fix", "0") == "1";
  actor.PrepareForDrawing();
  const std::string opened = DocumentText(actor);
  EditHistory history;
  for (const std::string& added : args.Texts("add")) {
    history.Begin(actor, AddAnimationScope(actor), {});
    AddAnim(actor, state, (golden.folder / added).string(), false, fix, false);
    EXPECT_TRUE(history.Commit(actor, "Add animation", {}, {}));
  }
  state.CurrentFrame = std::stoi(Arg(args, "current", "0"));
  actor.SetCurrentFrame(state.CurrentFrame);
  actor.PrepareForDrawing();  // the mesh takes the pose shown
  const std::string before = DocumentText(actor);

  const Command& command = Commands().at(golden.command);
  history.Begin(actor, command.scope(actor), {});
  const Outcome outcome = command.run(actor, state, golden.folder, args);
  const bool stepped = history.Commit(actor, golden.command, {}, {});

  const std::string after = DocumentText(actor);
  if (outcome.keepsDocument) {
    EXPECT_EQ(after, before) << "the document changed";
    EXPECT_FALSE(stepped) << "a command that keeps the document is no step";
  }
  // The model is written in the pose shown, so each comparison shows its frame first.
  const auto shown = [&](int frame) {
    actor.SetCurrentFrame(frame);
    actor.PrepareForDrawing();
    return DocumentText(actor);
  };
  const std::string afterShown = shown(state.CurrentFrame);
  int steps = 0;
  while (history.CanUndo()) {
    history.Undo(actor);
    ++steps;
  }
  EXPECT_EQ(shown(0), opened) << "undoing all " << steps << " steps";
  while (history.CanRedo()) history.Redo(actor);
  EXPECT_EQ(shown(state.CurrentFrame), afterShown) << "redoing them";
  const std::string smd = outcome.written.empty() ? after : outcome.written;
  const std::string summary = Summary(actor, state, outcome);
  if (golden::CompareWithExpected(golden.folder,
                                  {{"expected.smd", smd}, {"expected.txt", summary}}))
    GTEST_SKIP() << "rewrote the expected files of " << golden.folder;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ExchangeGolden, testing::ValuesIn(golden::FindCases(Commands())),
                         CaseName);

TEST(ExchangeGoldenFolders, EveryCommandHasCases) {
  for (const auto& [command, run] : Commands())
    EXPECT_FALSE(CaseFolders(command).empty()) << command;
  EXPECT_FALSE(CaseFolders("preview_scan").empty());
}

// preview_scan/<case>/folder is scanned; expected.txt lists the names, one a line.
class PreviewScanGolden : public testing::TestWithParam<fs::path> {};

TEST_P(PreviewScanGolden, ListsTheAnimations) {
  const fs::path& folder = GetParam();
  std::string listed;
  for (const std::string& name : ScanPreviewFolder((folder / "folder").string()))
    listed += name + "\n";
  if (Updating()) {
    WriteAll(folder / "expected.txt", listed);
    GTEST_SKIP() << "rewrote " << folder / "expected.txt";
  }
  EXPECT_EQ(listed, ReadAll(folder / "expected.txt"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PreviewScanGolden,
                         testing::ValuesIn(CaseFolders("preview_scan")),
                         [](const testing::TestParamInfo<fs::path>& info) {
                           std::string name = info.param.filename().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
