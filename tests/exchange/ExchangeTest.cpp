// Save, add animation and delta animations on small documents: the slide fix, the roll-backs
// after failures and the delta name rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "document/Actor.h"
#include "editing/EditSession.h"
#include "exchange/AddAnimation.h"
#include "exchange/Delta.h"
#include "exchange/OpenedState.h"
#include "exchange/SaveAnimation.h"
#include "support/Errors.h"
#include "tests/document/FloatCompare.h"
#include "tests/document/SmdTestSupport.h"
#include "tests/exchange/ExchangeTestSupport.h"

namespace fs = std::filesystem;

namespace {

using exchange_test::kFixtures;
using exchange_test::OpenDocument;

// Root positions (entry 0) of frames whose other entry is bone 1 at (7, 8, 9) turned (1, 2, 3).
void BuildRootPath(TGLActor& actor, const std::vector<TAffineVector>& roots) {
  // Builds a root with one child whose BoneId is 1; each frame then gets three entries: the root
  // position under test, bone 1 at fixed values, and a third entry left at zero, which the checks
  // below expect to stay untouched.
  actor.Skeleton.RootBones.Add().Add().BoneId = 1;
  for (const TAffineVector& root : roots) {
    TSkeletonFrame& frame = actor.Skeleton.Frames.Add();
    frame.AddEntry(root, {0.5f, 0.25f, 0.125f});
    frame.AddEntry({7, 8, 9}, {1, 2, 3});
    frame.AddEntry({0, 0, 0}, {0, 0, 0});
  }
}

// Adds a skeleton-referenced animation over frames start..end of the actor's frame list and
// returns it so a test can call FixSlide on it directly.
TActorAnimation& Range(TGLActor& actor, int start, int end) {
  TActorAnimation& animation = actor.Animations.Add();
  animation.SetReference(aarSkeleton);
  animation.SetEndFrame(end);
  animation.SetStartFrame(start);
  return animation;
}

TEST(FixSlide, TakesTheRootsDriftOutOfTheRangeOnly) {
  struct Case {
    const char* name;
    std::vector<TAffineVector> roots;
    int start, end;
    std::vector<TAffineVector> expected;
  };
  // The expected roots show the drift taken linearly by frame index over the range: in "range not
  // starting at 0" the drift from frame 2 (1,6,2) to frame 4 (2,3,4) is (1,-3,2), so frame 3 loses
  // half of it, (4,2,5) becoming (3.5,3.5,4), and frame 4 loses all of it. In "uneven steps" the
  // drift 6 over two steps takes 3 off frame 1 (5 to 2) and 6 off frame 2. Frames before the start
  // keep their roots.
  const Case cases[] = {
      {"even drift",
       {{0, 0, 0}, {0, 10, 0}, {0, 20, 0}, {0, 30, 0}, {0, 40, 0}},
       0,
       4,
       {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"one-frame range", {{3, 4, 5}, {6, 7, 8}}, 1, 1, {{3, 4, 5}, {6, 7, 8}}},
      {"range not starting at 0",
       {{9, 9, 9}, {1, 0, 2}, {1, 6, 2}, {4, 2, 5}, {2, 3, 4}},
       2,
       4,
       {{9, 9, 9}, {1, 0, 2}, {1, 6, 2}, {3.5f, 3.5f, 4}, {1, 6, 2}}},
      {"uneven steps", {{0, 0, 0}, {5, 0, 0}, {6, 0, 0}}, 0, 2, {{0, 0, 0}, {2, 0, 0}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGLActor actor;
    BuildRootPath(actor, c.roots);
    // Only entry 0's position may change; every other entry, and the root's rotation, is checked
    // to stay as built.
    Range(actor, c.start, c.end).FixSlide();
    for (size_t k = 0; k < c.expected.size(); ++k) {
      const TSkeletonFrame& frame = actor.Skeleton.Frames[static_cast<int>(k)];
      EXPECT_TRUE(doc_test::Near(frame.Position[0], c.expected[k])) << "frame " << k;
      EXPECT_EQ(frame.Rotation[0], (TAffineVector{0.5f, 0.25f, 0.125f}));
      EXPECT_EQ(frame.Position[1], (TAffineVector{7, 8, 9}));
      EXPECT_EQ(frame.Rotation[1], (TAffineVector{1, 2, 3}));
      EXPECT_EQ(frame.Position[2], (TAffineVector{0, 0, 0}));
    }
  }
}


// Files a reader refuses part-way: after two whole frames, and in the triangles after the
// animation entry was added.
const char* const kBrokenFiles[][2] = {
    {"version 1\nnodes\nend\nskeleton\ntime 0\n  0 1 2 3 0 0 0\ntime 1\n  0 4 5 6 0 0 0\nbogus\n"
     "end\n",
     "time not found, got: bogus"},
    {"version 1\nnodes\nend\nskeleton\ntime 0\n  0 1 2 3 0 0 0\nend\ntriangles\nnull.bmp\n"
     "  x 0 0 0 0 0 1 0 0\n",
     "'x' is not a valid integer value"},
};

// Each broken file fails in a different place: once frames were already read, and once the
// animation entry had already been added. After either failure the frame names, the single
// animation, the single mesh, the document text, the mode and the working directory must all be as
// before.
TEST(AddAnim, AReaderFailureLeavesTheDocumentModeAndFolderAsTheyWere) {
  const fs::path folder = FreshTempFolder("exchange-broken");
  for (const auto& [text, message] : kBrokenFiles) {
    SCOPED_TRACE(message);
    // Written in binary so the exact bytes, with "\n" line ends, reach the reader.
    std::ofstream(folder / "broken.smd", std::ios::binary) << text;
    OpenDocument doc;
    doc.actor.AnimationMode = aamLoop;
    const std::string before = doc.Text();
    const std::vector<std::string> names = doc.FrameNames();
    // The working directory is recorded so the test can check that the add leaves it where it was,
    // even when the reader throws.
    const fs::path working = fs::current_path();
    try {
      AddAnim(doc.actor, doc.state, (folder / "broken.smd").string(), false, true, false);
      ADD_FAILURE() << "no failure";
    } catch (const EDocumentError& e) {
      EXPECT_STREQ(e.what(), message);
    }
    EXPECT_EQ(doc.FrameNames(), names);
    EXPECT_EQ(doc.actor.Animations.Count(), 1);
    EXPECT_EQ(doc.actor.MeshObjects.size(), 1u);
    EXPECT_EQ(doc.Text(), before);
    EXPECT_EQ(doc.actor.AnimationMode, aamLoop);
    EXPECT_EQ(fs::current_path(), working);
  }
}

// The document opens with three frames (0..2) and the walk adds five more, so the single animation
// afterwards spans 0..7. The preview index is reset from 7 to 1 and the mode is kept.
TEST(AddAnim, AsksOnlyWhenToldAndKeepsOneAnimationOverAllFrames) {
  const std::string walk = (kFixtures / "add/fix/walk.smd").string();
  struct Case {
    bool ask, fix, answer;
    std::vector<std::string> asked;
    bool fixed;
  };
  // When asked, the answer decides the fix regardless of the fix flag, so the first two cases have
  // fix and answer crossed. When not asked, the fix flag decides and no question is put.
  const Case cases[] = {
      {true, false, true, {"Fix \"slide\" ?"}, true},
      {true, true, false, {"Fix \"slide\" ?"}, false},
      {false, true, true, {}, true},
      {false, false, true, {}, false},
  };
  for (const Case& c : cases) {
    OpenDocument doc;
    doc.actor.AnimationMode = aamBounceForward;
    doc.state.PreviewAnimation = 7;
    doc.state.CurrentFrame = 2;
    std::vector<std::string> asked;
    int editPageShown = 0;
    AddAnimWindow window{[&](const std::string& q) {
                           asked.push_back(q);
                           return c.answer;
                         },
                         [&] { ++editPageShown; }};
    // The ask flag is passed twice; the edit page count checked next follows it, one call when
    // asking and none otherwise.
    const EditResult result = AddAnim(doc.actor, doc.state, walk, c.ask, c.fix, c.ask, window);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(editPageShown, c.ask ? 1 : 0);
    EXPECT_EQ(result.SlideFixed, c.fixed);
    EXPECT_EQ(result.SelectLine, 2);
    // The walk's root moves 10 per frame along y; fixed, its last frame is back at the first's.
    EXPECT_FLOAT_EQ(doc.actor.Skeleton.Frames[7].Position[0].Y, c.fixed ? 0.0f : 40.0f);
    // Frame 7 is the walk's fifth frame: four steps of 10 along y give 40 unfixed. Fixed, the last
    // frame is brought back to the first frame's 0.
    ASSERT_EQ(doc.actor.Animations.Count(), 1);
    EXPECT_EQ(doc.actor.Animations[0].StartFrame(), 0);
    EXPECT_EQ(doc.actor.Animations[0].EndFrame(), 7);
    EXPECT_EQ(doc.actor.AnimationMode, aamBounceForward);
    EXPECT_EQ(doc.state.PreviewAnimation, 1);
  }
}

TEST(DeltaName, FollowsTheFrameCount) {
  struct Case {
    std::string last;
    int frames;
    std::string proposed;
  };
  // The rule as these cases show it: a trailing "_delta<digits>f" before the extension is replaced
  // whatever its letter case, so "run_delta3f_DELTA3F" becomes "run_delta5f_delta5f". A suffix
  // with no digits ("_delta", "_deltaf") is kept and a new one appended. An ".smd" extension keeps
  // its own case, while any other extension stays in the name with ".smd" appended. Dots in folder
  // names are ignored.
  const Case cases[] = {
      {"walk_delta12f.smd", 24, "walk_delta24f.smd"},
      {"walk.smd", 24, "walk_delta24f.smd"},
      {"walk_delta12f.smd", 12, "walk_delta12f.smd"},
      {"/home/fred/walk_delta12f.smd", 24, "/home/fred/walk_delta24f.smd"},
      {"/anim/run_delta3f_DELTA3F.smd", 5, "/anim/run_delta5f_delta5f.smd"},
      {"/a.b/walk_delta.smd", 4, "/a.b/walk_delta_delta4f.smd"},
      {"walk_deltaf.smd", 4, "walk_deltaf_delta4f.smd"},
      {"walk.SMD", 4, "walk_delta4f.SMD"},
      // Always a savable .smd name in the same folder, built from the file name alone.
      {"walk", 8, "walk_delta8f.smd"},
      {"", 8, "_delta8f.smd"},
      {"walk.", 8, "walk_delta8f.smd"},
      {"walk_delta12f", 24, "walk_delta24f.smd"},
      {"/home/u/my.folder/walk", 24, "/home/u/my.folder/walk_delta24f.smd"},
      {"/anim/x_delta3f/walk.smd", 5, "/anim/x_delta3f/walk_delta5f.smd"},
      {"walk.txt", 8, "walk_delta8f.txt.smd"},
  };
  // Each case prints its input name, so a failing rule shows which name it broke on.
  for (const Case& c : cases) EXPECT_EQ(ProposeDeltaName(c.last, c.frames), c.proposed) << c.last;
}

TEST(DeltaName, CountsAnimationZerosFrames) {
  OpenDocument doc;
  // The count comes from animation zero, which spans the opened document's three frames, giving
  // "3f".
  EXPECT_EQ(ProposeDeltaName(doc.actor, "x.smd"), "x_delta3f.smd");
}

TEST(TooManyFrames, MessageNamesBothCounts) {
  // The lines are separated by "\r\n" pairs, with an empty line between the heading and the two
  // counts.
  EXPECT_EQ(TooManyFramesMessage(6, 10),
            "Error. Too many frames !\r\n\r\nFrames available: 6\r\nFrames try to add: 10");
}

TEST(SaveDelta, AFailedWriteBringsTheDocumentBackAndKeepsTheOldFile) {
  const fs::path folder = FreshTempFolder("exchange-delta-fail");
  // No format is registered for .xyz; a folder cannot be replaced by a file.
  const fs::path unwritable[] = {folder / "old.xyz", folder / "sub.smd"};
  // The .xyz file exists with known text so the test can prove a failed write leaves it byte for
  // byte unchanged.
  std::ofstream(unwritable[0]) << "old text";
  fs::create_directories(unwritable[1] / "inside");
  for (const fs::path& target : unwritable) {
    SCOPED_TRACE(target.string());
    OpenDocument doc;
    doc.actor.AnimationMode = aamLoop;
    const std::string before = doc.Text();
    // After the throw the document text, the animation's end frame of 2, the mode and the
    // session's PoseChanged flag, expected true, must all be as they were before the call.
    EXPECT_THROW(SaveDelta(doc.actor, doc.state, target.string()), EDocumentError);
    EXPECT_EQ(doc.Text(), before);
    EXPECT_EQ(doc.actor.Animations[0].EndFrame(), 2);
    EXPECT_EQ(doc.actor.AnimationMode, aamLoop);
    EXPECT_TRUE(doc.state.PoseChanged);
  }
  EXPECT_EQ(Slurp(unwritable[0]), "old text");
  EXPECT_TRUE(fs::is_directory(unwritable[1] / "inside"));
}

TEST(SaveDelta, WritesFromACopyAndNeverTouchesTheDocument) {
  const fs::path file = FreshTempFolder("exchange-delta-copy") / "model_delta3f.smd";
  OpenDocument doc;
  const std::string before = doc.Text();
  // The address of frame 0 is kept so the test can prove the frame list was neither rebuilt nor
  // reallocated while the delta was written.
  const TSkeletonFrame* first = &doc.actor.Skeleton.Frames[0];
  // Drawing is prepared first so that Changed starts false; a true value afterwards would mean the
  // save disturbed the shown model.
  doc.actor.PrepareForDrawing();
  SaveDelta(doc.actor, doc.state, file.string());
  EXPECT_FALSE(doc.actor.Changed()) << "the model shown needs no new drawing";
  EXPECT_EQ(&doc.actor.Skeleton.Frames[0], first);
  EXPECT_EQ(doc.Text(), before);
  // The file holds the rest frame and one difference frame per frame of the document.
  EXPECT_NE(Slurp(file).find("time 3"), std::string::npos);
  // Three document frames plus the rest frame give times 0 to 3, so "time 4" must not appear.
  EXPECT_EQ(Slurp(file).find("time 4"), std::string::npos);
}

TEST(SaveDelta, AddedBackOntoTheSameModelDoublesEveryDifference) {
  const fs::path file = FreshTempFolder("exchange-delta-twice") / "model_delta3f.smd";
  OpenDocument doc;
  std::vector<TSkeletonFrame> frames;
  for (int k = 0; k < doc.actor.FrameCount(); ++k) frames.push_back(doc.actor.Skeleton.Frames[k]);
  SaveDelta(doc.actor, doc.state, file.string());
  // The saved delta holds each frame minus the rest pose. Adding it back onto the same frames
  // gives frame + (frame - rest) = 2·frame - rest, for example position 5 with rest 2 becoming 8.
  // The frame count staying 3 shows the delta is applied onto the existing frames and not
  // appended.
  const EditResult result = AddDelta(doc.actor, doc.state, file.string(), 0);
  EXPECT_TRUE(result.Done);
  ASSERT_EQ(doc.actor.FrameCount(), 3);
  for (int k = 0; k < 3; ++k)
    for (size_t j = 0; j < doc.state.RestPose.size(); ++j) {
      const TAffineVector p = frames[k].Position[j], r = doc.state.RestPose[j].Position;
      const TAffineVector a = frames[k].Rotation[j], b = doc.state.RestPose[j].Rotation;
      EXPECT_TRUE(doc_test::Near(doc.actor.Skeleton.Frames[k].Position[j],
                                 {2 * p.X - r.X, 2 * p.Y - r.Y, 2 * p.Z - r.Z}));
      EXPECT_TRUE(doc_test::Near(doc.actor.Skeleton.Frames[k].Rotation[j],
                                 {2 * a.X - b.X, 2 * a.Y - b.Y, 2 * a.Z - b.Z}));
    }
}

TEST(AddDelta, OtherAnimationEntriesBeepAndLeaveTheDocumentAsItWas) {
  OpenDocument doc;
  // The added file leaves a second animation entry, which is what makes the delta refused here.
  doc.actor.AddFile((kFixtures / "add/fix/walk.smd").string());  // a preview still shown
  doc.actor.AnimationMode = aamLoop;
  const std::string before = doc.Text();
  const std::vector<std::string> names = doc.FrameNames();
  int asked = 0;
  AddAnimWindow window{[&](const std::string&) {
                         ++asked;
                         return false;
                       },
                       {}};
  const EditResult result = AddDelta(
      doc.actor, doc.state, (kFixtures / "delta_add/all_joints/delta.smd").string(), 0, window);
  // The refusal is a beep alone: no message, no question asked, and the two animations and all
  // frames stay as they were.
  EXPECT_TRUE(result.Beep);
  EXPECT_FALSE(result.Done);
  EXPECT_TRUE(result.Messages.empty());
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(doc.FrameNames(), names);
  EXPECT_EQ(doc.actor.Animations.Count(), 2);
  EXPECT_EQ(doc.Text(), before);
  EXPECT_EQ(doc.actor.AnimationMode, aamLoop);
}

TEST(AddDelta, AReaderFailureLeavesTheDocumentAsItWas) {
  const fs::path folder = FreshTempFolder("exchange-delta-broken");
  // The first broken file fails after two whole frames were read, so a partial read must be rolled
  // back.
  std::ofstream(folder / "broken.smd", std::ios::binary) << kBrokenFiles[0][0];
  OpenDocument doc;
  doc.actor.AnimationMode = aamPlayOnce;
  const std::string before = doc.Text();
  const fs::path working = fs::current_path();
  try {
    AddDelta(doc.actor, doc.state, (folder / "broken.smd").string(), 0);
    ADD_FAILURE() << "no failure";
  } catch (const EDocumentError& e) {
    EXPECT_STREQ(e.what(), kBrokenFiles[0][1]);
  }
  EXPECT_EQ(doc.Text(), before);
  EXPECT_EQ(doc.actor.Animations.Count(), 1);
  EXPECT_EQ(doc.actor.AnimationMode, aamPlayOnce);
  EXPECT_EQ(fs::current_path(), working);
}

// A file whose skeleton block is empty still gets an entry, clamped onto the document's last
// frame: every way of adding it must add nothing and say why, leaving that frame alone.
TEST(AddingAFileWithNoFrames, AddsNothingAndSaysSo) {
  const fs::path folder = FreshTempFolder("exchange-no-frames");
  const std::string empty = (folder / "empty.smd").string();
  std::ofstream(empty, std::ios::binary) << "version 1\nnodes\n  0 \"root\" -1\nend\nskeleton\nend\n";
  // Three ways of adding the empty file: add animation without and with the slide fix, and add
  // delta onto joint 0. Each must throw the same message.
  const std::function<void(OpenDocument&)> adds[] = {
      [&](OpenDocument& doc) { AddAnim(doc.actor, doc.state, empty, false, false, false); },
      [&](OpenDocument& doc) { AddAnim(doc.actor, doc.state, empty, false, true, false); },
      [&](OpenDocument& doc) { AddDelta(doc.actor, doc.state, empty, 0); },
  };
  for (const auto& add : adds) {
    OpenDocument doc;
    doc.actor.AnimationMode = aamLoop;
    const std::string before = doc.Text();
    try {
      add(doc);
      ADD_FAILURE() << "no failure";
    } catch (const EDocumentError& e) {
      EXPECT_EQ(std::string(e.what()), "The file \"" + empty + "\" holds no frames: nothing was added.");
    }
    // The document keeps its three frames and its animation ending at frame 2, so the entry made
    // for the empty file, clamped onto the last frame, leaves nothing behind.
    EXPECT_EQ(doc.actor.FrameCount(), 3);
    EXPECT_EQ(doc.actor.Animations.Count(), 1);
    EXPECT_EQ(doc.actor.Animations[0].EndFrame(), 2);
    EXPECT_EQ(doc.Text(), before);
    EXPECT_EQ(doc.actor.AnimationMode, aamLoop);
  }
}

// Sums and differences of huge coordinates saturate: nothing infinite reaches the document.
TEST(HugeValues, DeltasAndTheSlideFixStayFinite) {
  const float huge = 3.0e38f;
  {
    TGLActor actor;
    // The drift from -3e38 to 3e38 is 6e38, beyond the largest single, yet each fixed root must
    // stay finite and frame 0, the range's start, keeps its -3e38.
    BuildRootPath(actor, {{-huge, 0, 0}, {0, 0, 0}, {huge, 0, 0}});
    Range(actor, 0, 2).FixSlide();
    for (int k = 0; k < 3; ++k) {
      const TAffineVector p = actor.Skeleton.Frames[k].Position[0];
      EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z)) << k;
    }
    EXPECT_EQ(actor.Skeleton.Frames[0].Position[0].X, -huge);
  }
  // A delta of a huge pose from a huge rest pose of the other sign, added back twice.
  const fs::path folder = FreshTempFolder("exchange-huge-delta");
  // Two frames whose roots sit at -3e38 and 3e38: the delta between them overflows a single unless
  // it saturates.
  std::ofstream(folder / "model.smd", std::ios::binary)
      << "version 1\nnodes\n  0 \"root\" -1\nend\nskeleton\ntime 0\n0 -3e38 0 0 0 0 0\n"
         "time 1\n0 3e38 0 0 0 0 0\nend\ntriangles\nnull.bmp\n0 0 0 0 0 0 1 0 0\n"
         "0 1 0 0 0 0 1 0 0\n0 0 1 0 0 0 1 0 0\nend\n";
  TGLActor actor;
  actor.LoadFile((folder / "model.smd").string());
  EditSession state;
  SetUpOpenedState(actor, state);
  // Saving the delta and adding it back both work on sums and differences near the limit; both
  // files are then searched for written "inf" or "nan".
  SaveDelta(actor, state, (folder / "delta.smd").string());
  AddDelta(actor, state, (folder / "delta.smd").string(), 0);
  const std::string text = Slurp(folder / "delta.smd") + Slurp(folder / "model.smd");
  for (int k = 0; k < actor.FrameCount(); ++k)
    EXPECT_TRUE(std::isfinite(actor.Skeleton.Frames[k].Position[0].X)) << k;
  EXPECT_EQ(text.find("inf"), std::string::npos);
  EXPECT_EQ(text.find("nan"), std::string::npos);
}

TEST(SaveAnimation, AFailedWriteKeepsTheOldFile) {
  const fs::path folder = FreshTempFolder("exchange-save-fail");
  std::ofstream(folder / "old.xyz") << "old text";
  OpenDocument doc;
  EXPECT_THROW(SaveAnimation(doc.actor, (folder / "old.xyz").string(), false), EDocumentError);
  EXPECT_EQ(Slurp(folder / "old.xyz"), "old text");
  // The mesh count is checked so a failed save is seen to put back the mesh it set aside.
  EXPECT_EQ(doc.actor.MeshObjects.size(), 1u);  // set aside only while the text is built
}

}  // namespace

namespace {

// The unsaved-work question names the files the frames came from, not the file opened.
TEST(UnsavedAnimationText, NamesTheFilesOfTheFrames) {
  // The text lists the distinct file names in the order they first appear, each taken from before
  // " time". An empty frame name shows as "new frames", and past three names the rest are counted,
  // so five files show three and "and 2 more".
  const struct {
    std::vector<std::string> frameNames;
    std::string text;
  } cases[] = {
      {{"model.smd time 0", "model.smd time 1"}, "the animation (model.smd)"},
      {{"model.smd time 0", "walk.smd time 0", "walk.smd time 1", "model.smd time 2"},
       "the animation (model.smd, walk.smd)"},
      {{"a.smd time 0", "", "b.smd time 0"}, "the animation (a.smd, new frames, b.smd)"},
      {{"a.smd time 0", "b.smd time 0", "c.smd time 0", "d.smd time 0", "e.smd time 0"},
       "the animation (a.smd, b.smd, c.smd and 2 more)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TSkeletonFrameList frames;
    // Only the names are set; the frames carry no entries, so the text must come from the names
    // alone.
    for (const std::string& name : c.frameNames) frames.Add().Name = name;
    EXPECT_EQ(UnsavedAnimationText(frames), c.text);
  }
}

}  // namespace
