// A script's sequences read against its reference skeleton by the compiler's rules: the small
// project under tests/fixtures/compiler/ holds one sequence for each rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "sources/SequenceCheck.h"
#include "support/Errors.h"
#include "tests/document/FloatCompare.h"
#include "tests/document/SmdTestSupport.h"
#include "tests/sources/QcTestSupport.h"

namespace fs = std::filesystem;

namespace {

using doc_test::Near;

// Fixtures for the checker's rules; project/ holds the shared script and its SMD files.
const fs::path kCompiler = fs::path(RIGMORA_FIXTURES) / "compiler";

// Reads the script from disk and runs the check with the given settings, by default the strict
// reading.
ProjectCheck CheckScript(const std::string& relative, const CheckSettings& settings = {}) {
  return CheckSequences(ReadQcFile((kCompiler / relative).string()), settings);
}

std::vector<std::string> Texts(const std::vector<CheckLine>& lines) {
  std::vector<std::string> texts;
  for (const CheckLine& line : lines) texts.push_back(line.Text);
  return texts;
}

// The project check is built once per suite and shared read-only by every test, so no test may
// change it.
class SequenceCheckProject : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { check_ = new ProjectCheck(CheckScript("project/model.qc")); }
  static void TearDownTestSuite() { delete check_; }
  // Looks a sequence up by name and throws for an unknown one, so a renamed fixture fails loudly
  // instead of indexing out of range.
  static const SequenceCheck& Sequence(const std::string& name) {
    for (const SequenceCheck& sequence : check_->Sequences)
      if (sequence.Name == name) return sequence;
    throw std::runtime_error("no sequence " + name);
  }
  static const ProjectCheck* check_;
};
const ProjectCheck* SequenceCheckProject::check_ = nullptr;

TEST_F(SequenceCheckProject, ReportsEveryRuleOnItsOwnLine) {
  const std::vector<std::string> expected = {
      "model.qc: the model has 6 joints (those its vertices use, with their parents)",
      "idle (3 frames, 15 fps, loop)",
      "walk (5 frames, 30 fps, loop, LX)",
      "  moves 48.00 units in X",
      "wave (4 frames, 30 fps, loop)",
      "  the loop will jump (0.52 units at l_leg, 12.3\u00B0 at head)",
      "wave_start (3 frames, 30 fps, loop)",
      "renamed (2 frames, 5 joints bound by name, 30 fps)",
      "  lacks 1 joint the model has (given the reference pose): head",
      "  has 1 joint the model lacks (dropped): skull",
      // Adding by id would put skull's values on the head, which has its id in the model.
      "  joints numbered differently from the model's (Rigmora binds them by name): skull",
      "reparented (2 frames, 30 fps)",
      "  illegal parent bone replacement: \"l_leg\" has parent \"spine\" here, \"root\" in the "
      "model",
      "swapped (2 frames, 6 joints bound by name, 30 fps)",
      "  joints numbered differently from the model's (Rigmora binds them by name): r_leg, l_leg",
      "no_gun (2 frames, 5 joints bound by name, 30 fps)",
      "  lacks 1 joint the model has (given the reference pose): gun",
      "tail (2 frames, 6 joints bound by name, 30 fps)",
      "  has 1 joint the model lacks (dropped): tail",
      "run (30 fps, loop, LX, LY)",
      "  missing file: anims/run.smd",
      "broken (30 fps)",
      "  cannot be read: SMD version 1 required",
      "look (blend of 2 files, 3 frames, 30 fps)",
      "  anims/no_gun.smd: lacks 1 joint the model has (given the reference pose): gun",
      "12 sequences: 3 bind cleanly, 1 loop will jump, 2 need binding by name, 4 lack or add "
      "joints, 1 missing, 1 unreadable, 1 with illegal parent bone replacement.",
  };
  // Each report line is compared in order, so a changed rule shows up as the exact line that
  // moved.
  const std::vector<CheckLine> lines = CheckReportLines(*check_);
  EXPECT_EQ(Texts(lines), expected);
  std::string text;
  for (const std::string& line : expected) text += line + "\n";
  // The text form is the same lines, each ending with a newline.
  EXPECT_EQ(CheckReportText(*check_), text);
  // Only what stops the compiler is marked so; each line names its sequence.
  std::vector<std::string> stopping;
  // Only lines marked Stops are looked up; in this report each of them belongs to a sequence, so
  // at() never receives -1.
  for (const CheckLine& line : lines)
    if (line.Stops) stopping.push_back(check_->Sequences.at(line.Sequence).Name);
  EXPECT_EQ(stopping, (std::vector<std::string>{"reparented", "run", "broken"}));
  // The model line and the summary belong to no sequence, and lines[3], "moves 48.00 units in X",
  // belongs to walk at index 1.
  EXPECT_EQ(lines.front().Sequence, -1);
  EXPECT_EQ(lines.back().Sequence, -1);
  EXPECT_EQ(lines[3].Sequence, 1);
  EXPECT_TRUE(check_->StopsCompiler());
}

