// Runs the editor as a terminal user would ask it for help or its version: it answers there and
// then, without a display and without opening a window.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/tools/ProgramRun.h"

namespace {

// Without a display, any attempt to open a window ends the program with an error.
const std::string kNoDisplay = "unset DISPLAY WAYLAND_DISPLAY; export QT_QPA_PLATFORM=xcb; ";

TEST(RigmoraCommandLine, HelpAndVersionAnswerOnTheTerminal) {
  const std::string help =
      "usage: rigmora \\[FILE\\]\n[\\s\\S]*SMD model[\\s\\S]*--help[\\s\\S]*--version[\\s\\S]*";
  const struct {
    std::vector<std::string> args;
    std::string out;  // a pattern for the whole output
  } cases[] = {
      {{"--help"}, help},
      {{"model.smd", "--help"}, help},
      {{"--version"}, "Rigmora [0-9]+(\\.[0-9]+)*\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunProgram(RIGMORA_PROGRAM, c.args, kNoDisplay);
    EXPECT_EQ(run.status, 0) << c.args.back() << "\n" << run.err;
    EXPECT_TRUE(std::regex_match(run.out, std::regex(c.out))) << run.out;
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
