#include "sources/SequenceRuns.h"

#include <gtest/gtest.h>

#include "document/Skeleton.h"

namespace {

TSkeletonFrameList FramesNamed(const std::vector<std::string>& names) {
  TSkeletonFrameList frames;
  for (const std::string& name : names) frames.Add().Name = name;
  return frames;
}

QcSequence Sequence(const std::string& name, const std::string& path) {
  QcSequence sequence;
  sequence.Name = name;
  sequence.Paths = {path};
  sequence.Exists = {true};
  return sequence;
}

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
  EXPECT_TRUE(SequenceRuns(frames, {}).empty());
}

TEST(SequenceRuns, AFrameRangeNarrowsTheRun) {
  QcSequence part = Sequence("part", "part.smd");
  part.FirstFrame = 1;
  part.LastFrame = 9;  // beyond the file: clamped to its frames
  const TSkeletonFrameList frames =
      FramesNamed({"part.smd time 0", "part.smd time 1", "part.smd time 2", "part.smd time 3"});
  EXPECT_EQ(Plain(SequenceRuns(frames, {part})), (std::vector<Span>{{1, 3, 0}}));
}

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
  EXPECT_EQ(FrameFile("walk.smd time 12"), "walk.smd");
  EXPECT_EQ(FrameFile("my time file.smd time 3mid"), "my time file.smd");
  EXPECT_EQ(FrameFile("frame"), "");
  const std::vector<QcSequence> sequences = {Sequence("a", "x/A.SMD"), Sequence("b", "y/a.smd")};
  EXPECT_EQ(SequenceOfFile(sequences, "a.smd"), 0);
  EXPECT_EQ(SequenceOfFile(sequences, "/z/b.smd"), -1);
  const std::vector<SequenceRun> runs = {{2, 4, 0}, {6, 6, 1}};
  EXPECT_EQ(RunAt(runs, 5), nullptr);
  EXPECT_EQ(RunAt(runs, 6), &runs[1]);
  EXPECT_EQ(RunAt(runs, 2), &runs[0]);
}
