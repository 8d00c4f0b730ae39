// The .qc reader on small scripts, one folder of tests/fixtures/qc per construct.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "sources/QcReader.h"
#include "tests/document/SmdTestSupport.h"
#include "tests/sources/QcTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Each case is a folder under the .qc fixtures holding one model.qc, read from disk as a user
// would open it, so includes and SMD files resolve against that folder.
QcProject ReadCase(const std::string& name) {
  return ReadQcFile((QcFixtures() / name / "model.qc").string());
}

// Keeps the Bodies order, so a single EXPECT_EQ checks every resolved SMD path and their sequence
// at once.
std::vector<std::string> BodyPaths(const QcProject& project) {
  std::vector<std::string> paths;
  for (const QcBody& body : project.Bodies) paths.push_back(body.Path);
  return paths;
}

// The interpreted options of a sequence in one line, only those it sets.
std::string DescribeOptions(const QcSequence& s) {
  // Each option is written with a leading space, and the final substr(1) drops the first one. For
  // example, files idle, fps 15 and loop build " files=idle fps=15 loop", which returns
  // "files=idle fps=15 loop".
  std::ostringstream text;
  // Skips an empty list entirely and joins the items with commas, with no trailing comma; Sources
  // {"blend_a","blend_b"} prints "files=blend_a,blend_b".
  const auto list = [&](const char* name, const std::vector<std::string>& items) {
    if (items.empty()) return;
    text << " " << name << "=";
    for (size_t i = 0; i < items.size(); ++i) text << (i ? "," : "") << items[i];
  };
  list("files", s.Sources);
  if (s.Fps) text << " fps=" << *s.Fps;
  if (s.Loop) text << " loop";
  // The range is printed as first-last whenever FirstFrame is set, e.g. "frames=3-9" for "frame 3
  // 9".
  if (s.FirstFrame) text << " frames=" << *s.FirstFrame << "-" << *s.LastFrame;
  list("motion", s.Motion);
  if (!s.Activity.empty()) text << " activity=" << s.Activity;
  if (s.ActivityWeight) text << " weight=" << *s.ActivityWeight;
  // Each blend is printed as type:start:end, e.g. "blend=XR:-45:45", once per blend in order.
  for (const auto& blend : s.Blends)
    text << " blend=" << blend.Type << ":" << blend.Start << ":" << blend.End;
  if (!s.Node.empty()) text << " node=" << s.Node;
  if (s.Rotate) text << " rotate=" << *s.Rotate;
  if (s.Origin)
    text << " origin=" << (*s.Origin)[0] << "," << (*s.Origin)[1] << "," << (*s.Origin)[2];
  // An event is printed as number@frame, with ":options" only when options were given: "event=5@2"
  // or "event=1003@10:splat".
  for (const QcEvent& e : s.Events)
    text << " event=" << e.Number << "@" << e.Frame << (e.Options.empty() ? "" : ":" + e.Options);
  list("other", s.Other);
  // A sequence that sets no option gives the empty string instead of failing on substr of an empty
  // text.
  return text.str().empty() ? "" : text.str().substr(1);
}

// The "commands" fixture mixes letter cases in command names, comments and quoted values; none of
// that may raise a problem.
TEST(QcReader, ReadsCommandsInAnyLetterCaseAroundCommentsAndQuotes) {
  const QcProject project = ReadCase("commands");
  EXPECT_EQ(DescribeProblems(project.Problems), "");
  EXPECT_EQ(project.Path, QcFixture("commands/model.qc"));
  EXPECT_EQ(project.ModelName, "mixed case.mdl");
  ASSERT_EQ(project.Bodies.size(), 1u);
  const QcBody& body = project.Bodies[0];
  EXPECT_EQ(body.Name, "studio");
  EXPECT_EQ(body.Source, "reference");  // a word on the next line still belongs to $BODY
  EXPECT_EQ(body.Path, QcFixture("commands/reference.smd"));
  EXPECT_TRUE(body.Exists);
  // Without includes, the file a command came from is the opened script itself.
  EXPECT_EQ(body.File, project.Path);
  EXPECT_EQ(body.Line, 6);  // the command's line
  ASSERT_EQ(project.Sequences.size(), 2u);  // the commented-out one is not among them
  EXPECT_EQ(project.Sequences[0].Name, "idle");
  EXPECT_EQ(DescribeOptions(project.Sequences[0]), "files=idle fps=15 loop");
  EXPECT_EQ(project.Sequences[0].Line, 8);
  EXPECT_EQ(DescribeOptions(project.Sequences[1]), "files=walk fps=30 motion=LX");
  EXPECT_EQ(project.Sequences[1].Paths, std::vector<std::string>{QcFixture("commands/walk.smd")});
  // Commands the reader does not interpret are kept in order with their tokens as written. A
  // quoted "Bip01 Pelvis" stays one token with its space, and signs such as "-1" stay in the text.
  ASSERT_EQ(project.Unknown.size(), 2u);
  EXPECT_EQ(project.Unknown[0].Name, "$scale");
  EXPECT_EQ(project.Unknown[0].Tokens, std::vector<std::string>{"1.5"});
  EXPECT_EQ(project.Unknown[1].Name, "$hbox");
  EXPECT_EQ(project.Unknown[1].Tokens,
            (std::vector<std::string>{"0", "Bip01 Pelvis", "-1", "-2", "-3", "1", "2", "3"}));
  // Lines count from 1 and point at the command's own line.
  EXPECT_EQ(project.Unknown[1].Line, 10);
}

