// The compiler's rules on a sequence's frames: speed, the loop's last frame, motion extraction.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "document/Actor.h"
#include "sources/CompilerRules.h"
#include "tests/document/FloatCompare.h"
#include "tests/document/SmdTestSupport.h"

namespace {

using doc_test::Near;

// Single-precision pi, used to write the angles of the Euler table below in radians.
constexpr float kPi = 3.14159265f;

// Builds a script sequence with only name, speed, loop flag and motion flags set; std::nullopt
// stands for a sequence that gives no speed.
QcSequence Sequence(const std::string& name, std::optional<double> fps, bool loop,
                    std::vector<std::string> motion) {
  QcSequence sequence;
  sequence.Name = name;
  sequence.Fps = fps;
  sequence.Loop = loop;
  sequence.Motion = std::move(motion);
  return sequence;
}

// Sets the sequence's own rotate, which ExtractedAxes adds to its quarter turn.
QcSequence Rotated(QcSequence sequence, double degrees) {
  sequence.Rotate = degrees;
  return sequence;
}

TEST(CompilerRules, SequenceOptionsAsTheCompilerTakesThem) {
  // MotionAxes reads {X, Y, Z, Turn}; Turn starts at 90, a missing fps compiles as 30, and only
  // LX, LY and LZ in any letter case pick axes, so "lx" and "Lz" extract X and Z while "X" and
  // "XR" pick none; in the last case rotate -90 added to 90 gives Turn 0.
  const struct {
    QcSequence sequence;
    MotionAxes axes;
    double fps;
    std::string status;
  } cases[] = {
      {Sequence("idle", std::nullopt, false, {}), {false, false, false, 90}, 30, "idle  30 fps"},
      {Sequence("walk", 24, true, {"LX"}), {true, false, false, 90}, 24,
       "walk  24 fps  loop  LX"},
      {Sequence("run", 12.5, false, {"X", "LY", "LZ"}),
       {false, true, true, 90},
       12.5,
       "run  12.5 fps  X  LY  LZ"},
      // Flags other than LX, LY and LZ move nothing out of the animation.
      {Sequence("turn", 30, true, {"XR", "Y"}), {false, false, false, 90}, 30,
       "turn  30 fps  loop  XR  Y"},
      {Sequence("lower", 30, false, {"lx", "Lz"}),
       {true, false, true, 90},
       30,
       "lower  30 fps  lx  Lz"},
      // "rotate" turns the animation further.
      {Rotated(Sequence("back", 30, false, {"LX"}), -90), {true, false, false, 0}, 30,
       "back  30 fps  LX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sequence.Name);
    EXPECT_EQ(ExtractedAxes(c.sequence), c.axes);
    const CompiledSequence compiled = CompiledOf(c.sequence);
    EXPECT_EQ(compiled.Name, c.sequence.Name);
    EXPECT_EQ(compiled.Fps, c.fps);
    EXPECT_EQ(compiled.Loop, c.sequence.Loop);
    EXPECT_EQ(compiled.Extract, c.axes);
    // The status line joins name, speed, "loop" and the motion flags as written, two spaces apart;
    // 12.5 keeps its decimal while 24 and 30 print whole.
    EXPECT_EQ(SequenceStatusText(c.sequence), c.status);
  }
}

TEST(CompilerRules, AScriptRotateTurnsTheSequencesAfterItUnlessTheyTurnThemselves) {
  // The script-wide $rotate -90 turns only sequences after it: "before" stays at 90 and "after"
  // gets 90 - 90 = 0, while "own" gets 135, which is 90 + 45, so a sequence's own rotate takes the
  // place of the script's instead of adding to it.
  const QcProject project = ParseQcText(
      "$sequence before before LX\n$rotate -90\n$sequence after after LX\n"
      "$sequence own own LX rotate 45\n",
      "/nowhere/model.qc");
  ASSERT_EQ(project.Sequences.size(), 3u);
  EXPECT_EQ(ExtractedAxes(project.Sequences[0]).Turn, 90);
  EXPECT_EQ(ExtractedAxes(project.Sequences[1]).Turn, 0);
  EXPECT_EQ(ExtractedAxes(project.Sequences[2]).Turn, 135);
  ASSERT_EQ(project.Unknown.size(), 1u);  // and kept as written, as before
  EXPECT_EQ(project.Unknown[0].Name, "$rotate");
}

// Two roots (not the first id), each with a child.
const char* const kTwoRoots =
    "version 1\nnodes\n1 \"pelvis\" -1\n0 \"child\" 1\n2 \"prop\" -1\n3 \"handle\" 2\nend\n"
    "skeleton\n"
    "time 0\n0 0 0 1 0 0 0\n1 0 0 0 0 0 0\n2 5 5 5 0 0 0\n3 0 0 0 0 0 0\n"
    "time 1\n0 0 0 1 0 0 0\n1 1 2 3 0 0 0.5\n2 5 5 5 0 0 0\n3 0 0 0 0 0 0\n"
    "time 2\n0 0 0 1 0 0 0\n1 2 4 6 0 0 1\n2 5 5 5 0 0 0\n3 0 0 0 0 0 0\n"
    "time 3\n0 0 0 1 0 0 0\n1 3 6 9 0 0 1.5\n2 5 5 5 0 0 0\n3 0 0 0 0 0 0\n"
    "time 4\n0 0 0 1 0 0 0.2\n1 4 8 12 0 0 2\n2 5 5 5 0 0 0\n3 0 0 0 0 0 0\n"
    "end\n";

// Each test reads kTwoRoots as walk.smd into a fresh actor holding one skeleton mesh object; node
// ids 1 and 2 have no parent, the pelvis (entry 1) moves by (1, 2, 3) and turns 0.5 radians about
// Z each frame, and the prop (entry 2) stays at (5, 5, 5).
class CompilerRulesOnFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    actor.MeshObjects.push_back(std::make_unique<TSkeletonMeshObject>());
    ASSERT_EQ(ReadSmd(actor, kTwoRoots, "walk.smd"), "");
  }
  const TSkeletonFrameList& Frames() const { return actor.Skeleton.Frames; }
  TGLActor actor;
};

