// The tolerant reading of the forms of SMD other tools write, the read's cancel and progress, and
// the name given to such a form.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "document/SmdForm.h"
#include "document/SmdText.h"
#include "document/SmdWriter.h"
#include "support/FileIO.h"
#include "tests/document/SmdTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Three bones, two frames, two triangles of two materials: the plain form every variant below
// is made from.
const std::string kPlain =
    "version 1\n"
    "nodes\n"
    "  0 \"root\" -1\n"
    "  1 \"arm\" 0\n"
    "  2 \"hand\" 1\n"
    "end\n"
    "skeleton\n"
    "time 0\n"
    "  0 1.000000 2.000000 3.000000 0.100000 0.200000 0.300000\n"
    "  1 4.000000 5.000000 6.000000 0.000000 0.000000 0.000000\n"
    "  2 7.000000 8.000000 9.000000 0.000000 0.000000 1.500000\n"
    "time 5\n"
    "  0 1.500000 2.000000 3.000000 0.100000 0.200000 0.300000\n"
    "end\n"
    "triangles\n"
    "skin.bmp\n"
    "0 0.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000\n"
    "1 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 1.000000 0.000000\n"
    "2 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 1.000000\n"
    "face.bmp\n"
    "2 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 1.000000\n"
    "1 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 1.000000 0.000000\n"
    "1 1.000000 1.000000 0.000000 0.000000 0.000000 1.000000 1.000000 1.000000\n"
    "end\n";

// Uses the same cursor as the reader, so edits see the same lines, split at the same breaks, that
// the reader will.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (TLineCursor cursor(text); cursor.Valid(); cursor.Advance())
    lines.emplace_back(cursor.Current());
  return lines;
}

// The text with each line replaced by what edit makes of it (the line may become several).
std::string EachLine(const std::string& text,
                     const std::function<std::string(const std::string&)>& edit) {
  std::string result;
  // Each line reaches edit without its break, which is why every edit below appends "\n" itself.
  for (const std::string& line : SplitLines(text)) result += edit(line);
  return result;
}

// In kPlain only vertex lines are longer than forty characters, contain a space and do not start
// with a blank: node and bone lines start with blanks, and keywords and material names are short.
bool IsVertexLine(const std::string& line) {
  return line.size() > 40 && line.find(' ') != std::string::npos && line[0] != ' ';
}

// A vertex line of kPlain rewritten with links: the first field names another bone, and the
// first link names the vertex's own bone.
std::string WithLinks(const std::string& line, int links) {
  // For links 0 the line keeps its own bone; otherwise the first field becomes the other bone and
  // the links follow. For example, bone "1" with 3 links ends in " 3 1 0.200000 0 0.200000 0
  // 0.200000".
  const std::string bone = line.substr(0, line.find(' '));
  const std::string other = bone == "0" ? "2" : "0";
  std::string weighted = (links == 0 ? bone : other) + line.substr(bone.size());
  weighted += " " + std::to_string(links);
  for (int k = 0; k < links; ++k) weighted += " " + (k == 0 ? bone : other) + " 0.200000";
  return weighted + "\n";
}

// What a read gives, in a form two reads can be compared by: the written text (bones, frame
// values, triangles), the frame names, the animations and the mesh's vertex list.
std::string Summary(const TGLActor& actor) {
  // The written text alone would not show frame names, animation ranges or vertex and texture
  // coordinate counts, so these are appended after it.
  std::string summary;
  WriteSmd(actor, summary);
  for (int f = 0; f < actor.Skeleton.Frames.Count(); ++f)
    summary += "frame " + actor.Skeleton.Frames[f].Name + "\n";
  for (int a = 0; a < actor.Animations.Count(); ++a)
    summary += "animation " + actor.Animations[a].Name + " " +
               std::to_string(actor.Animations[a].StartFrame()) + ".." +
               std::to_string(actor.Animations[a].EndFrame()) + "\n";
  for (const auto& mesh : actor.MeshObjects)
    summary += "mesh of " + std::to_string(mesh->Vertices.size()) + " vertices and " +
               std::to_string(mesh->TexCoords.size()) + " texture coordinates\n";
  return summary;
}

// The flag is set on the actor and stays set for any later read into the same actor.
std::string ReadTolerant(TGLActor& actor, const std::string& text,
                         const std::string& resourceName = "model.smd") {
  actor.Reading.Tolerant = true;
  return ReadSmd(actor, text, resourceName);
}

