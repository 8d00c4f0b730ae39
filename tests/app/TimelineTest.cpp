// The frame timeline through the window: the context menu, the shortcuts on the focused list,
// drag and drop, Ctrl+A, the in-between and recalculation prompts through the scripted dialogs,
// "Animate", and a click on the selected line.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <array>
#include <optional>
#include <tuple>
#include <vector>

#include "WindowTestSupport.h"
#include "scene/Scene.h"
#include "tests/GlAvailability.h"
#include "tests/document/FloatCompare.h"
#include "widgets/FrameListBox.h"
#include "widgets/SpinEdit.h"

namespace {

using doc_test::Near;

// Seven frames of root, arm (child of root), hand (child of arm) and leg (child of root); frame f
// puts the root at x = f and every rotation at 0.
struct TimelineTest : WindowFixture {
  void SetUp() override {
    RIGMORA_SKIP_WITHOUT_OPENGL();
    WindowFixture::SetUp();
    // Playback advances only by the steps a test calls.
    window->GLCadencer1.SetEnabled(false);
    window->Timer1.stop();
    // Each bone spec gives a name, the parent's index (-1 for the root) and a position; 7 is the
    // frame count.
    Open(folder.Write("walk.smd", ModelText({{"root", -1},
                                             {"arm", 0, 1, 0, 0},
                                             {"hand", 1, 1, 0, 0},
                                             {"leg", 0, 0, -1, 0}},
                                            7)));
    ASSERT_TRUE(dialogs->errors.empty());
    window->show();
    // Without an exposed window the item rectangles the clicks use mean nothing, so the test
    // skips.
    if (!QTest::qWaitForWindowExposed(window.get())) GTEST_SKIP() << "run under xvfb-run";
  }

  // The centre of a line in viewport coordinates, where mouse events on the list must go.
  QPoint LineCenter(int line) const {
    return window->ListBox1->visualItemRect(window->ListBox1->item(line)).center();
  }
  void Click(int line, Qt::KeyboardModifiers modifiers = {}) {
    // Mouse events go to the viewport, which is where an item view takes them.
    QTest::mouseClick(window->ListBox1->viewport(), Qt::LeftButton, modifiers, LineCenter(line));
  }
  // A right click at a point of the list: the context menu event Qt makes of it.
  void RightClickAt(const QPoint& at) {
    QWidget* viewport = window->ListBox1->viewport();
    // The event carries the local point and its global position, as Qt builds one from a real
    // right click; sendEvent delivers it before returning.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
  }
  // A right press as the window system delivers it: the press and the release reach the list,
  // and the context menu event follows the press, or the release where the platform opens
  // context menus on release.
  void RightPressAt(const QPoint& at, bool menuOnRelease = false) {
    QWidget* viewport = window->ListBox1->viewport();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    // Press, menu, release against press, release, menu: the selection must come out the same
    // either way.
    if (!menuOnRelease) QApplication::sendEvent(viewport, &menu);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    if (menuOnRelease) QApplication::sendEvent(viewport, &menu);
  }
  // Right-clicks line, which selects it, and closes the menu again.
  void ChooseLine(int line) {
    RightClickAt(LineCenter(line));
    // The menu is hidden without choosing an entry, so only the choice of line stays.
    window->PopupMenu1->hide();
  }
  // Gives the list the keyboard focus in the active window, as the shortcuts need.
  bool FocusList() {
    window->activateWindow();
    // The window must be active before setFocus gives the list the focus; false means the
    // shortcuts cannot be tested.
    if (!QTest::qWaitForWindowActive(window.get())) return false;
    window->ListBox1->setFocus();
    return QApplication::focusWidget() == window->ListBox1;
  }

  TempFolder folder{"timeline"};
};

// Expected state of one context menu entry.
struct Entry {
  bool visible, enabled;
};
// kOff is hidden and disabled, kGrey shown but disabled.
constexpr Entry kOn{true, true}, kOff{false, false}, kGrey{true, false};

}  // namespace

