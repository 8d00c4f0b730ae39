// rigmora-smd with inputs and outputs that are no regular files (pipes, endless devices) and with
// a model another program cuts short while it is read: a message and a status, never a hang, a
// signal or a cut output.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/document/SmdTestSupport.h"
#include "tests/tools/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

const std::string kTiny = std::string(RIGMORA_FIXTURES) + "/tiny/";

// The tool under a time limit: a hang shows as status 124 instead of stopping the suite.
ProgramRun RunTool(std::vector<std::string> args) {
  args.insert(args.begin(), {"20", RIGMORA_SMD_PROGRAM});
  return RunProgram("timeout", args);
}

std::string Fifo(const fs::path& path) {
  EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
  return path.string();
}

TEST(RigmoraSmdInputs, PipesAndDevicesAreRefusedAtOnce) {
  const fs::path folder = FreshTempFolder("tool-special-inputs");
  const std::string model = kTiny + "reference.smd";
  const std::string out = (folder / "out.smd").string();
  const std::string pipe = Fifo(folder / "pipe.smd");
  const std::string pipeScript = Fifo(folder / "pipe.qc");
  fs::create_symlink("/dev/zero", folder / "zero.qc");
  const std::string zero = (folder / "zero.qc").string();
  // A model whose texture image is a pipe.
  fs::copy_file(model, folder / "reference.smd");
  Fifo(folder / "skin.bmp");
  const std::string pipeTexture = (folder / "skin.bmp").string();
  const struct {
    std::vector<std::string> args;
    std::string refused;  // the path the message names
    int status;
  } cases[] = {
      {{"info", pipe}, pipe, 2},
      {{"info", pipeScript}, pipeScript, 2},
      {{"info", zero}, zero, 2},
      {{"info", model, pipe}, pipe, 2},
      {{"write", out, model, pipe}, pipe, 2},
      {{"save", "--add", pipe, "--out", out, model}, pipe, 2},
      {{"add-delta", "--delta", pipe, "--out", out, model}, pipe, 2},
      {{"save", "--out", out, zero}, zero, 2},
      {{"--textures", "info", (folder / "reference.smd").string()}, pipeTexture, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const ProgramRun run = RunTool(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find("\"" + c.refused + "\" is not a regular file."), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(out));
  }
}

// A pipe's reader that takes its time still gets the whole file: the save used to stop after
// the pipe's first 64 KiB with "Resource temporarily unavailable".
TEST(RigmoraSmdInputs, SavesWholeIntoAPipeWithASlowReader) {
  const fs::path folder = FreshTempFolder("tool-pipe-output");
  const std::string model = kTiny + "reference.smd";
  // Enough frames to fill the pipe several times over.
  std::string anim = Slurp(kTiny + "walk.smd");
  const std::string frames = anim.substr(anim.find("time 0"));
  anim.resize(anim.find("time 0"));
  for (int k = 0; k < 400; ++k) anim += frames.substr(0, frames.rfind("end"));
  anim += "end\n";
  std::ofstream(folder / "long.smd", std::ios::binary) << anim;
  const std::string file = (folder / "file.smd").string();
  const std::vector<std::string> save = {"save", "--add", (folder / "long.smd").string(), model};
  std::vector<std::string> toFile = save;
  toFile.insert(toFile.end(), {"--out", file});
  ASSERT_EQ(RunTool(toFile).status, 0);
  ASSERT_GT(fs::file_size(file), 128u << 10);

  const std::string pipe = Fifo(folder / "pipe.smd");
  std::string received;
  std::thread reader([&] { received = ReadPipeSlowly(pipe, 8192, std::chrono::milliseconds(2)); });
  std::vector<std::string> toPipe = save;
  toPipe.insert(toPipe.end(), {"--out", pipe});
  const ProgramRun run = RunTool(toPipe);
  reader.join();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(received, Slurp(file));
}

// An exporter rewriting the model while it is read: the tool reports a read error or reads what
// was there, and never dies of a signal (a mapped file used to end it with SIGBUS, status 135).
TEST(RigmoraSmdInputs, AModelCutWhileItIsReadEndsWithAMessage) {
  const fs::path folder = FreshTempFolder("tool-cut-model");
  const fs::path model = folder / "model.smd";
  std::string text = Slurp(kTiny + "walk.smd");
  const std::string frame =
      text.substr(text.find("time 0"), text.find("time 1") - text.find("time 0"));
  text.resize(text.find("time 0"));
  while (text.size() < (size_t(48) << 20)) text += frame;
  text += "end\n";
  for (const int delayMs : {0, 30, 100, 250}) {
    SCOPED_TRACE(delayMs);
    std::ofstream(model, std::ios::binary | std::ios::trunc) << text;
    std::thread cutter([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      fs::resize_file(model, 4096);
    });
    const ProgramRun run = RunTool({"info", model.string()});
    cutter.join();
    EXPECT_TRUE(run.status == 0 || run.status == 1 || run.status == 2)
        << run.status << " " << run.err;
  }
}

}  // namespace
