// The golden folders' args files: one format for every command's cases.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/GoldenFolders.h"

namespace {

namespace fs = std::filesystem;

// An args file holding text, named per process so that parallel runs keep apart.
fs::path ArgsFile(const std::string& text) {
  // The pid keeps parallel runs apart; within one process the path repeats, so each file is
  // removed before the next is made.
  const fs::path file =
      fs::temp_directory_path() / ("rigmora_args_" + std::to_string(::getpid()) + ".txt");
  golden::WriteAll(file, text);
  return file;
}

TEST(GoldenArgs, KeysWithTheirValuesCommentsAndBlankLinesSayNothing) {
  const fs::path file = ArgsFile(
      "# a comment\n"
      "line 2\n"
      "\n"
      "selected 0 1  3\n"
      "add walk.smd run.smd\n"
      "speeding-up -10\n"
      "flag\n");
  const golden::Args args = golden::Args::Read(file);
  // Removed at once since Read holds no handle; the last check rereads this path as a missing
  // file.
  fs::remove(file);
  EXPECT_EQ(args.Int("line", 0), 2);
  EXPECT_EQ(args.Ints("selected"), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(args.Texts("add"), (std::vector<std::string>{"walk.smd", "run.smd"}));
  EXPECT_EQ(args.Text("add"), "walk.smd");
  // Accepted because stoi reads the sign and uses all three characters.
  EXPECT_EQ(args.OptionalInt("speeding-up"), -10);
  // An empty value list gives nullopt, not a failure.
  EXPECT_EQ(args.OptionalInt("flag"), std::nullopt) << "a key without a value";
  EXPECT_EQ(args.Int("absent", 7), 7);
  EXPECT_EQ(args.Text("absent", "x"), "x");
  // The comment line's first field starts with "#", so no "#" key is stored.
  EXPECT_TRUE(args.Ints("#").empty());
  EXPECT_TRUE(golden::Args::Read(file).Texts("line").empty()) << "no file: no keys";
}

TEST(GoldenArgs, ARepeatedKeyOrAWordForANumberFailsTheCase) {
  const fs::path repeated = ArgsFile("add a.smd\nadd b.smd\n");
  // The second emplace fails; its ADD_FAILURE is caught here rather than failing this test.
  EXPECT_NONFATAL_FAILURE(golden::Args::Read(repeated), "\"add\" on more than one line");
  fs::remove(repeated);
  const fs::path word = ArgsFile("line two\ncount 3x\n");
  const golden::Args args = golden::Args::Read(word);
  fs::remove(word);
  EXPECT_NONFATAL_FAILURE(args.Int("line", 0), "\"line\" wants a number, not \"two\"");
  // stoi uses one of two characters here, so Number reports it and returns 0.
  EXPECT_NONFATAL_FAILURE(args.Ints("count"), "not \"3x\"");
}

// Every case folder's args file reads cleanly in the one format.
TEST(GoldenArgs, EveryFixturesArgsFileKeepsToTheFormat) {
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(RIGMORA_FIXTURES))
    if (entry.is_regular_file() && entry.path().filename() == "args") {
      SCOPED_TRACE(entry.path().string());
      golden::Args::Read(entry.path());
      ++files;
    }
  // Keeps the test from passing vacuously when RIGMORA_FIXTURES holds no args files.
  EXPECT_GT(files, 0);
}

}  // namespace
