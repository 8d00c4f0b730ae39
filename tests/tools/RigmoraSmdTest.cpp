// Runs the rigmora-smd program as a script would and checks its output and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/Actor.h"
#include "scene/ImageMaterialLibrary.h"
#include "tests/document/SmdTestSupport.h"
#include "tools/SmdInfo.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

ToolRun RunTool(const std::vector<std::string>& args) {
  // ctest runs the tests of this program side by side: each process keeps its own error file.
  const fs::path err =
      fs::temp_directory_path() / ("rigmora-smd-test-" + std::to_string(getpid()) + ".err");
  std::string command = Quoted(RIGMORA_SMD_PROGRAM);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " 2>" + Quoted(err.string());
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = Slurp(err);
  return run;
}

const std::string kTiny = std::string(RIGMORA_FIXTURES) + "/tiny/";

TEST(RigmoraSmd, InfoSummarisesModelAndAnimations) {
  const ToolRun run = RunTool({"info", kTiny + "reference.smd", kTiny + "walk.smd"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, Slurp(kTiny + "info.json"));
}

TEST(RigmoraSmd, WriteSavesTheWholeDocument) {
  const fs::path out = FreshTempFolder("tool-write") / "out.smd";
  const ToolRun run = RunTool({"write", out.string(), kTiny + "reference.smd", kTiny + "walk.smd"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Slurp(out), Slurp(kTiny + "written.smd"));
}

TEST(RigmoraSmd, TexturesAreOpenedOnlyWhenAsked) {
  const fs::path folder = FreshTempFolder("tool-textures");
  fs::copy_file(kTiny + "reference.smd", folder / "reference.smd");
  EXPECT_EQ(RunTool({"info", (folder / "reference.smd").string()}).status, 0);
  const ToolRun missing = RunTool({"--textures", "info", (folder / "reference.smd").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "Could not open file: Skin.bmp\n");
  EXPECT_EQ(missing.out, "");
  // The model names Skin.bmp; the file beside it is skin.bmp.
  EXPECT_EQ(RunTool({"--textures", "info", kTiny + "reference.smd"}).status, 0);
}

TEST(RigmoraSmd, ReaderFailuresPrintTheMessageAlone) {
  const ToolRun run = RunTool({"info", kTiny + "walk.smd"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "SMD is an animation, load model SMD first.\n");
  EXPECT_EQ(run.out, "");
}

TEST(RigmoraSmd, BadUsageExitsWithTwo) {
  const std::vector<std::vector<std::string>> usages = {
      {}, {"info"}, {"write", "out.smd"}, {"convert", "a.smd"}, {"--textures"}};
  for (const auto& args : usages) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("usage: rigmora-smd"), std::string::npos);
  }
}

const std::string kFixtures = std::string(RIGMORA_FIXTURES) + "/";

// The batch commands on the golden folders: the file each writes is the folder's expected.smd.
TEST(RigmoraSmdBatch, WritesWhatTheEditorsCommandsWrite) {
  struct Case {
    std::vector<std::string> args;  // OUT goes after --out
    std::string expected;
  };
  const std::string add = kFixtures + "add/fix/", delta = kFixtures + "delta_add/subtree/";
  const Case cases[] = {
      {{"save", "--out"}, "save/animation_only/"},
      {{"save", "--with-model", "--fix-slide", "--add", add + "walk.smd", "--out"}, "add/fix/"},
      {{"save", "--add", add + "walk.smd", "--with-model", "--out"}, "add/no_fix/"},
      {{"delta", "--out"}, "delta_save/fresh_model/"},
      {{"add-delta", "--delta", delta + "delta.smd", "--with-model", "--out"},
       "delta_add/all_joints/"},
      {{"add-delta", "--joint", "spine", "--delta", delta + "delta.smd", "--with-model", "--out"},
       "delta_add/subtree/"},
      {{"inbetween", "--after", "0", "--count", "3", "--speeding-up", "10", "--with-model",
        "--out"},
       "in_between/three_speeding_up/"},
      {{"inbetween", "--after", "0", "--count", "2", "--with-model", "--out"},
       "in_between/cancelled_prompt/"},
      {{"recalc", "--first", "0", "--last", "3", "--joint", "spine", "--speeding-up", "10",
        "--with-model", "--out"},
       "recalc/subtree_speeding_up/"},
  };
  const fs::path out = FreshTempFolder("tool-batch") / "out.smd";
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    const std::string model =
        fs::exists(kFixtures + c.expected + "model.smd") ? "model.smd" : "input.smd";
    args.push_back(out.string());
    args.push_back(kFixtures + c.expected + model);
    fs::remove(out);
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 0) << c.expected << run.err;
    EXPECT_EQ(run.err, "") << c.expected;
    EXPECT_EQ(Slurp(out), Slurp(kFixtures + c.expected + "expected.smd")) << c.expected;
  }
}