TEST_F(TimelineTest, ContextMenuOffersTheCommandsOfTheSelectionMode) {
  struct Case {
    const char* what;
    bool multiselect;
    std::vector<std::pair<int, Qt::KeyboardModifiers>> clicks;  // left clicks before the menu
    int menuLine;                                                // -1: below the last line
    std::vector<int> selected;                                   // afterwards
    std::array<Entry, 5> entries;  // duplicate, middle frames, main frame, delete, recalc
  };
  const Case cases[] = {
      {"single, line 2", false, {{0, {}}}, 2, {2}, {kOn, kOn, kOn, kOn, kOff}},
      {"single, last line", false, {{0, {}}}, 6, {6}, {kOn, kGrey, kOn, kOn, kOff}},
      {"single, below the lines", false, {{0, {}}}, -1, {6}, {kOn, kGrey, kOn, kOn, kOff}},
      {"multi, 2 to 4", true, {{2, {}}, {4, Qt::ShiftModifier}}, 3, {2, 3, 4},
       {kOff, kOff, kOff, kOff, kOn}},
      {"multi, 2 and 3", true, {{2, {}}}, 3, {2, 3}, {kOff, kOff, kOff, kOff, kGrey}},
      {"multi, 2 and 4 without 3", true, {{2, {}}}, 4, {2, 4}, {kOff, kOff, kOff, kOff, kGrey}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->CheckBox10->setChecked(c.multiselect);
    for (const auto& [line, modifiers] : c.clicks) Click(line, modifiers);
    // The menu must not change the current frame, whatever line it is opened on.
    const int currentFrame = window->State.CurrentFrame;
    const QRect area = window->ListBox1->viewport()->rect();
    // The last line ends more than 10 pixels above the viewport's bottom, so the point 5 pixels
    // above the bottom is below every line.
    ASSERT_LT(window->ListBox1->visualItemRect(window->ListBox1->item(6)).bottom(),
              area.bottom() - 10);
    RightClickAt(c.menuLine < 0 ? QPoint(10, area.bottom() - 5) : LineCenter(c.menuLine));
    EXPECT_TRUE(window->PopupMenu1->isVisible());
    EXPECT_EQ(window->SelectedFrames(), c.selected);
    EXPECT_EQ(window->State.CurrentFrame, currentFrame) << "choosing a line for the menu";
    // Listed in the order of entries.
    const QAction* actions[] = {window->AddFrame1, window->Addmanymiddleframes1->menuAction(),
                                window->Addmainframe1, window->DeleteFrame1,
                                window->Recalcselectedjoin1};
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(actions[i]->isVisible(), c.entries[i].visible) << actions[i]->text().toStdString();
      EXPECT_EQ(actions[i]->isEnabled(), c.entries[i].enabled) << actions[i]->text().toStdString();
    }
    // The Ctrl+Insert action is enabled exactly when the middle frames entry is.
    EXPECT_EQ(window->Custom1->isEnabled(), c.entries[1].enabled) << "Ctrl+Insert follows";
    if (c.multiselect) {
      // The first and last selected frames are the ends of the selection: 2 and 4, 2 and 3, or 2
      // and 4.
      EXPECT_EQ(window->State.FirstSelectedFrame, c.selected.front());
      EXPECT_EQ(window->State.LastSelectedFrame, c.selected.back());
    }
    // Each case opens the menu afresh, and its clicks set the selection again.
    window->PopupMenu1->hide();
  }
}

