// Checks the example model of the walkthrough: it reads back as the editor reads it, its
// animations add onto it and keep the feet on the ground, and the files in examples/ are exactly
// what the generator writes now.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "document/Actor.h"
#include "tests/document/SmdTestSupport.h"
#include "tools/ExampleModel.h"

namespace fs = std::filesystem;

namespace {

// The generator's output, written once per process (ctest runs the tests side by side).
const fs::path& GeneratedFolder() {
  static const fs::path folder = [] {
    const fs::path path = FreshTempFolder("examples");
    rigmora_examples::WriteExamples(path);
    return path;
  }();
  return folder;
}

struct Extent {
  float lowest = std::numeric_limits<float>::max();
  float highest = std::numeric_limits<float>::lowest();
};

// Height range of the mesh posed for frame.
Extent PosedHeight(TGLActor& actor, int frame) {
  actor.SetCurrentFrame(frame);
  actor.NotifyChanged();
  actor.PrepareForDrawing();
  Extent extent;
  for (const TAffineVector& v : actor.MeshObjects.front()->Vertices) {
    extent.lowest = std::min(extent.lowest, v.Z);
    extent.highest = std::max(extent.highest, v.Z);
  }
  return extent;
}

TEST(RigmoraExamples, CommittedFilesAreWhatTheGeneratorWrites) {
  for (const rigmora_examples::ExampleFile& file : rigmora_examples::ExampleFiles()) {
    EXPECT_TRUE(Slurp(GeneratedFolder() / file.name) == file.bytes) << file.name;
    EXPECT_TRUE(Slurp(fs::path(RIGMORA_EXAMPLES) / file.name) == file.bytes)
        << "examples/" << file.name << " is stale: run rigmora-examples examples/";
  }
}

TEST(RigmoraExamples, ModelOpensWithBothTexturesAndStandsOnTheGround) {
  ScopedWorkingFolder here(GeneratedFolder());
  TGLActor actor;
  RecordingMaterialLibrary materials;
  actor.MaterialLibrary = &materials;
  actor.LoadFile("humanoid.smd");

  EXPECT_EQ(actor.Skeleton.RootBones.BoneCount(), 22);
  EXPECT_EQ(actor.FrameCount(), 1);
  ASSERT_EQ(actor.MeshObjects.size(), 1u);
  EXPECT_EQ(actor.MeshObjects.front()->TriangleCount(), 808);
  std::vector<std::string> groups;
  for (const auto& group : actor.MeshObjects.front()->FaceGroups)
    groups.push_back(group.MaterialName);
  EXPECT_EQ(groups, (std::vector<std::string>{"clothes.bmp", "skin.bmp"}));
  ASSERT_EQ(materials.added.size(), 2u);
  for (const auto& [name, image] : materials.added) EXPECT_EQ(image, name);  // found beside it

  const Extent extent = PosedHeight(actor, 0);
  EXPECT_NEAR(extent.lowest, 0, 1e-4);
  EXPECT_NEAR(extent.highest, 72, 1e-4);
}

TEST(RigmoraExamples, AnimationsKeepTheFeetOnTheGround) {
  struct Case {
    const char* file;
    int frames;
    bool travels;  // the root moves forward (+x) every frame, or stays where it is
  };
  const Case cases[] = {{"walk.smd", 30, true}, {"idle.smd", 20, false}};
  ScopedWorkingFolder here(GeneratedFolder());
  TGLActor actor;
  actor.LoadFile("humanoid.smd");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const int first = actor.FrameCount();
    actor.AddFile(c.file);
    ASSERT_EQ(actor.FrameCount(), first + c.frames);
    for (int f = first; f < actor.FrameCount(); ++f) {
      const Extent extent = PosedHeight(actor, f);
      EXPECT_NEAR(extent.lowest, 0, 0.01) << "frame " << f;
      EXPECT_GT(extent.highest, 69) << "frame " << f;
      const TAffineVector root = actor.Skeleton.Frames[f].Position[0];
      if (!c.travels) {
        EXPECT_EQ(root, actor.Skeleton.Frames[first].Position[0]) << "frame " << f;
      } else if (f > first) {
        EXPECT_GT(root.X, actor.Skeleton.Frames[f - 1].Position[0].X + 1) << "frame " << f;
      }
    }
  }
}

}  // namespace
