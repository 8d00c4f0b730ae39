// The preview on a small document: playing a file in an actor of its own on the document's
// model, replacing it, stopping it, adding it for good, and a file the reader refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/Actor.h"
#include "editing/EditSession.h"
#include "exchange/Preview.h"
#include "sources/QcReader.h"
#include "support/Errors.h"
#include "tests/document/FloatCompare.h"
#include "tests/document/SmdTestSupport.h"
#include "tests/exchange/ExchangeTestSupport.h"

namespace fs = std::filesystem;

namespace {

using exchange_test::kFixtures;
using exchange_test::OpenDocument;

// The add fixture's folder: model.smd (3 frames) and walk.smd (5 frames, the root moving 10 a
// frame along y).
const std::string kFolder = (kFixtures / "add/fix").string();

TEST(Preview, PlaysTheFileInALoopOfItsOwnAndReplacesItOnTheNextClick) {
  OpenDocument doc;
  // The document's saved text before previewing is the yardstick. Every later Text() must equal
  // it, showing that the preview never edits the document.
  const std::string before = doc.Text();
  TGLActor preview;
  // On the second click, StartPreview replaces the first preview's frames instead of appending to
  // them, so the count stays at 5.
  for (int click = 0; click < 2; ++click) {
    SCOPED_TRACE(click);
    const std::string status = StartPreview(doc.actor, preview, kFolder, "walk.smd", false);
    EXPECT_EQ(status, "Animation Name : walk.smd Frames Count : 5");
    EXPECT_EQ(preview.FrameCount(), 5);
    ASSERT_EQ(preview.Animations.Count(), 1);
    EXPECT_EQ(preview.Animations[0].StartFrame(), 0);
    EXPECT_EQ(preview.Animations[0].EndFrame(), 4);
    EXPECT_EQ(preview.StartFrame(), 0);
    EXPECT_EQ(preview.EndFrame(), 4);
    EXPECT_EQ(preview.CurrentFrame(), 0);
    EXPECT_EQ(preview.AnimationMode, aamLoop);
    // The root moves 10 per frame along y, so frame 4 sits at 4 × 10 = 40.
    EXPECT_FLOAT_EQ(preview.Skeleton.Frames[4].Position[0].Y, 40);
    EXPECT_EQ(doc.actor.FrameCount(), 3);
    EXPECT_EQ(doc.actor.AnimationMode, aamNone);
    EXPECT_EQ(doc.Text(), before);
  }
  // StopPreview empties the preview: no frames, no animations, no playing mode and no meshes
  // shown.
  StopPreview(preview);
  EXPECT_EQ(preview.FrameCount(), 0);
  EXPECT_EQ(preview.Animations.Count(), 0);
  EXPECT_EQ(preview.AnimationMode, aamNone);
  EXPECT_TRUE(preview.ShownMeshes().empty());
  EXPECT_EQ(doc.Text(), before);
}

TEST(Preview, FixBringsEachLoopBackToWhereItBegan) {
  OpenDocument doc;
  TGLActor preview;
  // Alternating fix between true and false shows that each start rebuilds from the file, not from
  // the frames the previous start fixed.
  for (const bool fix : {true, false, true}) {
    SCOPED_TRACE(fix);
    StartPreview(doc.actor, preview, kFolder, "walk.smd", fix);
    EXPECT_FLOAT_EQ(preview.Skeleton.Frames[0].Position[0].Y, 0);
    // With fix, each frame's root returns to frame 0's place, 0. Without it, frame 2 is at 2 × 10
    // = 20.
    EXPECT_FLOAT_EQ(preview.Skeleton.Frames[2].Position[0].Y, fix ? 0 : 20);
    EXPECT_FLOAT_EQ(preview.Skeleton.Frames[4].Position[0].Y, fix ? 0 : 40);
  }
}

// The preview draws the document's model as it is, without a copy: same bones, same meshes.
TEST(Preview, ShowsTheDocumentsMeshesOnACopyOfItsBones) {
  OpenDocument doc;
  TGLActor preview;
  StartPreview(doc.actor, preview, kFolder, "walk.smd", false);
  // The preview owns no meshes. ShownMeshes holds the very objects the document owns, compared by
  // pointer.
  EXPECT_TRUE(preview.MeshObjects.empty());
  ASSERT_EQ(preview.ShownMeshes().size(), doc.actor.MeshObjects.size());
  EXPECT_EQ(preview.ShownMeshes()[0].get(), doc.actor.MeshObjects[0].get());
  const auto bones = doc.actor.Skeleton.BonesInPreOrder();
  const auto copied = preview.Skeleton.BonesInPreOrder();
  ASSERT_EQ(copied.size(), bones.size());
  for (size_t k = 0; k < bones.size(); ++k) {
    // The bones are separate objects, yet each matches the document's bone in pre-order by id and
    // name.
    EXPECT_NE(copied[k], bones[k]);
    EXPECT_EQ(copied[k]->BoneId, bones[k]->BoneId);
    EXPECT_EQ(copied[k]->Name, bones[k]->Name);
  }
  // Posing the preview poses the borrowed meshes; the document poses them back once marked.
  doc.actor.PrepareForDrawing();
  // The vertex as the document poses it is kept, to show the preview moving it and the document
  // restoring it.
  const TAffineVector shown = doc.actor.MeshObjects[0]->Vertices.at(0);
  preview.AnimationMode = aamNone;
  // Playback is stopped and the preview is held at frame 4, whose root is 40 from frame 0. Posing
  // it there moves the shared vertices.
  preview.SetCurrentFrame(4);
  preview.PrepareForDrawing();
  EXPECT_FALSE(doc_test::Near(doc.actor.MeshObjects[0]->Vertices[0], shown));
  doc.actor.NotifyChanged();
  doc.actor.PrepareForDrawing();
  EXPECT_TRUE(doc_test::Near(doc.actor.MeshObjects[0]->Vertices[0], shown));
}

// walk.smd is previewed first, so the refused file must also clear a preview that was already
// playing.
TEST(Preview, AFileTheReaderRefusesLeavesThePreviewEmptyAndStopped) {
  const fs::path folder = FreshTempFolder("preview-broken");
  fs::copy_file(kFixtures / "add/fix/walk.smd", folder / "walk.smd");
  std::ofstream(folder / "broken.smd", std::ios::binary)
      << "version 1\nnodes\nend\nskeleton\ntime 0\n  0 1 2 3 0 0 0\nbogus\nend\n";
  OpenDocument doc;
  const std::string before = doc.Text();
  // The working directory is recorded so the test can check that a failed read leaves it where it
  // was.
  const fs::path working = fs::current_path();
  TGLActor preview;
  StartPreview(doc.actor, preview, folder.string(), "walk.smd", false);
  try {
    StartPreview(doc.actor, preview, folder.string(), "broken.smd", false);
    ADD_FAILURE() << "no failure";
  } catch (const EDocumentError& e) {
    EXPECT_STREQ(e.what(), "time not found, got: bogus");
  }
  EXPECT_EQ(preview.AnimationMode, aamNone);
  EXPECT_EQ(preview.FrameCount(), 0);
  EXPECT_TRUE(preview.ShownMeshes().empty());
  EXPECT_EQ(doc.actor.FrameCount(), 3);
  EXPECT_EQ(doc.actor.Animations.Count(), 1);
  EXPECT_EQ(doc.Text(), before);
  EXPECT_EQ(fs::current_path(), working);
}

TEST(Preview, AFileThatGainedTrianglesSinceTheScanAddsNoMesh) {
  OpenDocument doc;
  TGLActor preview;
  // model.smd has triangles, yet previewing it adds no mesh to either actor. The preview shows the
  // document's one mesh and plays the file's 3 frames.
  StartPreview(doc.actor, preview, kFolder, "model.smd", false);
  EXPECT_EQ(doc.actor.MeshObjects.size(), 1u);
  EXPECT_TRUE(preview.MeshObjects.empty());
  EXPECT_EQ(preview.ShownMeshes().size(), 1u);
  EXPECT_EQ(preview.FrameCount(), 3);
}

// A file with no frames used to get an entry on the document's last frame, and every rebuild
// of the preview then deleted one real frame.
TEST(Preview, AFileWithNoFramesNeverCostsTheDocumentAFrame) {
  const fs::path folder = FreshTempFolder("preview-no-frames");
  std::ofstream(folder / "empty.smd", std::ios::binary)
      << "version 1\nnodes\n  0 \"root\" -1\nend\nskeleton\nend\n";
  OpenDocument doc;
  const std::string before = doc.Text();
  TGLActor preview;
  // Three rounds, with fix on the second: each StartPreview and each AddPreviewedAnimation of the
  // frameless file throws. The document keeps its 3 frames, and its animation still ends at frame
  // 2.
  for (int click = 0; click < 3; ++click) {
    EXPECT_THROW(StartPreview(doc.actor, preview, folder.string(), "empty.smd", click == 1),
                 EDocumentError);
    EXPECT_EQ(preview.FrameCount(), 0);
    EXPECT_THROW(AddPreviewedAnimation(doc.actor, doc.state, folder.string(), "empty.smd", false),
                 EDocumentError);
  }
  EXPECT_EQ(doc.actor.FrameCount(), 3);
  ASSERT_EQ(doc.actor.Animations.Count(), 1);
  EXPECT_EQ(doc.actor.Animations[0].EndFrame(), 2);
  EXPECT_EQ(doc.Text(), before);
}

TEST(Preview, AScriptsSequenceRunsOverTheWholePreview) {
  TSkeletonFrameList frames;
  for (const char* name : {"walk.smd time 0", "walk.smd time 1", "run.smd time 0"})
    frames.Add().Name = name;
  // Sequence 0 plays run.smd and sequence 1 plays walk.smd, so indexes 0 and 1 are valid and 2 is
  // past the end.
  std::vector<QcSequence> sequences(2);
  sequences[0].Paths = {"run.smd"};
  sequences[1].Paths = {"walk.smd"};
  struct Case {
    const char* name;
    int previewed;
    std::vector<SequenceRun> expected;
  };
  // An index within the sequences gives one run over the preview's three frames. Both -1 and an
  // index past the sequences fall back to SequenceRuns over the frames' names.
  const Case cases[] = {
      {"the sequence clicked", 0, {{0, 2, 0}}},
      {"a file: its frames' sequences", -1, SequenceRuns(frames, sequences)},
      {"beyond the sequences", 2, SequenceRuns(frames, sequences)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PreviewSequenceRuns(frames, sequences, c.previewed), c.expected) << c.name;
  // With no frames there is nothing to run over, so no runs come back.
  EXPECT_TRUE(PreviewSequenceRuns(TSkeletonFrameList(), sequences, 0).empty());
}

TEST(AddPreviewedAnimation, AddsTheFixedFramesForGoodWithoutAQuestionAndPlaysAgain) {
  OpenDocument doc;
  TGLActor preview;
  // The document is set to loop, to check that adding keeps its playing mode.
  doc.actor.AnimationMode = aamLoop;
  StartPreview(doc.actor, preview, kFolder, "walk.smd", true);
  const auto result = AddPreviewedAnimation(doc.actor, doc.state, kFolder, "walk.smd", true);
  ASSERT_TRUE(result.Done);
  EXPECT_TRUE(result.SlideFixed);
  // The 5 fixed frames join the document's 3, making 8, and the one animation now ends at frame 7.
  EXPECT_EQ(doc.actor.FrameCount(), 8);
  ASSERT_EQ(doc.actor.Animations.Count(), 1);
  EXPECT_EQ(doc.actor.Animations[0].EndFrame(), 7);
  // The fix brings the added walk's last frame back to where its root began, at 0.
  EXPECT_FLOAT_EQ(doc.actor.Skeleton.Frames[7].Position[0].Y, 0);
  EXPECT_EQ(doc.actor.AnimationMode, aamLoop);
  // The preview plays again beside the longer document, which it leaves as it is.
  const std::string added = doc.Text();
  // Starting the preview again after adding replays the file's 5 frames and leaves the 8-frame
  // document's text unchanged.
  StartPreview(doc.actor, preview, kFolder, "walk.smd", true);
  EXPECT_EQ(preview.FrameCount(), 5);
  EXPECT_EQ(doc.actor.FrameCount(), 8);
  EXPECT_EQ(doc.Text(), added);
}

TEST(AddPreviewedAnimation, AVanishedFileDoesNothing) {
  OpenDocument doc;
  TGLActor preview;
  StartPreview(doc.actor, preview, kFolder, "walk.smd", false);
  // When the named file is missing, Done is false and the document keeps its 3 frames and one
  // animation.
  EXPECT_FALSE(AddPreviewedAnimation(doc.actor, doc.state, kFolder, "gone.smd", false).Done);
  EXPECT_EQ(doc.actor.FrameCount(), 3);
  EXPECT_EQ(doc.actor.Animations.Count(), 1);
  EXPECT_EQ(preview.FrameCount(), 5);
  // The preview that was playing walk.smd keeps its 5 frames and keeps looping.
  EXPECT_EQ(preview.AnimationMode, aamLoop);
}

}  // namespace