TEST_F(CompilerRulesOnFrames, RootsAreTheJointsWithoutParentInNodeOrder) {
  // Node order lists id 0 first but it has a parent, so the roots come out as 1 then 2; a skeleton
  // with no joints has none.
  EXPECT_EQ(RootEntries(actor.Skeleton), (std::vector<int>{1, 2}));
  EXPECT_EQ(RootEntries(TSkeleton()), std::vector<int>{});
}

TEST_F(CompilerRulesOnFrames, LinearMotionIsTheFirstRootsMovementOnTheFlaggedAxes) {
  const std::vector<int> roots = RootEntries(actor.Skeleton);
  // Frames 0 to 4 move the pelvis from (0, 0, 0) to (4, 8, 12) and only flagged axes keep their
  // share; with no turn given the file's axes are used as they are.
  EXPECT_TRUE(Near(LinearMotion(Frames()[0], Frames()[4], roots, {true, false, false}), {4, 0, 0}));
  EXPECT_TRUE(Near(LinearMotion(Frames()[0], Frames()[4], roots, {true, true, true}), {4, 8, 12}));
  // Frames 1 to 3 take the pelvis from (1, 2, 3) to (3, 6, 9), of which only Y's 4 is flagged.
  EXPECT_TRUE(Near(LinearMotion(Frames()[1], Frames()[3], roots, {false, true, false}), {0, 4, 0}));
  EXPECT_TRUE(Near(LinearMotion(Frames()[0], Frames()[4], {}, {true, true, true}), {0, 0, 0}));
  // The second root stands still: measured on it, nothing moves.
  EXPECT_TRUE(Near(LinearMotion(Frames()[0], Frames()[4], {2, 1}, {true, true, true}), {}));
}

