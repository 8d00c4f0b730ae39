#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "document/Skeleton.h"
#include "sources/SequenceList.h"
#include "sources/SequenceRuns.h"
#include "tests/sources/QcTestSupport.h"

namespace {

// Only Name is set on each frame, since that name is all the run code reads here.
TSkeletonFrameList FramesNamed(const std::vector<std::string>& names) {
  TSkeletonFrameList frames;
  for (const std::string& name : names) frames.Add().Name = name;
  return frames;
}

// A plain copy of a run's three fields, so whole vectors compare with the defaulted ==.
struct Span {
  int First, Last, Sequence;
  friend bool operator==(const Span&, const Span&) = default;
};

std::vector<Span> Plain(const std::vector<SequenceRun>& runs) {
  std::vector<Span> plain;
  for (const SequenceRun& run : runs) plain.push_back({run.First, run.Last, run.Sequence});
  return plain;
}

}  // namespace

TEST(SequenceRuns, FramesFollowTheirFileThroughInsertedFramesAndNewReads) {
  const std::vector<QcSequence> sequences = {Sequence("walk", "/m/anims/Walk.smd"),
                                             Sequence("run", "/m/anims/run.smd"),
                                             Sequence("walk2", "/m/other/walk.smd")};
  const TSkeletonFrameList frames = FramesNamed({
      "reference.smd time 0",                      // the model: no sequence
      "walk.smd time 0", "walk.smd time 1", "walk.smd time 7mid", "walk.smd time 2",
      "run.smd time 0", "run.smd time 1",
      "walk.smd time 0", "walk.smd time 1",        // walk added a second time
      "unnamed",
  });
  EXPECT_EQ(Plain(SequenceRuns(frames, sequences)),
            (std::vector<Span>{{1, 4, 0}, {5, 6, 1}, {7, 8, 0}}));
  // With no sequences, frames that name files still yield no runs.
  EXPECT_TRUE(SequenceRuns(frames, {}).empty());
}

// An add keeps only the frames a range plays, so the run is every frame read, whatever their times.
TEST(SequenceRuns, AFrameRangeRunsOverTheFramesKept) {
  QcSequence part = Sequence("part", "part.smd");
  part.FirstFrame = 1;
  part.LastFrame = 2;
  // Frames with times 1 and 2 sit at indices 1 and 2, so the run is {1, 2}; it is not shifted by
  // FirstFrame.
  const TSkeletonFrameList frames =
      FramesNamed({"reference.smd time 0", "part.smd time 1", "part.smd time 2"});
  EXPECT_EQ(Plain(SequenceRuns(frames, {part})), (std::vector<Span>{{1, 2, 0}}));
}

// With no sequences, every run has Sequence -1. A repeated "time 0" of b.smd splits 1..2 from
// 3..4, and a frame with no file ("x") is a run of its own.
TEST(SequenceRuns, FileRunAtFindsTheFramesOfOneRead) {
  const TSkeletonFrameList frames = FramesNamed(
      {"a.smd time 0", "b.smd time 0", "b.smd time 1", "b.smd time 0", "b.smd time 1", "x"});
  const struct {
    int frame;
    Span run;
  } cases[] = {{0, {0, 0, -1}}, {2, {1, 2, -1}}, {3, {3, 4, -1}}, {4, {3, 4, -1}}, {5, {5, 5, -1}}};
  for (const auto& c : cases) {
    const SequenceRun run = FileRunAt(frames, c.frame);
    EXPECT_EQ((Span{run.First, run.Last, run.Sequence}), c.run) << "frame " << c.frame;
  }
}

TEST(SequenceRuns, FilesAndRunsAreLookedUp) {
  // The split is at the last " time ", so a file name containing " time " survives; a name without
  // it gives "".
  EXPECT_EQ(FrameFile("walk.smd time 12"), "walk.smd");
  EXPECT_EQ(FrameFile("my time file.smd time 3mid"), "my time file.smd");
  EXPECT_EQ(FrameFile("frame"), "");
  const std::vector<QcSequence> sequences = {Sequence("a", "x/A.SMD"), Sequence("b", "y/a.smd")};
  EXPECT_EQ(SequenceOfFile(sequences, "a.smd"), 0);
  EXPECT_EQ(SequenceOfFile(sequences, "/z/b.smd"), -1);
  // Frame 5 lies in the gap between the two runs, so RunAt returns null. Otherwise it returns a
  // pointer into the vector it was given.
  const std::vector<SequenceRun> runs = {{2, 4, 0}, {6, 6, 1}};
  EXPECT_EQ(RunAt(runs, 5), nullptr);
  EXPECT_EQ(RunAt(runs, 6), &runs[1]);
  EXPECT_EQ(RunAt(runs, 2), &runs[0]);
}

// One reading of "frame A B" for every user (the check, the preview list, the frames an add keeps):
// a range is cut to the file, a range that holds no frame of it plays the whole file, and no range
// overflows.
TEST(SequenceRuns, EveryUserPlaysTheSameFramesOfAFrameRange) {
  const struct {
    std::optional<int> first, last;
    int count;
    int played, through;  // the frames played of the file
  } cases[] = {
      {std::nullopt, std::nullopt, 5, 0, 4},
      {1, 3, 5, 1, 3},
      {2, 99, 5, 2, 4},
      {3, 1, 5, 0, 4},
      {0, INT_MAX, 5, 0, 4},
      {INT_MIN, INT_MAX, 5, 0, 4},
      {INT_MAX, INT_MIN, 5, 0, 4},
      {INT_MAX, INT_MAX, 5, 0, 4},
      {INT_MIN, INT_MIN, 5, 0, 4},
      {-3, 2, 5, 0, 2},
      {-5, -1, 5, 0, 4},
      {5, 9, 5, 0, 4},
      {4, 4, 5, 4, 4},
      {0, 0, 1, 0, 0},
      {0, INT_MAX, INT_MAX, 0, INT_MAX - 1},
      {INT_MAX - 1, INT_MAX, INT_MAX, INT_MAX - 1, INT_MAX - 1},
  };
  // For 5 frames: {2, 99} is cut to 2..4, {-3, 2} to 0..2, and a reversed {3, 1} or an out-of-file
  // {5, 9} plays 0..4. The INT_MIN/INT_MAX cases check that no bound overflows while clamping.
  for (const auto& c : cases) {
    QcSequence sequence = Sequence("part", "part.smd");
    sequence.FirstFrame = c.first;
    sequence.LastFrame = c.last;
    // The label shows "-" for a missing bound, so a failure names its case.
    const std::string name = "frame " + (c.first ? std::to_string(*c.first) : "-") + " " +
                             (c.last ? std::to_string(*c.last) : "-") + " of " +
                             std::to_string(c.count);
    EXPECT_EQ(PlayedRange(sequence, c.count), std::make_pair(c.played, c.through)) << name;
  }
  // A file with no frames gives (0, -1), where through lies before played.
  EXPECT_EQ(PlayedRange(Sequence("empty", "empty.smd"), 0), std::make_pair(0, -1));
}
