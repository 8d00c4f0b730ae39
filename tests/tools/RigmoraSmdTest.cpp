// Runs the rigmora-smd program as a script would and checks its output and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/Actor.h"
#include "images/ImageMaterialLibrary.h"
#include "support/Version.h"
#include "tests/document/SmdTestSupport.h"
#include "tests/sources/QcTestSupport.h"
#include "tests/tools/ProgramRun.h"
#include "tools/QcJson.h"
#include "tools/SmdInfo.h"

namespace fs = std::filesystem;

namespace {

using ToolRun = ProgramRun;

// ToolRun is ProgramRun under another name, so status holds the exit code or 128 plus the signal,
// and standard error comes back apart from standard output. Any setup text runs in the same shell
// right before the tool is exec'd, so limits and changes of folder apply to the tool itself.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& setup = "") {
  return RunProgram(RIGMORA_SMD_PROGRAM, args, setup);
}

// Ends in a slash, so fixture names append straight onto it.
const std::string kTiny = std::string(RIGMORA_FIXTURES) + "/tiny/";

// The model comes first and the animation follows it. The whole standard output must equal the
// golden info.json byte for byte, and nothing may reach standard error.
TEST(RigmoraSmd, InfoSummarisesModelAndAnimations) {
  const ToolRun run = RunTool({"info", kTiny + "reference.smd", kTiny + "walk.smd"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, Slurp(kTiny + "info.json"));
}

// For write the output path comes before the model and its animations. The written file is
// compared whole with the golden written.smd, so any change in formatting fails here.
TEST(RigmoraSmd, WriteSavesTheWholeDocument) {
  const fs::path out = FreshTempFolder("tool-write") / "out.smd";
  const ToolRun run = RunTool({"write", out.string(), kTiny + "reference.smd", kTiny + "walk.smd"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Slurp(out), Slurp(kTiny + "written.smd"));
}

// The copy in the fresh folder has no image beside it. Without --textures it still reads with
// status 0, which shows images are not looked up unless asked for.
TEST(RigmoraSmd, TexturesAreOpenedOnlyWhenAsked) {
  const fs::path folder = FreshTempFolder("tool-textures");
  fs::copy_file(kTiny + "reference.smd", folder / "reference.smd");
  EXPECT_EQ(RunTool({"info", (folder / "reference.smd").string()}).status, 0);
  // With --textures the missing image makes the run fail with status 1.
  const ToolRun missing = RunTool({"--textures", "info", (folder / "reference.smd").string()});
  EXPECT_EQ(missing.status, 1);
  // The message names the image as the model spells it and the one folder it searched. It is the
  // whole of standard error.
  EXPECT_EQ(missing.err, "Could not open file: Skin.bmp\nLooked for it in: " +
                             folder.string() + "\n");
  // A failed read prints no partial summary.
  EXPECT_EQ(missing.out, "");
  // The model names Skin.bmp; the file beside it is skin.bmp.
  EXPECT_EQ(RunTool({"--textures", "info", kTiny + "reference.smd"}).status, 0);
}

// A model or an animation whose images are found nowhere is read with --tolerant, its materials
// drawn plain, by every command.
TEST(RigmoraSmd, TolerantReadsFilesWithoutTheirImages) {
  // The copy of the model has no image in its folder, so its material cannot be found.
  const fs::path folder = FreshTempFolder("tool-tolerant");
  fs::copy_file(kTiny + "reference.smd", folder / "reference.smd");
  const std::string model = (folder / "reference.smd").string();
  // The fixture folder holds skin.bmp, so this model's image is found there.
  const std::string textured = kTiny + "reference.smd";
  // An animation with triangles of its own, naming an image that is nowhere.
  std::string anim = Slurp(textured);
  // Both names are 8 characters long, so the text keeps its length. The next search starts at the
  // replaced spot and moves on, because "Gone.bmp" does not contain "Skin.bmp".
  for (size_t at = 0; (at = anim.find("Skin.bmp", at)) != std::string::npos;)
    anim.replace(at, 8, "Gone.bmp");
  // The whole model text is written out, triangles included, so this animation brings a material
  // of its own that names the missing image.
  std::ofstream(folder / "anim.smd") << anim;
  const std::string animPath = (folder / "anim.smd").string();
  const std::string out = (folder / "out.smd").string();
  // --tolerant is accepted before or after the command name. Each failing case is the same run
  // with --tolerant left out, and ends with status 1.
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--tolerant", "--textures", "info", model}, 0},
      {{"--textures", "write", out, model, "--tolerant"}, 0},
      {{"--textures", "--tolerant", "save", "--with-model", "--out", out, model}, 0},
      {{"--textures", "--tolerant", "info", textured, animPath}, 0},
      {{"--textures", "--tolerant", "save", "--add", animPath, "--out", out, textured}, 0},
      {{"--textures", "info", model}, 1},
      {{"--textures", "info", textured, animPath}, 1},
      {{"--textures", "save", "--add", animPath, "--out", out, textured}, 1},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[2] << " " << c.args.back() << run.err;
    // Standard error is checked only for tolerant successes. The text of the failures is covered
    // by the textures test above.
    if (c.status == 0) {
      EXPECT_EQ(run.err, "");
    }
  }
}

// kProject is a script project fixture, and kCrab is the script inside it that the qc tests read.
const std::string kProject = std::string(RIGMORA_FIXTURES) + "/qc/project";
const std::string kCrab = kProject + "/models/crab/crab.qc";

// After each replacement the search moves on by the length of `to`, so a replacement that contains
// `from` is never matched again. For example "ab" to "abab" on "ab" gives "abab" and stops.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// The JSON holds absolute paths. Swapping the project folder for "{project}" lets one golden file
// hold wherever the fixtures lie.
TEST(RigmoraSmdQc, PrintsTheScriptItsIncludesAndProblemsAsJson) {
  const ToolRun run = RunTool({"qc", kCrab});
  EXPECT_EQ(run.status, 0);  // the animation it misses is listed, not a failure
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReplaceAll(run.out, kProject, "{project}"), Slurp(kProject + "/expected.json"));
}