TEST_F(TimelineTest, ShortcutsActWhileTheListHasTheFocus) {
  if (!FocusList()) GTEST_SKIP() << "the window could not take the focus";
  Click(2);
  QTest::keyClick(window->ListBox1, Qt::Key_Insert, Qt::ShiftModifier);
  QTest::keyClick(window->ListBox1, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(FrameLines(), (QStringList{"walk.smd time 0", "walk.smd time 1", "walk.smd time 2",
                                  "walk.smd time 1001k", "walk.smd time 1000d", "walk.smd time 3",
                                  "walk.smd time 4", "walk.smd time 5", "walk.smd time 6"}));
  EXPECT_EQ(window->ListBox1->currentRow(), 2) << "the source line stays selected";
  EXPECT_EQ(window->Panel5Caption->text(), "Animation frames   Count:9");

  // Ctrl+Insert: the custom count, then the speeding-up prompt.
  dialogs->NextInteger(2);
  dialogs->NextInteger(0);
  QTest::keyClick(window->ListBox1, Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(window->ListBox1->count(), 11);
  EXPECT_EQ(FrameLines()[3], "walk.smd time 1002mid");

  QTest::keyClick(window->ListBox1, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(FrameLines()[2], "walk.smd time 1002mid") << "the next frame moves up";
  EXPECT_EQ(window->State.CurrentFrame, 2) << "and becomes current";
  // After the delete there are 10 frames, numbered 0 to 9.
  EXPECT_EQ(window->StatusPanel0->text(), "Frame:   2 (0-9)");

  // Elsewhere the same keys are the other controls' own.
  window->TreeView1->setFocus();
  QTest::keyClick(window->TreeView1, Qt::Key_Delete, Qt::ShiftModifier);
  QTest::keyClick(window->TreeView1, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(window->ListBox1->count(), 10);

  window->ListBox1->setFocus();
  // Twelve deletes are more than the 10 frames left.
  for (int i = 0; i < 12; ++i) QTest::keyClick(window->ListBox1, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(window->ListBox1->count(), 1) << "the last frame is never deleted";
  EXPECT_EQ(Frames().Count(), 1);
  // The only animation range shrinks to the one frame left.
  EXPECT_EQ(window->Actor1.Animations[0].EndFrame(), 0);
}

TEST_F(TimelineTest, CtrlASelectsAllLinesOnlyInMultiselect) {
  struct Case {
    bool multiselect;
    Qt::KeyboardModifiers modifiers;
    size_t selected;
  };
  // Only plain Ctrl+A in multiselect selects all 7 lines; in single selection, or with Shift or
  // Alt added, the clicked line stays the only one.
  const Case cases[] = {{false, Qt::ControlModifier, 1},
                        {true, Qt::ControlModifier | Qt::ShiftModifier, 1},
                        {true, Qt::ControlModifier | Qt::AltModifier, 1},
                        {true, Qt::ControlModifier, 7}};
  for (const Case& c : cases) {
    window->CheckBox10->setChecked(c.multiselect);
    Click(3);
    QTest::keyClick(window->ListBox1, Qt::Key_A, c.modifiers);
    EXPECT_EQ(window->SelectedFrames().size(), c.selected)
        << "multiselect " << c.multiselect << ", modifiers " << c.modifiers;
  }
}

// Holds the mouse on a dragged line and lets it go over another: QDrag runs its own event loop,
// so the move and the release come from a timer inside it.
TEST_F(TimelineTest, DraggingALineMovesItsFrame) {
  QWidget* viewport = window->ListBox1->viewport();
  const auto drag = [&](int from, int to) {
    Click(from);
    const QPoint start = LineCenter(from), end = LineCenter(to);
    // released is set by the timer; dragging is true only while the press and the moves are still
    // running.
    bool released = false;
    bool dragging = true;  // the timer fires inside QDrag's loop
    // If no drag starts, the moves return at once and dragging is false before the timer fires.
    QTimer::singleShot(50, [&] {
      EXPECT_TRUE(dragging) << "the drag did not start";
      // Inside the drag the pointer reaches the window as the platform's events would.
      QWindow* handle = window->windowHandle();
      // The target point and one pixel right of it: two moves give the drag motion over the target
      // before the release.
      const QPoint there = viewport->mapTo(window.get(), end + QPoint(1, 0));
      QTest::mouseMove(handle, viewport->mapTo(window.get(), end));
      QTest::mouseMove(handle, there);
      QTest::mouseRelease(handle, Qt::LeftButton, {}, there);
      released = true;
    });
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // Both moves go beyond startDragDistance from the press, so the list starts a drag.
    QTest::mouseMove(viewport, start + QPoint(0, QApplication::startDragDistance() + 2));
    QTest::mouseMove(viewport, start + QPoint(0, 2 * QApplication::startDragDistance() + 4));
    dragging = false;
    // Processes events for up to 2000 ms, waiting for the timer's release.
    QTRY_VERIFY_WITH_TIMEOUT(released, 2000);
    // The drag hands its release on to the window afterwards, which gives it to the list.
    QCoreApplication::processEvents();
  };

  drag(1, 3);
  EXPECT_EQ(FrameLines(), (QStringList{"walk.smd time 0", "walk.smd time 2", "walk.smd time 3",
                                  "walk.smd time 1", "walk.smd time 4", "walk.smd time 5",
                                  "walk.smd time 6"}));
  // Frame 3 now has the root at x = 1, the position frame 1 had.
  EXPECT_EQ(Frames()[3].Position[0], (TAffineVector{1, 0, 0})) << "the frame moved with its name";
  // The moved line stays selected and current, and the actor shows it.
  EXPECT_EQ(window->State.CurrentFrame, 3);
  EXPECT_EQ(window->SelectedFrames(), std::vector<int>{3});
  EXPECT_EQ(window->Actor1.CurrentFrame(), 3);

  drag(3, 1);
  EXPECT_EQ(FrameLines(), (QStringList{"walk.smd time 0", "walk.smd time 1", "walk.smd time 2",
                                  "walk.smd time 3", "walk.smd time 4", "walk.smd time 5",
                                  "walk.smd time 6"}));
  EXPECT_EQ(window->State.CurrentFrame, 1);
  EXPECT_EQ(window->SelectedFrames(), std::vector<int>{1});
  EXPECT_EQ(window->Actor1.Animations[0].EndFrame(), 6) << "ranges stay";
}

// A drag hovering within 15 pixels of the list's top or bottom edge scrolls one line that way;
// anywhere between, the list stays where it is.
TEST_F(TimelineTest, DragHoveringNearAnEdgeScrollsOneLine) {
  // 80 frames are far more lines than the list shows, so it can scroll both ways.
  Open(folder.Write("long.smd", ModelText({{"root", -1}}, 80)));
  ASSERT_TRUE(dialogs->errors.empty());
  TFrameListBox* list = window->ListBox1;
  QCoreApplication::processEvents();
  // More than 60 pixels leaves a middle outside both 15-pixel bands.
  const int height = list->viewport()->height();
  ASSERT_GT(height, 60) << "room for a middle away from both edges";
  // The line at the viewport's top left corner is the top visible line.
  const auto topLine = [list] { return list->LineAt({0, 0}); };
  struct Case {
    const char* where;
    int y;
    int lines;  // scrolled down (up when negative)
  };
  // The bands are y 0 to 14 and height-14 to height-1; in a viewport 200 pixels high, y 186
  // scrolls down and 185 does not.
  const Case cases[] = {
      {"on the top edge", 0, -1},
      {"14 pixels below the top", 14, -1},
      {"15 pixels below the top", 15, 0},
      {"in the middle", height / 2, 0},
      {"15 pixels above the bottom", height - 15, 0},
      {"14 pixels above the bottom", height - 14, 1},
      {"on the bottom edge", height - 1, 1},
  };
  for (const Case& c : cases) {
    list->scrollToItem(list->item(30), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(topLine(), 30) << "the list must be shorter than its lines";
    // Emitting DragOver plays the hover without a real drag.
    emit list->DragOver(c.y);  // as the list reports a drag hovering there
    EXPECT_EQ(topLine(), 30 + c.lines) << c.where << " (y " << c.y << ")";
  }
}

TEST_F(TimelineTest, MiddleFramesAskTheSpeedingUpAndEaseTheRotations) {
  struct Case {
    int line;
    std::optional<int> answer;
    int shownValue;  // the prompt's start value
    float rotations[3], rootX[3];
  };
  // The first prompt starts at 0, the second at 10, the answer before it. Rotations run from 0 to
  // 1.6: answer 10 gives the squared fractions of that span, and a cancel gives 1/4, 2/4, 3/4 of
  // it. Root positions stay linear in both cases: between x = 1 and 2, then between x = 0 and 1.
  const Case cases[] = {
      {1, 10, 0, {0.1f, 0.4f, 0.9f}, {1.25f, 1.5f, 1.75f}},        // k = 2: 1/16, 4/16, 9/16
      {0, std::nullopt, 10, {0.4f, 0.8f, 1.2f}, {0.25f, 0.5f, 0.75f}},  // cancelled: linear
  };
  for (const Case& c : cases) {
    // All four bones of the frame after the chosen line get rotation 1.6 about x, so the three
    // in-between frames blend across a span that starts at 0.
    for (int b = 0; b < 4; ++b) Frames()[c.line + 1].Rotation[b] = {1.6f, 0, 0};
    ChooseLine(c.line);
    // Cleared so only this case's prompt is counted.
    dialogs->integerPrompts.clear();
    dialogs->NextInteger(c.answer);
    window->MiddleFrameItems[2]->trigger();  // "&3"
    ASSERT_EQ(dialogs->integerPrompts.size(), 1u);
    const ScriptedDialogs::IntegerPrompt& prompt = dialogs->integerPrompts[0];
    EXPECT_EQ(prompt.caption, "Input speeding-up");
    EXPECT_EQ(prompt.prompt, "Speeding-up range: -50 >= value >= 50");
    EXPECT_EQ(prompt.value, c.shownValue);
    EXPECT_EQ(std::make_tuple(prompt.minimum, prompt.maximum, prompt.step),
              std::make_tuple(-50, 50, 1));
    for (int j = 0; j < 3; ++j) {
      const TSkeletonFrame& frame = Frames()[c.line + 1 + j];
      // Each new line shows its frame's name, which ends in "mid".
      EXPECT_EQ(window->ListBox1->item(c.line + 1 + j)->text().toStdString(), frame.Name);
      EXPECT_TRUE(frame.Name.ends_with("mid")) << frame.Name;
      EXPECT_TRUE(Near(frame.Rotation[1], {c.rotations[j], 0, 0})) << "frame " << j;
      EXPECT_TRUE(Near(frame.Position[0], {c.rootX[j], 0, 0})) << "frame " << j;
      EXPECT_EQ(frame.Position[1], (TAffineVector{1, 0, 0})) << "copied from the selected frame";
    }
    EXPECT_EQ(window->ListBox1->currentRow(), c.line) << "the selected line stays";
    // Choosing the line by right click leaves frame 0 current.
    EXPECT_EQ(window->State.CurrentFrame, 0);
  }
  // 7 + 3 + 3 = 13 lines, with the animation ending at frame 12.
  EXPECT_EQ(window->ListBox1->count(), 13);
  EXPECT_EQ(window->Actor1.Animations[0].EndFrame(), 12);

  dialogs->integerPrompts.clear();
  ChooseLine(12);
  window->MiddleFrameItems[0]->trigger();
  EXPECT_TRUE(dialogs->integerPrompts.empty()) << "no frame follows the last line";
  EXPECT_EQ(window->ListBox1->count(), 13);
}

TEST_F(TimelineTest, CustomCountIsAskedFirstAndRemembered) {
  ChooseLine(3);
  // Answers in order: 12 frames, then a cancelled speeding-up.
  dialogs->NextInteger(12);
  dialogs->NextInteger(std::nullopt);  // a cancelled speeding-up still inserts, linearly
  window->Custom1->trigger();
  ASSERT_EQ(dialogs->integerPrompts.size(), 2u);
  const auto& count = dialogs->integerPrompts[0];
  EXPECT_EQ(count.caption, "How many frames add ?");
  EXPECT_EQ(count.prompt, "Frames range: 1 >= value >= 200");
  EXPECT_EQ(std::make_tuple(count.value, count.minimum, count.maximum, count.step),
            std::make_tuple(1, 1, 200, 1));
  EXPECT_EQ(dialogs->integerPrompts[1].caption, "Input speeding-up");
  // 7 + 12 = 19 lines.
  EXPECT_EQ(window->ListBox1->count(), 19);
  // 12 frames between x = 3 and x = 4 split the gap into 13 steps, so the first one puts the root
  // at 3 + 1/13.
  EXPECT_TRUE(Near(Frames()[4].Position[0], {3 + 1.0f / 13, 0, 0}));

  // This time the count prompt itself is cancelled.
  dialogs->NextInteger(std::nullopt);
  window->Custom1->trigger();
  ASSERT_EQ(dialogs->integerPrompts.size(), 3u) << "a cancelled count asks nothing more";
  EXPECT_EQ(dialogs->integerPrompts[2].value, 12) << "the last count is offered again";
  EXPECT_EQ(window->ListBox1->count(), 19);
}

TEST_F(TimelineTest, RecalculationFromTheMenuReblendsTheJointsSubtreeAndIsDrawn) {
  // All bones of frame 6 get one rotation, while frames 0 to 5 stay at 0.
  for (int b = 0; b < 4; ++b) Frames()[6].Rotation[b] = {0.8f, -0.4f, 1.6f};
  std::vector<TAffineVectorList> positions;
  // Positions are saved to show that the recalculation leaves them alone.
  for (int f = 0; f < 7; ++f) positions.push_back(Frames()[f].Position);
  // Only the chosen joint's subtree, the arm and the hand (bones 1 and 2), is to change.
  window->TreeView1->setCurrentItem(window->TreeNode(1));  // the arm, with the hand below it
  window->CheckBox10->setChecked(true);
  Click(2);
  Click(6, Qt::ShiftModifier);
  // Ctrl+Up moves the current line without touching the selection: frame 4 is shown.
  QTest::keyClick(window->ListBox1, Qt::Key_Up, Qt::ControlModifier);
  QTest::keyClick(window->ListBox1, Qt::Key_Up, Qt::ControlModifier);
  ASSERT_EQ(window->Actor1.CurrentFrame(), 4);
  ASSERT_EQ(window->SelectedFrames(), (std::vector<int>{2, 3, 4, 5, 6}));
  // Drawing clears the changed flag, so the later check sees only the recalculation's effect.
  window->Actor1.PrepareForDrawing();
  ASSERT_FALSE(window->Actor1.Changed());

  // The right click lands on a selected line, so the selection stays 2 to 6.
  RightClickAt(LineCenter(4));
  ASSERT_TRUE(window->PopupMenu1->isVisible());
  dialogs->NextInteger(10);
  // The entry is clicked where the menu draws it, as a user would choose it.
  QTest::mouseClick(window->PopupMenu1, Qt::LeftButton, {},
                    window->PopupMenu1->actionGeometry(window->Recalcselectedjoin1).center());
  ASSERT_EQ(dialogs->integerPrompts.size(), 1u);
  EXPECT_EQ(dialogs->integerPrompts[0].caption, "Input speeding-up");
  EXPECT_EQ(dialogs->integerPrompts[0].prompt, "Speeding-up range: -50 >= value >= 50");

  // Frames 3 to 5 lie at 1/4, 2/4 and 3/4 of the span from frame 2 to frame 6; squared, these give
  // the fractions of frame 6's rotation.
  const float fractions[] = {1.0f / 16, 4.0f / 16, 9.0f / 16};  // speeding-up 10: squared
  for (int f = 3; f <= 5; ++f) {
    const float e = fractions[f - 3];
    for (int b : {1, 2})
      EXPECT_TRUE(Near(Frames()[f].Rotation[b], {0.8f * e, -0.4f * e, 1.6f * e}))
          << "frame " << f << " bone " << b;
    // The root and the leg lie outside the subtree and keep their zero rotation.
    for (int b : {0, 3})
      EXPECT_EQ(Frames()[f].Rotation[b], (TAffineVector{0, 0, 0}))
          << "frame " << f << " bone " << b;
  }
  // The ends of the selection keep their rotations.
  EXPECT_EQ(Frames()[2].Rotation[1], (TAffineVector{0, 0, 0}));
  EXPECT_EQ(Frames()[6].Rotation[1], (TAffineVector{0.8f, -0.4f, 1.6f}));
  for (int f = 0; f < 7; ++f) EXPECT_EQ(Frames()[f].Position, positions[f]) << "frame " << f;
  EXPECT_TRUE(window->Actor1.Changed()) << "the shown frame changed: the model is drawn anew";
}

TEST_F(TimelineTest, AnimateLoopsAndStoppingShowsTheSelectedFrame) {
  Click(2);
  // Ticking Animate loops from the first frame and hides the markers.
  window->CheckBox4->setChecked(true);
  EXPECT_EQ(window->Actor1.AnimationMode, aamLoop);
  EXPECT_EQ(window->Actor1.CurrentFrame(), 0) << "playback starts at the first frame";
  EXPECT_FALSE(window->GLScene1.PointOfView->Visible) << "markers hidden while playing";

  // At 100 ms a frame, the running totals 0.35, 0.45, 0.65, 0.75 and 0.79 s reach 3.5, 4.5, 6.5,
  // 7.5 and 7.9 frames; with 7 frames the last two wrap to frame 0.
  const std::pair<double, const char*> steps[] = {
      {0.0, "Frame:   0 (0-6)"}, {0.35, "Frame:   3 (0-6)"}, {0.1, "Frame:   4 (0-6)"},
      {0.2, "Frame:   6 (0-6)"}, {0.1, "Frame:   0 (0-6)"},  {0.04, "Frame:   0 (0-6)"}};
  for (const auto& [seconds, text] : steps) {
    window->GLCadencer1Progress(seconds);
    EXPECT_EQ(window->StatusPanel0->text(), text) << "after " << seconds << " s";
  }
  EXPECT_GT(window->Actor1.CurrentFrameDelta(), 0.0f) << "half-way to the next frame";
  // From here on each frame takes 200 ms.
  window->RzSpinEdit11->SetValue(200);
  EXPECT_EQ(window->Actor1.Interval, 200);
  window->GLCadencer1Progress(0.2);
  EXPECT_EQ(window->StatusPanel0->text(), "Frame:   1 (0-6)") << "0.9 carried, then 1 of 200 ms";

  window->CheckBox4->setChecked(false);
  EXPECT_EQ(window->Actor1.AnimationMode, aamNone);
  // Stopping shows the line clicked before playback, frame 2.
  EXPECT_EQ(window->State.CurrentFrame, 2);
  EXPECT_EQ(window->Actor1.CurrentFrame(), 2);
  EXPECT_EQ(window->Actor1.DisplayedPose().Position[0], (TAffineVector{2, 0, 0}))
      << "exactly the selected frame, not a blend";
  EXPECT_TRUE(window->GLScene1.PointOfView->Visible);
  // While stopped, the step moves nothing.
  window->GLCadencer1Progress(0.5);
  EXPECT_EQ(window->StatusPanel0->text(), "Frame:   2 (0-6)") << "stopped: no step";

  window->CheckBox4->setChecked(true);
  // Ticking Multiselect unticks Animate and hides it; unticking Multiselect shows it again but
  // leaves it unticked.
  window->CheckBox10->setChecked(true);
  EXPECT_FALSE(window->CheckBox4->isChecked()) << "Multiselect stops playback";
  EXPECT_TRUE(window->CheckBox4->isHidden());
  EXPECT_EQ(window->Actor1.AnimationMode, aamNone);
  EXPECT_TRUE(window->GLScene1.PointOfView->Visible);
  window->CheckBox10->setChecked(false);
  EXPECT_FALSE(window->CheckBox4->isHidden());
  EXPECT_FALSE(window->CheckBox4->isChecked());
}

TEST_F(TimelineTest, ClickOnTheSelectedSourceLineMakesItCurrent) {
  ChooseLine(3);
  window->AddFrame1->trigger();
  ASSERT_EQ(window->ListBox1->currentRow(), 3);
  ASSERT_EQ(window->State.CurrentFrame, 0) << "a duplicate leaves the current frame";
  // A left click on the line already selected is what makes it current.
  Click(3);
  EXPECT_EQ(window->State.CurrentFrame, 3);
  EXPECT_EQ(window->Actor1.CurrentFrame(), 3);
  EXPECT_EQ(window->StatusPanel0->text(), "Frame:   3 (0-7)");
  EXPECT_DOUBLE_EQ(window->RzSpinEdit7->Value(), 3.0) << "the inspector shows frame 3";
}

TEST_F(TimelineTest, RightPressOnALineOnlyAddsItToTheSelection) {
  struct Case {
    const char* what;
    bool multiselect;
    bool menuOnRelease;
    int line;
    std::vector<int> selected;  // afterwards; before, lines 1 to 3 were clicked (shift-clicked
                                // up to 3), line 3 being current
  };
  const Case cases[] = {
      {"multiselect, menu on the press", true, false, 5, {1, 2, 3, 5}},
      {"multiselect, menu on the release", true, true, 5, {1, 2, 3, 5}},
      {"multiselect, on a selected line", true, false, 2, {1, 2, 3}},
      {"multiselect, below the last line", true, false, -1, {1, 2, 3, 6}},
      {"single selection, menu on the press", false, false, 5, {5}},
      {"single selection, menu on the release", false, true, 5, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->CheckBox10->setChecked(c.multiselect);
    Click(1);
    Click(3, Qt::ShiftModifier);
    ASSERT_EQ(window->State.CurrentFrame, 3);
    const QRect area = window->ListBox1->viewport()->rect();
    // -1 stands for a point 5 pixels above the viewport's bottom, below every line.
    RightPressAt(c.line < 0 ? QPoint(10, area.bottom() - 5) : LineCenter(c.line), c.menuOnRelease);
    EXPECT_TRUE(window->PopupMenu1->isVisible());
    EXPECT_EQ(window->SelectedFrames(), c.selected);
    EXPECT_EQ(window->State.CurrentFrame, 3) << "choosing a line for the menu is no click";
    EXPECT_EQ(window->Actor1.CurrentFrame(), 3);
    window->PopupMenu1->hide();
  }
}

// A shortcut's entry is available by the selection at the moment its key is pressed, not by the
// selection the context menu last opened with.
TEST_F(TimelineTest, ShortcutsWeighTheirAvailabilityWhenPressed) {
  if (!FocusList()) GTEST_SKIP() << "the window could not take the focus";
  const QString path = folder.Path("walk.smd");
  using Clicks = std::vector<std::pair<int, Qt::KeyboardModifiers>>;
  const Clicks block{{0, {}}, {4, Qt::ShiftModifier}}, line2{{2, {}}};
  struct Case {
    const char* what;
    bool menuMultiselect;  // the mode the context menu was last opened in
    bool multiselect;      // the mode the key is pressed in
    Clicks clicks;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool acts;
  };
  const Case cases[] = {
      {"Ctrl+J on 0-4 after a single-selection menu", false, true, block, Qt::Key_J,
       Qt::ControlModifier, true},
      {"Ctrl+J on 2 and 4 without 3 after a menu on 2-4", true, true,
       {{2, {}}, {4, Qt::ControlModifier}}, Qt::Key_J, Qt::ControlModifier, false},
      {"Shift+Insert in multiselect", false, true, line2, Qt::Key_Insert, Qt::ShiftModifier, false},
      {"Ctrl+Insert in multiselect", false, true, line2, Qt::Key_Insert, Qt::ControlModifier,
       false},
      {"Ctrl+M in multiselect", false, true, line2, Qt::Key_M, Qt::ControlModifier, false},
      {"Shift+Delete in multiselect", false, true, line2, Qt::Key_Delete, Qt::ShiftModifier, false},
      {"Shift+Insert after a multiselect menu", true, false, line2, Qt::Key_Insert,
       Qt::ShiftModifier, true},
      {"Ctrl+Insert after a multiselect menu", true, false, line2, Qt::Key_Insert,
       Qt::ControlModifier, true},
      {"Ctrl+M after a multiselect menu", true, false, line2, Qt::Key_M, Qt::ControlModifier, true},
      {"Shift+Delete after a multiselect menu", true, false, line2, Qt::Key_Delete,
       Qt::ShiftModifier, true},
      {"Ctrl+Insert on the last line after a menu on line 2", false, false, {{6, {}}},
       Qt::Key_Insert, Qt::ControlModifier, false},
  };
  // Lines and rotations together: a change to either, or a new prompt, counts as the key having
  // acted.
  const auto snapshot = [this] {
    std::vector<TAffineVectorList> rotations;
    for (int f = 0; f < Frames().Count(); ++f) rotations.push_back(Frames()[f].Rotation);
    return std::make_pair(FrameLines(), rotations);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Opening the model again gives each case the seven frames it started with.
    Open(path);
    ASSERT_TRUE(dialogs->errors.empty());
    // Frame 4 gets a rotation so that a recalculation over 0 to 4 changes the frames between.
    for (int b = 0; b < 4; ++b) Frames()[4].Rotation[b] = {0.8f, 0, 0};
    // The arm is the joint a recalculation would work on.
    window->TreeView1->setCurrentItem(window->TreeNode(1));
    window->CheckBox10->setChecked(c.menuMultiselect);
    Click(2);
    if (c.menuMultiselect) Click(4, Qt::ShiftModifier);
    ChooseLine(2);
    // Then the mode and the selection change to the ones the key is pressed with.
    window->CheckBox10->setChecked(c.multiselect);
    for (const auto& [line, modifiers] : c.clicks) Click(line, modifiers);
    window->ListBox1->setFocus();
    const auto before = snapshot();
    const size_t prompts = dialogs->integerPrompts.size();
    QTest::keyClick(window->ListBox1, c.key, c.modifiers);
    const bool acted = snapshot() != before || dialogs->integerPrompts.size() != prompts;
    EXPECT_EQ(acted, c.acts);
  }
}
