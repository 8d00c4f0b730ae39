/*
 * Tests the SMD reader by building SMD text in memory, mostly around a three-bone chain node list,
 * and reading it with ReadSmd into a fresh TGLActor. Each test then checks the bone tree, frames,
 * animations, meshes, materials or the exact message returned. Reading a second file into an actor
 * that already holds a model appends that file's frames as a new animation, so several tests read
 * twice into one actor. Texture tests make temporary folders, switch the working folder with
 * ScopedWorkingFolder, and use RecordingMaterialLibrary to record which materials were added with
 * which image paths. LoadFile reports failure by throwing EDocumentError, while ReadSmd returns
 * the message.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "document/JointBinding.h"
#include "tests/document/SmdTestSupport.h"

namespace {

// Three bones in a chain, root (0) <- a (1) <- b (2).
const std::string kChainNodes =
    "version 1\nnodes\n  0 \"root\" -1\n  1 \"a\" 0\n  2 \"b\" 1\nend\n";

// Wraps the bone lines in a single "time 0" frame under the chain's nodes. The triangles block is
// added only when triangles is non-empty, so ChainModel(lines) ends right after the skeleton's
// "end".
std::string ChainModel(const std::string& boneLines, const std::string& triangles = "") {
  return kChainNodes + "skeleton\ntime 0\n" + boneLines + "end\n" +
         (triangles.empty() ? "" : "triangles\n" + triangles + "end\n");
}

// One triangle on skin.bmp with one corner per bone. Each line holds a bone, a position xyz, a
// normal xyz and u v, nine fields in all.
const std::string kOneTriangle =
    "skin.bmp\n"
    "0 0 0 0 0 0 1 0 0\n"
    "1 1 0 0 0 0 1 1 0\n"
    "2 0 1 0 0 0 1 0 1\n";

// Each line holds a bone id, a position xyz and a rotation xyz.
const std::string kThreeBoneLines =
    "  0 1.000000 2.000000 3.000000 0.100000 0.200000 0.300000\n"
    "  1 4.000000 5.000000 6.000000 0.000000 0.000000 0.000000\n"
    "  2 7.000000 8.000000 9.000000 0.000000 0.000000 1.500000\n";

// Compares exactly, with no tolerance, so the expected values must be exactly representable or
// parse to the same float.
void ExpectVector(const TAffineVector& v, float x, float y, float z) {
  EXPECT_EQ(v, (TAffineVector{x, y, z}));
}

TEST(SmdReader, ReadsAChainModelWithItsPadEntry) {
  TGLActor actor;
  ASSERT_EQ(ReadSmd(actor, ChainModel(kThreeBoneLines, kOneTriangle)), "");
  const TSkeleton& skeleton = actor.Skeleton;
  ASSERT_EQ(skeleton.RootBones.Count(), 1);
  const TSkeletonBone& root = skeleton.RootBones[0];
  EXPECT_EQ(root.Name, "root");
  ASSERT_EQ(root.Count(), 1);
  EXPECT_EQ(root[0].Name, "a");
  ASSERT_EQ(root[0].Count(), 1);
  EXPECT_EQ(root[0][0].BoneId, 2);
  EXPECT_EQ(root[0][0].Color, 0xFFFFFFFFu);
  // Three bones give four entries: every frame carries one pad entry past the bones, and that
  // entry stays zero when no line fills it.
  EXPECT_EQ(skeleton.EntryCount(), 4);
  ASSERT_EQ(skeleton.Frames.Count(), 1);
  const TSkeletonFrame& frame = skeleton.Frames[0];
  // With no resource name given, frames are named after "model.smd".
  EXPECT_EQ(frame.Name, "model.smd time 0");
  ASSERT_EQ(frame.Position.size(), 4u);
  ASSERT_EQ(frame.Rotation.size(), 4u);
  ExpectVector(frame.Position[2], 7, 8, 9);
  ExpectVector(frame.Rotation[0], 0.1f, 0.2f, 0.3f);
  ExpectVector(frame.Position[3], 0, 0, 0);
  ExpectVector(frame.Rotation[3], 0, 0, 0);
  ASSERT_EQ(actor.Animations.Count(), 1);
  EXPECT_EQ(actor.Animations[0].Name, "model");
  EXPECT_EQ(actor.Animations[0].StartFrame(), 0);
  EXPECT_EQ(actor.Animations[0].EndFrame(), 0);
  // A model read on its own yields one animation, named after the resource without its extension,
  // that covers its frame 0.
  EXPECT_EQ(actor.Animations[0].Reference(), aarSkeleton);
  ASSERT_EQ(actor.MeshObjects.size(), 1u);
  EXPECT_EQ(actor.MeshObjects[0]->TriangleCount(), 1);
}

// The expected positions show the placement rule: a line lands at the larger of its id and the
// entry after the last one filled, and skipped entries stay zero. For the order 0, 2, 1: bone 0
// goes to entry 0, bone 2 to entry 2, and bone 1 goes to max(1, 3) = 3, the pad entry.
TEST(SmdReader, BoneLinesFillGapsAndLandAtTheNextFreeEntry) {
  struct Case {
    const char* name;
    std::string boneLines;
    TAffineVectorList positions;  // expected Position of entries 0..3
  };
  const Case cases[] = {
      {"only bone 2", "  2 7 8 9 0 0 0\n", {{0, 0, 0}, {0, 0, 0}, {7, 8, 9}, {0, 0, 0}}},
      {"0, 2, 1 puts bone 1 into the pad entry",
       "  0 1 1 1 0 0 0\n  2 2 2 2 0 0 0\n  1 5 5 5 0 0 0\n",
       {{1, 1, 1}, {0, 0, 0}, {2, 2, 2}, {5, 5, 5}}},
      {"no bone lines", "", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"extra fields are ignored",
       "  0 1 2 3 0 0 0 99 98\n",
       {{1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    TGLActor actor;
    ASSERT_EQ(ReadSmd(actor, ChainModel(c.boneLines, kOneTriangle)), "") << c.name;
    const TSkeletonFrame& frame = actor.Skeleton.Frames[0];
    EXPECT_EQ(frame.Position, c.positions) << c.name;
    // Rotation is padded to four entries as well, whatever lines were present.
    EXPECT_EQ(frame.Rotation.size(), 4u) << c.name;
  }
}

// Each case pushes a line past entry 3. With 2, 1, 0 the lines land at entries 2, 3 and 4. Five
// zeros land at entries 0 through 4. Id 4 lands at entry 4. The failed frame stays at four entries
// and no animation is added.
TEST(SmdReader, FramesRunningPastTheEntriesFailAndKeepTheirLength) {
  const char* const overflowing[] = {
      "  2 0 0 0 0 0 0\n  1 0 0 0 0 0 0\n  0 0 0 0 0 0 0\n",
      "  0 0 0 0 0 0 0\n  0 0 0 0 0 0 0\n  0 0 0 0 0 0 0\n  0 0 0 0 0 0 0\n  0 0 0 0 0 0 0\n",
      "  4 0 0 0 0 0 0\n",
      "  2147483647 0 0 0 0 0 0\n",  // must not pad towards the id first
  };
  for (const char* boneLines : overflowing) {
    TGLActor actor;
    EXPECT_EQ(ReadSmd(actor, ChainModel(boneLines, kOneTriangle)),
              "Invalid number of bones in frame 1")
        << boneLines;
    ASSERT_EQ(actor.Skeleton.Frames.Count(), 1);
    EXPECT_EQ(actor.Skeleton.Frames[0].Position.size(), 4u);
    EXPECT_EQ(actor.Skeleton.Frames[0].Rotation.size(), 4u);
    EXPECT_EQ(actor.Animations.Count(), 0);
  }
}

// Section keywords match whole lines, exactly and case-sensitively, so "nodes " and "SKELETON" are
// not recognised. The number in "List index out of bounds" is the index that was missing: a field
// within a line (2, 6, 8) or a line past the end of the text (14). A text whose skeleton is never
// followed by triangles is taken as an animation.
TEST(SmdReader, FailuresGiveTheirMessages) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"empty file", "", "SMD version 1 required"},
      {"other version", "version 2\nnodes\n", "SMD version 1 required"},
      {"blank after version", "version 1\n\nnodes\n", "nodes not found"},
      {"only the version", "version 1\n", "nodes not found"},
      {"trailing blank on nodes", "version 1\nnodes \n", "nodes not found"},
      {"no skeleton", kChainNodes + "triangles\nend\n", "skeleton not found"},
      {"file ends after the nodes", kChainNodes + "triangles", "skeleton not found"},
      {"skeleton in capitals", kChainNodes + "SKELETON\ntriangles\n", "skeleton not found"},
      {"blank line in the skeleton", kChainNodes + "skeleton\n\nend\ntriangles\nend\n",
       "time not found, got: "},
      {"text where a frame should start", kChainNodes + "skeleton\nframe 0\ntriangles\n",
       "time not found, got: frame 0"},
      {"bad node id", "version 1\nnodes\nx \"root\" -1\nend\ntriangles\n",
       "'x' is not a valid integer value"},
      {"bad parent id", "version 1\nnodes\n0 \"root\" none\nend\ntriangles\n",
       "'none' is not a valid integer value"},
      {"node line without parent", "version 1\nnodes\n0 \"root\"\nend\ntriangles\n",
       "List index out of bounds (2)"},
      {"nodes never end", "version 1\nnodes\n0 \"root\" -1\ntriangles\n",
       "List index out of bounds (2)"},
      {"skeleton never ends", kChainNodes + "skeleton\ntime 0\n  0 0 0 0 0 0 0\ntriangles\n",
       "time not found, got: triangles"},
      {"file ends inside a frame", kChainNodes + "skeleton\ntime 0\n  0 0 0 0 0 0 0\n",
       "SMD is an animation, load model SMD first."},
      {"short bone line", ChainModel("  0 1 2 3 4 5\n", kOneTriangle),
       "List index out of bounds (6)"},
      {"bad bone id", ChainModel("  0x 1 2 3 4 5 6\n", kOneTriangle),
       "'0x' is not a valid integer value"},
      {"triangles never end", ChainModel(kThreeBoneLines, "") + "triangles\nskin.bmp\n",
       "List index out of bounds (14)"},
      {"short vertex line", ChainModel(kThreeBoneLines, "skin.bmp\n0 0 0 0 0 0 1 0\n"),
       "List index out of bounds (8)"},
      {"bad vertex bone", ChainModel(kThreeBoneLines, "skin.bmp\nb 0 0 0 0 0 1 0 0\n"),
       "'b' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    TGLActor actor;
    EXPECT_EQ(ReadSmd(actor, c.text), c.message) << c.name;
  }
}

TEST(SmdReader, FileEndingInsideTheSkeleton) {
  TGLActor actor;
  const std::string text = kChainNodes + "skeleton\ntime 0\n  0 0 0 0 0 0 0\n" + "\ntriangles";
  // The blank line ends the frame; "triangles" is then no frame line.
  EXPECT_EQ(ReadSmd(actor, text), "time not found, got: ");
  TGLActor other;
  EXPECT_EQ(ReadSmd(other, kChainNodes + "skeleton\ntime 0\n  0 0 0 0 0 0 0\ntriangles\n"),
            "time not found, got: triangles");
  TGLActor third;
  EXPECT_EQ(ReadSmd(third,
                    "version 1\nnodes\n0 \"r\" -1\nend\nskeleton\ntime 0\n0 0 0 0 0 0 0"
                    "\nTRIANGLES"),
            "time not found, got: TRIANGLES");
  // An animation added onto a model may end inside a frame.
  TGLActor model;
  // An animation appended onto a model that fails mid-frame keeps its frame, padded to the model's
  // four entries, but adds no second animation.
  ASSERT_EQ(ReadSmd(model, ChainModel(kThreeBoneLines, kOneTriangle)), "");
  EXPECT_EQ(ReadSmd(model, "version 1\nnodes\nend\nskeleton\ntime 0\n0 0 0 0 0 0 0", "a.smd"),
            "List index out of bounds (6)");
  EXPECT_EQ(model.Skeleton.Frames.Count(), 2);
  EXPECT_EQ(model.Skeleton.Frames[1].Position.size(), 4u);
  EXPECT_EQ(model.Animations.Count(), 1);
}

// The first case runs out of lines after one corner of a triangle. The bones, the frame, the
// animation and a mesh with that single vertex all stay.
TEST(SmdReader, LeavesWhatWasReadBeforeAFailure) {
  TGLActor actor;
  const std::string text = ChainModel(kThreeBoneLines) + "triangles\nskin.bmp\n0 0 0 0 0 0 1 0 0\n";
  EXPECT_EQ(ReadSmd(actor, text), "List index out of bounds (15)");
  EXPECT_EQ(actor.Skeleton.RootBones.BoneCount(), 3);
  EXPECT_EQ(actor.Skeleton.Frames.Count(), 1);
  EXPECT_EQ(actor.Animations.Count(), 1);  // the skeleton block was complete
  ASSERT_EQ(actor.MeshObjects.size(), 1u);
  EXPECT_EQ(actor.MeshObjects[0]->Vertices.size(), 1u);

  // The second case shows the mesh object is made before the triangles block is reached. A failed
  // frame is kept, but no animation is made from it.
  TGLActor second;
  EXPECT_EQ(ReadSmd(second, kChainNodes + "skeleton\ntime 0\n  0 1 1 1 0 0 0\nbad\ntriangles\n"),
            "time not found, got: bad");
  EXPECT_EQ(second.Skeleton.Frames.Count(), 1);
  EXPECT_EQ(second.Animations.Count(), 0);
  EXPECT_EQ(second.MeshObjects.size(), 1u);
}

// With no model loaded, a file without a triangles block is refused before anything is kept: no
// bones, frames or meshes.
TEST(SmdReader, AnAnimationNeedsALoadedModel) {
  TGLActor actor;
  EXPECT_EQ(ReadSmd(actor, kChainNodes + "skeleton\ntime 0\nend\n", "walk.smd"),
            "SMD is an animation, load model SMD first.");
  EXPECT_EQ(actor.Skeleton.RootBones.Count(), 0);
  EXPECT_EQ(actor.Skeleton.Frames.Count(), 0);
  EXPECT_TRUE(actor.MeshObjects.empty());
}

TEST(SmdReader, AddsAnAnimationOntoTheLoadedModel) {
  TGLActor actor;
  ASSERT_EQ(ReadSmd(actor, ChainModel(kThreeBoneLines, kOneTriangle)), "");
  // The animation's own node list differs from the model's: it is not looked at.
  const std::string walk =
      "version 1\nnodes\n  0 \"other\" -1\nend\nskeleton\n"
      "time 0\n  0 1 0 0 0 0 0\n  1 2 0 0 0 0 0\n"
      "time 7\n  0 3 0 0 0 0 0\nend\n";
  // The animation is named up to the first dot of the resource name, and its frames carry the full
  // name with each time. A frame with fewer lines is still padded to the model's four entries.
  ASSERT_EQ(ReadSmd(actor, walk, "walk.fast.smd"), "");
  EXPECT_EQ(actor.Skeleton.RootBones.BoneCount(), 3);
  ASSERT_EQ(actor.Skeleton.Frames.Count(), 3);
  EXPECT_EQ(actor.Skeleton.Frames[1].Name, "walk.fast.smd time 0");
  EXPECT_EQ(actor.Skeleton.Frames[2].Name, "walk.fast.smd time 7");
  ExpectVector(actor.Skeleton.Frames[1].Position[1], 2, 0, 0);
  EXPECT_EQ(actor.Skeleton.Frames[2].Position.size(), 4u);
  ASSERT_EQ(actor.Animations.Count(), 2);
  EXPECT_EQ(actor.Animations[1].Name, "walk");
  EXPECT_EQ(actor.Animations[1].StartFrame(), 1);
  EXPECT_EQ(actor.Animations[1].EndFrame(), 2);
  EXPECT_EQ(actor.MeshObjects.size(), 1u);  // no triangles: the model's mesh is kept as it is
}

// An empty skeleton block adds no frames. The new animation's range is clamped to the last
// existing frame, which here gives 0..0.
TEST(SmdReader, AnEmptySkeletonBlockAddsAnAnimationClampedToTheLastFrame) {
  TGLActor actor;
  ASSERT_EQ(ReadSmd(actor, ChainModel(kThreeBoneLines, kOneTriangle)), "");
  ASSERT_EQ(ReadSmd(actor, kChainNodes + "skeleton\nend\n", "empty.smd"), "");
  ASSERT_EQ(actor.Animations.Count(), 2);
  EXPECT_EQ(actor.Animations[1].StartFrame(), 0);
  EXPECT_EQ(actor.Animations[1].EndFrame(), 0);
}

// Only consecutive triangles of the same material share a group, so "a.bmp" coming back after
// "B.bmp" starts a third group. Each distinct material is added to the library once, paired with
// the file found on disk regardless of letter case. "null.bmp" is added with an empty image path
// and does not fail the read.
TEST(SmdReader, GroupsTrianglesByConsecutiveMaterial) {
  const std::string corner = "0 0 0 0 0 0 1 0 0\n0 1 0 0 0 0 1 0 0\n0 0 1 0 0 0 1 0 0\n";
  const std::string triangles = "a.bmp\n" + corner + "a.bmp\n" + corner + "B.bmp\n" + corner +
                                "a.bmp\n" + corner + "null.bmp\n" + corner;
  const auto folder = FreshTempFolder("groups");
  std::ofstream(folder / "a.bmp") << "x";
  std::ofstream(folder / "b.BMP") << "x";  // found whatever the letter case
  ScopedWorkingFolder working(folder);
  TGLActor actor;
  RecordingMaterialLibrary library;
  actor.MaterialLibrary = &library;
  ASSERT_EQ(ReadSmd(actor, ChainModel(kThreeBoneLines, triangles)), "");
  const auto& groups = actor.MeshObjects[0]->FaceGroups;
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].MaterialName, "a.bmp");
  EXPECT_EQ(groups[0].TriangleCount(), 2);
  EXPECT_EQ(groups[1].MaterialName, "B.bmp");
  EXPECT_EQ(groups[2].MaterialName, "a.bmp");
  EXPECT_EQ(groups[3].MaterialName, "null.bmp");
  using Added = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(library.added, (Added{{"a.bmp", "a.bmp"}, {"B.bmp", "b.BMP"}, {"null.bmp", ""}}));
  // Every corner of every triangle is the same three vertices.
  EXPECT_EQ(actor.MeshObjects[0]->Vertices.size(), 3u);
}

// With no reading folder set, the message lists the working folder as the place searched.
TEST(SmdReader, AMissingTextureFailsTheRead) {
  const auto folder = FreshTempFolder("missing-texture");
  ScopedWorkingFolder working(folder);
  TGLActor actor;
  RecordingMaterialLibrary library;
  actor.MaterialLibrary = &library;
  EXPECT_EQ(ReadSmd(actor, ChainModel(kThreeBoneLines, kOneTriangle)),
            "Could not open file: skin.bmp\nLooked for it in: " +
                std::filesystem::current_path().string());
  TGLActor withoutLibrary;  // without a library textures are not opened at all
  EXPECT_EQ(ReadSmd(withoutLibrary, ChainModel(kThreeBoneLines, kOneTriangle)), "");
}

// Where a material's image is looked for: beside the file (the reading folder, never the working
// folder once one is set), then the lookup; found nowhere, a tolerant read draws it plain.
TEST(SmdReader, FindsTexturesThroughTheReadingFolderAndTheLookup) {
  namespace fs = std::filesystem;
  const auto folder = FreshTempFolder("texture-lookup");
  fs::create_directories(folder / "model");
  fs::create_directories(folder / "elsewhere");
  std::ofstream(folder / "model" / "model.smd") << ChainModel(kThreeBoneLines, kOneTriangle);
  std::ofstream(folder / "elsewhere" / "Skin.BMP") << "image";
  const std::string elsewhere = (folder / "elsewhere").string();
  // This lookup finds only skin.bmp, and it reports the folders it searched so a failure can list
  // them after the reading folder.
  const auto lookInElsewhere = [&](const std::string& material) {
    const fs::path found = fs::path(elsewhere) / "Skin.BMP";
    return TTextureLookup{material == "skin.bmp" ? found.string() : "", {elsewhere}};
  };
  const auto findsNothing = [&](const std::string&) {
    return TTextureLookup{"", {elsewhere, "/nowhere"}};
  };
  struct Case {
    const char* name;
    std::function<TTextureLookup(const std::string&)> lookup;
    bool tolerant;
    bool besideTheFile;  // the image also lies beside the model
    std::string message;
    std::string imagePath;  // what the material was given
    std::vector<std::string> missing;
  };
  const std::string model = (folder / "model").string();
  const Case cases[] = {
      {"beside wins", lookInElsewhere, false, true, "", (folder / "model" / "skin.bmp").string(),
       {}},
      {"found by the lookup", lookInElsewhere, false, false, "",
       (folder / "elsewhere" / "Skin.BMP").string(), {}},
      {"nowhere", findsNothing, false, false,
       "Could not open file: skin.bmp\nLooked for it in: " + model + ", " + elsewhere +
           ", /nowhere",
       "", {}},
      {"nowhere, tolerant", findsNothing, true, false, "", "", {"skin.bmp"}},
      {"no lookup", nullptr, false, false,
       "Could not open file: skin.bmp\nLooked for it in: " + model, "", {}},
  };
  // The working folder holds an image of the same name that must not be taken.
  ScopedWorkingFolder working(folder / "elsewhere");
  std::ofstream(folder / "elsewhere" / "skin.bmp") << "image";
  for (const Case& c : cases) {
    // Each case starts with no image beside the model and adds one only where besideTheFile is
    // set.
    fs::remove(folder / "model" / "skin.bmp");
    if (c.besideTheFile) std::ofstream(folder / "model" / "skin.bmp") << "image";
    TGLActor actor;
    RecordingMaterialLibrary library;
    actor.MaterialLibrary = &library;
    actor.Reading.Folder = model;
    actor.Reading.FindTexture = c.lookup;
    actor.Reading.Tolerant = c.tolerant;
    // LoadFile throws on failure instead of returning a message, so a case expecting an empty
    // message must reach the checks inside the try.
    try {
      actor.LoadFile("model.smd");
      EXPECT_EQ(c.message, "") << c.name;
      ASSERT_EQ(library.added.size(), 1u) << c.name;
      EXPECT_EQ(library.added[0].second, c.imagePath) << c.name;
    } catch (const EDocumentError& e) {
      EXPECT_EQ(e.what(), c.message) << c.name;
    }
    // Only the tolerant read that finds nothing records the image name; every other case must
    // leave the list empty.
    EXPECT_EQ(actor.MissingImages, c.missing) << c.name;
    // The list belongs to the document: it goes with it and is emptied with it.
    TGLActor other;
    other.SwapDocument(actor);
    EXPECT_EQ(other.MissingImages, c.missing) << c.name;
    other.Clear();
    EXPECT_TRUE(other.MissingImages.empty()) << c.name;
  }
}

// The line's field count decides where the bone comes from. Lines longer than ten fields take the
// first link's bone: 2 from the 14-field line and 1 from the 12-field line. The 10-field line
// takes field 0, which is 1.
TEST(SmdReader, TakesTheVertexBoneFromTheFirstLinkOfWeightedLines) {
  const std::string triangles =
      "skin.bmp\n"
      "0 0 0 0 0 0 1 0 0 2 2 0.5 1 0.5\n"  // 14 fields: first link's bone is field 10
      "0 1 0 0 0 0 1 0 0 1 1 1\n"          // 12 fields
      "1 0 1 0 0 0 1 0 0 9\n";             // 10 fields: bone from field 0
  TGLActor actor;
  ASSERT_EQ(ReadSmd(actor, ChainModel(kThreeBoneLines, triangles)), "");
  const auto& bones = actor.MeshObjects[0]->VertexBones;
  ASSERT_EQ(bones.size(), 3u);
  EXPECT_EQ(bones[0].BoneID, 2);
  EXPECT_EQ(bones[1].BoneID, 1);
  EXPECT_EQ(bones[2].BoneID, 1);
  // The first link's weight of 0.5 is not taken; the vertex bone keeps weight 1.
  EXPECT_EQ(bones[0].Weight, 1.0f);
}

// A corner merges with an earlier vertex only when its bone, position and normal are
// bit-identical. The six corners give vertices 0, 1, 2, 0, 3, 4. Texture coordinates are merged on
// their own, giving two: (0.5, 0.5) and (0, 0).
TEST(SmdReader, MergesCornersBitForBit) {
  const std::string triangles =
      "skin.bmp\n"
      "0 0 0 0 0 0 1 0.5 0.5\n"
      "0 1 0 0 0 0 1 0.5 0.5\n"
      "0 -0 0 0 0 0 1 0 0\n"  // -0 is another vertex than 0
      "skin.bmp\n"
      "0 0 0 0 0 0 1 0 0\n"    // same vertex as the first corner
      "1 0 0 0 0 0 1 0 0\n"    // same place, other bone
      "0 1 0 0 0 0 -1 0 0\n";  // same place, other normal
  TGLActor actor;
  ASSERT_EQ(ReadSmd(actor, ChainModel(kThreeBoneLines, triangles)), "");
  const TSkeletonMeshObject& mesh = *actor.MeshObjects[0];
  EXPECT_EQ(mesh.Vertices.size(), 5u);
  EXPECT_EQ(mesh.Normals.size(), 5u);
  EXPECT_EQ(mesh.TexCoords.size(), 2u);
  const auto& group = mesh.FaceGroups[0];
  EXPECT_EQ(group.VertexIndices, (TIntegerList{0, 1, 2, 0, 3, 4}));
  EXPECT_EQ(group.NormalIndices, group.VertexIndices);
  EXPECT_EQ(group.TexCoordIndices, (TIntegerList{0, 0, 1, 1, 1, 1}));
  ExpectVector(mesh.TexCoords[0], 0.5f, 0.5f, 0);
}

// The animation name is the resource name up to its first dot, or the whole name when it has no
// dot.
TEST(SmdReader, ResourceNameNamesFramesAndAnimation) {
  TGLActor actor;
  ASSERT_EQ(ReadSmd(actor, ChainModel(kThreeBoneLines, kOneTriangle), "run.fast.smd"), "");
  EXPECT_EQ(actor.Animations[0].Name, "run");
  TGLActor plain;
  ASSERT_EQ(ReadSmd(plain, ChainModel(kThreeBoneLines, kOneTriangle), "noext"), "");
  EXPECT_EQ(plain.Animations[0].Name, "noext");
}

// Each line break is replaced by a lone CR or by CRLF; both must read the same as LF.
TEST(SmdReader, ReadsCrOnlyAndCrLfFiles) {
  for (const char* lineBreak : {"\r", "\r\n"}) {
    std::string text = ChainModel(kThreeBoneLines, kOneTriangle);
    std::string converted;
    for (char c : text) converted += c == '\n' ? std::string(lineBreak) : std::string(1, c);
    TGLActor actor;
    ASSERT_EQ(ReadSmd(actor, converted), "");
    EXPECT_EQ(actor.MeshObjects[0]->TriangleCount(), 1);
    EXPECT_EQ(actor.Skeleton.Frames[0].Name, "model.smd time 0");
  }
}

// Names are quoted, with a doubled quote standing for one quote character. Commas separate fields
// just as blanks do, even with no blank beside them, as in "L Thigh",0 and 0,1,2,3.
TEST(SmdReader, ReadsNamesWithQuotesAndCommas) {
  const std::string text =
      "version 1\nnodes\n  0 \"Bip01, \"\"Pelvis\"\"\" -1\n  1 \"L Thigh\",0\nend\n"
      "skeleton\ntime 0\n  0,1,2,3,0,0,0\nend\ntriangles\nend\n";
  TGLActor actor;
  ASSERT_EQ(ReadSmd(actor, text), "");
  EXPECT_EQ(actor.Skeleton.RootBones[0].Name, "Bip01, \"Pelvis\"");
  EXPECT_EQ(actor.Skeleton.RootBones[0][0].Name, "L Thigh");
  ExpectVector(actor.Skeleton.Frames[0].Position[0], 1, 2, 3);
}

// Numbers inside quotes may use a decimal comma, as in "1,5", which reads as 1.5.
TEST(SmdReader, ReadsQuotedCommaDecimalsInBoneAndVertexLines) {
  const std::string text = ChainModel(
      "  0 \"1,5\" \"-2,25\" 3 0 0 \"0,5\"\n",
      "skin.bmp\n"
      "0 \"0,5\" 0 0 0 0 1 \"0,25\" 0\n"
      "0 1 0 0 0 0 1 1 0\n"
      "0 0 1 0 0 0 1 0 1\n");
  TGLActor actor;
  ASSERT_EQ(ReadSmd(actor, text), "");
  ExpectVector(actor.Skeleton.Frames[0].Position[0], 1.5f, -2.25f, 3);
  ExpectVector(actor.Skeleton.Frames[0].Rotation[0], 0, 0, 0.5f);
  ExpectVector(actor.MeshObjects[0]->TexCoords[0], 0.25f, 0, 0);
}

// A blank line between "end" and "triangles" means the triangles block does not follow the
// skeleton directly. The mesh then exists but holds no triangles.
TEST(SmdReader, IgnoresTrianglesThatDoNotFollowTheSkeleton) {
  TGLActor actor;
  // A "triangles" line anywhere makes a mesh, but only one right after the skeleton is read.
  ASSERT_EQ(ReadSmd(actor, ChainModel(kThreeBoneLines) + "\ntriangles\n" + kOneTriangle), "");
  ASSERT_EQ(actor.MeshObjects.size(), 1u);
  EXPECT_EQ(actor.MeshObjects[0]->TriangleCount(), 0);
  TGLActor after;
  // Text after the triangles block's "end", even control bytes, is ignored.
  ASSERT_EQ(ReadSmd(after, ChainModel(kThreeBoneLines, kOneTriangle) + "garbage\n\x01\x02"), "");
}

// A parent must be a node listed earlier, and ids must lie within 0 to one less than the node
// count. Two nodes allow 0..1, and one node allows only 0.
TEST(SmdReader, RejectsBonesNoFrameEntryCouldHold) {
  struct Case {
    std::string nodes;
    std::string message;
  };
  const Case cases[] = {
      {"  0 \"root\" -1\n  1 \"a\" 7\n",
       "Node 1 names parent 7, which is not a node listed before it"},
      {"  0 \"root\" -1\n  1 \"a\" 2\n  2 \"b\" 0\n",
       "Node 1 names parent 2, which is not a node listed before it"},
      {"  0 \"root\" -1\n  5 \"far\" 0\n", "Node 5 \"far\" has an id outside 0..1"},
      {"  -1 \"neg\" -1\n", "Node -1 \"neg\" has an id outside 0..0"},
  };
  for (const Case& c : cases) {
    TGLActor actor;
    EXPECT_EQ(
        ReadSmd(actor, "version 1\nnodes\n" + c.nodes + "end\nskeleton\nend\ntriangles\nend\n"),
        c.message);
  }
}

// Repeated ids are accepted when they stay in range. Frame entries are per id, so "a" and "b"
// share entry 1.
TEST(SmdReader, AcceptsDuplicateBoneIdsWithinRange) {
  TGLActor actor;
  const std::string text =
      "version 1\nnodes\n  0 \"root\" -1\n  1 \"a\" 0\n  1 \"b\" 0\n  2 \"c\" 1\nend\n"
      "skeleton\ntime 0\n  0 0 0 0 0 0 0\nend\ntriangles\nend\n";
  ASSERT_EQ(ReadSmd(actor, text), "");
  // Parent id 1 means the first bone with id 1 in depth-first order: "a".
  EXPECT_EQ(actor.Skeleton.RootBones[0][0].Count(), 1);
  EXPECT_EQ(actor.Skeleton.RootBones[0][0][0].Name, "c");
}

// The tree as "name<parent" in depth-first pre-order ("name<" for a root).
std::vector<std::string> TreeRows(const TSkeleton& skeleton) {
  std::vector<std::string> rows;
  for (const TSkeletonBone* bone : skeleton.BonesInPreOrder())
    rows.push_back(bone->Name + "<" + (bone->ParentBone() ? bone->ParentBone()->Name : ""));
  return rows;
}

// A repeated parent id names the first bone with that id in depth-first order as the tree stands
// when the node is read, so a bone added later under an earlier root can take over the id.
TEST(SmdReader, TakesARepeatedParentIdAsTheFirstBoneWithItInDepthFirstOrder) {
  struct Case {
    const char* what;
    std::string nodes;
    std::vector<std::string> tree;
  };
  // In the second case, c takes id 2 under r1. When d names parent 2, pre-order visits r1, c, r2,
  // so d hangs under c rather than under r2.
  const Case cases[] = {
      {"two roots of one id", "0 \"a\" -1\n0 \"b\" -1\n1 \"c\" 0\n", {"a<", "c<a", "b<"}},
      {"a later child of the first root takes the id from the second root",
       "0 \"r1\" -1\n2 \"r2\" -1\n2 \"c\" 0\n1 \"d\" 2\n",
       {"r1<", "c<r1", "d<c", "r2<"}},
      {"a later sibling keeps the id with the earlier one",
       "0 \"r\" -1\n1 \"x\" 0\n1 \"y\" 0\n2 \"z\" 1\n",
       {"r<", "x<r", "z<x", "y<r"}},
  };
  for (const Case& c : cases) {
    TGLActor actor;
    ASSERT_EQ(ReadSmd(actor, "version 1\nnodes\n" + c.nodes +
                                 "end\nskeleton\ntime 0\n0 0 0 0 0 0 0\nend\ntriangles\nend\n"),
              "")
        << c.what;
    EXPECT_EQ(TreeRows(actor.Skeleton), c.tree) << c.what;
  }
}

// Two roots of id 0, then "k jk k-1" for k = 1..n: the chain hangs under the first root, at any
// length (reading it once took a search of the tree per node).
TEST(SmdReader, ReadsALongChainAfterARepeatedId) {
  // The chain has 20000 nodes, long enough that reading it must not search the tree once per node.
  constexpr int kChain = 20000;
  std::string text = "version 1\nnodes\n0 \"a\" -1\n0 \"b\" -1\n";
  for (int k = 1; k <= kChain; ++k)
    text += std::to_string(k) + " \"j" + std::to_string(k) + "\" " + std::to_string(k - 1) + "\n";
  text += "end\nskeleton\ntime 0\n0 0 0 0 0 0 0\nend\ntriangles\nend\n";
  TGLActor actor;
  ASSERT_EQ(ReadSmd(actor, text), "");
  const TSkeletonBoneList& roots = actor.Skeleton.RootBones;
  ASSERT_EQ(roots.Count(), 2);
  EXPECT_EQ(roots[1].Name, "b");
  EXPECT_EQ(roots[1].Count(), 0);
  const TSkeletonBone* bone = &roots[0];
  EXPECT_EQ(bone->Name, "a");
  for (int k = 1; k <= kChain; ++k) {
    ASSERT_EQ(bone->Count(), 1) << "under j" << k - 1;
    bone = &(*bone)[0];
    ASSERT_EQ(bone->BoneId, k);
    ASSERT_EQ(bone->Name, "j" + std::to_string(k));
  }
  EXPECT_EQ(bone->Count(), 0);
  // There is one entry per node plus the pad entry: 20002 nodes give 20003 entries.
  EXPECT_EQ(actor.Skeleton.EntryCount(), kChain + 3);
  // Bound by name, the same nodes are listed in file order.
  const std::vector<TSmdNode> nodes = ReadSmdNodes(text, {});
  ASSERT_EQ(nodes.size(), static_cast<size_t>(kChain + 2));
  EXPECT_EQ(nodes[1].Name, "b");
  EXPECT_EQ(nodes.back().Parent, kChain - 1);
}

TEST(SmdReader, RejectsAVertexOfNoBone) {
  TGLActor actor;
  EXPECT_EQ(ReadSmd(actor, ChainModel(kThreeBoneLines, "skin.bmp\n7 0 0 0 0 0 1 0 0\n")),
            "Vertex bone 7 names no bone of the skeleton (line 15)");
}

// After NotifyChanged and PrepareForDrawing, posing the mesh with frame 0 must put vertices and
// normals back where the file had them. This holds within 1e-4 for positions and 1e-5 for normals.
TEST(SmdReader, BindsTheMeshSoThatFrameZeroGivesBackTheReadGeometry) {
  const std::string triangles =
      "skin.bmp\n"
      "0 1.5 -2 3 0 0 1 0 0\n"
      "1 4 5 6 0.6 0.8 0 1 0\n"
      "2 7 8 9 0 -1 0 0 1\n";
  TGLActor actor;
  ASSERT_EQ(ReadSmd(actor, ChainModel(kThreeBoneLines, triangles)), "");
  TSkeletonMeshObject& mesh = *actor.MeshObjects[0];
  const TAffineVectorList read = mesh.Vertices;
  const TAffineVectorList normals = mesh.Normals;
  actor.NotifyChanged();
  actor.PrepareForDrawing();
  for (size_t k = 0; k < read.size(); ++k) {
    EXPECT_NEAR(mesh.Vertices[k].X, read[k].X, 1e-4);
    EXPECT_NEAR(mesh.Vertices[k].Y, read[k].Y, 1e-4);
    EXPECT_NEAR(mesh.Vertices[k].Z, read[k].Z, 1e-4);
    EXPECT_NEAR(mesh.Normals[k].X, normals[k].X, 1e-5);
    EXPECT_NEAR(mesh.Normals[k].Y, normals[k].Y, 1e-5);
    EXPECT_NEAR(mesh.Normals[k].Z, normals[k].Z, 1e-5);
  }
}

// Each path part is matched against the working folder without regard to letter case, and the name
// found on disk is returned. A name that matches nothing, or whose folder is missing, comes back
// unchanged.
TEST(SmdReader, ResolvesTextureNamesIgnoringLetterCase) {
  const auto folder = FreshTempFolder("resolve");
  std::filesystem::create_directories(folder / "tex");
  std::ofstream(folder / "tex" / "Skin.BMP") << "x";
  std::ofstream(folder / "exact.bmp") << "x";
  ScopedWorkingFolder working(folder);
  EXPECT_EQ(ResolveTextureFile("exact.bmp"), "exact.bmp");
  EXPECT_EQ(ResolveTextureFile("tex/skin.bmp"), "tex/Skin.BMP");
  EXPECT_EQ(ResolveTextureFile("absent.bmp"), "absent.bmp");
  EXPECT_EQ(ResolveTextureFile("nofolder/skin.bmp"), "nofolder/skin.bmp");
}

}  // namespace