// The table follows the fixture's order of sequences. It pairs each name with what DescribeOptions
// prints for it, so one row covers one option form.
TEST(QcReader, ReadsEveryFormOfSequenceOptions) {
  const QcProject project = ReadCase("sequence_options");
  EXPECT_EQ(DescribeProblems(project.Problems), "");
  const struct {
    const char* name;
    const char* options;
  } expected[] = {
      {"plain", "files=plain"},
      {"looped", "files=plain fps=12.5 loop"},
      {"framed", "files=plain frames=3-9"},
      {"moving", "files=plain motion=LX,LY,LZ,X,Y,Z,XR,YR,ZR"},
      {"acting", "files=plain activity=ACT_RUN weight=3"},
      {"unweighted", "files=plain loop activity=act_idle"},
      {"blended", "files=blend_a,blend_b blend=XR:-45:45"},
      {"placed", "files=plain node=7 rotate=90 origin=1,-2,3.5"},
      {"others", "files=plain other=transition,1,2,pivot,0,a"},
      {"events", "files=plain event=5@2 event=1003@10:splat event=1@0:two words"},
      {"nested", "files=plain fps=20 event=1000@1 event=1003@110:splat"},
      {"block", "files=plain fps=24 loop activity=ACT_WALK weight=2 event=7@4"},
      {"named_event", "files=plain other=event,AE_STEP,3"},
  };
  // The counts are checked first, so indexing expected[i] and Sequences[i] together stays in
  // range.
  ASSERT_EQ(project.Sequences.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const QcSequence& sequence = project.Sequences[i];
    EXPECT_EQ(sequence.Name, expected[i].name);
    EXPECT_EQ(DescribeOptions(sequence), expected[i].options) << sequence.Name;
    // Every file named in this fixture exists, so Exists must hold one true for each resolved
    // path.
    EXPECT_EQ(sequence.Exists, std::vector<bool>(sequence.Paths.size(), true)) << sequence.Name;
  }
}

// Opened one folder deep (includes/model/model.qc), so included paths and $cd folders are resolved
// from the opened script's folder and not from the working directory.
TEST(QcReader, IncludesAreReadWhereTheyStandRelativeToTheOpenedScript) {
  const QcProject project = ReadQcFile(QcFixture("includes/model/model.qc"));
  EXPECT_EQ(DescribeProblems(project.Problems), "");
  EXPECT_EQ(project.ModelName, "included.mdl");
  // Includes lists each included file in the order it was read, nested ones included, as
  // normalized absolute paths.
  EXPECT_EQ(project.Includes,
            (std::vector<std::string>{QcFixture("includes/model/inc/first.qci"),
                                      QcFixture("includes/model/inc/deeper/second.qci")}));
  // QcFixture normalizes lexically, so the reader's resolved folders must already have "." and
  // ".." parts folded away.
  EXPECT_EQ(project.TextureFolders, std::vector<std::string>{QcFixture("includes/textures/skins")});
  EXPECT_EQ(project.CdFolders, std::vector<std::string>{QcFixture("includes/model/inc")});
  ASSERT_EQ(project.Bodies.size(), 3u);
  EXPECT_EQ(project.Bodies[1].Name, "second");
  // A body from an included file reports that file and its line within it, not the line of the
  // $include.
  EXPECT_EQ(project.Bodies[1].File, QcFixture("includes/model/inc/deeper/second.qci"));
  EXPECT_EQ(project.Bodies[1].Line, 2);
  // The $cd of the include holds for the script after it.
  EXPECT_EQ(BodyPaths(project),
            (std::vector<std::string>{QcFixture("includes/model/reference.smd"),
                                      QcFixture("includes/model/reference.smd"),
                                      QcFixture("includes/model/inc/reference.smd")}));
}