TEST_F(CompilerRulesOnFrames, TheCompilersQuarterTurnDecidesWhichFileAxisIsWhich) {
  // The root moves (4, 8, 12) in the file: turned a quarter about Z that is (-8, 4, 12).
  const std::vector<int> roots = RootEntries(actor.Skeleton);
  // With Turn 90 a file vector (x, y, z) reads as (-y, x, z) in the compiled axes, so the compiled
  // X is minus the file's Y.
  const MotionAxes lx{true, false, false, 90};
  EXPECT_TRUE(Near(LinearMotion(Frames()[0], Frames()[4], roots, lx), {-8, 0, 0}));
  EXPECT_TRUE(Near(LinearMotion(Frames()[0], Frames()[4], roots, {false, true, false, 90}),
                   {0, 4, 0}));
  // At 45 degrees the compiled X is x cos 45 - y sin 45, that is (4 - 8) * 0.7071.
  EXPECT_TRUE(Near(LinearMotion(Frames()[0], Frames()[4], roots, {true, false, false, 45}),
                   {4 * 0.70710678f - 8 * 0.70710678f, 0, 0}));

  // Extracting the compiled X takes the file's Y movement out and keeps its X.
  TSkeletonFrame pose = Frames()[4];
  const CompiledSequence walk{"walk", 30, true, lx};
  ShowAsCompiled(pose, 4, Frames(), 0, 4, walk, roots);
  EXPECT_TRUE(Near(pose.Position[1], {0, 0, 0}));  // a loop: its end is its start
  // Frame 2 is halfway through 0..4, so half the compiled motion of -8 comes off: the pelvis's
  // file (2, 4, 6) reads (-4, 2, 6) compiled, becomes (0, 2, 6), and back in the file is (2, 0,
  // 6).
  pose = Frames()[2];
  ShowAsCompiled(pose, 2, Frames(), 0, 4, walk, roots);
  EXPECT_TRUE(Near(pose.Position[1], {2, 0, 6}));

  TSkeletonFrame last = Frames()[4];
  // The last frame takes frame 0's file X and Z, both 0, and keeps its own file Y of 8.
  MatchLoopEnd(last, Frames()[0], lx);
  EXPECT_TRUE(Near(last.Position[1], {0, 8, 0}));  // the file's Y is the compiled X: kept
  // The compared axes are the file's X and Z, differing by 4 and 12, so the gap is 12, on the
  // pelvis.
  const LoopGap gap = MeasureLoopGap(Frames()[0], Frames()[4], lx);
  EXPECT_NEAR(gap.Position, 12, 1e-5);  // Z; the file's X (4) is the compiled Y, less
  EXPECT_EQ(gap.PositionJoint, 1);
}

TEST_F(CompilerRulesOnFrames, LoopEndTakesTheFirstFramesRotationsAndUnextractedPositions) {
  // Rotations of all four entries come from frame 0; X is extracted, so it stays frame 4's.
  TSkeletonFrame last = Frames()[4];
  MatchLoopEnd(last, Frames()[0], {true, false, false});
  for (int entry = 0; entry < 4; ++entry) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(last.Rotation[entry], Frames()[0].Rotation[entry]);
    EXPECT_EQ(last.Position[entry].Y, Frames()[0].Position[entry].Y);
    EXPECT_EQ(last.Position[entry].Z, Frames()[0].Position[entry].Z);
    EXPECT_EQ(last.Position[entry].X, Frames()[4].Position[entry].X);  // extracted: kept
  }
  // A longer frame keeps the entries the first lacks.
  TSkeletonFrame shorter;
  shorter.AddEntry({9, 9, 9}, {1, 1, 1});
  TSkeletonFrame longer = Frames()[4];
  // With no axes extracted, every coordinate of the shorter frame's one entry is copied, and
  // entries 1 to 3, which it lacks, keep frame 4's values.
  MatchLoopEnd(longer, shorter, {});
  EXPECT_EQ(longer.Position[0], (TAffineVector{9, 9, 9}));
  EXPECT_EQ(longer.Position[1], Frames()[4].Position[1]);
}