// Uses EXPECT because a gtest ASSERT cannot appear in a function that returns a value.
std::string PlainSummary() {
  TGLActor plain;
  EXPECT_EQ(ReadSmd(plain, kPlain), "");
  return Summary(plain);
}

// For each variant, the strict reading either fails with the given message or accepts the text,
// and strictReadsTheSame says whether that acceptance gives the plain result. The tolerant reading
// must always accept the text and match the plain summary.
TEST(SmdTolerant, ReadsEachVariantLikeThePlainForm) {
  struct Case {
    const char* name;
    std::string text;
    std::string strictMessage;  // empty: the strict reading accepts the text too
    bool strictReadsTheSame;    // when it accepts it
  };
  // The search resumes after the inserted text, so a replacement that contains from, like " "
  // becoming " \t  ", is not rewritten again, which would otherwise loop forever.
  const auto replace = [](std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    return text;
  };
  // links(count) rewrites every vertex line of kPlain through WithLinks and leaves the other lines
  // as they are.
  const auto links = [](int count) {
    return EachLine(kPlain, [count](const std::string& line) {
      return IsVertexLine(line) ? WithLinks(line, count) : line + "\n";
    });
  };
  // An empty message with false marks forms that the strict reading accepts but reads into
  // something else, e.g. text after "time N" or a vertex animation block before the triangles.
  const Case cases[] = {
      {"comment first line", "// Created by an exporter 2.1\n" + kPlain, "SMD version 1 required",
       false},
      {"comment after every line",
       EachLine(kPlain, [](const std::string& l) { return l + "\n// " + l + "\n"; }),
       "nodes not found", false},
      {"comment lines indented", replace(kPlain, "skeleton\n", "skeleton\n\t  // bind pose\n"),
       "time not found, got: \t  // bind pose", false},
      {"blank line after every line",
       EachLine(kPlain, [](const std::string& l) { return l + "\n \t\n"; }), "nodes not found",
       false},
      {"blank lines first", "\n\n" + kPlain, "SMD version 1 required", false},
      {"every line indented with a tab",
       EachLine(kPlain, [](const std::string& l) { return "\t" + l + "\n"; }),
       "SMD version 1 required", false},
      {"indented time lines", replace(kPlain, "time ", "    time "),
       "time not found, got:     time 0", false},
      {"indented end of the nodes", replace(kPlain, "\nend\nskeleton", "\n  end\nskeleton"),
       "List index out of bounds (2)", false},
      {"bone lines indented with tabs", replace(kPlain, "  0 1.5", "\t\t0 1.5"),
       "time not found, got: \t\t0 1.500000 2.000000 3.000000 0.100000 0.200000 0.300000", false},
      {"blanks after keywords", replace(replace(kPlain, "nodes\n", "nodes \n"), "end\n", "end\t\n"),
       "nodes not found", false},
      {"blanks after the version", replace(kPlain, "version 1\n", "version 1  \n"),
       "SMD version 1 required", false},
      {"version and number apart", replace(kPlain, "version 1\n", "version\t 1\n"),
       "SMD version 1 required", false},
      {"time and number apart", replace(kPlain, "time ", "time\t"), "time not found, got: time\t0",
       false},
      {"text after time N",
       replace(replace(kPlain, "time 0", "time 0 // bind"), "time 5", "time 5 x"), "", false},
      {"several spaces after time", replace(kPlain, "time ", "time   "), "", false},
      {"runs of blanks between fields",
       EachLine(kPlain, [&](const std::string& l) { return replace(l, " ", " \t  ") + "\n"; }),
       "SMD version 1 required", false},
      {"runs of blanks in node, bone and vertex lines",
       EachLine(kPlain,
                [&](const std::string& l) {
                  // Only lines that start with a blank (nodes and bones) and vertex lines get
                  // wider blanks; keyword lines are left alone, and the strict reading accepts
                  // this and reads it the same.
                  return (l[0] == ' ' || IsVertexLine(l) ? replace(l, " ", "  \t ") : l) + "\n";
                }),
       "", true},
      {"CR LF line ends", replace(kPlain, "\n", "\r\n"), "", true},
      {"vertex lines without links", links(0), "", true},
      {"vertex lines of one link", links(1), "", true},
      {"vertex lines of three links", links(3), "", true},
      {"vertex lines of five links", links(5), "", true},
      {"vertex animation before the triangles",
       replace(kPlain, "end\ntriangles\n",
               "end\nvertexanimation\ntime 0\n0 0 0 0 0 0 1\n1 0 0 0 0 0 1\ntime 1\nend\n"
               "vertexanimation\nend\ntriangles\n"),
       "", false},
      {"vertex animation after the triangles",
       kPlain + "vertexanimation\ntime 0\n0 0 0 0 0 0 1\nend\n", "", true},
  };
  // The strict reading of kPlain is the reference that every variant is compared with.
  const std::string plain = PlainSummary();
  for (const Case& c : cases) {
    TGLActor strict;
    EXPECT_EQ(ReadSmd(strict, c.text), c.strictMessage) << c.name;
    if (c.strictMessage.empty()) {
      // Equality with the plain summary is checked only when the strict reading accepted the text.
      EXPECT_EQ(Summary(strict) == plain, c.strictReadsTheSame) << c.name;
    }
    TGLActor tolerant;
    EXPECT_EQ(ReadTolerant(tolerant, c.text), "") << c.name;
    EXPECT_EQ(Summary(tolerant), plain) << c.name;
  }
}