// Bodies and sequences resolve against whichever $cd was last read before them, so the order of
// commands in the fixture matters.
TEST(QcReader, ModelFilesAreRelativeToTheCdFolderInForce) {
  const QcProject project = ReadCase("cd");
  EXPECT_EQ(DescribeProblems(project.Problems), "");
  // Every $cd is recorded in reading order: first into "parts", then back to the script's own
  // folder.
  EXPECT_EQ(project.CdFolders, (std::vector<std::string>{QcFixture("cd/parts"), QcFixture("cd")}));
  EXPECT_EQ(BodyPaths(project), (std::vector<std::string>{QcFixture("cd/reference.smd"),
                                                          QcFixture("cd/parts/reference.smd")}));
  const std::vector<std::string> expected = {
      QcFixture("cd/parts/anims/Walk.smd"),    // "ANIMS/walk": any letter case, ".smd" added
      QcFixture("cd/parts/anims/other.smd"),   // an extension is kept
      QcFixture("cd/parts/anims/run.v2.smd"),  // a dot that names no file gets ".smd" too
      QcFixture("cd/reference.smd"),           // $cd ".\" goes back
  };
  // Each sequence here names one file, so Paths and Exists each hold exactly one entry.
  ASSERT_EQ(project.Sequences.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(project.Sequences[i].Paths, std::vector<std::string>{expected[i]});
    EXPECT_EQ(project.Sequences[i].Exists, std::vector<bool>{true});
  }
}

// Studio lines inside a $bodygroup become bodies named after the group and their place in it; a
// blank line makes no body but still takes a place.
TEST(QcReader, BodyGroupStudioLinesAreBodiesAndBlankPartsAreNot) {
  const QcProject project = ReadCase("bodygroup");
  EXPECT_EQ(DescribeProblems(project.Problems), "");
  const struct {
    const char* group;
    const char* name;
    const char* source;
    int line;
  } expected[] = {
      {"heads", "heads 1", "head_a", 3},
      {"heads", "heads 3", "head_b", 5},  // the blank part takes number 2
      {"torso", "torso", "torso", 7},
  };
  // Only the three studio lines are bodies; the blank between head_a and head_b is absent from
  // Bodies.
  ASSERT_EQ(project.Bodies.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(project.Bodies[i].Group, expected[i].group);
    EXPECT_EQ(project.Bodies[i].Name, expected[i].name);
    EXPECT_EQ(project.Bodies[i].Source, expected[i].source);
    EXPECT_EQ(project.Bodies[i].Line, expected[i].line);
    EXPECT_TRUE(project.Bodies[i].Exists);
  }
}