TEST_F(CompilerRulesOnFrames, ShowAsCompiledMovesEveryRootBackAlongTheLine) {
  const std::vector<int> roots = RootEntries(actor.Skeleton);
  CompiledSequence walk;
  // X and Z are extracted with no loop; the motion from frame 0 to 4 is (4, 0, 12).
  walk.Extract = {true, false, true};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    TSkeletonFrame pose = Frames()[k];
    ShowAsCompiled(pose, k, Frames(), 0, 4, walk, roots);
    // motion (4, 0, 12) * k / 4 off every root, children untouched.
    EXPECT_TRUE(Near(pose.Position[1], {0, 2.0f * k, 0}));
    // The prop, though it stands still, loses the same share: at k = 4 it reads (1, 5, -7).
    EXPECT_TRUE(Near(pose.Position[2], {5 - 1.0f * k, 5, 5 - 3.0f * k}));
    EXPECT_EQ(pose.Position[0], Frames()[k].Position[0]);
    EXPECT_EQ(pose.Rotation, Frames()[k].Rotation);
  }
  // Within "frame 1 3": the movement is measured and spread over the range alone.
  TSkeletonFrame pose = Frames()[2];
  // Frames 1 to 3 move the pelvis by (2, 4, 6), (2, 0, 6) once extracted; frame 2 is one of two
  // steps in, so half comes off: (2, 4, 6) - (1, 0, 3) = (1, 4, 3).
  ShowAsCompiled(pose, 2, Frames(), 1, 3, walk, roots);
  EXPECT_TRUE(Near(pose.Position[1], {1, 4, 3}));
}

TEST_F(CompilerRulesOnFrames, ShowAsCompiledClosesALoop) {
  const std::vector<int> roots = RootEntries(actor.Skeleton);
  CompiledSequence loopWalk;
  loopWalk.Loop = true;
  loopWalk.Extract = {true, false, false};
  TSkeletonFrame last = Frames()[4];
  // For the loop's last frame the pelvis takes Y and Z from frame 0 and its X of 4 loses the whole
  // X motion of 4, giving 0; the prop's X of 5 loses the same 4.
  ShowAsCompiled(last, 4, Frames(), 0, 4, loopWalk, roots);
  // Rotations are the first frame's, the root's Y and Z too; X is its own less the motion.
  EXPECT_EQ(last.Rotation, Frames()[0].Rotation);
  EXPECT_TRUE(Near(last.Position[1], {0, 0, 0}));
  EXPECT_TRUE(Near(last.Position[2], {1, 5, 5}));
  // Only the last frame is matched.
  TSkeletonFrame middle = Frames()[3];
  // Frame 3 has three quarters of the motion, (3, 0, 0), taken off its (3, 6, 9) and is not
  // matched to frame 0.
  ShowAsCompiled(middle, 3, Frames(), 0, 4, loopWalk, roots);
  EXPECT_EQ(middle.Rotation, Frames()[3].Rotation);
  EXPECT_TRUE(Near(middle.Position[1], {0, 6, 9}));
}

TEST_F(CompilerRulesOnFrames, ShowAsCompiledLeavesFramesOutsideItsRangeAlone) {
  const std::vector<int> roots = RootEntries(actor.Skeleton);
  CompiledSequence everything;
  everything.Loop = true;
  everything.Extract = {true, true, true};
  // The cases put k outside its range (0 and 4 against 1..3), in a one-frame range, in a reversed
  // range, and in ranges starting before frame 0 or ending after frame 4 of this five-frame file.
  const struct {
    int k, first, last;
  } cases[] = {{0, 1, 3}, {4, 1, 3}, {2, 2, 2}, {2, 3, 1}, {2, -1, 4}, {2, 0, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.k) + " in " + std::to_string(c.first) + ".." +
                 std::to_string(c.last));
    TSkeletonFrame pose = Frames()[c.k];
    ShowAsCompiled(pose, c.k, Frames(), c.first, c.last, everything, roots);
    EXPECT_EQ(pose.Position, Frames()[c.k].Position);
    EXPECT_EQ(pose.Rotation, Frames()[c.k].Rotation);
  }
}

