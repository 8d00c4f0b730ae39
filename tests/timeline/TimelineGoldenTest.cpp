// Golden folders: tests/fixtures/<command>/<case>/ holds input.smd, an optional args file and the
// expected results: expected.smd (the document as the writer saves it) and expected.txt (what
// the window would show: the line to select, CurrentFrame, the ranges and the frame names).
// Every case is also undone and redone through the edit history: undo gives back the document
// from before the command byte for byte, redo the one after it.
// A new case is a new folder. RIGMORA_UPDATE_GOLDEN=1 rewrites the expected files instead of
// comparing; check them by hand before keeping them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "editing/EditHistory.h"
#include "editing/TransformEdit.h"
#include "exchange/OpenedState.h"
#include "tests/GoldenFolders.h"
#include "tests/timeline/TimelineTestSupport.h"
#include "timeline/FrameCommands.h"
#include "timeline/InBetween.h"
#include "timeline/RecalcJoint.h"
#include "tools/SmdInfo.h"

namespace {

namespace fs = std::filesystem;
using golden::CaseName;
using golden::ReadAll;
using GoldenCase = golden::Case;

using Args = golden::Args;

int Arg(const Args& args, const std::string& key, int fallback) { return args.Int(key, fallback); }

// None: a cancelled prompt.
std::optional<int> OptionalArg(const Args& args, const std::string& key) {
  return args.OptionalInt(key);
}

// The history a case runs in, where the editors' commands log what they change.
EditHistory& History() {
  static EditHistory history;
  return history;
}
EntryLog* TheLog() { return History().Log(); }

std::vector<int> SelectedLines(const Args& args) { return args.Ints("selected"); }

// A command as the window runs it: the scope its undo step keeps, taken before it runs, and
// the command itself.
struct Command {
  std::function<EditScope(const TGLActor&, EditSession&, const Args&)> scope;
  std::function<EditResult(TGLActor&, EditSession&, const Args&)> run;
};

const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> commands = {
      {"duplicate",
       {[](const TGLActor& a, EditSession&,
           const Args& args) { return DuplicateFrameScope(a, Arg(args, "line", 0)); },
        [](TGLActor& a, EditSession& s,
           const Args& args) { return DuplicateFrame(a, s, Arg(args, "line", 0)); }}},
      {"main_frame",
       {[](const TGLActor& a, EditSession&,
           const Args& args) { return AddMainFrameScope(a, Arg(args, "line", 0)); },
        [](TGLActor& a, EditSession& s, const Args& args) {
          return AddMainFrame2(a, s, Arg(args, "line", 0), true, Arg(args, "before", 0) != 0);
        }}},
      {"delete",
       {[](const TGLActor& a, EditSession&,
           const Args& args) { return DeleteFrameScope(a, Arg(args, "line", 0)); },
        [](TGLActor& a, EditSession& s,
           const Args& args) { return DeleteFrame(a, s, Arg(args, "line", 0)); }}},
      {"move",
       {[](const TGLActor&, EditSession&,
           const Args& args) { return MoveFrameScope(Arg(args, "line", 0), Arg(args, "drop", -1)); },
        [](TGLActor& a, EditSession& s, const Args& args) {
          return MoveFrame(a, s, Arg(args, "line", 0), Arg(args, "drop", -1));
        }}},
      {"in_between",
       {[](const TGLActor& a, EditSession&,
           const Args& args) { return InBetweenScope(a, Arg(args, "line", 0)); },
        [](TGLActor& a, EditSession& s, const Args& args) {
          return AddMiddleFrames(a, s, Arg(args, "line", 0), Arg(args, "count", 1),
                                 OptionalArg(args, "speeding-up"));
        }}},
      {"rotation",
       {[](const TGLActor&, EditSession&,
           const Args& args) { return RotationEditScope(Arg(args, "joint", 0)); },
        [](TGLActor& a, EditSession& s, const Args& args) {
          // value: the entered component in thousandths of a radian.
          TAffineVector entered =
              a.Skeleton.Frames[s.CurrentFrame].Rotation[Arg(args, "joint", 0)];
          *TaggedComponent(entered, Arg(args, "tag", 1)) = Arg(args, "value", 0) / 1000.0f;
          ApplyRotationEdit(a.Skeleton.Frames, SelectedLines(args), s.CurrentFrame,
                            Arg(args, "joint", 0), Arg(args, "tag", 1), entered, TheLog());
          return EditResult::Changed();
        }}},
      {"position",
       {[](const TGLActor&, EditSession&, const Args&) { return PositionEditScope(); },
        [](TGLActor& a, EditSession& s, const Args& args) {
          TAffineVector entered = a.Skeleton.Frames[s.CurrentFrame].Position[0];
          *TaggedComponent(entered, Arg(args, "tag", 1)) = Arg(args, "value", 0) / 1000.0f;
          ApplyPositionEdit(a.Skeleton.Frames, SelectedLines(args), s.CurrentFrame,
                            Arg(args, "tag", 1), entered, TheLog());
          return EditResult::Changed();
        }}},
      {"recalc",
       {[](const TGLActor&, EditSession& s, const Args& args) {
          // The window's menu sets the selected block before the command asks anything.
          SetSelectedBlock(s, SelectedLines(args));
          return RecalcScope(s);
        },
        [](TGLActor& a, EditSession& s, const Args& args) {
          EditResult result;
          const int node = Arg(args, "joint", 0);
          if (CanRecalcSelectedJoint(s, SelectedLines(args), node))
            result = RecalcSelectedJoint(a, s, node, OptionalArg(args, "speeding-up"));
          return result;
        }}},
  };
  return commands;
}