// Body parts as the game shows them: each $body is one, each $bodygroup with its submodels is
// another; blank keeps its place in the group, Bodies stays as it was.
TEST(QcReader, BodyPartsKeepBlankSubmodelsInOrder) {
  // a.smd, b.smd and c.smd exist in the temporary folder so that no case reports a missing file;
  // only the shape of the parts is under test.
  const fs::path folder = FreshTempFolder("qc-body-parts");
  for (const char* name : {"a.smd", "b.smd", "c.smd"}) WriteText(folder / name, "version 1\n");
  // Submodels hold indexes into Bodies, with -1 for blank. In the first case, a is body 0, then
  // blank, b body 1 and c body 2, which gives "heads:0,-1,1;torso:2;" and 3 bodies. A group with
  // nothing in it makes no part at all.
  const struct {
    std::string text;
    std::string parts;  // "name:submodels;" with -1 for blank
    size_t bodies;
  } cases[] = {
      {"$bodygroup heads\n{\n studio a\n blank\n studio b\n}\n$body torso c\n",
       "heads:0,-1,1;torso:2;", 3},
      {"$body body a\n$bodygroup items\n{\nblank\nstudio \"b\"\n}\n", "body:0;items:-1,1;", 2},
      {"$bodygroup none { blank }\n", "none:-1;", 0},
      {"$bodygroup empty { }\n$body b b\n", "b:0;", 1},
      // A studio line without its file stops the compiler; what came before it stays a part.
      {"$bodygroup g { studio a blank studio }\n", "g:0,-1;", 1},
  };
  for (const auto& c : cases) {
    // ParseQcText reads the text as though it were the script at the given path, so the relative
    // names a, b and c resolve inside the temporary folder.
    const QcProject project = ParseQcText(c.text, (folder / "model.qc").string());
    std::string parts;
    for (const QcBodyPart& part : project.BodyParts) {
      parts += part.Name + ":";
      // Writes the part's submodel indexes comma-separated, -1 included, in the same form as the
      // expected strings.
      for (size_t i = 0; i < part.Submodels.size(); ++i)
        parts += (i ? "," : "") + std::to_string(part.Submodels[i]);
      parts += ";";
    }
    EXPECT_EQ(parts, c.parts) << c.text;
    EXPECT_EQ(project.Bodies.size(), c.bodies) << c.text;
  }
}

// What a script gets wrong is reported where it stands, and reading goes on.
TEST(QcReader, ReportsProblemsWithFileAndLine) {
  // One expected problem, given relative to the case folder so the table stays independent of
  // where the fixtures sit.
  struct Problem {
    const char* file;  // in the case's folder
    int line;
    const char* message;  // {dir} stands for the case's folder
  };
  // Each case also gives the body and sequence counts still read, which shows that reading goes on
  // after the problem.
  const struct {
    const char* name;
    std::vector<Problem> problems;
    size_t bodies;
    size_t sequences;
  } cases[] = {
      {"self_include",
       {{"model.qc", 2, "Include loop: {dir}/model.qc is already being read."}},
       1,
       0},
      {"include_loop", {{"b.qci", 2, "Include loop: {dir}/a.qci is already being read."}}, 1, 0},
      {"missing_include",
       {{"model.qc", 2, "The included file is not there: {dir}/nothere.qci"}},
       1,
       0},
      {"unterminated_comment",
       {{"model.qc", 2, "The comment \"/*\" is never closed: the rest of the file is skipped."}},
       1,
       0},
      {"unterminated_quote", {{"model.qc", 1, "A quote is not closed on its line."}}, 1, 0},
      {"unbalanced",
       {{"model.qc", 2, "This \"{\" is never closed."},
        {"model.qc", 4, "This \"}\" closes no block."}},
       1,
       1},
      {"missing_smd",
       {{"model.qc", 1, "$body \"studio\": the SMD file is not there: {dir}/nothere.smd"},
        {"model.qc", 2, "$sequence \"idle\": the SMD file is not there: {dir}/anims/gone.smd"}},
       1,
       1},
      {"cdtexture",
       {{"model.qc", 2, "$cdtexture names a file, not a folder: {dir}/skin.bmp"},
        {"model.qc", 3, "The texture folder is not there: {dir}/nofolder"}},
       1,
       0},
      {"text_outside", {{"model.qc", 1, "Text outside any command: \"studio\""}}, 1, 0},
      {"empty_commands",
       {{"model.qc", 1, "$body needs a name and a file."},
        {"model.qc", 2, "$sequence needs a name."},
        {"model.qc", 3, "$include needs a file name."},
        {"model.qc", 4, "studio needs a file."}},
       0,
       0},
  };
  // SCOPED_TRACE names the failing case in every assertion message inside the loop.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // QcFixture gives the normalized folder, matching how the reader writes the paths it puts into
    // messages.
    const std::string dir = QcFixture(std::string("problems/") + c.name);
    const QcProject project = ReadQcFile(dir + "/model.qc");
    std::string expected;
    for (const Problem& p : c.problems) {
      std::string message = p.message;
      // Only the first "{dir}" is replaced; each message in the table holds at most one.
      if (const size_t at = message.find("{dir}"); at != std::string::npos)
        message.replace(at, 5, dir);
      // The expected text is built in the same "file:line: message\n" shape that DescribeProblems
      // produces, so the whole list compares at once.
      expected += dir + "/" + p.file + ":" + std::to_string(p.line) + ": " + message + "\n";
    }
    EXPECT_EQ(DescribeProblems(project.Problems), expected);
    EXPECT_EQ(project.Bodies.size(), c.bodies);
    EXPECT_EQ(project.Sequences.size(), c.sequences);
  }
}

