// Runs the rigmora-smd program as a script would and checks its output and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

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