// Tolerance does not extend to letter case: each keyword with changed case fails with the same
// message the case lists. An upper-case "END" that should close the skeleton is taken as the start
// of a frame and is named in the error.
TEST(SmdTolerant, KeywordsKeepTheirLetterCase) {
  struct Case {
    std::string from, to, message;
  };
  const Case cases[] = {
      {"version 1", "Version 1", "SMD version 1 required"},
      {"nodes", "NODES", "nodes not found"},
      {"skeleton", "Skeleton", "skeleton not found"},
      {"time 0", "TIME 0", "time not found, got: TIME 0"},
      {"\nend\ntriangles", "\nEND\ntriangles", "time not found, got: END"},
  };
  for (const Case& c : cases) {
    std::string text = kPlain;
    text.replace(text.find(c.from), c.from.size(), c.to);
    TGLActor actor;
    EXPECT_EQ(ReadTolerant(actor, text), c.message) << c.to;
  }
  // The triangles are looked for ignoring case, as in the strict reading, but only read under
  // their exact name.
  std::string upper = kPlain;
  // The padded upper-case keyword is still found, so the read succeeds and makes one mesh, yet
  // that mesh holds no triangles.
  upper.replace(upper.find("triangles"), 9, "  TRIANGLES  ");
  TGLActor actor;
  ASSERT_EQ(ReadTolerant(actor, upper), "");
  ASSERT_EQ(actor.MeshObjects.size(), 1u);
  EXPECT_EQ(actor.MeshObjects[0]->TriangleCount(), 0);
}

TEST(SmdTolerant, FailuresOfTheTolerantReading) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  // In the "never ends" case the text has eleven lines, so index 11 is one past the last line: the
  // vertex animation block reads through the commented "end" and "triangles" and runs off the end.
  const Case cases[] = {
      {"only comments", "// nothing here\n\n// at all\n", "SMD version 1 required"},
      {"text after the version", "version 1 2\nnodes\n", "SMD version 1 required"},
      {"no skeleton", "version 1\nnodes\nend\n// skeleton\ntriangles\n", "skeleton not found"},
      {"word where a frame should start",
       "version 1\nnodes\n0 \"r\" -1\nend\nskeleton\n  timer 0\nend\ntriangles\nend\n",
       "time not found, got: timer 0"},
      {"bone line of a word",
       "version 1\nnodes\n0 \"r\" -1\nend\nskeleton\ntime 0\n  \"x\" 0 0 0 0 0 0\nend\n"
       "triangles\nend\n",
       "'x' is not a valid integer value"},
      // Lines are counted as the file has them, skipped ones too.
      {"vertex of no bone, after comments",
       "version 1\n// a\n// b\nnodes\n0 \"r\" -1\nend\nskeleton\ntime 0\nend\ntriangles\n"
       "skin.bmp\n\n7 0 0 0 0 0 1 0 0\n",
       "Vertex bone 7 names no bone of the skeleton (line 13)"},
      {"vertex animation never ends",
       "version 1\nnodes\n0 \"r\" -1\nend\nskeleton\ntime 0\nend\nvertexanimation\ntime 0\n"
       "// end\ntriangles\n",
       "List index out of bounds (11)"},
  };
  for (const Case& c : cases) {
    TGLActor actor;
    // Each failing read reports the message of the listed case.
    EXPECT_EQ(ReadTolerant(actor, c.text), c.message) << c.name;
  }
}