// A problem line keeps what it can: the unclosed quote on the $modelname line still gives
// "open.mdl".
TEST(QcReader, KeepsWhatAProblemLineStillSays) {
  EXPECT_EQ(ReadQcFile(QcFixture("problems/unterminated_quote/model.qc")).ModelName, "open.mdl");
  const QcProject missing = ReadQcFile(QcFixture("problems/missing_smd/model.qc"));
  ASSERT_EQ(missing.Bodies.size(), 1u);
  // A body or sequence whose SMD is missing stays in the project, marked by Exists false instead
  // of being dropped.
  EXPECT_FALSE(missing.Bodies[0].Exists);
  EXPECT_EQ(missing.Sequences[0].Exists, std::vector<bool>{false});
}

TEST(QcReader, AScriptThatCannotBeReadGivesOneProblem) {
  const std::string path = QcFixture("nothere.qc");
  const QcProject project = ReadQcFile(path);
  EXPECT_EQ(DescribeProblems(project.Problems),
            path + ":0: Cannot open file \"" + path + "\". No such file or directory\n");
  EXPECT_EQ(project.Path, path);
  EXPECT_TRUE(project.Bodies.empty());
}

// Only a final ".qc", in any letter case, counts: ".Qc" alone qualifies, while "qc" without a dot,
// ".qci" and a ".qc" folder followed by more path do not.
TEST(QcReader, ScriptsAreNamedDotQcInAnyLetterCase) {
  for (const char* path : {"a.qc", "dir/B.QC", ".Qc"}) EXPECT_TRUE(IsQcPath(path)) << path;
  for (const char* path : {"a.qci", "a.smd", "qc", "a.qc/b", ""})
    EXPECT_FALSE(IsQcPath(path)) << path;
}

// A NUL byte neither ends the script unseen nor joins two words: it is a blank, and told once.
TEST(QcReader, ANulByteReadsAsABlankAndIsReported) {
  using namespace std::string_literals;
  // The std::string literal suffix keeps the embedded \0 bytes; a plain char array would end the
  // string at the first one.
  const std::string text =
      "$body studio reference\n\0$body other\0reference\n$modelname \"a\0b.mdl\"\n"
      "$body last reference\n"s;
  const QcProject project = ParseQcText(text, QcFixture("commands/model.qc"));
  // The text holds three NUL bytes but yields one problem: the first one found is reported and
  // later ones are covered by its message.
  ASSERT_EQ(project.Problems.size(), 1u) << DescribeProblems(project.Problems);
  EXPECT_EQ(project.Problems[0].Line, 2);
  EXPECT_EQ(project.Problems[0].Message,
            "A NUL byte (code 0) is read as a blank here, as is any later one in the file.");
  EXPECT_FALSE(project.Problems[0].Stops);
  ASSERT_EQ(project.Bodies.size(), 3u);
  // "other\0reference" reads as two words, so the second body's source is "reference" and not one
  // joined word.
  EXPECT_EQ(project.Bodies[1].Source, "reference");
  EXPECT_EQ(project.Bodies[2].Name, "last");
  // A NUL inside quotes turns into a space within the quoted value.
  EXPECT_EQ(project.ModelName, "a b.mdl");
}