// The model's joints are those the bodies' vertices use with their parents, united by name: the
// weapon's muzzle carries no vertex.
TEST_F(SequenceCheckProject, TheModelIsTheJointsItsVerticesUse) {
  std::vector<std::string> names, parents;
  for (const CheckedJoint& joint : check_->ModelJoints) {
    names.push_back(joint.Name);
    parents.push_back(joint.Parent);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"root", "spine", "head", "l_leg", "r_leg", "gun"}));
  // An empty parent marks the root.
  EXPECT_EQ(parents, (std::vector<std::string>{"", "root", "spine", "root", "root", "spine"}));
  // The opened model is the first body, unused joints and all.
  ASSERT_EQ(check_->FirstBodyJoints.size(), 5u);
  // The first body's own joints keep their file order and ids, unlike ModelJoints, which holds
  // only joints that carry vertices plus their parents.
  EXPECT_EQ(check_->FirstBodyJoints[4].Name, "r_leg");
  EXPECT_EQ(check_->FirstBodyJoints[4].Id, 4);
  EXPECT_TRUE(check_->BodyProblems.empty());
}

// Frames and bound joints for each single-file sequence; the missing run and the unreadable broken
// have 0 of both and stop the compiler.
TEST_F(SequenceCheckProject, FindingsPerFile) {
  const struct {
    const char* sequence;
    int frames;
    int bound;
    bool stops;
  } cases[] = {{"idle", 3, 6, false},    {"walk", 5, 6, false},      {"wave_start", 3, 6, false},
               {"renamed", 2, 5, false}, {"reparented", 2, 6, true}, {"swapped", 2, 6, false},
               {"no_gun", 2, 5, false},  {"tail", 2, 6, false},      {"run", 0, 0, true},
               {"broken", 0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sequence);
    const SequenceCheck& sequence = Sequence(c.sequence);
    ASSERT_EQ(sequence.Files.size(), 1u);
    EXPECT_EQ(sequence.Files[0].Frames, c.frames);
    EXPECT_EQ(sequence.Files[0].Bound, c.bound);
    EXPECT_EQ(sequence.StopsCompiler(), c.stops);
  }
  const SequenceFileCheck& walk = Sequence("walk").Files[0];
  // Matches the report's "moves 48.00 units in X".
  EXPECT_TRUE(Near(walk.Motion, {48, 0, 0}));
  ASSERT_TRUE(walk.Loop.has_value());
  EXPECT_FALSE(walk.Loop->Jumps());  // the sway returns; X is taken out, not compared
  const SequenceFileCheck& wave = Sequence("wave").Files[0];
  ASSERT_TRUE(wave.Loop.has_value());
  // The jump is the largest position gap and the largest angle, each with its joint; these match
  // "0.52 units at l_leg, 12.3° at head".
  EXPECT_NEAR(wave.Loop->Position, 0.52, 1e-5);
  EXPECT_NEAR(wave.Loop->Degrees, 12.3, 1e-3);
  // RotationJoint is an index into the file's JointNames.
  EXPECT_EQ(wave.JointNames.at(wave.Loop->RotationJoint), "head");
  EXPECT_FALSE(Sequence("wave_start").Files[0].Loop->Jumps());
  // swapped sets no loop, so its file carries no loop finding.
  EXPECT_FALSE(Sequence("swapped").Files[0].Loop.has_value());
  const SequenceFileCheck& run = Sequence("run").Files[0];
  EXPECT_FALSE(run.Exists);
  // Source keeps the name as written in the script, without the ".smd" the resolved path gets.
  EXPECT_EQ(run.Source, "anims/run");
  const std::vector<ParentChange>& changes = Sequence("reparented").Files[0].ParentsDiffer;
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].Joint, "l_leg");
  EXPECT_EQ(changes[0].FileParent, "spine");
  EXPECT_EQ(changes[0].ModelParent, "root");
  // Names bind whatever their letter case.
  EXPECT_TRUE(Sequence("renamed").Files[0].ParentsDiffer.empty());
}