// The padded file, with a comment, tab indents, "# first" after a time, a blank line, trailing
// blanks and a vertex animation, is added to a model already read in tolerant mode. It must give
// the same summary as the plain walk added to a strictly read model.
TEST(SmdTolerant, AddsAPaddedAnimationOntoAModel) {
  TGLActor strict, tolerant;
  ASSERT_EQ(ReadSmd(strict, kPlain), "");
  ASSERT_EQ(ReadTolerant(tolerant, kPlain), "");
  const std::string walk =
      "version 1\nnodes\n  0 \"root\" -1\nend\nskeleton\n"
      "time 0\n  0 1 0 0 0 0 0\n  1 2 0 0 0 0 0\ntime 7\n  0 3 0 0 0 0 0\nend\n";
  const std::string padded =
      "// exported\nversion 1\nnodes\n\t0 \"root\" -1\n\tend\n\nskeleton\n"
      "  time 0   # first\n\t0 1 0 0 0 0 0\n\t1 2 0 0 0 0 0\n  time\t7\n\t0 3 0 0 0 0 0\nend  \n"
      "vertexanimation\n  time 0\n  0 0 0 0 0 0 1\nend\n";
  ASSERT_EQ(ReadSmd(strict, walk, "walk.smd"), "");
  ASSERT_EQ(ReadTolerant(tolerant, padded, "walk.smd"), "");
  EXPECT_EQ(Summary(tolerant), Summary(strict));
  // kPlain gives frames 0 and 1; the walk adds its time 0 as frame 2 and its time 7 as frame 3,
  // named after the resource and the time.
  EXPECT_EQ(tolerant.Skeleton.Frames[3].Name, "walk.smd time 7");
}

// The fixture pair holds one model in two forms: the strict reading rejects the first from its
// first line, and the tolerant reading of it must match the strict reading of the plain form.
TEST(SmdTolerant, ReadsADecompiledSourceModelLikeItsPlainForm) {
  const fs::path folder = fs::path(RIGMORA_FIXTURES) / "smd_variants";
  const std::string decompiled = Slurp(folder / "door_decompiled.smd");
  const std::string plainText = Slurp(folder / "door_plain.smd");
  ASSERT_FALSE(decompiled.empty());
  TGLActor strict;
  EXPECT_EQ(ReadSmd(strict, decompiled, "door.smd"), "SMD version 1 required");
  TGLActor plain, tolerant;
  ASSERT_EQ(ReadSmd(plain, plainText, "door.smd"), "");
  ASSERT_EQ(ReadTolerant(tolerant, decompiled, "door.smd"), "");
  EXPECT_EQ(Summary(tolerant), Summary(plain));
  ASSERT_EQ(tolerant.Skeleton.Frames.Count(), 2);
  EXPECT_EQ(tolerant.Skeleton.Frames[1].Name, "door.smd time 1");
  const auto& groups = tolerant.MeshObjects.at(0)->FaceGroups;
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].MaterialName, "door01a");
  EXPECT_EQ(groups[1].MaterialName, "door01a_frame");
  // SmdFormName finds nothing that differs in the plain fixture.
  EXPECT_EQ(SmdFormName(plainText, {}), "");
  // Its materials name no image file: read with textures, they are drawn plain and named.
  TGLActor textured;
  RecordingMaterialLibrary library;
  textured.MaterialLibrary = &library;
  // A fresh, empty folder ensures that no image left from another run is found, so both materials
  // end up in MissingImages, in the order shown.
  textured.Reading.Folder = FreshTempFolder("decompiled").string();
  ASSERT_EQ(ReadTolerant(textured, decompiled, "door.smd"), "");
  EXPECT_EQ(textured.MissingImages, (std::vector<std::string>{"door01a", "door01a_frame"}));
  EXPECT_EQ(SmdFormName(decompiled, textured.MissingImages),
            "comment lines, blank lines, indented lines, vertex animation, materials without image "
            "files");
}

TEST(SmdTolerant, ACancelledReadStopsBeforeChangingTheDocument) {
  // The cancel flag is already set, so both readings must throw EReadCancelled before they add
  // anything.
  std::atomic<bool> cancel{true};
  for (bool tolerantForm : {false, true}) {
    TGLActor actor;
    actor.Reading.Tolerant = tolerantForm;
    actor.Reading.Cancel = &cancel;
    try {
      TGLSMDVectorFile(actor, "model.smd").LoadFromBuffer(kPlain);
      ADD_FAILURE() << "the read was not cancelled";
    } catch (const EReadCancelled& e) {
      EXPECT_STREQ(e.what(), "The file was not read: cancelled.");
    }
    // A cancelled read leaves no bones, meshes or animations behind.
    EXPECT_EQ(actor.Skeleton.RootBones.Count(), 0);
    EXPECT_TRUE(actor.MeshObjects.empty());
    EXPECT_EQ(actor.Animations.Count(), 0);
  }
  // A flag that is present but false lets the read finish normally.
  std::atomic<bool> notSet{false};
  TGLActor actor;
  actor.Reading.Cancel = &notSet;
  EXPECT_EQ(ReadSmd(actor, kPlain), "");
}