// Whether the model compiler would stop on a problem is decided where the reader finds it.
TEST(QcReader, MarksTheProblemsThatStopTheCompiler) {
  // Every case parses as model.qc in a temporary folder that holds reference.smd and a
  // self-including loop.qci.
  const fs::path folder = FreshTempFolder("qc-stops");
  WriteText(folder / "reference.smd", "version 1\n");
  // loop.qci includes itself, so the second case meets an include loop one file deep.
  WriteText(folder / "loop.qci", "$include \"loop.qci\"\n");
  // Each case leads to exactly one problem; its message is matched by prefix, and the case gives
  // whether it stops the compiler and the sequence it belongs to.
  const struct {
    std::string text;
    std::string message;  // the start of the one problem's message
    bool stops;
    int sequence;  // the index of the $sequence it was found in, or -1
  } cases[] = {
      {"$include \"nothere.qci\"\n", "The included file is not there: ", true, -1},
      {"$include \"loop.qci\"\n", "Include loop: ", true, -1},
      {"$include\n", "$include needs a file name.", true, -1},
      {"$body studio\n", "$body needs a name and a file.", true, -1},
      {"$bodygroup g { studio }\n", "studio needs a file.", true, -1},
      {"$sequence\n", "$sequence needs a name.", true, -1},
      {"$sequence idle fps 30\n", "$sequence \"idle\" names no SMD file.", true, 0},
      {"$body studio nothere\n", "$body \"studio\": the SMD file is not there: ", true, -1},
      {"$modelname \"open.mdl\n", "A quote is not closed on its line.", true, -1},
      {"$sequence idle \"reference\nfps 30\n", "A quote is not closed on its line.", true, 0},
      {"$bodygroup parts\n{\n studio reference\n", "This \"{\" is never closed.", true, -1},
      {"$cdtexture \"nofolder\"\n", "The texture folder is not there: ", false, -1},
      {"studio reference\n", "Text outside any command: ", false, -1},
      {"$body studio reference }\n", "This \"}\" closes no block.", false, -1},
      {"$body studio reference\n/* never closed\n", "The comment \"/*\" is never closed", false,
       -1},
      {"$body studio reference\n$sequence a reference\n$sequence b reference frame 3 1\n",
       "\"frame 3 1\" ends before it starts: the whole file is played.", false, 1},
  };
  for (const auto& c : cases) {
    const QcProject project = ParseQcText(c.text, (folder / "model.qc").string());
    ASSERT_EQ(project.Problems.size(), 1u) << c.text << DescribeProblems(project.Problems);
    const QcProblem& problem = project.Problems[0];
    // Only the start is compared, because several messages end with an absolute path from the
    // temporary folder.
    EXPECT_EQ(problem.Message.substr(0, c.message.size()), c.message) << c.text;
    EXPECT_EQ(problem.Stops, c.stops) << c.text;
    // Problems inside a sequence carry its index: the unclosed quote on the $sequence idle line is
    // in sequence 0, and the bad range of b is in sequence 1.
    EXPECT_EQ(problem.Sequence, c.sequence) << c.text;
  }
  // Commands kept as written are no problem at all.
  EXPECT_EQ(DescribeProblems(ParseQcText("$scale 1.5\n$hbox 0 \"pelvis\" 1 2 3 4 5 6\n",
                                         (folder / "model.qc").string())
                                 .Problems),
            "");
  fs::remove_all(folder);
}

// "frame A B" is kept as written; a range that can hold no frame is a problem at its line.
TEST(QcReader, AFrameRangeThatHoldsNoFrameIsAProblemAtItsLine) {
  // walk.smd exists so that only the frame range can raise a problem.
  const fs::path folder = FreshTempFolder("qc-frame-range");
  WriteText(folder / "walk.smd", "version 1\n");
  const struct {
    const char* range;
    // Ranges that reach at least frame 0 and do not end before they start pass, including int
    // extremes. "-3 2" covers frames 0 to 2, while "-5 -1" lies wholly below 0.
    std::string problem;  // empty: none
  } cases[] = {
      {"2 99", ""},
      {"0 2147483647", ""},
      {"-2147483648 2147483647", ""},
      {"-3 2", ""},
      {"4 4", ""},
      {"3 1", "\"frame 3 1\" ends before it starts: the whole file is played."},
      {"2147483647 -2147483648",
       "\"frame 2147483647 -2147483648\" ends before it starts: the whole file is played."},
      {"-5 -1", "\"frame -5 -1\" lies below frame 0: the whole file is played."},
  };
  for (const auto& c : cases) {
    // The frame line is the third line of the text, which is why an expected problem is placed at
    // ":3:".
    const std::string text = std::string("$sequence walk {\n  walk\n  frame ") + c.range + "\n}\n";
    const QcProject project = ParseQcText(text, (folder / "model.qc").string());
    ASSERT_EQ(project.Sequences.size(), 1u) << c.range;
    // The range is kept as written even when it is reported, so FirstFrame is set in every case.
    EXPECT_TRUE(project.Sequences[0].FirstFrame.has_value()) << c.range;
    const std::string expected =
        c.problem.empty() ? "" : (folder / "model.qc").string() + ":3: " + c.problem + "\n";
    EXPECT_EQ(DescribeProblems(project.Problems), expected) << c.range;
  }
  fs::remove_all(folder);
}