// The message names the path and the system's reason. With status 2 and standard output empty,
// nothing else is printed.
TEST(RigmoraSmdQc, AScriptThatCannotBeOpenedExitsWithTwo) {
  const std::string missing = kProject + "/missing.qc";
  const ToolRun run = RunTool({"qc", missing});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "rigmora-smd: Cannot open file \"" + missing + "\". No such file or directory\n");
  EXPECT_EQ(run.out, "");
}

// A script where a command takes MODEL: its reference model, with its textures found through
// the script's texture folder; opened directly, the SMD finds them through the script near it.
TEST(RigmoraSmdQc, EveryCommandTakesAScriptAsModel) {
  // The crab project's reference and walk animation give the same summary as the tiny fixture, so
  // info.json serves both.
  const std::string walk = kProject + "/models/crab/animations/walk.smd";
  const std::string smd = kProject + "/models/crab/meshes/reference.smd";
  // The script and its reference SMD, each taken as MODEL, must read to the same document.
  for (const std::string& model : {kCrab, smd}) {
    const ToolRun run = RunTool({"--textures", "info", model, walk});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Slurp(kTiny + "info.json")) << model;
  }
  // Saving through the script and through the SMD must write the same bytes. Only the script run
  // asks for --textures, yet the SMD still finds its images, through the script that lies near it.
  const fs::path folder = FreshTempFolder("tool-qc-model");
  const std::string fromScript = (folder / "script.smd").string();
  const std::string fromSmd = (folder / "smd.smd").string();
  EXPECT_EQ(RunTool({"--textures", "save", "--with-model", "--add", walk, "--out", fromScript,
                     kCrab})
                .status,
            0);
  EXPECT_EQ(RunTool({"save", "--with-model", "--add", walk, "--out", fromSmd, smd}).status, 0);
  EXPECT_EQ(Slurp(fromScript), Slurp(fromSmd));
  // Without this check, two empty outputs would pass the equality above.
  EXPECT_FALSE(Slurp(fromSmd).empty());
  // The model needs no working folder: every path is absolute and the folder is gone.
  const fs::path gone = folder / "gone";
  // The shell makes the folder, enters it and removes it, so the tool starts in a working folder
  // that no longer exists. With &&, the tool runs only if every step succeeded.
  const std::string goneFolder = "mkdir -p " + ShellQuoted(gone.string()) + " && cd " +
                                 ShellQuoted(gone.string()) + " && rmdir " +
                                 ShellQuoted(gone.string()) + " && ";
  const ToolRun run = RunTool({"--textures", "info", kCrab}, goneFolder);
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST(RigmoraSmdQc, AScriptWithoutAModelIsRefused) {
  // This fixture script has commands but no $body or $bodygroup line.
  const std::string script = std::string(RIGMORA_FIXTURES) + "/qc/problems/empty_commands/model.qc";
  const fs::path out = FreshTempFolder("tool-qc-no-model") / "out.smd";
  // Both info and save refuse the script with the same status-1 message and create no output.
  for (const auto& args : {std::vector<std::string>{"info", script},
                           {"save", "--out", out.string(), script}}) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "The script names no reference model ($body or $bodygroup).\n");
    EXPECT_FALSE(fs::exists(out));
  }
}

const std::string kCompiler = std::string(RIGMORA_FIXTURES) + "/compiler";

// The findings name files as the script does, so the golden file holds for any checkout.
TEST(RigmoraSmdCheck, PrintsEverySequencesFindingsAsJson) {
  // The text on standard output is the findings; status 1 only reports that some of them are
  // problems.
  const ToolRun run = RunTool({"check", "--json", kCompiler + "/project/model.qc"});
  EXPECT_EQ(run.status, 1);  // a missing file, an unreadable one and a parent that differs
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, Slurp(kCompiler + "/project/check.json"));
}

// The clean project gives status 0. Its whole report is compared, down to the summary counts and
// the motion written with two decimals.
TEST(RigmoraSmdCheck, PrintsTheReportAndPassesWhatTheCompilerTakes) {
  const ToolRun run = RunTool({"check", kCompiler + "/clean/model.qc"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "model.qc: the model has 6 joints (those its vertices use, with their parents)\n"
            "idle (3 frames, 15 fps, loop)\n"
            "walk (5 frames, 30 fps, loop, LX)\n"
            "  moves 48.00 units in X\n"
            "2 sequences: 2 bind cleanly, 0 loops will jump, 0 need binding by name, 0 lack or add "
            "joints, 0 missing, 0 unreadable, 0 with illegal parent bone replacement.\n");
}

// --tolerant lets the check go on past reference models that cannot be read. Their problems go to
// standard error, while standard output still begins with the JSON array: the 19 characters
// checked are "[", a newline, two spaces and the first object's name.
TEST(RigmoraSmdCheck, ReferenceModelProblemsGoToStandardErrorBesideTheJson) {
  const ToolRun run =
      RunTool({"--tolerant", "check", kCompiler + "/broken_bodies/model.qc", "--json"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "reference model gone.smd: missing file\n"
            "reference model ../project/anims/idle.smd: cannot be read: SMD is an animation, load "
            "model SMD first.\n");
  EXPECT_EQ(run.out.substr(0, 19), "[\n  {\"name\":\"idle\",");
}

// No script, a lone --json, two scripts and the unknown --all are all usage errors, with status 2,
// the usage on standard error and nothing on standard output.
TEST(RigmoraSmdCheck, BadUsageOrAScriptThatCannotBeOpenedExitsWithTwo) {
  const std::string script = kCompiler + "/clean/model.qc";
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"check"}, {"check", "--json"}, {"check", script, script}, {"check", "--all", script}}) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 2) << args.size();
    EXPECT_NE(run.err.find("usage: rigmora-smd"), std::string::npos);
    EXPECT_EQ(run.out, "");
  }
  // A script that cannot be opened is also status 2, like bad usage, with the system's reason in
  // the message.
  const std::string missing = kCompiler + "/missing.qc";
  const ToolRun run = RunTool({"check", missing});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "rigmora-smd: Cannot open file \"" + missing + "\". No such file or directory\n");
}

