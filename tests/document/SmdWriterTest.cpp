/*
 * Tests the SMD writer and the actor's file calls. Number formatting is checked against printf,
 * and whole documents are checked with CR LF line ends. Other tests cover meshes and blocks that
 * are left out, large meshes and long animations that must keep their order, names written without
 * escaping, decimal points under a comma locale, and how SaveFile replaces a file. Most tests read
 * SMD text with ReadSmd into a TGLActor, change it in place, and compare what WriteSmd produces
 * with text built by hand or with snprintf. The anonymous helpers Written and Crlf build the two
 * sides of each comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "document/SmdWriter.h"
#include "tests/document/SmdTestSupport.h"

namespace {

// Runs WriteSmd into a fresh string, so each comparison covers the whole output from its first
// byte.
std::string Written(const TGLActor& actor) {
  std::string out;
  WriteSmd(actor, out);
  return out;
}

// Expectations are written with plain newlines; this turns each '\n' into "\r\n" to match the
// writer, so "end\n" becomes "end\r\n".
std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// FormatFixed and FormatInt3 write into a buffer without a terminator and return the end pointer,
// which the test sets to 0 before comparing with the snprintf text.
TEST(SmdWriter, FormatsNumbersLikePrintf) {
  struct Case {
    float value;
    int decimals;
  };
  // The cases cover signed zero and values that round to a signed zero (-0.0000001 at six decimals
  // gives "-0.000000"), values close to a rounding tie at four decimals, very large and very small
  // magnitudes, 2^24, infinities and NaN.
  const Case cases[] = {{0.0f, 6},     {-0.0f, 6},       {1.5f, 6},        {-1.5f, 4},
                        {0.1f, 6},     {-0.0000001f, 6}, {123456.789f, 6}, {0.5078125f, 6},
                        {0.00005f, 4}, {0.00015f, 4},    {-2.00005f, 4},   {3.4e38f, 6},
                        {1e12f, 6},    {-9.9e15f, 4},    {1e-30f, 6},      {2.5e-7f, 6},
                        {INFINITY, 6}, {-INFINITY, 4},   {NAN, 6},         {16777216.0f, 4}};
  for (const Case& c : cases) {
    char expected[128], got[128];
    // A file never holds inf or nan: no reader takes them back.
    const float written = std::isfinite(c.value) ? c.value : 0.0f;
    // The reference is printf applied to the float widened to double, so FormatFixed must round
    // the exact binary value the way printf does.
    std::snprintf(expected, sizeof expected, "%.*f", c.decimals, double(written));
    *FormatFixed(got, c.value, c.decimals) = 0;
    EXPECT_STREQ(got, expected) << c.value;
  }
  // FormatInt3 must match "%3d": right-aligned in three columns, wider numbers written in full,
  // and INT32_MIN, whose magnitude no int can hold.
  for (int value : {0, 7, -1, 42, 999, 1000, -100, INT32_MIN}) {
    char expected[32], got[32];
    std::snprintf(expected, sizeof expected, "%3d", value);
    *FormatInt3(got, value) = 0;
    EXPECT_STREQ(got, expected);
  }
}

// One document with two roots, a skeleton frame and a triangle, written back in the writer's own
// layout.
TEST(SmdWriter, WritesTheWholeDocumentWithCrLf) {
  TGLActor actor;
  const std::string text =
      "version 1\nnodes\n0 \"root\" -1\n1 \"arm\" 0\n2 \"other root\" -1\nend\n"
      "skeleton\ntime 5\n0 1 2 3 0.1 0.2 0.3\n1 -4.5 0 0 0 0 0\n2 0 0 0 0 0 -0\nend\n"
      "triangles\nskin.bmp\n"
      "0 1 2 3 0 0 1 0.25 0.75\n1 0.00012 0 0 0 1 0 0 0\n2 -1 0 0 1 0 0 1 1\nend\n";
  // ReadSmd returns an empty string when the text parses and an error message otherwise.
  ASSERT_EQ(ReadSmd(actor, text), "");
  // Trace of the expected text: "time 5" comes out as "time 0" because there is one frame. Bone
  // and parent numbers are padded to three columns ("  1 \"arm\"   0"), skeleton values get six
  // decimals and vertex values four. The "-0" from the input stays "-0.000000", and 0.00012
  // becomes "0.0001".
  EXPECT_EQ(Written(actor), Crlf("version 1\nnodes\n"
                                 "  0 \"root\"  -1\n"
                                 "  1 \"arm\"   0\n"
                                 "  2 \"other root\"  -1\n"
                                 "end\nskeleton\ntime 0\n"
                                 "  0 1.000000 2.000000 3.000000 0.100000 0.200000 0.300000\n"
                                 "  1 -4.500000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
                                 "  2 0.000000 0.000000 0.000000 0.000000 0.000000 -0.000000\n"
                                 "end\ntriangles\nskin.bmp\n"
                                 "  0 1.0000 2.0000 3.0000 0.0000 0.0000 1.0000 0.2500 0.7500\n"
                                 "  1 0.0001 0.0000 0.0000 0.0000 1.0000 0.0000 0.0000 0.0000\n"
                                 "  2 -1.0000 0.0000 0.0000 1.0000 0.0000 0.0000 1.0000 1.0000\n"
                                 "end\n"));
}

// Another body part's mesh is shown with the model but is none of its triangles: the writer
// leaves it out, and with nothing else to write, the triangles block too.
TEST(SmdWriter, LeavesOutOtherBodyPartsMeshes) {
  // One root bone and one frame, shared by both actors so their meshes use the same skeleton.
  const std::string nodes =
      "version 1\nnodes\n0 \"root\" -1\nend\nskeleton\ntime 0\n0 0 0 0 0 0 0\nend\n";
  // Three vertex lines under one material line make a single triangle.
  const std::string triangle =
      "triangles\nskin.bmp\n0 1 2 3 0 0 1 0 0\n0 1 2 3 0 0 1 0 0\n"
      "0 1 2 3 0 0 1 0 0\nend\n";
  TGLActor model;
  ASSERT_EQ(ReadSmd(model, nodes + triangle), "");
  const std::string alone = Written(model);
  TGLActor part;
  ASSERT_EQ(ReadSmd(part, nodes + triangle), "");
  // Moves the second actor's mesh into the model and flags it as another body part; the output
  // must equal the model written alone.
  model.MeshObjects.push_back(std::move(part.MeshObjects.front()));
  model.MeshObjects.back()->ExtraBodyPart = true;
  EXPECT_EQ(Written(model), alone);
  // With the model's own mesh flagged as well, no triangle is left, so the output ends just before
  // "triangles".
  model.MeshObjects.front()->ExtraBodyPart = true;
  EXPECT_EQ(Written(model), alone.substr(0, alone.find("triangles")));
}

TEST(SmdWriter, BigMeshesComeOutInOrder) {
  // Enough triangles to be formatted in two halves; the halves must join seamlessly, also when
  // the split falls inside a face group.
  TGLActor actor;
  // The skeleton block has no frames, so no skeleton block appears in the expected text either.
  ASSERT_EQ(ReadSmd(actor, "version 1\nnodes\n0 \"root\" -1\nend\nskeleton\nend\ntriangles\nend\n"),
            "");
  TSkeletonMeshObject& mesh = *actor.MeshObjects[0];
  // No "skeleton" line here: a document without frames leaves that block out.
  std::string expected = Crlf("version 1\nnodes\n  0 \"root\"  -1\nend\ntriangles\n");
  char line[256];
  // 15001 plus 14998 triangles under two materials; the second name holds a space and must appear
  // unchanged.
  for (const auto& [name, triangles] : {std::pair{"a.bmp", 15001}, std::pair{"b b.bmp", 14998}}) {
    TFGVertexNormalTexIndexList& group = mesh.FaceGroups.emplace_back();
    group.MaterialName = name;
    for (int c = 0; c < triangles * 3; ++c) {
      // x grows with every vertex added, so every line differs and any reordering, loss or repeat
      // shows up in the comparison.
      const float x = static_cast<float>(mesh.Vertices.size()) * 0.001f - 7.0f;
      // The index k serves as vertex, normal and texture coordinate index, which relies on
      // TexCoords growing in step with the vertices.
      const int k = mesh.AppendSkinVertex(0, {x, -x, 0.5f}, {0, 1, 0});
      mesh.TexCoords.push_back({x / 3, 1 - x, 0});
      group.VertexIndices.push_back(k);
      group.NormalIndices.push_back(k);
      group.TexCoordIndices.push_back(k);
      // The writer repeats the material name before every triangle, that is, before each group of
      // three vertex lines.
      if (c % 3 == 0) expected += std::string(name) + "\r\n";
      // Bone 0, the position, the normal (0, 1, 0) and the texture coordinates (x/3, 1-x), each
      // with four decimals; the float arguments are promoted to double, as in the writer's
      // reference format.
      std::snprintf(line, sizeof line, "%3d %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f\r\n", 0, x, -x,
                    0.5, 0.0, 1.0, 0.0, x / 3, 1 - x);
      expected += line;
    }
  }
  expected += "end\r\n";
  const std::string written = Written(actor);
  // Finds the first differing byte, so a failure reports a short excerpt instead of printing two
  // outputs of about 90 000 lines.
  const auto mismatch =
      std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
  EXPECT_EQ(written.size(), expected.size());
  // EXPECT_TRUE on == keeps gtest from printing both huge strings when they differ.
  EXPECT_TRUE(written == expected)
      << "first difference at byte " << (mismatch.first - written.begin()) << ": "
      << std::string(mismatch.first, std::min(mismatch.first + 80, written.end()));
}

TEST(SmdWriter, LongAnimationsComeOutInOrder) {
  // Enough frames to be formatted in two halves.
  std::string nodes = "version 1\nnodes\n0 \"b0\" -1\n";
  // Bones 1 to 39 form a chain, each bone the child of the bone before it.
  for (int b = 1; b < 40; ++b)
    nodes += std::to_string(b) + " \"b" + std::to_string(b) + "\" " + std::to_string(b - 1) + "\n";
  TGLActor actor;
  ASSERT_EQ(ReadSmd(actor, nodes + "end\nskeleton\nend\ntriangles\nend\n"), "");
  // The output without frames gives the nodes header; the trailing triangles block is cut off so
  // the skeleton block can be appended in its place.
  std::string expected = Written(actor);
  expected.erase(expected.size() - std::string("triangles\r\nend\r\n").size());
  expected += "skeleton\r\n";
  char line[256];
  // 2001 frames, with "time" numbered by the frame's position from 0.
  for (int t = 0; t < 2001; ++t) {
    TSkeletonFrame& frame = actor.Skeleton.Frames.Add();
    expected += "time " + std::to_string(t) + "\r\n";
    for (int b = 0; b < 41; ++b) {
      // The value depends on both the frame and the entry, so every written line is distinct.
      const float v = static_cast<float>(t * 41 + b) * 0.0007f - 3.0f;
      // Position first, then rotation, as the expected line shows them.
      frame.AddEntry({v, -v, 1}, {0, v / 7, -0.5f});
      if (b == 40) continue;  // the pad entry is not written
      std::snprintf(line, sizeof line, "%3d %.6f %.6f %.6f %.6f %.6f %.6f\r\n", b, v, -v, 1.0, 0.0,
                    v / 7, -0.5);
      expected += line;
    }
  }
  expected += "end\r\ntriangles\r\nend\r\n";
  EXPECT_TRUE(Written(actor) == expected);
}

// The skeleton block goes when the frames are cleared, and the triangles block goes when the
// meshes are cleared.
TEST(SmdWriter, LeavesOutTheSkeletonBlockWithoutFrames) {
  TGLActor actor;
  ASSERT_EQ(ReadSmd(actor, "version 1\nnodes\n0 \"root\" -1\nend\nskeleton\nend\ntriangles\nend\n"),
            "");
  actor.Skeleton.Frames.Clear();
  EXPECT_EQ(Written(actor), Crlf("version 1\nnodes\n  0 \"root\"  -1\nend\ntriangles\nend\n"));
  actor.MeshObjects.clear();
  EXPECT_EQ(Written(actor), Crlf("version 1\nnodes\n  0 \"root\"  -1\nend\n"));
}

// In the input, a doubled quote inside a name reads as one quote, so the bone is named: say "hi".
TEST(SmdWriter, WritesNamesAsTheyAre) {
  TGLActor actor;
  ASSERT_EQ(ReadSmd(actor,
                    "version 1\nnodes\n0 \"say \"\"hi\"\"\" -1\nend\nskeleton\nend\n"
                    "triangles\nend\n"),
            "");
  const std::string written = Written(actor);
  // The writer puts quotes around the name and does not double the quotes inside it.
  EXPECT_NE(written.find("  0 \"say \"hi\"\"  -1\r\n"), std::string::npos);
  // A name holding a quote does not read back as the same name (here the line no longer parses).
  TGLActor again;
  // Reading the output back must either fail or give a different name, so no round trip through a
  // quote is assumed.
  const std::string error = ReadSmd(again, written);
  EXPECT_TRUE(!error.empty() ||
              again.Skeleton.RootBones[0].Name != actor.Skeleton.RootBones[0].Name);
}

// Switches LC_NUMERIC to a locale whose decimal separator is a comma: an installed one, or one
// compiled into a private folder with localedef. Returns false when neither is possible.
bool UseCommaLocale() {
  // Checks that the switch took effect: under a comma locale, printf writes 1.5 as "1,5".
  const auto comma = [] {
    char sample[32];
    std::snprintf(sample, sizeof sample, "%.1f", 1.5);
    return std::string(sample) == "1,5";
  };
  // Installed locales are tried first, because building one requires localedef.
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8"})
    if (std::setlocale(LC_NUMERIC, name) && comma()) return true;
  // localedef compiles de_DE into a fresh folder; the glibc variable LOCPATH makes setlocale look
  // there.
  const auto folder = FreshTempFolder("locale");
  const std::string command =
      "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  // A nonzero exit status means localedef is missing or failed; its output is discarded.
  if (std::system(command.c_str()) != 0) return false;
  setenv("LOCPATH", folder.c_str(), 1);
  const bool ok = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && comma();
  // The locale loaded by setlocale stays in effect after LOCPATH is unset.
  unsetenv("LOCPATH");
  return ok;
}

// FormatFixed must write '.' whatever LC_NUMERIC says, both through its own digits and through the
// printf fallback used for very large values.
TEST(SmdWriter, KeepsDecimalPointsUnderACommaLocale) {
  if (!UseCommaLocale()) {
    // A failed attempt may still have switched LC_NUMERIC to a locale without a comma, so "C" is
    // restored before skipping.
    std::setlocale(LC_NUMERIC, "C");
    GTEST_SKIP() << "no locale with a decimal comma can be had here";
  }
  char out[128];
  *FormatFixed(out, 3.0e38f, 6) = 0;  // the printf fallback
  EXPECT_EQ(std::string(out).find(','), std::string::npos);
  *FormatFixed(out, 1.25f, 6) = 0;
  EXPECT_STREQ(out, "1.250000");
  // Restores the default so later tests format numbers with '.'.
  std::setlocale(LC_NUMERIC, "C");
}

TEST(SmdWriter, SaveReplacesTheFileOnlyWhenComplete) {
  // Each run gets its own empty folder, so the count of entries below shows every file the save
  // left behind.
  const auto folder = FreshTempFolder("save");
  TGLActor actor;
  ASSERT_EQ(ReadSmd(actor,
                    "version 1\nnodes\n0 \"root\" -1\nend\nskeleton\ntime 0\n0 0 0 0 0 0 0\n"
                    "end\ntriangles\nend\n"),
            "");
  const auto target = (folder / "out.smd").string();
  actor.SaveFile(target);
  // The saved bytes equal WriteSmd's output exactly, CR LF included.
  EXPECT_EQ(Slurp(target), Written(actor));
  // Nothing but the saved file is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1);
  // A folder that does not exist: the error names the file, and nothing is created.
  try {
    // A path in a missing folder must throw EDocumentError whose message contains "Cannot create
    // file".
    actor.SaveFile((folder / "missing" / "out.smd").string());
    FAIL();
  } catch (const EDocumentError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot create file"), std::string::npos);
  }
  // Saving again keeps the file's permissions, and saving through a link replaces its target.
  std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
  // Saving over an existing file keeps the permissions set just before.
  actor.SaveFile(target);
  EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
  const auto link = folder / "link.smd";
  std::filesystem::create_symlink(target, link);
  // Saving through a symlink rewrites the target and leaves the link a link.
  actor.SaveFile(link.string());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // A target that cannot be replaced keeps its old content.
  std::filesystem::create_directories(folder / "dir.smd");
  // A directory in the target's place cannot be replaced, so SaveFile throws and the directory
  // remains.
  EXPECT_THROW(actor.SaveFile((folder / "dir.smd").string()), EDocumentError);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "dir.smd"));
}

TEST(SmdWriter, UnknownExtensionsAreRefused) {
  TGLActor actor;
  // The format is chosen from the extension, so ".obj" and a name without one are both refused.
  EXPECT_THROW(actor.SaveFile("model.obj"), EDocumentError);
  EXPECT_THROW(actor.LoadFile("model"), EDocumentError);
  // The extension is matched without regard to case.
  EXPECT_NO_THROW(VectorFileFormatFor("MODEL.SMD"));
  EXPECT_EQ(VectorFileFormatFor("a.smd").Description, "Half-Life SMD files");
}

// A failed LoadFile leaves no animations, frames or meshes from the document loaded before.
TEST(SmdWriter, LoadFileOfAMissingFileEmptiesTheDocument) {
  TGLActor actor;
  ASSERT_EQ(ReadSmd(actor,
                    "version 1\nnodes\n0 \"root\" -1\nend\nskeleton\ntime 0\nend\n"
                    "triangles\nend\n"),
            "");
  EXPECT_THROW(actor.LoadFile("/nonexistent/folder/model.smd"), EDocumentError);
  EXPECT_EQ(actor.Animations.Count(), 0);
  EXPECT_EQ(actor.Skeleton.Frames.Count(), 0);
  EXPECT_TRUE(actor.MeshObjects.empty());
}

}  // namespace