// Bodies the compiler cannot use stop it and are told first; what could be read still binds.
TEST(SequenceCheck, ReferenceModelsThatCannotBeUsed) {
  // One body is missing and one is an animation SMD; both are reported ahead of the sequences.
  const ProjectCheck check = CheckScript("broken_bodies/model.qc");
  EXPECT_EQ(Texts(CheckReportLines(check)),
            (std::vector<std::string>{
                "model.qc: the model has 5 joints (those its vertices use, with their parents)",
                "reference model gone.smd: missing file",
                "reference model ../project/anims/idle.smd: cannot be read: SMD is an animation, "
                "load model SMD first.",
                "idle (3 frames, 5 joints bound by name, 30 fps, loop)",
                "  has 1 joint the model lacks (dropped): gun",
                "1 sequence: 0 bind cleanly, 0 loops will jump, 0 need binding by name, 1 lacks "
                "or adds joints, 0 missing, 0 unreadable, 0 with illegal parent bone replacement.",
            }));
  EXPECT_TRUE(check.StopsCompiler());
  // The project stops because of its bodies, while the sequence itself carries nothing that stops.
  EXPECT_FALSE(check.Sequences[0].StopsCompiler());
  EXPECT_TRUE(check.FirstBodyJoints.empty());  // the first body is missing: nothing is renumbered
}

// Two reference models that hang the same joint from different parents.
TEST(SequenceCheck, BodiesThatDisagreeOnAParent) {
  const fs::path folder = FreshTempFolder("sequence-check-bodies");
  const std::string reference = Slurp(kCompiler / "project/reference.smd");
  std::string other = reference;
  // The nine characters "\"l_leg\" 0" become "\"l_leg\" 1", hanging l_leg from joint 1 in b.smd;
  // the message reports that parent as "spine" against "root".
  other.replace(other.find("\"l_leg\" 0"), 9, "\"l_leg\" 1");
  WriteText(folder / "a.smd", reference);
  WriteText(folder / "b.smd", other);
  WriteText(folder / "model.qc", "$body a a\n$body b b\n");
  const ProjectCheck check = CheckSequences(ReadQcFile((folder / "model.qc").string()));
  // Only the later body is reported, compared against the earlier one.
  ASSERT_EQ(check.BodyProblems.size(), 1u);
  EXPECT_EQ(check.BodyProblems[0].Source, "b");
  EXPECT_EQ(check.BodyProblems[0].Message,
            "illegal parent bone replacement: \"l_leg\" has parent \"spine\" here, \"root\" in an "
            "earlier reference model");
  EXPECT_TRUE(check.StopsCompiler());
}