// A script that is no regular file (a pipe, a device) gives its text once, or never ends: qc and
// check refuse it at once, before reading a byte.
TEST(RigmoraSmdCheck, AScriptThatIsNoRegularFileIsRefusedAtOnce) {
  // Opening the FIFO for reading would wait for a writer, and /dev/zero never ends. Only a refusal
  // made before reading lets these runs finish.
  const fs::path folder = FreshTempFolder("tool-not-regular");
  const std::string fifo = (folder / "pipe.qc").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = (folder / "zero.qc").string();
  fs::create_symlink("/dev/zero", zero);
  const std::string script = kCompiler + "/clean/model.qc";
  const struct {
    std::string path;
    std::string setup;
  } scripts[] = {
      {fifo, ""},
      {zero, ""},
      {"/dev/stdin", "cat " + ShellQuoted(script) + " | "},
  };
  // Each of the three paths goes through qc, check and check --json, and each run must give the
  // same one-line refusal.
  for (const auto& [path, setup] : scripts)
    for (const auto& args :
         {std::vector<std::string>{"qc", path}, {"check", path}, {"check", "--json", path}}) {
      const ToolRun run = RunTool(args, setup);
      EXPECT_EQ(run.status, 2) << path;
      EXPECT_EQ(run.err, "rigmora-smd: \"" + path + "\" is not a regular file.\n");
      EXPECT_EQ(run.out, "");
    }
  // remove_all removes the symlink itself, not /dev/zero.
  fs::remove_all(folder);
}

// Problems in the script itself that would stop the model compiler stop the check too.
TEST(RigmoraSmdCheck, TheScriptsOwnProblemsThatStopTheCompilerStopTheCheck) {
  const fs::path folder = FreshTempFolder("tool-script-problems");
  const std::string project = kCompiler + "/project/";
  const std::string model = "$body studio \"" + project + "reference\"\n$body weapon \"" + project +
                            "weapon\"\n$sequence idle \"" + project + "anims/idle\" fps 15 loop\n";
  const struct {
    std::string line;  // the script's fourth line
    int status;
    std::string report;  // the report's line about it
    std::string stderrWithJson;
    std::string sequenceProblems;  // the JSON of the second sequence's problems, if any
  } cases[] = {
      {"$include \"nothere.qci\"", 1,
       "model.qc:4: The included file is not there: " + (folder / "nothere.qci").string(),
       "model.qc:4: The included file is not there: " + (folder / "nothere.qci").string() + "\n",
       ""},
      {"$sequence none fps 30", 1, "  model.qc:4: $sequence \"none\" names no SMD file.", "",
       "[{\"file\":\"model.qc\",\"line\":4,\"message\":\"$sequence \\\"none\\\" names no SMD "
       "file.\",\"stops\":true}]"},
      {"$body other", 1, "model.qc:4: $body needs a name and a file.",
       "model.qc:4: $body needs a name and a file.\n", ""},
      {"$modelname \"open.mdl", 1, "model.qc:4: A quote is not closed on its line.",
       "model.qc:4: A quote is not closed on its line.\n", ""},
      {"$cdtexture \"nofolder\"", 0,
       "model.qc:4: The texture folder is not there: " + (folder / "nofolder").string(), "", ""},
      {"$scale 1.5", 0, "", "", ""},
  };
  // Status 1 marks the problems that stop the compiler. The missing texture folder and the plain
  // $scale are not among them, so those cases end with status 0.
  for (const auto& c : cases) {
    // Writes the script afresh, so each case sees only its own fourth line.
    WriteText(folder / "model.qc", model + c.line + "\n");
    const std::string script = (folder / "model.qc").string();
    const ToolRun text = RunTool({"check", script});
    EXPECT_EQ(text.status, c.status) << c.line << text.err;
    EXPECT_EQ(text.err, "");
    if (!c.report.empty()) {
      // Newlines on both sides make the report line match only as a whole line.
      EXPECT_NE(text.out.find("\n" + c.report + "\n"), std::string::npos) << c.line << text.out;
    }
    // The summary line must appear exactly when the case expects status 1.
    EXPECT_EQ(
        text.out.find("The script has 1 problem that stops the compiler.\n") != std::string::npos,
        c.status == 1)
        << c.line << text.out;
    // With --json, script-level problems go to standard error. A problem inside a $sequence, which
    // has no stderr text, appears instead in that sequence's JSON with "stops":true.
    const ToolRun json = RunTool({"check", "--json", script});
    EXPECT_EQ(json.status, c.status) << c.line;
    EXPECT_EQ(json.err, c.stderrWithJson) << c.line;
    if (!c.sequenceProblems.empty()) {
      EXPECT_NE(json.out.find("\"stopsCompiler\":true,\"problems\":" + c.sequenceProblems),
                std::string::npos)
          << json.out;
    }
    // qc only lists problems, so it always exits 0. Its "stops" flag must agree with whether the
    // check stopped.
    const ToolRun qc = RunTool({"qc", script});
    EXPECT_EQ(qc.status, 0);
    if (!c.report.empty()) {
      EXPECT_NE(qc.out.find(c.status == 1 ? "\"stops\":true" : "\"stops\":false"),
                std::string::npos)
          << qc.out;
    }
  }
  fs::remove_all(folder);
}

