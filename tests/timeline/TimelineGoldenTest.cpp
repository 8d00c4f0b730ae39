// Golden folders: tests/fixtures/<command>/<case>/ holds input.smd, an optional args file and the
// expected results: expected.smd (the document as the writer saves it) and expected.txt (what
// the window would show: the line to select, CurrentFrame, the ranges and the frame names).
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

  const EditResult result = Commands().at(golden.command)(actor, state, args);

  // Named per process: another build folder may run the same case at the same time.
  const fs::path written = fs::temp_directory_path() /
                           ("rigmora_golden_" + std::to_string(::getpid()) + "_" + golden.command +
                            "_" + golden.folder.filename().string() + ".smd");
  actor.SaveFile(written.string());
  const std::string smd = ReadAll(written);
  fs::remove(written);
  const std::string summary = Summary(actor, state, result);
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
