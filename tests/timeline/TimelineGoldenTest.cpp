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

// "key value ..." lines; a key without a line is absent.
using Args = std::map<std::string, std::vector<int>>;

Args ReadArgs(const fs::path& file) {
  Args args;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key;
    if (!(fields >> key) || key[0] == '#') continue;
    std::vector<int>& values = args[key];
    for (int v; fields >> v;) values.push_back(v);
  }
  return args;
}

int Arg(const Args& args, const std::string& key, int fallback) {
  const auto it = args.find(key);
  return it == args.end() || it->second.empty() ? fallback : it->second[0];
}

std::optional<int> OptionalArg(const Args& args, const std::string& key) {
  const auto it = args.find(key);
  if (it == args.end() || it->second.empty()) return std::nullopt;  // a cancelled prompt
  return it->second[0];
}

using Command = std::function<EditResult(TGLActor&, EditSession&, const Args&)>;

// The history a case runs in, where the editors' commands log what they change.
EditHistory& History() {
  static EditHistory history;
  return history;
}
EntryLog* TheLog() { return History().Log(); }

std::vector<int> SelectedLines(const Args& args) {
  const auto selected = args.find("selected");
  return selected == args.end() ? std::vector<int>{} : selected->second;
}

// What each command may change, as the window says it before running the command.
EditScope ScopeOf(const std::string& command, const TGLActor& a, EditSession& s, const Args& args) {
  const int line = Arg(args, "line", 0);
  // The editors' commands log the values they change, as the window has them do.
  if (command == "rotation")
    return EditScope::LoggedEntry(Arg(args, "joint", 0), EditScope::Logged::Rotations);
  if (command == "position") return EditScope::LoggedEntry(0, EditScope::Logged::Positions);
  if (command == "move") return MoveFrameScope(line, Arg(args, "drop", -1));
  if (command == "recalc") {
    const auto selected = args.find("selected");
    SetSelectedBlock(s, selected == args.end() ? std::vector<int>{} : selected->second);
    return RecalcScope(s);
  }
  return EditScope::AroundLine(a, line);
}

const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> commands = {
      {"duplicate", [](TGLActor& a, EditSession& s,
                       const Args& args) { return DuplicateFrame(a, s, Arg(args, "line", 0)); }},
      {"main_frame",
       [](TGLActor& a, EditSession& s, const Args& args) {
         return AddMainFrame2(a, s, Arg(args, "line", 0), true, Arg(args, "before", 0) != 0);
       }},
      {"delete", [](TGLActor& a, EditSession& s,
                    const Args& args) { return DeleteFrame(a, s, Arg(args, "line", 0)); }},
      {"move",
       [](TGLActor& a, EditSession& s, const Args& args) {
         return MoveFrame(a, s, Arg(args, "line", 0), Arg(args, "drop", -1));
       }},
      {"in_between",
       [](TGLActor& a, EditSession& s, const Args& args) {
         return AddMiddleFrames(a, s, Arg(args, "line", 0), Arg(args, "count", 1),
                                OptionalArg(args, "speeding-up"));
       }},
      {"rotation",
       [](TGLActor& a, EditSession& s, const Args& args) {
         // value: the entered component in thousandths of a radian.
         TAffineVector entered = a.Skeleton.Frames[s.CurrentFrame].Rotation[Arg(args, "joint", 0)];
         *TaggedComponent(entered, Arg(args, "tag", 1)) = Arg(args, "value", 0) / 1000.0f;
         ApplyRotationEdit(a.Skeleton.Frames, SelectedLines(args), s.CurrentFrame,
                           Arg(args, "joint", 0), Arg(args, "tag", 1), entered, TheLog());
         return EditResult::Changed();
       }},
      {"position",
       [](TGLActor& a, EditSession& s, const Args& args) {
         TAffineVector entered = a.Skeleton.Frames[s.CurrentFrame].Position[0];
         *TaggedComponent(entered, Arg(args, "tag", 1)) = Arg(args, "value", 0) / 1000.0f;
         ApplyPositionEdit(a.Skeleton.Frames, SelectedLines(args), s.CurrentFrame,
                           Arg(args, "tag", 1), entered, TheLog());
         return EditResult::Changed();
       }},
      {"recalc",
       [](TGLActor& a, EditSession& s, const Args& args) {
         EditResult result;
         const auto selected = args.find("selected");
         const int node = Arg(args, "joint", 0);
         if (CanRecalcSelectedJoint(
                 s, selected == args.end() ? std::vector<int>{} : selected->second, node))
           result = RecalcSelectedJoint(a, s, node, OptionalArg(args, "speeding-up"));
         return result;
       }},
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
  const Args args = ReadArgs(golden.folder / "args");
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
  history.Begin(actor, ScopeOf(golden.command, actor, state, args), {});
  const EditResult result = Commands().at(golden.command)(actor, state, args);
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