// A root that crosses the whole float range: the report and the JSON hold numbers only.
TEST(RigmoraSmdCheck, PrintsNoNumberThatIsNotFinite) {
  // The reference is one root joint with a single triangle. far.smd moves the root from -3e38 to
  // 3e38, and that 6e38 of travel is beyond the float maximum of about 3.4e38, so the motion
  // overflows unless the writers guard it.
  const fs::path folder = FreshTempFolder("tool-far-root");
  WriteText(folder / "reference.smd",
            "version 1\nnodes\n0 \"root\" -1\nend\nskeleton\ntime 0\n0 0 0 0 0 0 0\nend\n"
            "triangles\nskin.bmp\n0 0 0 0 0 0 1 0 0\n0 1 0 0 0 0 1 1 0\n0 0 1 0 0 0 1 0 1\nend\n");
  WriteText(folder / "far.smd",
            "version 1\nnodes\n0 \"root\" -1\nend\nskeleton\ntime 0\n0 -3e38 -3e38 0 0 0 0\n"
            "time 1\n0 3e38 3e38 0 0 0 0\nend\n");
  // Three sequences use the far file: with LX and LY extraction, the same turned by 45, and with
  // no extraction at all.
  WriteText(folder / "model.qc",
            "$body studio reference\n$sequence far far LX LY loop\n"
            "$sequence turned far LX LY loop rotate 45\n$sequence still far loop\n");
  for (const auto& args : {std::vector<std::string>{"check", (folder / "model.qc").string()},
                           {"check", "--json", (folder / "model.qc").string()}}) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    // Both the lowercase and the capitalised spellings of NaN and infinity are searched for.
    for (const char* word : {"nan", "inf", "NaN", "Inf"})
      EXPECT_EQ(run.out.find(word), std::string::npos) << word << "\n" << run.out;
  }
  fs::remove_all(folder);
}

// Whatever values a check hands over, the text and the JSON hold no "nan" and no "inf".
TEST(RigmoraSmdCheck, TheWritersNeverPrintNumbersThatAreNotFinite) {
  // The check is built by hand, so non-finite values reach both writers directly, without any file
  // being read.
  ProjectCheck check;
  check.Script = "/p/model.qc";
  SequenceCheck& sequence = check.Sequences.emplace_back();
  sequence.Name = "odd";
  sequence.Compiled.Loop = true;
  sequence.Compiled.Fps = INFINITY;
  sequence.Compiled.Extract = {true, true, true, 90};
  sequence.MotionFlags = {"LX", "LY", "LZ"};
  SequenceFileCheck& file = sequence.Files.emplace_back();
  file.Source = "odd";
  file.Exists = true;
  file.Motion = {NAN, INFINITY, -INFINITY};
  file.Loop = LoopGap{INFINITY, 0, NAN, 0};
  file.JointNames = {"root"};
  // Both writers get the same check, and neither output may spell a non-finite number.
  const std::string json = SequenceCheckJson(check);
  const std::string text = CheckReportText(check);
  for (const std::string& out : {json, text})
    for (const char* word : {"nan", "inf", "NaN", "Inf"})
      EXPECT_EQ(out.find(word), std::string::npos) << word << "\n" << out;
  // The three non-finite motion components are written as JSON null.
  EXPECT_NE(json.find("\"motion\":[null,null,null]"), std::string::npos) << json;
}

// A script that includes a big file a thousand times is read within bounds, and so are the
// scripts an SMD opened directly looks at for texture folders.
TEST(RigmoraSmdQc, AScriptThatExpandsFarIsReadWithinBounds) {
  // big.qci has 20000 lines and the script includes it 1000 times, so full expansion would be
  // 20,000,000 lines, 100 times the 200000 bound the message names.
  const fs::path folder = FreshTempFolder("tool-expansion");
  fs::copy_file(kTiny + "reference.smd", folder / "tiny.smd");
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "$scale 1\n";
  WriteText(folder / "big.qci", big);
  std::string script;
  for (int i = 0; i < 1000; ++i) script += "$include \"big.qci\"\n";
  WriteText(folder / "model.qc", script);
  // Enough address space for the program and what the bounds let in, not for the whole.
  const std::string memoryLimit = "ulimit -v 262144; ";
  const ToolRun qc = RunTool({"qc", (folder / "model.qc").string()}, memoryLimit);
  EXPECT_EQ(qc.status, 0) << qc.err;
  // Going over the bound is a warning with "stops":false, and qc still exits 0.
  EXPECT_NE(qc.out.find("\"message\":\"The script expands beyond 200000 lines; the rest is not "
                        "read.\",\"stops\":false}"),
            std::string::npos)
      << qc.out.substr(0, 2000);
  // tiny.smd lies beside the huge model.qc. Opening the SMD directly looks at that script for
  // texture folders, and it must still finish under the same limit, with nothing on standard
  // error.
  const ToolRun info = RunTool({"info", (folder / "tiny.smd").string()}, memoryLimit);
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(info.err, "");
  fs::remove_all(folder);
}

