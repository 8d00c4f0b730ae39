// The preview animation on a small document: playing a file after the document's frames,
// replacing it, taking it out again, adding it for good, and a file the reader refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/Actor.h"
#include "editing/EditSession.h"
#include "exchange/Preview.h"
#include "support/Errors.h"
#include "tests/document/SmdTestSupport.h"
#include "tests/exchange/ExchangeTestSupport.h"

namespace fs = std::filesystem;

namespace {

using exchange_test::kFixtures;
using exchange_test::OpenDocument;

// The add fixture's folder: model.smd (3 frames) and walk.smd (5 frames, the root moving 10 a
// frame along y).
const std::string kFolder = (kFixtures / "add/fix").string();

TEST(Preview, PlaysTheFileInALoopAfterTheDocumentsFramesAndReplacesItOnTheNextClick) {
  OpenDocument doc;
  const std::string before = doc.Text();
  for (int click = 0; click < 2; ++click) {
    SCOPED_TRACE(click);
    const std::string status = StartPreview(doc.actor, doc.state, kFolder, "walk.smd", false);
    EXPECT_EQ(status, "Animation Name : walk.smd Frames Count : 5");
    EXPECT_EQ(doc.actor.FrameCount(), 8);
    ASSERT_EQ(doc.actor.Animations.Count(), 2);
    EXPECT_EQ(doc.actor.Animations[1].StartFrame(), 3);
    EXPECT_EQ(doc.actor.Animations[1].EndFrame(), 7);
    EXPECT_EQ(doc.actor.StartFrame(), 3);
    EXPECT_EQ(doc.actor.EndFrame(), 7);
    EXPECT_EQ(doc.actor.CurrentFrame(), 3);
    EXPECT_EQ(doc.actor.AnimationMode, aamLoop);
    EXPECT_EQ(doc.state.PlayingAnimation, 1);
    EXPECT_FLOAT_EQ(doc.actor.Skeleton.Frames[7].Position[0].Y, 40);
  }
  doc.actor.AnimationMode = aamNone;
  RemovePreviewAnimation(doc.actor, doc.state);
  EXPECT_EQ(doc.actor.FrameCount(), 3);
  ASSERT_EQ(doc.actor.Animations.Count(), 1);
  EXPECT_EQ(doc.actor.Animations[0].EndFrame(), 2);
  EXPECT_LE(doc.actor.EndFrame(), 2);
  EXPECT_EQ(doc.Text(), before);
}

TEST(Preview, FixBringsEachLoopBackToWhereItBegan) {
  OpenDocument doc;
  for (const bool fix : {true, false, true}) {
    SCOPED_TRACE(fix);
    StartPreview(doc.actor, doc.state, kFolder, "walk.smd", fix);
    EXPECT_FLOAT_EQ(doc.actor.Skeleton.Frames[3].Position[0].Y, 0);
    EXPECT_FLOAT_EQ(doc.actor.Skeleton.Frames[5].Position[0].Y, fix ? 0 : 20);
    EXPECT_FLOAT_EQ(doc.actor.Skeleton.Frames[7].Position[0].Y, fix ? 0 : 40);
  }
}

TEST(Preview, RemovingWithoutAPreviewChangesNothing) {
  OpenDocument doc;
  const std::string before = doc.Text();
  RemovePreviewAnimation(doc.actor, doc.state);
  EXPECT_EQ(doc.actor.Animations.Count(), 1);
  EXPECT_EQ(doc.Text(), before);
}

TEST(Preview, AFileTheReaderRefusesLeavesTheDocumentWithoutPreviewAndStopped) {
  const fs::path folder = FreshTempFolder("preview-broken");
  fs::copy_file(kFixtures / "add/fix/walk.smd", folder / "walk.smd");
  std::ofstream(folder / "broken.smd", std::ios::binary)
      << "version 1\nnodes\nend\nskeleton\ntime 0\n  0 1 2 3 0 0 0\nbogus\nend\n";
  OpenDocument doc;
  const std::string before = doc.Text();
  const fs::path working = fs::current_path();
  StartPreview(doc.actor, doc.state, folder.string(), "walk.smd", false);
  try {
    StartPreview(doc.actor, doc.state, folder.string(), "broken.smd", false);
    ADD_FAILURE() << "no failure";
  } catch (const EDocumentError& e) {
    EXPECT_STREQ(e.what(), "time not found, got: bogus");
  }
  EXPECT_EQ(doc.actor.AnimationMode, aamNone);
  EXPECT_EQ(doc.actor.FrameCount(), 3);
  EXPECT_EQ(doc.actor.Animations.Count(), 1);
  EXPECT_EQ(doc.Text(), before);
  EXPECT_EQ(fs::current_path(), working);
}

TEST(Preview, AFileThatGainedTrianglesSinceTheScanAddsNoMesh) {
  OpenDocument doc;
  StartPreview(doc.actor, doc.state, kFolder, "model.smd", false);
  EXPECT_EQ(doc.actor.MeshObjects.size(), 1u);
  EXPECT_EQ(doc.actor.FrameCount(), 6);
}

// A file with no frames used to get an entry on the document's last frame, and every rebuild
// of the preview then deleted one real frame.
TEST(Preview, AFileWithNoFramesNeverCostsTheDocumentAFrame) {
  const fs::path folder = FreshTempFolder("preview-no-frames");
  std::ofstream(folder / "empty.smd", std::ios::binary)
      << "version 1\nnodes\n  0 \"root\" -1\nend\nskeleton\nend\n";
  OpenDocument doc;
  const std::string before = doc.Text();
  for (int click = 0; click < 3; ++click) {
    EXPECT_THROW(StartPreview(doc.actor, doc.state, folder.string(), "empty.smd", click == 1),
                 EDocumentError);
    EXPECT_THROW(AddPreviewedAnimation(doc.actor, doc.state, folder.string(), "empty.smd", false),
                 EDocumentError);
  }
  RemovePreviewAnimation(doc.actor, doc.state);
  EXPECT_EQ(doc.actor.FrameCount(), 3);
  ASSERT_EQ(doc.actor.Animations.Count(), 1);
  EXPECT_EQ(doc.actor.Animations[0].EndFrame(), 2);
  EXPECT_EQ(doc.Text(), before);
}

// Removing takes only frames the preview itself added, whatever the last entry claims.
TEST(Preview, RemovingTakesOnlyTheFramesThePreviewAdded) {
  OpenDocument doc;
  StartPreview(doc.actor, doc.state, kFolder, "walk.smd", false);
  doc.actor.Animations[1].SetStartFrame(1);  // an entry reaching into the document's own frames
  RemovePreviewAnimation(doc.actor, doc.state);
  EXPECT_EQ(doc.actor.FrameCount(), 3);
  // With no preview added, a second entry's frames are not the preview's to remove.
  doc.actor.Animations.Add().SetEndFrame(2);
  RemovePreviewAnimation(doc.actor, doc.state);
  EXPECT_EQ(doc.actor.FrameCount(), 3);
  EXPECT_EQ(doc.actor.Animations.Count(), 1);
}

TEST(AddPreviewedAnimation, AddsTheFixedFramesForGoodWithoutAQuestionAndKeepsPlaying) {
  OpenDocument doc;
  StartPreview(doc.actor, doc.state, kFolder, "walk.smd", true);
  const auto result = AddPreviewedAnimation(doc.actor, doc.state, kFolder, "walk.smd", true);
  ASSERT_TRUE(result.Done);
  EXPECT_TRUE(result.SlideFixed);
  EXPECT_EQ(doc.actor.FrameCount(), 8);
  ASSERT_EQ(doc.actor.Animations.Count(), 1);
  EXPECT_EQ(doc.actor.Animations[0].EndFrame(), 7);
  EXPECT_FLOAT_EQ(doc.actor.Skeleton.Frames[7].Position[0].Y, 0);
  EXPECT_EQ(doc.actor.AnimationMode, aamLoop);
  // The preview plays again after the longer document.
  StartPreview(doc.actor, doc.state, kFolder, "walk.smd", true);
  EXPECT_EQ(doc.actor.FrameCount(), 13);
  EXPECT_EQ(doc.actor.Animations[1].StartFrame(), 8);
}

TEST(AddPreviewedAnimation, AVanishedFileDoesNothing) {
  OpenDocument doc;
  StartPreview(doc.actor, doc.state, kFolder, "walk.smd", false);
  EXPECT_FALSE(AddPreviewedAnimation(doc.actor, doc.state, kFolder, "gone.smd", false).Done);
  EXPECT_EQ(doc.actor.FrameCount(), 8);
  EXPECT_EQ(doc.actor.Animations.Count(), 2);
  EXPECT_EQ(doc.actor.AnimationMode, aamLoop);
}

}  // namespace