// A joint that is a root on one side only: the line says which.
TEST(SequenceCheck, ParentChangesWithARoot) {
  const fs::path folder = FreshTempFolder("sequence-check-roots");
  WriteText(folder / "reference.smd", Slurp(kCompiler / "project/reference.smd"));
  // One skeleton frame that poses all three joints at zero, enough for each file to read.
  const std::string frame = "skeleton\ntime 0\n0 0 0 0 0 0 0\n1 0 0 0 0 0 0\n2 0 0 0 0 0 0\nend\n";
  // spine_root makes spine a root, while root_child makes l_leg a root and hangs root beneath it.
  WriteText(folder / "spine_root.smd",
            "version 1\nnodes\n0 \"root\" -1\n1 \"spine\" -1\n2 \"head\" 1\nend\n" + frame);
  WriteText(folder / "root_child.smd",
            "version 1\nnodes\n0 \"l_leg\" -1\n1 \"root\" 0\n2 \"spine\" 1\nend\n" + frame);
  WriteText(folder / "model.qc",
            "$body studio reference\n$sequence a spine_root\n$sequence b root_child\n");
  const std::vector<std::string> lines =
      Texts(CheckReportLines(CheckSequences(ReadQcFile((folder / "model.qc").string()))));
  const std::vector<std::string> expected = {
      "  illegal parent bone replacement: \"spine\" is a root here, has parent \"root\" in the "
      "model",
      "  illegal parent bone replacement: \"l_leg\" is a root here, has parent \"root\" in the "
      "model",
      "  illegal parent bone replacement: \"root\" has parent \"l_leg\" here, is a root in the "
      "model",
  };
  // Each expected line only has to be present; their order among the report's other lines is not
  // checked.
  for (const std::string& line : expected)
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

// The tolerant reading takes what other tools write; the strict one reports it as unreadable.
TEST(SequenceCheck, ReadsTolerantlyWhenAsked) {
  const fs::path folder = FreshTempFolder("sequence-check-tolerant");
  WriteText(folder / "reference.smd", Slurp(kCompiler / "project/reference.smd"));
  // A comment line ahead of the version line: the strict reading rejects it, while the tolerant
  // one reads past it.
  WriteText(folder / "idle.smd",
            "// written elsewhere\n" + Slurp(kCompiler / "project/anims/no_gun.smd"));
  WriteText(folder / "model.qc", "$body studio reference\n$sequence idle idle\n");
  const QcProject project = ReadQcFile((folder / "model.qc").string());
  EXPECT_FALSE(CheckSequences(project).Sequences[0].Files[0].ReadError.empty());
  CheckSettings tolerant;
  tolerant.Tolerant = true;
  const ProjectCheck check = CheckSequences(project, tolerant);
  EXPECT_EQ(check.Sequences[0].Files[0].ReadError, "");
  // no_gun.smd lacks the gun joint, so 5 joints bind.
  EXPECT_EQ(check.Sequences[0].Files[0].Bound, 5);
  EXPECT_FALSE(check.StopsCompiler());
  EXPECT_EQ(CheckReportLines(check).back().Text,
            "1 sequence: 1 binds cleanly, 0 loops will jump, 0 need binding by name, 0 lack or "
            "add joints, 0 missing, 0 unreadable, 0 with illegal parent bone replacement.");
}

TEST(SequenceCheck, ProgressAfterEveryFileAndCancelBetweenThem) {
  const QcProject project = ReadQcFile((kCompiler / "project/model.qc").string());
  std::vector<std::pair<int, int>> progress;
  std::atomic<bool> cancel = false;
  CheckSettings settings;
  settings.Cancel = &cancel;
  settings.Progress = [&](int done, int total) {
    progress.emplace_back(done, total);
    // Cancelling during the fourth callback makes the check throw EReadCancelled before a fifth
    // file is checked.
    if (done == 4) cancel = true;
  };
  // Two bodies and thirteen sequence files (the blend has two).
  EXPECT_THROW(CheckSequences(project, settings), EReadCancelled);
  // The total is 15: two bodies and thirteen sequence files, counted before any file is read.
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 15}, {2, 15}, {3, 15}, {4, 15}}));
  cancel = false;
  progress.clear();
  // The callback no longer cancels, so every file reports once and the last report is 15 of 15.
  settings.Progress = [&](int done, int total) { progress.emplace_back(done, total); };
  CheckSequences(project, settings);
  ASSERT_EQ(progress.size(), 15u);
  EXPECT_EQ(progress.back(), std::make_pair(15, 15));
}

}  // namespace

namespace {

// A script beside the compiler fixtures' project, in a fresh folder: model.qc holding text, the
// project's files named through "P/".
std::string WriteProjectScript(const fs::path& folder, std::string text) {
  // Every "P/" becomes the project folder's path. Searching resumes past the inserted text, so a
  // "P/" inside that path is never replaced again.
  const std::string project = (kCompiler / "project").string() + "/";
  for (size_t at = 0; (at = text.find("P/", at)) != std::string::npos; at += project.size())
    text.replace(at, 2, project);
  WriteText(folder / "model.qc", text);
  return (folder / "model.qc").string();
}

// One Stops flag per report line, so a whole report's marking compares in one vector.
std::vector<bool> Stops(const std::vector<CheckLine>& lines) {
  std::vector<bool> stops;
  for (const CheckLine& line : lines) stops.push_back(line.Stops);
  return stops;
}

// The sequence index of each line, -1 for lines that belong to the project.
std::vector<int> SequencesOf(const std::vector<CheckLine>& lines) {
  std::vector<int> sequences;
  for (const CheckLine& line : lines) sequences.push_back(line.Sequence);
  return sequences;
}

}  // namespace