// Every command's usage errors: the first line names the argument at fault, the command lines
// and a pointer to --help follow, and the status is 2.
TEST(RigmoraSmd, UsageErrorsNameTheArgumentAtFault) {
  // Every message below is the exact first line after the "rigmora-smd: " prefix. Each case shows
  // which argument the parser blames first.
  const std::string model = kTiny + "reference.smd";
  const std::string script = kCompiler + "/clean/model.qc";
  const std::string out = (FreshTempFolder("tool-usage") / "out.smd").string();
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "missing command"},
      {{"--tolerant"}, "missing command"},
      {{"convert", model}, "unknown command convert"},
      {{"--bogus", "info", model}, "unknown option --bogus"},
      {{"--tolerant", "info", "--tolerant", model}, "repeated option --tolerant"},
      {{"info"}, "missing MODEL"},
      {{"info", "--bogus", model}, "unknown option --bogus"},
      {{"write"}, "missing OUT"},
      {{"write", out}, "missing MODEL"},
      {{"write", out, model, "--json"}, "unknown option --json"},
      {{"qc"}, "missing SCRIPT.qc"},
      {{"qc", script, script}, "unexpected argument " + script},
      {{"qc", "--json", script}, "unknown option --json"},
      {{"--textures", "qc", script}, "qc does not take --textures"},
      {{"qc", script, "--tolerant"}, "qc does not take --tolerant"},
      {{"--by-name", "qc", script}, "qc does not take --by-name"},
      {{"check"}, "missing SCRIPT.qc"},
      {{"check", "--json"}, "missing SCRIPT.qc"},
      {{"check", script, script}, "unexpected argument " + script},
      {{"check", "--bogus", script}, "unknown option --bogus"},
      {{"check", "--json", "--json", script}, "repeated option --json"},
      {{"check", "--textures", script}, "check does not take --textures"},
      {{"--by-name", "check", script}, "check does not take --by-name"},
      {{"save", "--out", out}, "missing MODEL"},
      {{"save", "--out", out, model, script}, "unexpected argument " + script},
      {{"delta", "--out"}, "option --out needs a value"},
      {{"add-delta", "--out", out, "--bogus", model}, "unknown option --bogus"},
      {{"inbetween", "--out", out, "--count", "1", model}, "missing option --after"},
      {{"recalc", "--out", out, "--first", "0", "--last", "2", model}, "missing option --joint"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.out, "") << c.message;
    // The first line holds the fault and the second starts the usage. "usage: rigmora-smd " is 19
    // characters.
    const size_t firstLine = run.err.find('\n');
    EXPECT_EQ(run.err.substr(0, firstLine), "rigmora-smd: " + c.message);
    EXPECT_EQ(run.err.substr(firstLine + 1, 19), "usage: rigmora-smd ") << c.message;
    EXPECT_TRUE(run.err.ends_with("Run rigmora-smd --help for what each one does.\n")) << run.err;
    // Fewer than 15 lines shows the error prints the short usage and not the full help.
    EXPECT_LT(std::count(run.err.begin(), run.err.end(), '\n'), 15) << run.err;
  }
  // No case creates OUT, so this one check after the loop covers them all.
  EXPECT_FALSE(fs::exists(out));
}

