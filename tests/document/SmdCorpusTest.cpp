// Read-write-read round trips on real SMD files written by other tools, when they are present.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "document/SmdForm.h"
#include "document/SmdWriter.h"
#include "support/FileIO.h"
#include "tests/document/SmdTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Gathers every file with an .smd extension, in any letter case, under the RIGMORA_CORPUS folder
// and under a second fixed folder. A root that is missing or is not a directory is skipped, so the
// tests run on machines that have neither folder.
std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  for (const fs::path& root :
       {fs::path(RIGMORA_CORPUS), fs::path("/usr/share/assimp/models/SMD")}) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
      std::string ext = entry.path().extension().string();
      // Lower-casing the extension lets ".SMD" and ".Smd" files in too.
      std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
      if (ext == ".smd") files.push_back(entry.path());
    }
  }
  // Sorting makes the order of the files, and so the order of any failures, the same on every run.
  std::sort(files.begin(), files.end());
  return files;
}

// Passes only the bare file name as the resource name, which the reader uses to name frames and
// the animation. The return value is ReadSmd's message, which is empty when the read succeeds.
std::string ReadFile(const fs::path& path, TGLActor& actor) {
  const TFileBytes bytes = ReadFileBytes(path.string());
  return ReadSmd(actor, std::string(bytes.View()), path.filename().string());
}

// The tolerance is absolute for values up to 1 in size and relative beyond that, scaled by x
// alone. With tolerance 2e-6, x = 0.5 allows a difference of 2e-6. x = 1000 allows 2e-3, so
// 1000.001 still counts as close.
bool Close(float x, float y, float tolerance) {
  return std::abs(x - y) <= tolerance * std::max(1.0f, std::abs(x));
}

// ASSERT stops at the first entry that differs, and the message names that entry, so one bad frame
// does not flood the log.
void ExpectClose(const TAffineVectorList& a, const TAffineVectorList& b, float tolerance,
                 const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i)
    ASSERT_TRUE(Close(a[i].X, b[i].X, tolerance) && Close(a[i].Y, b[i].Y, tolerance) &&
                Close(a[i].Z, b[i].Z, tolerance))
        << what << " entry " << i;
}

// What the writer keeps: node list, frame values to six decimals, triangles to four.
void ExpectSameDocument(const TGLActor& original, const TGLActor& reread, const std::string& name) {
  // Both trees are walked in the same pre-order, so equal ids and names at each position mean the
  // same node list.
  const auto bonesA = original.Skeleton.BonesInPreOrder();
  const auto bonesB = reread.Skeleton.BonesInPreOrder();
  ASSERT_EQ(bonesA.size(), bonesB.size()) << name;
  for (size_t i = 0; i < bonesA.size(); ++i) {
    EXPECT_EQ(bonesA[i]->BoneId, bonesB[i]->BoneId) << name;
    EXPECT_EQ(bonesA[i]->Name, bonesB[i]->Name) << name;
  }
  // 2e-6 allows for values written with six decimals, where rounding moves each value by at most
  // 5e-7, plus float noise.
  ASSERT_EQ(original.Skeleton.Frames.Count(), reread.Skeleton.Frames.Count()) << name;
  for (int f = 0; f < original.Skeleton.Frames.Count(); ++f) {
    ExpectClose(original.Skeleton.Frames[f].Position, reread.Skeleton.Frames[f].Position, 2e-6f,
                name + " position");
    ExpectClose(original.Skeleton.Frames[f].Rotation, reread.Skeleton.Frames[f].Rotation, 2e-6f,
                name + " rotation");
  }
  ASSERT_EQ(original.MeshObjects.size(), reread.MeshObjects.size()) << name;
  for (size_t m = 0; m < original.MeshObjects.size(); ++m) {
    const TSkeletonMeshObject& a = *original.MeshObjects[m];
    const TSkeletonMeshObject& b = *reread.MeshObjects[m];
    ASSERT_EQ(a.FaceGroups.size(), b.FaceGroups.size()) << name;
    for (size_t g = 0; g < a.FaceGroups.size(); ++g) {
      const auto& ga = a.FaceGroups[g];
      const auto& gb = b.FaceGroups[g];
      EXPECT_EQ(ga.MaterialName, gb.MaterialName) << name;
      ASSERT_EQ(ga.TriangleCount(), gb.TriangleCount()) << name;
      // Corners are compared through each group's vertex indices, so the two reads may number
      // their vertices differently. Each corner must still land on the same position and bone.
      for (size_t c = 0; c < ga.VertexIndices.size(); ++c) {
        const TAffineVector& va = a.Vertices[ga.VertexIndices[c]];
        const TAffineVector& vb = b.Vertices[gb.VertexIndices[c]];
        // 5.1e-5 covers four-decimal rounding, which moves a coordinate by at most 5e-5, plus a
        // little float noise.
        ASSERT_TRUE(Close(va.X, vb.X, 5.1e-5f) && Close(va.Y, vb.Y, 5.1e-5f) &&
                    Close(va.Z, vb.Z, 5.1e-5f))
            << name << " corner " << c;
        EXPECT_EQ(a.VertexBones[ga.VertexIndices[c]].BoneID,
                  b.VertexBones[gb.VertexIndices[c]].BoneID);
      }
    }
  }
}