// A cancel asked while the triangles are read (by the texture look-up, which runs on the reading
// thread) ends the read within a few hundred lines, and sooner when the lines are long, so that
// no file keeps the user waiting.
TEST(SmdTolerant, ACancelTakesEffectWithinAFewHundredLines) {
  // For short lines, 256 / 4 allows 64 triangles, which is 256 lines at four lines per triangle.
  // For 64 KiB lines, 1024 / 64 allows 16 triangles, about 1 MiB of name lines.
  struct Case {
    const char* what;
    int triangles;
    size_t nameLength;    // each triangle names a material of its own, this long
    int trianglesAtMost;  // read after the one whose look-up asked to stop
  };
  const Case cases[] = {
      {"short lines", 2000, 8, 256 / 4},
      {"lines of 64 KiB", 100, 64 * 1024, 1024 / 64},
  };
  const fs::path folder = FreshTempFolder("cancel");
  for (const Case& c : cases) {
    std::string text =
        "version 1\nnodes\n0 \"root\" -1\nend\nskeleton\ntime 0\n"
        "0 0 0 0 0 0 0\nend\ntriangles\n";
    for (int t = 0; t < c.triangles; ++t) {
      // The number is padded with 'm' to nameLength, e.g. t = 12 with length 8 gives
      // "12mmmmmm.bmp", so every triangle names a new material and so causes a look-up. The min
      // keeps the unsigned subtraction from wrapping when the number is longer than the name.
      const std::string number = std::to_string(t);
      text += number + std::string(c.nameLength - std::min(c.nameLength, number.size()), 'm') +
              ".bmp\n0 0 0 0 0 0 1 0 0\n0 1 0 0 0 0 1 1 0\n0 0 1 0 0 0 1 0 1\n";
    }
    text += "end\n";
    std::atomic<bool> cancel{false};
    int lookups = 0;
    TGLActor actor;
    RecordingMaterialLibrary library;
    actor.MaterialLibrary = &library;
    actor.Reading.Tolerant = true;
    actor.Reading.Folder = folder.string();
    actor.Reading.Cancel = &cancel;
    // The first look-up sets the cancel flag; every call is counted, so lookups - 1 is the number
    // of triangles read after the stop was asked.
    actor.Reading.FindTexture = [&](const std::string&) {
      ++lookups;
      cancel = true;
      return TTextureLookup{};
    };
    EXPECT_EQ(ReadSmd(actor, text), "The file was not read: cancelled.") << c.what;
    EXPECT_GE(lookups, 1) << c.what;
    EXPECT_LE(lookups - 1, c.trianglesAtMost) << c.what;
  }
}

// kPlain is read first and must end at exactly 1000.
TEST(SmdTolerant, ProgressRunsToAThousand) {
  // Many frames, so the progress is published on the way and not only at the end.
  std::string animation = "version 1\nnodes\n  0 \"root\" -1\nend\nskeleton\n";
  for (int f = 0; f < 3000; ++f) animation += "time " + std::to_string(f) + "\n  0 0 0 0 0 0 0\n";
  for (bool tolerantForm : {false, true}) {
    std::atomic<int> progress{-1};
    TGLActor model;
    model.Reading.Tolerant = tolerantForm;
    model.Reading.Progress = &progress;
    ASSERT_EQ(ReadSmd(model, kPlain), "");
    EXPECT_EQ(progress.load(), 1000);
    // A read that fails near its end keeps the share it had reached.
    progress = -1;
    // The 3000-frame text fails only at its last line, so the published progress must lie strictly
    // between 500 and 1000. This shows that progress moved during the read and was neither reset
    // nor pushed to 1000 by the failure.
    ASSERT_EQ(ReadSmd(model, animation + "bad\n", "anim.smd"), "time not found, got: bad");
    EXPECT_GT(progress.load(), 500) << tolerantForm;
    EXPECT_LT(progress.load(), 1000) << tolerantForm;
    ASSERT_EQ(ReadSmd(model, animation + "end\n", "anim.smd"), "");
    EXPECT_EQ(progress.load(), 1000);
  }
}