// Files are named in whatever bytes the file system holds; the summary stays valid JSON.
TEST(RigmoraSmd, InfoShowsFileNamesAsText) {
  // The first name is valid UTF-8 and stays as it is. The second has the lone byte 0xE9, which the
  // JSON carries as the character U+00E9, encoded C3 A9.
  const struct {
    std::string name;  // without ".smd"
    std::string json;
  } cases[] = {
      {"\xC3\xB6ut file", "\xC3\xB6ut file"},  // UTF-8
      {"caf\xE9", "caf\xC3\xA9"},              // Latin-1
  };
  const fs::path folder = FreshTempFolder("tool-names");
  for (const auto& c : cases) {
    const fs::path model = folder / (c.name + ".smd");
    fs::copy_file(kTiny + "reference.smd", model);
    const ToolRun run = RunTool({"info", model.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // Frame names are the file name followed by " time 0". The animation range is named by the
    // file name without ".smd".
    EXPECT_NE(run.out.find("\"frameNames\":[\"" + c.json + ".smd time 0\"]"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("{\"name\":\"" + c.json + "\",\"start\":0"), std::string::npos)
        << run.out;
  }
}

// A reader failure prints the reader's message alone, without the "rigmora-smd: " prefix that
// usage errors carry.
TEST(RigmoraSmd, ReaderFailuresPrintTheMessageAlone) {
  const ToolRun run = RunTool({"info", kTiny + "walk.smd"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "SMD is an animation, load model SMD first.\n");
  EXPECT_EQ(run.out, "");
}

// An option with no command after it counts as bad usage, the same as a missing or unknown
// command.
TEST(RigmoraSmd, BadUsageExitsWithTwo) {
  const std::vector<std::vector<std::string>> usages = {
      {},          {"info"},      {"write", "out.smd"}, {"convert", "a.smd"},
      {"--textures"}, {"--tolerant"}, {"qc"},              {"qc", "a.qc", "b.qc"}};
  for (const auto& args : usages) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("usage: rigmora-smd"), std::string::npos);
  }
}

// kFixtures ends in a slash, so fixture folder names append directly.
const std::string kFixtures = std::string(RIGMORA_FIXTURES) + "/";

// The batch commands on the golden folders: the file each writes is the folder's expected.smd.
TEST(RigmoraSmdBatch, WritesWhatTheEditorsCommandsWrite) {
  // OUT and then MODEL are appended to each case's arguments, so every case's list ends with
  // "--out".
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
  // One OUT is shared by all cases. It is removed before each run, so a stale file from the case
  // before cannot pass.
  const fs::path out = FreshTempFolder("tool-batch") / "out.smd";
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // The golden folders name their input either model.smd or input.smd, whichever one is present.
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
  // broken.smd has "bogus" where a "time" line must be, which gives the reader message below.
  // noframes.smd has a joint but an empty skeleton.
  std::ofstream(folder / "broken.smd") << "version 1\nnodes\nend\nskeleton\ntime 0\nbogus\nend\n";
  std::ofstream(folder / "noframes.smd") << "version 1\nnodes\n  0 \"root\" -1\nend\nskeleton\n"
                                            "end\ntriangles\nend\n";
  // From the expected message, the model offers 3 frames and the delta tries to add 5.
  const std::string model = kFixtures + "delta_add/too_many_frames/model.smd";
  const std::string longDelta = kFixtures + "delta_add/too_many_frames/delta.smd";
  const std::string broken = (folder / "broken.smd").string();
  const std::string noFrames = (folder / "noframes.smd").string();
  // Enough address space for the program, not for reading a file of half a gigabyte.
  const std::string memoryLimit = "ulimit -v 262144; ";
  const std::string big = (folder / "big.smd").string();
  std::ofstream(big).close();
  // 512 << 20 is 536,870,912 bytes. Reading the file whole needs more than the limit allows, so
  // the tool must report running out of memory rather than die of it.
  fs::resize_file(big, std::uintmax_t{512} << 20);  // sparse: costs no disk
  // Every path is absolute, but the working folder is gone when the program starts.
  const fs::path gone = folder / "gone";
  const std::string workingFolderGone = "mkdir -p " + ShellQuoted(gone.string()) + " && cd " +
                                        ShellQuoted(gone.string()) + " && rmdir " +
                                        ShellQuoted(gone.string()) + " && ";
  // Neither "no" nor "such" exists, so the output cannot be created.
  const std::string noFolder = (folder / "no/such/out.smd").string();
  const std::string missing = (folder / "missing.smd").string();
  const std::string cannotOpenMissing =
      "rigmora-smd: Cannot open file \"" + missing + "\". No such file or directory";
  struct Case {
    std::vector<std::string> args;
    int status;
    // Status 2 messages go on to usage text or the system's reason, so only the start of their
    // first line is fixed.
    std::string err;  // the whole text for status 1, its first line for status 2
    std::string setup = {};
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
      {{"save", "--out", out}, 2, "rigmora-smd: missing MODEL"},
      {{"save", "--out", out, model, model}, 2, "rigmora-smd: unexpected argument " + model},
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
      {{"recalc", "--out", out, "--first", "0", "--last", "2147483647", "--joint", "root", model},
       2,
       "rigmora-smd: --first and --last must name at least three frames of the document",
       memoryLimit},
      {{"recalc", "--out", out, "--first", "2147483647", "--last", "-2147483648", "--joint", "root",
        model},
       2,
       "rigmora-smd: --first and --last must name at least three frames of the document",
       memoryLimit},
      {{"save", "--out", out, "--add", big, model}, 1, "rigmora-smd: out of memory\n", memoryLimit},
      {{"write", out, model, big}, 1, "rigmora-smd: out of memory\n", memoryLimit},
      // The model is read from its own folder; an animation still needs the working folder.
      {{"save", "--out", out, "--add", longDelta, model},
       2,
       "rigmora-smd: filesystem error: cannot get current path",
       workingFolderGone},
      {{"write", out, model, longDelta},
       2,
       "rigmora-smd: filesystem error: cannot get current path",
       workingFolderGone},
      {{"save", "--out", out, missing}, 2, cannotOpenMissing},
      {{"write", out, missing}, 2, cannotOpenMissing},
      {{"write", out, model, missing}, 2, cannotOpenMissing},
      {{"info", missing}, 2, cannotOpenMissing},
      {{"save", "--out", noFolder, model}, 2, "rigmora-smd: Cannot create file \"" + noFolder},
      {{"inbetween", "--out", noFolder, "--after", "0", "--count", "1", model},
       2,
       "rigmora-smd: Cannot create file \"" + noFolder},
      {{"delta", "--out", noFolder, model}, 2, "rigmora-smd: Cannot create file \"" + noFolder},
      {{"write", noFolder, model}, 2, "rigmora-smd: Cannot create file \"" + noFolder},
      {{"delta", "--out", out, noFrames}, 2, "rigmora-smd: the model has no frames"},
      {{"add-delta", "--out", out, "--delta", longDelta, noFrames},
       2,
       "rigmora-smd: the model has no frames"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool(c.args, c.setup);
    EXPECT_EQ(run.status, c.status) << c.err << "\n" << run.err;
    // For status 1 the whole of standard error must equal the expected text.
    if (c.status == 1) {
      EXPECT_EQ(run.err, c.err);
    } else {
      // This compares only the first c.err.size() characters of the first line, so the path is
      // checked and the system's wording after it is not.
      EXPECT_EQ(run.err.substr(0, run.err.find('\n')).substr(0, c.err.size()), c.err);
    }
    EXPECT_EQ(run.out, "");
    // Each failure, whatever its status, leaves OUT absent.
    EXPECT_FALSE(fs::exists(out)) << c.err;
  }
}

// The README's example of add-delta, run as written from the top of the source tree.
TEST(RigmoraSmdBatch, ReadmeAddDeltaExampleWorksOnTheBareModel) {
  const std::string source = RIGMORA_SOURCE_DIR;
  const std::string readme = Slurp(source + "/README.md");
  // The example is found by its command text in the README.
  const size_t example = readme.find("rigmora-smd add-delta --add");
  ASSERT_NE(example, std::string::npos);
  // It runs from the fence line before the command ("```" and a newline, 4 characters, skipped) up
  // to the fence after it.
  const size_t begin = readme.rfind("```\n", example) + 4;
  std::string script = readme.substr(begin, readme.find("```", example) - begin);
  // The relative paths become quoted absolute ones, so the script runs from any folder. The search
  // moves past each inserted text, as in ReplaceAll.
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"examples/", ShellQuoted(source + "/examples") + "/"},
        {"build/tools/rigmora-smd", ShellQuoted(RIGMORA_SMD_PROGRAM)}}) {
    for (size_t at = 0; (at = script.find(from, at)) != std::string::npos; at += to.size())
      script.replace(at, from.size(), to);
  }
  const fs::path folder = FreshTempFolder("tool-readme-delta");
  // Run in a fresh folder so the example's outputs land there. sh -e stops at the first command
  // that fails.
  const std::string inFolder = "cd " + ShellQuoted(folder.string()) + " && ";
  const ProgramRun run = RunProgram("sh", {"-e", "-c", script}, inFolder);
  ASSERT_EQ(run.status, 0) << script << run.err;
  EXPECT_EQ(run.err, "");
  const std::string result = Slurp(folder / "walk_idle.smd");
  size_t frames = 0;
  // Counts the lines that start with "time ". Stepping one past each match keeps the next search
  // from finding it again.
  for (size_t at = 0; (at = result.find("\ntime ", at)) != std::string::npos; ++at) ++frames;
  EXPECT_EQ(frames, 31u);  // the rest frame and the walk's 30
  // The idle's differences were added: the walk alone is another file.
  ASSERT_EQ(RunTool({"save", "--add", source + "/examples/walk.smd", "--out",
                     (folder / "walk.smd").string(), source + "/examples/humanoid.smd"})
                .status,
            0);
  // The walk added without the idle's differences gives other bytes, so the difference shows the
  // delta was applied.
  EXPECT_NE(result, Slurp(folder / "walk.smd"));
}