// A folder where the script names an SMD is told as such; so is a texture folder that is a
// symbolic link going round in a loop.
TEST(QcReader, FoldersAndLinkLoopsAreToldForWhatTheyAre) {
  // Directories are named walk.smd and ref.smd so the names look like SMD files.
  const fs::path folder = FreshTempFolder("qc-folders");
  fs::create_directories(folder / "walk.smd");
  fs::create_directories(folder / "ref.smd");
  // The link's target is the relative name "loop" in its own folder, so it points at itself and
  // resolving it never ends.
  fs::create_symlink("loop", folder / "loop");
  const QcProject project =
      ParseQcText("$body studio ref.smd\n$sequence walk walk.smd\n$cdtexture loop\n$include loop\n",
                  (folder / "model.qc").string());
  const std::string dir = folder.string();
  const std::string script = dir + "/model.qc:";
  EXPECT_EQ(DescribeProblems(project.Problems),
            script + "1: $body \"studio\" names a folder, not an SMD file: " + dir + "/ref.smd\n" +
                script + "2: $sequence \"walk\" names a folder, not an SMD file: " + dir +
                "/walk.smd\n" + script + "3: The texture folder is a symbolic link loop: " + dir +
                "/loop\n" + script + "4: The included path is a symbolic link loop: " + dir +
                "/loop\n");
  // AboutSmd marks only the two problems about SMD files; the texture-folder problem is not one.
  EXPECT_TRUE(project.Problems[0].AboutSmd);
  EXPECT_TRUE(project.Problems[1].AboutSmd);
  EXPECT_FALSE(project.Problems[2].AboutSmd);
  // A folder named as the SMD counts as not existing, yet its path is kept in Paths.
  EXPECT_EQ(project.Sequences.at(0).Exists, std::vector<bool>{false});
  EXPECT_EQ(project.Sequences[0].Paths, std::vector<std::string>{dir + "/walk.smd"});
  fs::remove_all(folder);
}

// A script may include a big file a thousand times: what it expands to is bounded, with a
// problem where reading stopped, and nothing after it is read.
TEST(QcReader, WhatAScriptExpandsToIsBounded) {
  // The line limit is reached by many includes of one large file, not by one large script.
  const fs::path folder = FreshTempFolder("qc-expansion");
  std::string big;
  // big.qci holds 20000 lines, each an unknown command, so Unknown counts the lines actually read.
  for (int i = 0; i < 20000; ++i) big += "$scale 1\n";
  WriteText(folder / "big.qci", big);
  WriteText(folder / "reference.smd", "version 1\n");
  std::string script;
  for (int i = 0; i < 1000; ++i) script += "$include \"big.qci\"\n";
  script += "$body studio reference\n";
  const QcProject lines = ParseQcText(script, (folder / "model.qc").string());
  ASSERT_EQ(lines.Problems.size(), 1u) << DescribeProblems(lines.Problems);
  // The script's own 1001 lines count first: the tenth reading of big.qci is cut short.
  EXPECT_EQ(lines.Problems[0].File, (folder / "big.qci").string());
  EXPECT_EQ(lines.Problems[0].Line, 20000 - 1001 + 1);
  EXPECT_EQ(lines.Problems[0].Message,
            "The script expands beyond 200000 lines; the rest is not read.");
  EXPECT_FALSE(lines.Problems[0].Stops);
  // Every line read from big.qci is a $scale, so Unknown holds every counted line except the
  // script's own 1001.
  EXPECT_EQ(lines.Unknown.size(), static_cast<size_t>(kMaxQcLines - 1001));
  // The tenth include, though cut short, is still listed.
  EXPECT_EQ(lines.Includes.size(), 10u);
  // The $body after the includes is never reached.
  EXPECT_TRUE(lines.Bodies.empty());

  // A file bigger than what is left is not read at all.
  const fs::path huge = folder / "huge.qci";
  std::ofstream(huge).close();
  // The file is exactly kMaxQcBytes, so together with the script text already read it exceeds the
  // byte limit before any of it is read.
  fs::resize_file(huge, kMaxQcBytes);  // sparse: costs no disk
  const QcProject bytes = ParseQcText("$body studio reference\n$include \"huge.qci\"\n$cd x\n",
                                      (folder / "model.qc").string());
  EXPECT_EQ(DescribeProblems(bytes.Problems),
            (folder / "model.qc").string() +
                ":2: The script expands beyond 16 MiB; the rest is not read.\n");
  // huge.qci is not listed as included, and the $cd after it is never read.
  EXPECT_TRUE(bytes.Includes.empty());
  EXPECT_TRUE(bytes.CdFolders.empty());
  EXPECT_EQ(bytes.Bodies.size(), 1u);
  fs::remove_all(folder);
}