// SmdFormName lists, in a fixed order, the traits that set a text apart from the strict form.
// Forms the strict reading takes (CR LF, runs of blanks in vertex lines, space-indented node and
// bone lines, blank or comment lines after the last block) name nothing, while a tab-indented bone
// line counts as indented.
TEST(SmdFormName, NamesWhatDiffersFromTheStrictForm) {
  struct Case {
    const char* name;
    std::string text;
    std::string formName;
  };
  // Unlike the replace in the earlier test, this one changes only the first occurrence.
  const auto replace = [](std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::string firstCorner =
      "0 0.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000";
  const Case cases[] = {
      {"the plain form", kPlain, ""},
      {"empty text", "", ""},
      {"CR LF, runs of blanks in vertex lines and weighted links",
       replace(replace(kPlain, firstCorner, "0   0\t0 0 0 0 1.000000 0.0 0.0 1 0 1.0"), "\n",
               "\r\n"),
       ""},
      {"blank and comment lines after the last block", kPlain + "\n// done\n\n", ""},
      {"lines after an animation's skeleton", "version 1\nnodes\nend\nskeleton\nend\n\n// x\n  y\n",
       ""},
      {"comment first line", "// Created by x\n" + kPlain, "comment lines"},
      {"comment before the triangles", replace(kPlain, "triangles", "// mesh\ntriangles"),
       "comment lines"},
      {"blank line in the nodes", replace(kPlain, "  1 \"arm\"", "\n  1 \"arm\""), "blank lines"},
      {"indented time line", replace(kPlain, "time 5", " time 5"), "indented lines"},
      {"indented material", replace(kPlain, "face.bmp", "\tface.bmp"), "indented lines"},
      {"bone line indented with a tab", replace(kPlain, "  1 4.0", "\t1 4.0"), "indented lines"},
      {"indented node and bone lines", replace(kPlain, "  1 4.0", "     1 4.0"), ""},
      {"blanks after skeleton", replace(kPlain, "skeleton", "skeleton "), "blanks at line ends"},
      {"blanks after a material", replace(kPlain, "skin.bmp", "skin.bmp  "), "blanks at line ends"},
      {"version and number apart", replace(kPlain, "version 1", "version  1"),
       "several blanks between fields"},
      {"time and number apart", replace(kPlain, "time 0", "time\t0"),
       "several blanks between fields"},
      {"text after time N", replace(kPlain, "time 0", "time 0 frame"), "text after frame numbers"},
      {"vertex animation", replace(kPlain, "triangles", "vertexanimation\ntime 0\nend\ntriangles"),
       "vertex animation"},
      {"everything at once",
       "// Created by x\n\nversion\t1\nnodes\n 0 \"r\" -1\nend \nskeleton\n  time  0 here\n"
       "0 0 0 0 0 0 0\nend\nvertexanimation\nend\ntriangles\nend\n",
       "comment lines, blank lines, indented lines, blanks at line ends, several blanks between "
       "fields, text after frame numbers, vertex animation"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SmdFormName(c.text, {}), c.formName) << c.name;
    // Images found nowhere always come last.
    const std::string missing = "materials without image files";
    // A missing image adds its name after all others, or stands alone when nothing else differs.
    EXPECT_EQ(SmdFormName(c.text, {"skin.bmp"}),
              c.formName.empty() ? missing : c.formName + ", " + missing)
        << c.name;
  }
}

// The project's own fixtures are all in the strict form: nothing in them differs.
TEST(SmdFormName, IsEmptyForEveryStrictFixture) {
  int files = 0;
  // The variants folder is skipped, since its files differ from the strict form on purpose.
  for (const auto& entry : fs::recursive_directory_iterator(RIGMORA_FIXTURES)) {
    if (entry.path().extension() != ".smd" ||
        entry.path().parent_path().filename() == "smd_variants")
      continue;
    const std::string text = Slurp(entry.path());
    TGLActor actor;
    // Files the strict reading rejects are skipped and not counted.
    if (!ReadSmd(actor, text).empty()) continue;
    ++files;
    EXPECT_EQ(SmdFormName(text, {}), "") << entry.path();
  }
  // At least eleven readable fixtures are required, so the test cannot pass by finding no files.
  EXPECT_GT(files, 10);
}

}  // namespace