TEST_F(CompilerRulesOnFrames, LoopGapIsTheLargestDifferenceAndWhereItIs) {
  // Frame 4 against 0: the pelvis turned 2 radians about Z, the child 0.2; the pelvis moved
  // (4, 8, 12).
  const LoopGap all = MeasureLoopGap(Frames()[0], Frames()[4], {});
  EXPECT_NEAR(all.Position, 12, 1e-6);
  EXPECT_EQ(all.PositionJoint, 1);
  EXPECT_NEAR(all.Degrees, 2 * 180 / M_PI, 1e-3);
  EXPECT_EQ(all.RotationJoint, 1);
  EXPECT_TRUE(all.Jumps());
  // Extracted axes are not compared.
  const LoopGap onlyY = MeasureLoopGap(Frames()[0], Frames()[4], {true, false, true});
  EXPECT_NEAR(onlyY.Position, 8, 1e-6);
  // Identical frames give zero gaps and -1 for each joint, there being no largest difference to
  // point to.
  const LoopGap none = MeasureLoopGap(Frames()[0], Frames()[0], {});
  EXPECT_EQ(none.Position, 0);
  EXPECT_EQ(none.PositionJoint, -1);
  EXPECT_EQ(none.Degrees, 0);
  EXPECT_EQ(none.RotationJoint, -1);
  EXPECT_FALSE(none.Jumps());
}

TEST(CompilerRules, LoopGapComparesRotationsNotEulerTriples) {
  // Adding a full turn, or writing (x + pi, pi - y, z + pi), describes the same rotation, so such
  // pairs must measure a gap of 0.
  const struct {
    TAffineVector first, last;
    double degrees;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 12.3f * kPi / 180}, 12.3},
      {{0.3f, -0.2f, 1}, {0.3f, -0.2f, 1}, 0},
      // The same rotation written twice.
      {{0.1f, 0, 0}, {0.1f + 2 * kPi, 0, 0}, 0},
      {{0, 0, 0}, {kPi, kPi, kPi}, 0},
      {{0.5f, 0.2f, 0}, {0.5f + kPi, kPi - 0.2f, kPi}, 0},
      // Small turns are measured exactly: on either side of the tolerance.
      {{0.4f, 0.1f, 0.2f}, {0.4f, 0.1f, 0.2f + 0.05f * kPi / 180}, 0.05},
      {{0.4f, 0.1f, 0.2f}, {0.4f + 0.15f * kPi / 180, 0.1f, 0.2f}, 0.15},
  };
  for (const auto& c : cases) {
    TSkeletonFrame first, last;
    first.AddEntry({}, c.first);
    last.AddEntry({}, c.last);
    const LoopGap gap = MeasureLoopGap(first, last, {});
    EXPECT_NEAR(gap.Degrees, c.degrees, 2e-3) << testing::PrintToString(c.last);
    EXPECT_EQ(gap.Jumps(), c.degrees > kLoopRotationToleranceDegrees)
        << testing::PrintToString(c.last);
  }
}

TEST(CompilerRules, LoopGapToleranceOnPositions) {
  // A Y change of 0.005 passes and 0.02 jumps in either direction, so the position tolerance lies
  // between them and the sign does not count.
  const struct {
    float dy;
    bool jumps;
  } cases[] = {{0.005f, false}, {0.02f, true}, {-0.02f, true}};
  for (const auto& c : cases) {
    TSkeletonFrame first, last;
    first.AddEntry({0, 1, 0}, {});
    last.AddEntry({0, 1 + c.dy, 0}, {});
    EXPECT_EQ(MeasureLoopGap(first, last, {}).Jumps(), c.jumps) << c.dy;
  }
}