// --by-name binds the animations numbered otherwise than the model by name, tells each on stderr,
// and reads those numbered alike (subset.smd, case.smd) by id as before.
TEST(RigmoraSmdByName, BindsAnimationsNumberedOtherwiseThanTheModel) {
  const std::string folder = kFixtures + "binding/";
  struct Case {
    std::vector<std::string> args;  // OUT and MODEL follow
    std::string expected;
    std::string err;
  };
  // in(name) is the full path of a file in the binding fixture folder.
  const auto in = [&](const char* name) { return folder + name; };
  const Case cases[] = {
      {{"--by-name", "write"},
       "write.smd",
       in("swapped.smd") + ": Bound by name: 0 joints dropped, 0 joints given the rest pose\n" +
           in("renamed.smd") + ": Bound by name: 1 joint dropped, 1 joint given the rest pose\n" +
           in("missing.smd") + ": Bound by name: 0 joints dropped, 1 joint given the rest pose\n" +
           in("extra.smd") + ": Bound by name: 1 joint dropped, 0 joints given the rest pose\n"},
      {{"save", "--by-name", "--add", in("swapped.smd"), "--add", in("subset.smd"), "--out"},
       "save.smd",
       in("swapped.smd") + ": Bound by name: 0 joints dropped, 0 joints given the rest pose\n"},
      // head repeats spine's id: spine takes the lines, head keeps the rest pose and is told.
      {{"save", "--by-name", "--add", in("repeated.smd"), "--out"},
       "save_repeated.smd",
       in("repeated.smd") + ": Bound by name: 0 joints dropped, 1 joint given the rest pose\n"},
      // The delta lacks spine: zeros leave it as it was.
      {{"add-delta", "--by-name", "--delta", in("delta_missing.smd"), "--out"},
       "add_delta.smd",
       in("delta_missing.smd") +
           ": Bound by name: 0 joints dropped, 1 joint given the rest pose\n"},
  };
  const fs::path out = FreshTempFolder("tool-by-name") / "out.smd";
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(out.string());
    args.push_back(in("model.smd"));
    // Only the write case lists every animation after MODEL. subset.smd and case.smd bind by id
    // and so print no line.
    if (c.args.front() == "--by-name")
      for (const char* anim :
           {"swapped.smd", "renamed.smd", "missing.smd", "extra.smd", "subset.smd", "case.smd"})
        args.push_back(in(anim));
    fs::remove(out);
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 0) << c.expected << run.err;
    EXPECT_EQ(run.err, c.err) << c.expected;
    EXPECT_EQ(Slurp(out), Slurp(folder + "expected/" + c.expected)) << c.expected;

    // Without the flag the same files are added by id, silently.
    std::erase(args, "--by-name");
    fs::remove(out);
    const ToolRun byId = RunTool(args);
    EXPECT_EQ(byId.status, 0) << c.expected << byId.err;
    EXPECT_EQ(byId.err, "") << c.expected;
    EXPECT_NE(Slurp(out), Slurp(folder + "expected/" + c.expected)) << c.expected;
  }
}

// A sequence written back without an edit is the file again, whatever its binding; written over
// itself, the old file is kept beside it; a missing ANIM is bad usage.
TEST(RigmoraSmdSaveSequence, WritesTheFileBackAsItWas) {
  // The fixtures are copied so that writing over a file and its .bak happen in the temporary
  // folder.
  const fs::path folder = FreshTempFolder("tool-save-sequence");
  for (const char* name : {"model.qc", "reference.smd", "head.smd", "fall_loop.smd", "gunwalk.smd"})
    fs::copy_file(kFixtures + "loop_fix/" + name, folder / name);
  const std::string script = (folder / "model.qc").string();
  const std::string out = (folder / "out.smd").string();
  struct Case {
    std::vector<std::string> options;
    const char* anim;
    std::string err;
  };
  const Case cases[] = {
      {{}, "fall_loop.smd", ""},  // its "frame 1 4" part read, the rest kept
      {{"--by-name"}, "gunwalk.smd",
       (folder / "gunwalk.smd").string() +
           ": Bound by name: 1 joint dropped, 1 joint given the rest pose\n"},
      {{}, "gunwalk.smd", ""},  // by id: the gun's values on the head, and back
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    // Options come first, then save-sequence, --out OUT, SCRIPT and ANIM.
    for (const std::string& arg :
         {std::string("save-sequence"), std::string("--out"), out, script,
          (folder / c.anim).string()})
      args.push_back(arg);
    fs::remove(out);
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 0) << c.anim << run.err;
    EXPECT_EQ(run.err, c.err) << c.anim;
    EXPECT_EQ(Slurp(out), Slurp(folder / c.anim)) << c.anim;
    // OUT was removed before the run, so a new file gets no backup.
    EXPECT_FALSE(fs::exists(out + ".bak"));
  }
  const std::string anim = (folder / "fall_loop.smd").string();
  // Writing over the ANIM itself keeps the old file as ANIM.bak. The content is unchanged, so the
  // backup equals the new file.
  const ToolRun over = RunTool({"save-sequence", "--out", anim, script, anim});
  EXPECT_EQ(over.status, 0) << over.err;
  EXPECT_EQ(Slurp(anim + ".bak"), Slurp(anim));

  // Joined to the script's model, a sequence's file gives the frames its range plays.
  const ToolRun joined = RunTool({"save", "--add", anim, "--out", out, script});
  EXPECT_EQ(joined.status, 0) << joined.err;
  const std::string saved = Slurp(out);
  // The script plays frames 1 to 4 of this file. With the model's own frame at time 0 that makes
  // five frames, so time 4 appears and time 5 does not, and lines end in \r\n.
  EXPECT_NE(saved.find("time 4\r\n"), std::string::npos);
  EXPECT_EQ(saved.find("time 5\r\n"), std::string::npos);  // the model's frame and frames 1..4

  // A save-sequence without ANIM is bad usage, with status 2.
  const ToolRun missing = RunTool({"save-sequence", "--out", out, script});
  EXPECT_EQ(missing.status, 2);
  EXPECT_TRUE(missing.err.starts_with("rigmora-smd: missing ANIM\n")) << missing.err;
}