std::string Summary(const TGLActor& actor, const EditSession& state,
                    const EditResult& result) {
  std::ostringstream out;
  out << "done " << result.Done << "\nselect " << result.SelectLine << "\ncurrent "
      << state.CurrentFrame << "\n";
  for (const std::string& message : result.Messages) out << "message " << message << "\n";
  golden::DescribeDocument(actor, out);
  return out.str();
}

class TimelineGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(TimelineGolden, MatchesTheExpectedDocument) {
  const GoldenCase& golden = GetParam();
  TGLActor actor;
  EditSession state;
  ReadLikeEditor(actor, (golden.folder / "input.smd").string(), false);
  SetUpOpenedState(actor, state);
  const Args args = Args::Read(golden.folder / "args");
  state.FrameNameCounter = Arg(args, "counter", 1000);
  state.CurrentFrame = Arg(args, "current", 0);
  actor.SetCurrentFrame(state.CurrentFrame);

  // Named per process: another build folder may run the same case at the same time.
  const fs::path written = fs::temp_directory_path() /
                           ("rigmora_golden_" + std::to_string(::getpid()) + "_" + golden.command +
                            "_" + golden.folder.filename().string() + ".smd");
  const auto saved = [&] {
    actor.SaveFile(written.string());
    std::string text = ReadAll(written);
    fs::remove(written);
    return text;
  };
  const std::string before = saved();
  EditHistory& history = History();
  history.Clear();
  const Command& command = Commands().at(golden.command);
  history.Begin(actor, command.scope(actor, state, args), {});
  const EditResult result = command.run(actor, state, args);
  EXPECT_EQ(history.Commit(actor, golden.command, {}, {}), result.Done)
      << "a step exactly when the command did something";
  const std::string smd = saved();
  const std::string summary = Summary(actor, state, result);
  if (history.CanUndo()) {
    history.Undo(actor);
    EXPECT_EQ(saved(), before) << "undo";
    history.Redo(actor);
    EXPECT_EQ(saved(), smd) << "redo";
  }
  if (golden::CompareWithExpected(golden.folder,
                                  {{"expected.smd", smd}, {"expected.txt", summary}}))
    GTEST_SKIP() << "rewrote the expected files of " << golden.folder;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TimelineGolden, testing::ValuesIn(golden::FindCases(Commands())),
                         CaseName);

TEST(TimelineGoldenFolders, EveryCommandHasCases) {
  for (const auto& [command, run] : Commands()) {
    const fs::path root = fs::path(RIGMORA_FIXTURES) / command;
    EXPECT_TRUE(fs::is_directory(root) && !fs::is_empty(root)) << root;
  }
}

}  // namespace
