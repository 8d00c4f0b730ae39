/*
 * Checks the commands that edit an actor's frame list: naming generated frames, duplicating,
 * inserting the rest pose, deleting, moving frames by drag and drop, and which frame menu items
 * are offered. Each case builds a fresh TGLActor with the timeline test helpers and calls
 * SetUpOpenedState before running the command. It then checks the EditResult, the frame names, the
 * animation ranges and the current frame held by both the actor and the EditSession. Ranges are
 * inclusive first and last frames, one pair per animation in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "exchange/OpenedState.h"
#include "tests/document/FloatCompare.h"
#include "tests/timeline/TimelineTestSupport.h"
#include "timeline/FrameCommands.h"

namespace {

using doc_test::Near;
using timeline_test::AddRange;
using timeline_test::BuildActor;
using timeline_test::FrameNames;
using timeline_test::NamesOf;
using timeline_test::RangesOf;
using Ranges = std::vector<std::pair<int, int>>;
using Names = std::vector<std::string>;

// The expected names follow one rule: the text before the last space, then a space, the counter
// and the suffix, so "walk.smd time 3" with 1000 and d gives "walk.smd time 1000d". A source
// without a space keeps its whole text and gets no suffix, so "pose" gives "pose 1002". A trailing
// space keeps "pose", and a leading space leaves nothing before it.
TEST(FrameNaming, KeepsTheTextBeforeTheLastSpaceAndCountsOn) {
  struct Case {
    const char* source;
    const char* suffix;
    int counter;
    const char* expected;
  };
  const Case cases[] = {
      {"walk.smd time 3", "d", 1000, "walk.smd time 1000d"},
      {"walk.smd time 1000d", "d", 1001, "walk.smd time 1001d"},
      {"walk.smd time 3", "k", 1001, "walk.smd time 1001k"},
      {"walk.smd time 3", "mid", 1234, "walk.smd time 1234mid"},
      {"pose", "k", 1002, "pose 1002"},
      {"", "d", 1000, " 1000"},
      {"pose ", "d", 1000, "pose 1000d"},
      {" lead", "mid", 1000, " 1000mid"},
  };
  for (const Case& k : cases) {
    EditSession state;
    state.FrameNameCounter = k.counter;
    EXPECT_EQ(NextFrameName(state, k.source, k.suffix), k.expected) << k.source;
    // The counter advances by one for every name, with or without a suffix.
    EXPECT_EQ(state.FrameNameCounter, k.counter + 1) << k.source;
  }
}

TEST(FrameCommands, GeneratedNamesShareOneCounter) {
  TGLActor actor;
  EditSession state;
  BuildActor(actor, {-1, 0}, {"walk.smd time 0", "walk.smd time 3", "pose"});
  SetUpOpenedState(actor, state);
  DuplicateFrame(actor, state, 1);  // "walk.smd time 1000d" at 2
  AddMainFrame(actor, state, 2);    // "walk.smd time 1001k" at 3
  DuplicateFrame(actor, state, 4);  // "pose 1002" at 5
  EXPECT_EQ(NamesOf(actor), (Names{"walk.smd time 0", "walk.smd time 3", "walk.smd time 1000d",
                                   "walk.smd time 1001k", "pose", "pose 1002"}));
  EXPECT_EQ(state.FrameNameCounter, 1003);
}

// A frame added inside the first animation, or just after its last frame, widens that animation
// and shifts the preview one frame later. A frame added inside the preview widens only the
// preview. Duplicating 9 puts the copy at 10, and 10 joins the first range.
TEST(FrameCommands, InsertionsKeepTheRanges) {
  struct Case {
    const char* what;
    void (*run)(TGLActor&, EditSession&);
    Ranges expected;
  };
  // Fifteen frames: the document's [0..9] and a preview's [10..14].
  const Case cases[] = {
      {"duplicate 9",
       [](TGLActor& a, EditSession& s) { DuplicateFrame(a, s, 9); },
       {{0, 10}, {11, 15}}},
      {"duplicate 4",
       [](TGLActor& a, EditSession& s) { DuplicateFrame(a, s, 4); },
       {{0, 10}, {11, 15}}},
      {"duplicate 10",
       [](TGLActor& a, EditSession& s) { DuplicateFrame(a, s, 10); },
       {{0, 9}, {10, 15}}},
      {"duplicate 14",
       [](TGLActor& a, EditSession& s) { DuplicateFrame(a, s, 14); },
       {{0, 9}, {10, 15}}},
      {"main frame before 0",
       [](TGLActor& a, EditSession& s) { AddMainFrame2(a, s, 0, true, true); },
       {{0, 10}, {11, 15}}},
      {"main frame after 9",
       [](TGLActor& a, EditSession& s) { AddMainFrame(a, s, 9); },
       {{0, 10}, {11, 15}}},
  };
  for (const Case& k : cases) {
    TGLActor actor;
    EditSession state;
    BuildActor(actor, {-1}, FrameNames(15));
    actor.Animations[0].SetEndFrame(9);
    AddRange(actor, 10, 14);
    SetUpOpenedState(actor, state);
    k.run(actor, state);
    EXPECT_EQ(actor.Skeleton.Frames.Count(), 16) << k.what;
    EXPECT_EQ(RangesOf(actor), k.expected) << k.what;
  }
}

// The copy lands right after its source and takes the source's values and a name with the counter.
// The result selects the source line, the session's current frame stays at 1, and no new current
// frame is reported.
TEST(FrameCommands, DuplicateCopiesTheSelectedFrameAfterIt) {
  struct Case {
    int selectedLine;
    int source;
  };
  // No selection copies frame 0; a line past the end is the last frame, whose copy is appended.
  const Case cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {7, 2}};
  for (const Case& k : cases) {
    TGLActor actor;
    EditSession state;
    BuildActor(actor, {-1, 0}, FrameNames(3));
    SetUpOpenedState(actor, state);
    state.CurrentFrame = 1;
    // Drawing is prepared before the command, so the Changed check afterwards reflects only the
    // duplicate.
    actor.PrepareForDrawing();
    const EditResult result = DuplicateFrame(actor, state, k.selectedLine);
    ASSERT_TRUE(result.Done) << k.selectedLine;
    EXPECT_EQ(result.SelectLine, k.source) << k.selectedLine;
    EXPECT_TRUE(result.Messages.empty());
    EXPECT_FALSE(result.CurrentFrame);
    EXPECT_EQ(state.CurrentFrame, 1);
    EXPECT_TRUE(actor.Changed());
    ASSERT_EQ(actor.Skeleton.Frames.Count(), 4);
    const TSkeletonFrame& copy = actor.Skeleton.Frames[k.source + 1];
    EXPECT_EQ(copy.Name, "f" + std::to_string(k.source) + " 1000");
    ASSERT_EQ(copy.Position.size(), 3u);  // two bones and the pad entry
    // The expected values depend on the source index, which shows that the copy carries its own
    // source's pose.
    EXPECT_TRUE(Near(copy.Position[1], {float(k.source), 1, 0}));
    EXPECT_TRUE(Near(copy.Rotation[0], {0.1f * k.source, 0, 0}));
    EXPECT_EQ(RangesOf(actor), (Ranges{{0, 3}}));
  }
}

// An index past the end is taken as the last frame, so 9 among three frames inserts at 3. With no
// selection the frame goes after frame 0, and with before set and index 0 it goes at 0. All three
// frames share "a.smd time", so every case expects the same name.
TEST(FrameCommands, MainFrameIsTheRestPoseNextToTheSelectedFrame) {
  struct Case {
    const char* what;
    int index;
    bool before;
    int expectedIndex;
    int newFrameAt;
  };
  const Case cases[] = {
      {"after the selected frame", 1, false, 1, 2},
      {"no selection: after frame 0", -1, false, 0, 1},
      {"after the last frame", 9, false, 2, 3},
      {"before frame 0", 0, true, 0, 0},
  };
  for (const Case& k : cases) {
    TGLActor actor;
    EditSession state;
    BuildActor(actor, {-1, 0}, {"a.smd time 0", "a.smd time 1", "a.smd time 2"});
    SetUpOpenedState(actor, state);
    // The rest pose is what the model was opened with, not frame 0 as it is now.
    actor.Skeleton.Frames[0].Rotation[1] = {5, 5, 5};
    actor.PrepareForDrawing();
    // The fourth argument false asks for no notification; the last one picks the side of the
    // selected frame.
    const EditResult result = AddMainFrame2(actor, state, k.index, false, k.before);
    ASSERT_TRUE(result.Done) << k.what;
    EXPECT_EQ(result.Index, k.expectedIndex) << k.what;
    // Not asked to notify: only a new frame taking the shown frame's place shows at once.
    EXPECT_EQ(actor.Changed(), k.newFrameAt == actor.CurrentFrame()) << k.what;
    const TSkeletonFrame& frame = actor.Skeleton.Frames[k.newFrameAt];
    EXPECT_EQ(frame.Name, "a.smd time 1000k") << k.what;
    ASSERT_EQ(frame.Rotation.size(), 3u);
    EXPECT_TRUE(Near(frame.Rotation[1], {0, 0.01f, 0})) << k.what;
    EXPECT_TRUE(Near(frame.Position[1], {0, 1, 0})) << k.what;
  }
  TGLActor actor;
  EditSession state;
  BuildActor(actor, {-1}, FrameNames(2));
  SetUpOpenedState(actor, state);
  actor.PrepareForDrawing();
  const EditResult result = AddMainFrame(actor, state, 0);
  EXPECT_EQ(result.SelectLine, 0);
  EXPECT_EQ(state.CurrentFrame, 0);
  EXPECT_TRUE(actor.Changed());
}

// The actor has one animation and no frames. Every command declines, DeleteFrame2 returns -1, no
// frame is created, and the name counter stays at 1000, so no name was used up.
TEST(FrameCommands, NothingHappensWithoutFrames) {
  TGLActor actor;
  EditSession state;
  actor.Animations.Add();
  EXPECT_FALSE(DuplicateFrame(actor, state, 0).Done);
  EXPECT_FALSE(AddMainFrame(actor, state, 0).Done);
  EXPECT_FALSE(AddMainFrame2(actor, state, 0, true, true).Done);
  EXPECT_EQ(DeleteFrame2(actor, 0), -1);
  EXPECT_FALSE(DeleteFrame(actor, state, 0).Done);
  EXPECT_FALSE(MoveFrame(actor, state, 0, 0).Done);
  EXPECT_EQ(actor.Skeleton.Frames.Count(), 0);
  EXPECT_EQ(state.FrameNameCounter, 1000);
}

// Deleting moves the selection to the frame that took the deleted frame's place, or to the new
// last frame when the last one was deleted. No selection deletes frame 0, and a line past the end
// deletes the last frame. Deleting the only frame is refused. The first range shrinks by one and
// later ranges move one earlier, as [10..14] becoming [9..13] shows.
TEST(FrameCommands, DeleteSelectsTheFollowingFrameAndShrinksTheRanges) {
  struct Case {
    const char* what;
    int frames;
    int selectedLine;
    bool preview;  // a preview animation [10..14] follows [0..9]
    bool done;
    int expectedLine;
    const char* nowAtLine;
    Ranges expectedRanges;
  };
  const Case cases[] = {
      {"frame 3 of ten", 10, 3, false, true, 3, "f4", {{0, 8}}},
      {"the last frame", 10, 9, false, true, 8, "f8", {{0, 8}}},
      {"no selection deletes frame 0", 10, -1, false, true, 0, "f1", {{0, 8}}},
      {"a line past the end is the last", 10, 12, false, true, 8, "f8", {{0, 8}}},
      {"the only frame is kept", 1, 0, false, false, -1, "f0", {{0, 0}}},
      {"later animations move earlier", 15, 3, true, true, 3, "f4", {{0, 8}, {9, 13}}},
  };
  for (const Case& k : cases) {
    TGLActor actor;
    EditSession state;
    BuildActor(actor, {-1}, FrameNames(k.frames));
    if (k.preview) {
      actor.Animations[0].SetEndFrame(9);
      AddRange(actor, 10, 14);
    }
    SetUpOpenedState(actor, state);
    // A current frame away from the selection, so a refused delete leaves it at 6 while a
    // completed one moves it to the selected line.
    state.CurrentFrame = 6;
    const EditResult result = DeleteFrame(actor, state, k.selectedLine);
    EXPECT_EQ(result.Done, k.done) << k.what;
    EXPECT_EQ(result.SelectLine, k.expectedLine) << k.what;
    EXPECT_EQ(actor.Skeleton.Frames.Count(), k.done ? k.frames - 1 : k.frames) << k.what;
    const int line = k.done ? k.expectedLine : 0;
    EXPECT_EQ(actor.Skeleton.Frames[line].Name, k.nowAtLine) << k.what;
    EXPECT_EQ(RangesOf(actor), k.expectedRanges) << k.what;
    EXPECT_EQ(state.CurrentFrame, k.done ? k.expectedLine : 6) << k.what;
    EXPECT_EQ(state.PoseChanged, k.done) << k.what;
    if (k.done) {
      EXPECT_EQ(result.CurrentFrame, k.expectedLine) << k.what;
      EXPECT_EQ(actor.CurrentFrame(), k.expectedLine) << k.what;
    }
  }
}

TEST(FrameCommands, DeleteWhilePlayingRestartsThePlayingAnimation) {
  TGLActor actor;
  EditSession state;
  BuildActor(actor, {-1}, FrameNames(10));
  AddRange(actor, 4, 7);
  SetUpOpenedState(actor, state);
  actor.AnimationMode = aamLoop;
  state.PlayingAnimation = 1;
  actor.SelectAnimation(1);
  actor.DoProgress(0.25);  // now at frame 6
  ASSERT_EQ(actor.CurrentFrame(), 6);
  DeleteFrame(actor, state, 1);
  // Animation 1 moved one frame earlier, and playback starts it over.
  EXPECT_EQ(actor.StartFrame(), 3);
  EXPECT_EQ(actor.EndFrame(), 6);
  EXPECT_EQ(actor.CurrentFrame(), 3);
  EXPECT_EQ(state.CurrentFrame, 1);
  EXPECT_EQ(actor.AnimationMode, aamLoop);
}

// A move takes the frame out and inserts it at the drop line, so dragging 1 onto 3 gives f0 f2 f3
// f1 f4. The moved frame ends on the drop line, which becomes both current and selected. The
// ranges stay as they were.
TEST(FrameCommands, DropMovesTheDraggedFrameToTheDropLine) {
  struct Case {
    int dragged, drop;
    bool done;
    Names order;
  };
  const Case cases[] = {
      {1, 3, true, {"f0", "f2", "f3", "f1", "f4"}},   {3, 1, true, {"f0", "f3", "f1", "f2", "f4"}},
      {0, 4, true, {"f1", "f2", "f3", "f4", "f0"}},   {4, 0, true, {"f4", "f0", "f1", "f2", "f3"}},
      {2, 2, false, {"f0", "f1", "f2", "f3", "f4"}},   // onto itself
      {2, -1, false, {"f0", "f1", "f2", "f3", "f4"}},  // on no line
      {2, 5, false, {"f0", "f1", "f2", "f3", "f4"}},   // below the last line
      {-1, 2, false, {"f0", "f1", "f2", "f3", "f4"}},  // nothing dragged
  };
  for (const Case& k : cases) {
    for (const TActorAnimationMode mode : {aamNone, aamLoop}) {
      TGLActor actor;
      EditSession state;
      BuildActor(actor, {-1}, FrameNames(5));
      AddRange(actor, 1, 2);
      SetUpOpenedState(actor, state);
      state.CurrentFrame = 2;
      actor.SetCurrentFrame(2);
      actor.AnimationMode = mode;
      const EditResult result = MoveFrame(actor, state, k.dragged, k.drop);
      const std::string what = std::to_string(k.dragged) + " -> " + std::to_string(k.drop);
      EXPECT_EQ(result.Done, k.done) << what;
      EXPECT_EQ(NamesOf(actor), k.order) << what;
      EXPECT_EQ(RangesOf(actor), (Ranges{{0, 4}, {1, 2}})) << what;
      // After a move, both the session and the actor show the drop line; when the move is refused
      // they stay on 2.
      const int current = k.done ? k.drop : 2;
      EXPECT_EQ(state.CurrentFrame, current) << what;
      EXPECT_EQ(actor.CurrentFrame(), current) << what;
      EXPECT_EQ(state.PoseChanged, k.done) << what;
      if (k.done) {
        EXPECT_EQ(result.SelectLine, k.drop) << what;
        // The moved frame keeps its values.
        EXPECT_TRUE(Near(actor.Skeleton.Frames[k.drop].Position[0], {float(k.dragged), 0, 0}));
      }
    }
  }
}

// With one frame selected, Duplicate, MiddleFrames and DeleteFrame are offered and RecalcJoint is
// hidden. MiddleFrames is disabled on the last of five lines, and DeleteFrame is disabled when no
// line is selected.
TEST(FrameCommands, MenuOffersOneFrameCommandsOrTheRecalculationOfABlock) {
  EditSession state;
  FrameMenuState single = FrameMenuAvailability(state, 5, 2, false, {2});
  EXPECT_TRUE(single.Duplicate.Visible && single.Duplicate.Enabled);
  EXPECT_TRUE(single.MiddleFrames.Enabled);
  EXPECT_TRUE(single.DeleteFrame.Enabled);
  EXPECT_FALSE(single.RecalcJoint.Visible || single.RecalcJoint.Enabled);
  EXPECT_FALSE(FrameMenuAvailability(state, 5, 4, false, {4}).MiddleFrames.Enabled);
  EXPECT_FALSE(FrameMenuAvailability(state, 5, -1, false, {}).DeleteFrame.Enabled);
  EXPECT_EQ(state.FirstSelectedFrame, -1);  // untouched in single selection

  struct Case {
    std::vector<int> selected;
    bool enabled;
    int first, last;
  };
  // With several frames selected, only RecalcJoint shows. The table enables it for {2,3,4} and for
  // all five frames, but not for two frames, adjacent or not, or for an empty selection. The
  // session records the first and last selected frame, or -1 when none is selected.
  const Case cases[] = {
      {{2, 3, 4}, true, 2, 4}, {{2, 3}, false, 2, 3},         {{2, 4}, false, 2, 4},
      {{}, false, -1, -1},     {{0, 1, 2, 3, 4}, true, 0, 4},
  };
  for (const Case& k : cases) {
    const FrameMenuState menu = FrameMenuAvailability(state, 5, 0, true, k.selected);
    EXPECT_FALSE(menu.Duplicate.Visible || menu.MiddleFrames.Visible || menu.MainFrame.Visible ||
                 menu.DeleteFrame.Visible);
    EXPECT_TRUE(menu.RecalcJoint.Visible);
    EXPECT_EQ(menu.RecalcJoint.Enabled, k.enabled) << testing::PrintToString(k.selected);
    EXPECT_EQ(state.FirstSelectedFrame, k.first);
    EXPECT_EQ(state.LastSelectedFrame, k.last);
  }
}

}  // namespace