// The script's own problems are part of the check: those that stop the compiler stop the check,
// first or under the sequence whose command holds them; those about SMD files are told once,
// by the files' findings.
TEST(SequenceCheck, TheScriptsOwnProblemsArePartOfTheReport) {
  const fs::path folder = FreshTempFolder("sequence-check-script");
  const std::string script =
      WriteProjectScript(folder,
                         "$include \"nothere.qci\"\n"
                         "$body studio \"P/reference\" $body weapon \"P/weapon\"\n"
                         "$cdtexture \"nofolder\"\n"
                         "$sequence idle \"P/anims/idle\" fps 15 loop\n"
                         "$sequence walk \"P/anims/walk\" frame 2 99\n"
                         "$sequence none fps 30\n"
                         "$sequence framed \"P/anims/walk\" frame 3 1\n"
                         "$sequence gone \"P/anims/gone\"\n"
                         "$modelname \"open.mdl\n");
  const QcProject project = ReadQcFile(script);
  const ProjectCheck check = CheckSequences(project);
  const std::vector<CheckLine> lines = CheckReportLines(check);
  // Script problems that belong to no sequence follow the model line, each with its script line.
  // Problems within a $sequence sit under that sequence's heading. The missing gone.smd is told
  // once, by the file's finding, and not again as a script problem.
  EXPECT_EQ(Texts(lines),
            (std::vector<std::string>{
                "model.qc: the model has 6 joints (those its vertices use, with their parents)",
                "model.qc:1: The included file is not there: " + (folder / "nothere.qci").string(),
                "model.qc:3: The texture folder is not there: " + (folder / "nofolder").string(),
                "model.qc:9: A quote is not closed on its line.",
                "idle (3 frames, 15 fps, loop)",
                "walk (3 frames, 30 fps)",
                "none (30 fps)",
                "  model.qc:6: $sequence \"none\" names no SMD file.",
                "framed (5 frames, 30 fps)",
                "  model.qc:7: \"frame 3 1\" ends before it starts: the whole file is played.",
                "gone (30 fps)",
                "  missing file: " + (kCompiler / "project").string() + "/anims/gone.smd",
                "The script has 3 problems that stop the compiler.",
                "5 sequences: 2 bind cleanly, 0 loops will jump, 0 need binding by name, 0 lack or "
                "add joints, 1 missing, 0 unreadable, 0 with illegal parent bone replacement.",
            }));
  // Besides the stopping findings under none and gone, the missing include and the unclosed quote
  // stop the check; the missing texture folder and the backwards frame range do not.
  EXPECT_EQ(Stops(lines), (std::vector<bool>{false, true, false, true, false, false, false, true,
                                             false, false, false, true, false, false}));
  EXPECT_EQ(SequencesOf(lines), (std::vector<int>{-1, -1, -1, -1, 0, 1, 2, 2, 3, 3, 4, 4, -1, -1}));
  EXPECT_TRUE(check.StopsCompiler());
  EXPECT_TRUE(check.Sequences[2].StopsCompiler());
  EXPECT_FALSE(check.Sequences[3].StopsCompiler());     // a range that plays the whole file
  EXPECT_EQ(check.Sequences[1].Files.at(0).Frames, 3);  // frames 2..4 of 5

  // Problems the compiler goes on with leave a clean script clean.
  const ProjectCheck going = CheckSequences(ReadQcFile(
      WriteProjectScript(folder,
                         "$body studio \"P/reference\"\n$cdtexture \"nofolder\"\n$scale 2\n"
                         "$sequence idle \"P/anims/idle\" frame -5 -1\n")));
  EXPECT_FALSE(going.StopsCompiler());
  fs::remove_all(folder);
}

// A folder where a reference model or a sequence names its SMD is told as a folder.
TEST(SequenceCheck, AFolderNamedAsAnSmdIsToldAsAFolder) {
  // Directories named body.smd and walk.smd stand where SMD files are expected, for a body, a
  // one-file sequence and one file of a blend.
  const fs::path folder = FreshTempFolder("sequence-check-folders");
  fs::create_directories(folder / "body.smd");
  fs::create_directories(folder / "walk.smd");
  const std::string script = WriteProjectScript(
      folder,
      "$body studio \"P/reference\"\n$body weapon \"P/weapon\"\n$body other \"body.smd\"\n"
      "$sequence walk \"walk.smd\"\n$sequence look \"P/anims/idle\" \"walk.smd\"\n");
  const ProjectCheck check = CheckSequences(ReadQcFile(script));
  const std::string body = (folder / "body.smd").string(), walk = (folder / "walk.smd").string();
  EXPECT_EQ(Texts(CheckReportLines(check)),
            (std::vector<std::string>{
                "model.qc: the model has 6 joints (those its vertices use, with their parents)",
                "reference model body.smd: names a folder, not an SMD file: " + body,
                "walk (30 fps)",
                "  names a folder, not an SMD file: " + walk,
                "look (blend of 2 files, 3 frames, 30 fps)",
                "  walk.smd: names a folder, not an SMD file: " + walk,
                "2 sequences: 0 bind cleanly, 0 loops will jump, 0 need binding by name, 0 lack or "
                "add joints, 2 missing, 0 unreadable, 0 with illegal parent bone replacement.",
            }));
  // Folder records that the named path is a directory rather than a missing file.
  EXPECT_TRUE(check.Sequences[0].Files[0].Folder);
  EXPECT_TRUE(check.StopsCompiler());
  fs::remove_all(folder);
}