// The texture search reads nothing of a script but its texture folders.
TEST(QcReader, TextureFoldersAloneAreReadThroughIncludes) {
  // Only the texture folders matter here: the missing SMDs named in model.qc must neither stop nor
  // change the result.
  const fs::path folder = FreshTempFolder("qc-texture-folders");
  fs::create_directories(folder / "art");
  WriteText(folder / "paths.qci", "$cdtexture \"skins\"\n");
  WriteText(folder / "model.qc",
            "$body studio gone\n$cdtexture art\n$sequence idle gone\n$include paths.qci\n");
  // Folders come in reading order, with the included file's "skins" after the script's own "art",
  // each resolved from the script's folder.
  EXPECT_EQ(ReadQcTextureFolders((folder / "model.qc").string()),
            (std::vector<std::string>{(folder / "art").string(), (folder / "skins").string()}));
  // A script that is not there gives an empty list.
  EXPECT_TRUE(ReadQcTextureFolders((folder / "none.qc").string()).empty());
  fs::remove_all(folder);
}

TEST(QcReader, IncludesNestedBeyondAnyRealProjectStop) {
  const fs::path folder = FreshTempFolder("qc-deep");
  // Files 0 to 39 each include the next, and file 40 holds the only body, so the chain is 41 files
  // deep.
  const int files = 40;
  for (int i = 0; i < files; ++i)
    WriteText(folder / (std::to_string(i) + ".qci"),
              "$include \"" + std::to_string(i + 1) + ".qci\"\n");
  WriteText(folder / (std::to_string(files) + ".qci"), "$body studio reference\n");
  const QcProject project = ParseQcText("$include \"0.qci\"\n", (folder / "model.qc").string());
  ASSERT_EQ(project.Problems.size(), 1u);
  // The chain is cut with a single problem before file 40 is reached, so fewer files are listed
  // than the chain holds and no body is read.
  EXPECT_NE(project.Problems[0].Message.find("Too many includes"), std::string::npos);
  EXPECT_LT(project.Includes.size(), static_cast<size_t>(files));
  EXPECT_TRUE(project.Bodies.empty());
  fs::remove_all(folder);
}

// Ten megabytes of bytes that look like a script in places: read through, with the problems
// kept to a readable number.
TEST(QcReader, GarbageGivesNoBodyAndABoundedProblemList) {
  // Script fragments are mixed into the random bytes so that commands, blocks, quotes and comments
  // open and close at random.
  const char* const pieces[] = {"$",  "$sequence ", "$cd ", "$include ", "{", "}", "\"", "\n",
                                "/*", "*/",         "//",   " event ",   "0", " ", "x",  "$bo"};
  // A fixed seed makes every run read the same bytes.
  std::mt19937 random(7);
  std::string text;
  text.reserve(10u << 20);
  while (text.size() < (10u << 20)) {
    // About one time in four a fragment is appended; otherwise a single byte is.
    if (random() % 4 == 0) {
      text += pieces[random() % std::size(pieces)];
    } else {
      // Bytes run from 1 to 255, so no NUL is ever written.
      const char c = static_cast<char>(1 + random() % 255);
      text += c == 'y' ? 'x' : c;  // never "$body" by chance: no body is the point
    }
  }
  const fs::path folder = FreshTempFolder("qc-garbage");
  const QcProject project = ParseQcText(text, (folder / "garbage.qc").string());
  EXPECT_TRUE(project.Bodies.empty());
  // However many problems the garbage raises, the list holds 101 entries, the last of them a line
  // beginning "... and ".
  ASSERT_EQ(project.Problems.size(), 101u);
  EXPECT_EQ(project.Problems.back().Message.rfind("... and ", 0), 0u)
      << project.Problems.back().Message;
  fs::remove_all(folder);
}

}  // namespace