TEST(SmdCorpus, RealFilesSurviveAReadWriteReadRoundTrip) {
  const std::vector<fs::path> files = CorpusFiles();
  // The test is skipped, not passed, when no SMD files are found.
  if (files.empty()) GTEST_SKIP() << "no corpus of real SMD files here";
  int models = 0;
  for (const fs::path& path : files) {
    TGLActor original;
    if (!ReadFile(path, original).empty()) continue;  // animations, and files the reader refuses
    ++models;
    std::string first;
    WriteSmd(original, first);
    TGLActor reread;
    ASSERT_EQ(ReadSmd(reread, first, path.filename().string()), "") << path;
    ExpectSameDocument(original, reread, path.string());
    std::string second;
    WriteSmd(reread, second);
    // A second write of the re-read document must match the first byte for byte. This shows that
    // writing reaches a fixed point after one round trip.
    EXPECT_EQ(first, second) << "writing is not stable for " << path;
  }
  // At least one file must have been read as a model; otherwise the loop checked nothing.
  EXPECT_GT(models, 0);
}

TEST(SmdCorpus, AnimationsAddOntoTheirModel) {
  const fs::path folder = fs::path(RIGMORA_CORPUS) /
                          "twhl-community_halflife-unified-sdk-assets/modelsrc/models/headcrab";
  if (!fs::exists(folder / "reference.smd")) GTEST_SKIP() << "headcrab sources not present";
  TGLActor actor;
  ASSERT_EQ(ReadFile(folder / "reference.smd", actor), "");
  // The model's frame count is kept, because the animation's frames must start right after the
  // model's frames.
  const int modelFrames = actor.Skeleton.Frames.Count();
  ASSERT_EQ(ReadFile(folder / "walk.smd", actor), "");
  ASSERT_EQ(actor.Animations.Count(), 2);
  EXPECT_EQ(actor.Animations[1].Name, "walk");
  EXPECT_EQ(actor.Animations[1].StartFrame(), modelFrames);
  EXPECT_EQ(actor.Animations[1].EndFrame(), actor.Skeleton.Frames.Count() - 1);
  // The walk file must add exactly 35 frames.
  EXPECT_EQ(actor.Skeleton.Frames.Count() - modelFrames, 35);
  EXPECT_EQ(actor.Skeleton.Frames[modelFrames].Name, "walk.smd time 0");
  std::string written;
  // Model and animation are written together as one file. ExpectSameDocument then requires every
  // frame of both to come back from one read.
  WriteSmd(actor, written);
  TGLActor reread;
  ASSERT_EQ(ReadSmd(reread, written, "both.smd"), "");
  ExpectSameDocument(actor, reread, "headcrab with walk");
}

}  // namespace

namespace {

// What a read gives, for comparing two reads of one file: the written text, frame names,
// animations and the meshes' sizes.
std::string Summary(const TGLActor& actor) {
  // Starting from the written text covers bones, frame values and triangles. Names and vertex
  // counts are added so that differences the writer does not show are caught too.
  std::string summary;
  WriteSmd(actor, summary);
  for (int f = 0; f < actor.Skeleton.Frames.Count(); ++f)
    summary += actor.Skeleton.Frames[f].Name + "\n";
  for (int a = 0; a < actor.Animations.Count(); ++a)
    summary += actor.Animations[a].Name + "\n";
  for (const auto& mesh : actor.MeshObjects)
    summary += std::to_string(mesh->Vertices.size()) + " vertices\n";
  return summary;
}

// The tolerant reading takes more than the strict one, never less and never otherwise; a real
// file the strict reading accepts is in no other form, and one only the tolerant reading accepts
// is.
TEST(SmdCorpus, TheTolerantReadingAgreesWithTheStrictOne) {
  const std::vector<fs::path> files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus of real SMD files here";
  for (const fs::path& path : files) {
    const TFileBytes bytes = ReadFileBytes(path.string());
    const std::string text(bytes.View());
    TGLActor strict, tolerant;
    // Only this actor reads tolerantly; otherwise both reads run on the same text.
    tolerant.Reading.Tolerant = true;
    const std::string strictMessage = ReadSmd(strict, text, path.filename().string());
    const std::string tolerantMessage = ReadSmd(tolerant, text, path.filename().string());
    // The form name depends on the text alone, so it can be checked against either reading's
    // outcome.
    const std::string form = SmdFormName(text, {});
    if (!strictMessage.empty()) {
      // Taken only in the tolerant reading: there is something to name.
      if (tolerantMessage.empty()) {
        EXPECT_NE(form, "") << path;
      }
      continue;
    }
    // For a file the strict reading accepts, the tolerant reading must accept it too and must
    // yield the same document.
    EXPECT_EQ(tolerantMessage, "") << path;
    EXPECT_EQ(Summary(tolerant), Summary(strict)) << path;
    EXPECT_EQ(form, "") << path;
  }
}

}  // namespace