// Every failure leaves OUT unwritten; exit 1 prints the window's message alone.
TEST(RigmoraSmdBatch, FailuresExitWithTheirStatusAndWriteNothing) {
  const fs::path folder = FreshTempFolder("tool-batch-fail");
  const std::string out = (folder / "out.smd").string();
  std::ofstream(folder / "broken.smd") << "version 1\nnodes\nend\nskeleton\ntime 0\nbogus\nend\n";
  std::ofstream(folder / "noframes.smd") << "version 1\nnodes\n  0 \"root\" -1\nend\nskeleton\n"
                                            "end\ntriangles\nend\n";
  const std::string model = kFixtures + "delta_add/too_many_frames/model.smd";
  const std::string longDelta = kFixtures + "delta_add/too_many_frames/delta.smd";
  const std::string broken = (folder / "broken.smd").string();
  const std::string noFrames = (folder / "noframes.smd").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // the whole text for status 1, its first line for status 2
  };
  const Case cases[] = {
      {{"add-delta", "--out", out, "--delta", longDelta, model},
       1,
       "Error. Too many frames !\r\n\r\nFrames available: 3\r\nFrames try to add: 5\n"},
      {{"save", "--out", out, "--add", broken, model}, 1, "time not found, got: bogus\n"},
      {{"add-delta", "--out", out, "--delta", broken, model}, 1, "time not found, got: bogus\n"},
      {{"save", "--out", out, longDelta}, 1, "SMD is an animation, load model SMD first.\n"},
      {{"save", "--out", out, "--bogus", model}, 2, "rigmora-smd: unknown option --bogus"},
      {{"save", "--out", out, "--out", out, model}, 2, "rigmora-smd: repeated option --out"},
      {{"save", "--with-model", "--with-model", "--out", out, model},
       2,
       "rigmora-smd: repeated option --with-model"},
      {{"delta", "--out", out, "--fix-slide", model}, 2, "rigmora-smd: unknown option --fix-slide"},
      {{"delta", "--out", out, "--with-model", model},
       2,
       "rigmora-smd: unknown option --with-model"},
      {{"save", model}, 2, "rigmora-smd: missing option --out"},
      {{"save", "--out", out}, 2, "rigmora-smd: give exactly one MODEL"},
      {{"save", "--out", out, model, model}, 2, "rigmora-smd: give exactly one MODEL"},
      {{"add-delta", "--out", out, model}, 2, "rigmora-smd: missing option --delta"},
      {{"inbetween", "--out", out, "--after", "x", "--count", "1", model},
       2,
       "rigmora-smd: --after needs an integer, got: x"},
      {{"inbetween", "--out", out, "--after", "0", "--count", "201", model},
       2,
       "rigmora-smd: --count must lie in 1..200"},
      {{"inbetween", "--out", out, "--after", "0", "--count", "1", "--speeding-up", "51", model},
       2,
       "rigmora-smd: --speeding-up must lie in -50..50"},
      {{"recalc", "--out", out, "--first", "0", "--last", "2", "--joint", "tail", "--speeding-up",
        "-51", model},
       2,
       "rigmora-smd: --speeding-up must lie in -50..50"},
      {{"recalc", "--out", out, "--first", "0", "--last", "2", "--joint", "tail", model},
       2,
       "rigmora-smd: no joint named tail"},
      {{"recalc", "--out", out, "--first", "0", "--last", "1", "--joint", "root", model},
       2,
       "rigmora-smd: --first and --last must name at least three frames of the document"},
      {{"inbetween", "--out", out, "--after", "2", "--count", "1", model},
       2,
       "rigmora-smd: --after 2: no frame follows it"},
      {{"save", "--out", out, (folder / "missing.smd").string()},
       2,
       "rigmora-smd: Cannot open file \"" + (folder / "missing.smd").string() +
           "\". No such file or directory"},
      {{"save", "--out", (folder / "no/such/out.smd").string(), model}, 2, "rigmora-smd: "},
      {{"delta", "--out", out, noFrames}, 2, "rigmora-smd: the model has no frames"},
      {{"add-delta", "--out", out, "--delta", longDelta, noFrames},
       2,
       "rigmora-smd: the model has no frames"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, c.status) << c.err;
    if (c.status == 1) {
      EXPECT_EQ(run.err, c.err);
    } else {
      EXPECT_EQ(run.err.substr(0, run.err.find('\n')).substr(0, c.err.size()), c.err);
    }
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(out)) << c.err;
  }
}

TEST(RigmoraSmdBatch, HelpPrintsTheUsage) {
  for (const auto& args : {std::vector<std::string>{"--help"}, {"save", "--help"}}) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("rigmora-smd add-delta --out OUT --delta DELTA"), std::string::npos);
    EXPECT_EQ(run.err, "");
  }
}

TEST(RigmoraSmd, JsonStringsCarryEveryByteAsItsLatin1Character) {
  struct Case {
    std::string bytes;
    std::string json;
  };
  const Case cases[] = {
      {"root", "\"root\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\bones", "\"C:\\\\bones\""},
      {"tab\there\n", "\"tab\\u0009here\\u000a\""},
      {"caf\xE9", "\"caf\xC3\xA9\""},
      {"\xFF\x80", "\"\xC3\xBF\xC2\x80\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.bytes), c.json) << c.bytes;
}

TEST(ImageMaterialLibrary, DecodesImagesAndRefusesWhatItCannotOpen) {
  ImageMaterialLibrary library;
  library.AddTextureMaterial("Skin.bmp", kTiny + "skin.bmp");
  library.AddTextureMaterial("null.bmp", "");
  ASSERT_TRUE(library.HasMaterial("Skin.bmp"));
  EXPECT_FALSE(library.HasMaterial("skin.bmp"));
  EXPECT_EQ(library.Find("Skin.bmp")->image.size(), QSize(2, 2));
  EXPECT_TRUE(library.Find("null.bmp")->image.isNull());
  try {
    library.AddTextureMaterial("broken.bmp", kTiny + "reference.smd");
    FAIL();
  } catch (const EDocumentError& e) {
    EXPECT_STREQ(e.what(), "Could not open file: broken.bmp");
  }
  EXPECT_FALSE(library.HasMaterial("broken.bmp"));
}

}  // namespace