TEST(CompilerRules, MotionTextNamesTheExtractedAxes) {
  // Only extracted axes are listed, each to two places; the first carries "units in", later ones
  // follow a comma, -0.001 prints as 0.00 without a sign, and no extracted axes give empty text.
  const struct {
    TAffineVector motion;
    MotionAxes axes;
    std::string text;
  } cases[] = {
      {{47.987f, 3, 0}, {true, false, false}, "moves 47.99 units in X"},
      {{47.987f, 2.5f, 1}, {true, true, false}, "moves 47.99 units in X, 2.50 in Y"},
      {{0, -12, 0.001f}, {false, true, true}, "moves -12.00 units in Y, 0.00 in Z"},
      {{-0.001f, 0, 0}, {true, false, false}, "moves 0.00 units in X"},
      {{5, 5, 5}, {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MotionText(c.motion, c.axes), c.text);
}

}  // namespace

namespace {

// True when no component is NaN or infinite.
bool Finite(const TAffineVector& v) {
  return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

}  // namespace

// A root that crosses the whole float range: every rule's arithmetic stays finite, and what is
// told of it holds no "nan" or "inf".
TEST(CompilerRules, PositionsAtTheEndsOfTheFloatRangeGiveFiniteResults) {
  // Each coordinate sits near the float limit, so differences such as 3e38 - (-3e38) = 6e38 lie
  // past it.
  const char* const smd =
      "version 1\nnodes\n0 \"root\" -1\n1 \"child\" 0\nend\nskeleton\n"
      "time 0\n0 -3e38 -3e38 0 0 0 0\n1 3e38 -3e38 1 0 0 0\n"
      "time 1\n0 3e38 3e38 0 0 0 0\n1 -3e38 3e38 1 0 0 0\n"
      "end\n";
  TGLActor actor;
  actor.MeshObjects.push_back(std::make_unique<TSkeletonMeshObject>());
  ASSERT_EQ(ReadSmd(actor, smd, "far.smd"), "");
  const TSkeletonFrameList& frames = actor.Skeleton.Frames;
  const std::vector<int> roots = RootEntries(actor.Skeleton);
  for (const double rotate : {0.0, 45.0, 30.0}) {
    SCOPED_TRACE(rotate);
    // With rotate 0, 45 and 30 the compiled turn is 90, 135 and 120.
    const CompiledSequence compiled =
        CompiledOf(Rotated(Sequence("far", 30, true, {"LX", "LY"}), rotate));
    const TAffineVector motion = LinearMotion(frames[0], frames[1], roots, compiled.Extract);
    EXPECT_TRUE(Finite(motion));
    // Beyond the float range the movement is the largest float of its sign.
    if (rotate == 0) {
      // Turn 90 makes the compiled X minus the file's Y change of 6e38, which is held at -FLT_MAX.
      EXPECT_EQ(motion.X, -FLT_MAX);
    }
    const std::string text = MotionText(motion, compiled.Extract);
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    // The gap and loop-end checks run with the compiled axes and again with no axes extracted.
    for (const MotionAxes extract : {compiled.Extract, MotionAxes{false, false, false, rotate}}) {
      const LoopGap gap = MeasureLoopGap(frames[0], frames[1], extract);
      EXPECT_TRUE(std::isfinite(gap.Position));
      EXPECT_TRUE(std::isfinite(gap.Degrees));
      TSkeletonFrame end = frames[1];
      MatchLoopEnd(end, frames[0], extract);
      for (const TAffineVector& position : end.Position) EXPECT_TRUE(Finite(position));
    }
    // Both frames of the 0..1 range are shown compiled, the second as the loop's end.
    for (int k = 0; k < 2; ++k) {
      TSkeletonFrame pose = frames[k];
      ShowAsCompiled(pose, k, frames, 0, 1, compiled, roots);
      for (const TAffineVector& position : pose.Position) EXPECT_TRUE(Finite(position));
    }
  }
}