TEST(RigmoraSmdByName, AnAnimationWithABadNodesBlockIsRefusedWithTheReadersMessage) {
  const fs::path folder = FreshTempFolder("tool-by-name-bad");
  const fs::path bad = folder / "bad.smd";
  // Node 0 names parent 4, which comes later in the list, so the nodes block is refused.
  std::ofstream(bad) << "version 1\nnodes\n0 \"pelvis\" 4\nend\nskeleton\ntime 0\nend\n";
  const fs::path out = folder / "out.smd";
  const ToolRun run = RunTool(
      {"--by-name", "write", out.string(), kFixtures + "binding/model.smd", bad.string()});
  // The reader's message comes alone with status 1, and nothing is written.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Node 0 names parent 4, which is not a node listed before it\n");
  EXPECT_FALSE(fs::exists(out));
}

TEST(RigmoraSmdBatch, HelpPrintsTheUsage) {
  // --help after a command prints the same full usage as on its own, on standard output with
  // status 0.
  for (const auto& args : {std::vector<std::string>{"--help"}, {"save", "--help"}}) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("rigmora-smd add-delta --out OUT --delta DELTA"), std::string::npos);
    EXPECT_EQ(run.err, "");
  }
}

TEST(RigmoraSmdBatch, VersionPrintsTheVersionTheEditorShows) {
  const ToolRun run = RunTool({"--version"});
  EXPECT_EQ(run.status, 0);
  // The expected text is built from kRigmoraVersion, so the tool's output must follow that
  // constant.
  EXPECT_EQ(run.out, std::string("rigmora-smd ") + kRigmoraVersion + "\n");
  EXPECT_EQ(run.err, "");
}

// UTF-8 text stays as it is; every byte outside it is the character of its code.
TEST(RigmoraSmd, JsonStringsKeepUtf8TextAndCarryOtherBytesAsLatin1) {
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
      {"\xC3\xB6ut file.smd", "\"\xC3\xB6ut file.smd\""},            // two bytes
      {"\xE2\x82\xAC 5", "\"\xE2\x82\xAC 5\""},                      // three
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},                  // four
      {"\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},                  // the last character
      {"\xC3(", "\"\xC3\x83(\""},                                    // cut by plain text
      {"a\xE2\x82", "\"a\xC3\xA2\xC2\x82\""},                        // cut by the end
      {"\xC0\xAF", "\"\xC3\x80\xC2\xAF\""},                          // overlong
      {"\xE0\x80\xAF", "\"\xC3\xA0\xC2\x80\xC2\xAF\""},              // overlong
      {"\xED\xA0\x80", "\"\xC3\xAD\xC2\xA0\xC2\x80\""},              // a surrogate
      {"\xF4\x90\x80\x80", "\"\xC3\xB4\xC2\x90\xC2\x80\xC2\x80\""},  // beyond U+10FFFF
      {"\xB6\xC3\xB6", "\"\xC2\xB6\xC3\xB6\""},                      // a stray continuation
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.bytes), c.json) << c.bytes;
}

TEST(ImageMaterialLibrary, DecodesImagesAndRefusesWhatItCannotOpen) {
  // Material names are matched with their case as given, so "skin.bmp" does not find "Skin.bmp".
  ImageMaterialLibrary library;
  library.AddTextureMaterial("Skin.bmp", kTiny + "skin.bmp");
  // An empty path still adds the material, with a null image.
  library.AddTextureMaterial("null.bmp", "");
  ASSERT_TRUE(library.HasMaterial("Skin.bmp"));
  EXPECT_FALSE(library.HasMaterial("skin.bmp"));
  // The skin.bmp fixture decodes to an image of 2 by 2 pixels.
  EXPECT_EQ(library.Find("Skin.bmp")->image.size(), QSize(2, 2));
  EXPECT_TRUE(library.Find("null.bmp")->image.isNull());
  try {
    // reference.smd is text, not an image. The load must throw, and FAIL() catches a call that
    // returns normally.
    library.AddTextureMaterial("broken.bmp", kTiny + "reference.smd");
    FAIL();
  } catch (const EDocumentError& e) {
    // The message names the material, not the path it was read from.
    EXPECT_STREQ(e.what(), "Could not open file: broken.bmp");
  }
  // The material that failed to load is not kept in the library.
  EXPECT_FALSE(library.HasMaterial("broken.bmp"));
}

}  // namespace
