// The frame list: refilling, selecting and clicking.
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <functional>

#include "WindowTestSupport.h"
#include "tests/GlAvailability.h"
#include "widgets/SpinEdit.h"

namespace {

// Fixture that writes a two-bone model into its own temporary folder and opens it with a chosen
// number of frames.
struct FrameListTest : WindowFixture {
  void OpenFrames(int count) {
    // The frame count goes straight to ModelText, so the list later holds exactly that many lines,
    // for example 42 lines numbered 0 to 41 in the clamp test.
    Open(folder.Write("m.smd", ModelText({{"a", -1}, {"b", 0, 0, 0, 3}}, count)));
    // A fatal assertion in a void helper returns only from the helper, so the calling test goes on
    // after a failed open and reports its own failures too.
    ASSERT_TRUE(dialogs->errors.empty());
  }
  // Write returns the path of the file it created in this folder, and that path is what OpenFrames
  // hands to Open.
  TempFolder folder{"frames"};
};

}  // namespace

// Without a model, neither the refill nor the click touches the window: the header keeps count 0,
// the list stays empty, the status stays blank and no pose refresh is requested.
TEST_F(FrameListTest, NothingHappensWithoutAModel) {
  window->ListBoxUpdate1(true, 3);
  window->ListBox1Click();
  EXPECT_EQ(window->Panel5Caption->text(), "Animation frames   Count:0");
  EXPECT_EQ(window->ListBox1->count(), 0);
  EXPECT_EQ(window->StatusPanel0->text(), "");
  EXPECT_FALSE(window->State.PoseChanged);
}

TEST_F(FrameListTest, RefillClampsTheSelectedLine) {
  OpenFrames(42);
  // Cleared after opening so that the check below reflects the refill alone.
  window->State.PoseChanged = false;
  window->ListBoxUpdate1(true, 500);
  EXPECT_EQ(window->State.CurrentFrame, 0) << "callers move the current frame themselves";
  EXPECT_FALSE(window->State.PoseChanged);
  EXPECT_EQ(window->ListBox1->count(), 42);
  EXPECT_EQ(window->ListBox1->currentRow(), 41);
  EXPECT_TRUE(window->ListBox1->item(41)->isSelected());
  EXPECT_EQ(window->StatusPanel0->text(), "Frame:  41 (0-41)");
  EXPECT_EQ(window->Panel5Caption->text(), "Animation frames   Count:42");
}

// Passing false as the first argument keeps the click handler from running, so row 3 is selected
// while both State.CurrentFrame and the actor's frame remain 0.
TEST_F(FrameListTest, RefillWithTheHandlerDetachedDoesNotMoveTheCurrentFrame) {
  OpenFrames(5);
  window->State.PoseChanged = false;
  window->ListBoxUpdate1(false, 3);
  EXPECT_EQ(window->ListBox1->currentRow(), 3);
  EXPECT_EQ(window->State.CurrentFrame, 0);
  EXPECT_FALSE(window->State.PoseChanged);
  EXPECT_EQ(window->Actor1.CurrentFrame(), 0);
}

// The refill keeps the header up to its last run of three blanks and writes the new count after
// it. "A   B   Count:9" keeps "A   B", and "Frames", which has no such run, gets "   Count:2"
// added.
TEST_F(FrameListTest, HeaderKeepsItsTextBeforeTheLastThreeBlanks) {
  OpenFrames(2);
  const std::pair<const char*, const char*> cases[] = {
      {"Animation frames   Count:12", "Animation frames   Count:2"},
      {"Frames", "Frames   Count:2"},
      {"A   B   Count:9", "A   B   Count:2"},
  };
  // Each case sets the header by hand first, so the result depends only on how the refill rewrites
  // that text.
  for (const auto& [before, after] : cases) {
    window->Panel5Caption->setText(before);
    window->ListBoxUpdate1(true, 0);
    EXPECT_EQ(window->Panel5Caption->text(), after);
  }
}

TEST_F(FrameListTest, ClickMakesTheLineTheCurrentFrame) {
  OpenFrames(5);
  window->State.PoseChanged = false;
  window->ListBox1->setCurrentRow(3);  // runs the click handler
  EXPECT_EQ(window->State.CurrentFrame, 3);
  EXPECT_EQ(window->Actor1.CurrentFrame(), 3);
  // The frame number is right-aligned, so "3" here and "41" in the clamp test end in the same
  // column, and the range runs from 0 to the count minus 1.
  EXPECT_EQ(window->StatusPanel0->text(), "Frame:   3 (0-4)");
  EXPECT_TRUE(window->State.PoseChanged);
  // The inspector follows the new frame: the root moves by one along x per frame.
  EXPECT_DOUBLE_EQ(window->RzSpinEdit7->Value(), 3.0);
}

// Needs a shown window with OpenGL, because real mouse clicks depend on the list's laid-out
// viewport geometry.
TEST_F(FrameListTest, RealClicksOnLinesMakeThemCurrentAndBelowTheLinesKeepTheSelection) {
  RIGMORA_SKIP_WITHOUT_OPENGL();
  OpenFrames(3);
  window->resize(800, 600);
  window->show();
  QListWidget* list = window->ListBox1;
  // visualItemRect returns viewport coordinates, which is why every click targets list->viewport()
  // and not the list itself.
  const QPoint line2 = list->visualItemRect(list->item(2)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line2);
  EXPECT_EQ(window->State.CurrentFrame, 2);
  // A line selected from code while another frame is current: a click on it still counts.
  window->ListBoxUpdate1(false, 1);
  ASSERT_EQ(window->State.CurrentFrame, 2);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(window->State.CurrentFrame, 1);
  const QPoint below(line2.x(), list->visualItemRect(list->item(2)).bottom() + 40);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
  EXPECT_EQ(window->SelectedFrames(), std::vector<int>{1}) << "the edits keep a frame to change";
  EXPECT_EQ(window->State.CurrentFrame, 1);
}

TEST_F(FrameListTest, ClickWithNoCurrentLineTakesTheFirst) {
  OpenFrames(5);
  window->ListBox1->setCurrentRow(2);
  {
    // Blocking signals clears the current row without running the handler, so only the explicit
    // ListBox1Click below acts on the empty selection.
    const QSignalBlocker blocker(window->ListBox1);
    window->ListBox1->setCurrentRow(-1);
  }
  window->ListBox1Click();
  EXPECT_EQ(window->State.CurrentFrame, 0);
  EXPECT_EQ(window->ListBox1->currentRow(), 0);
}

// In loop mode, a list click still sets State.CurrentFrame to 4, but the actor keeps playing from
// frame 1, and the status reports the actor's frame, not the selected line.
TEST_F(FrameListTest, ClickDuringPlaybackLeavesTheActorsFrame) {
  OpenFrames(5);
  window->Actor1.AnimationMode = aamLoop;
  window->Actor1.SetCurrentFrame(1);
  window->ListBox1->setCurrentRow(4);
  EXPECT_EQ(window->State.CurrentFrame, 4);
  EXPECT_EQ(window->Actor1.CurrentFrame(), 1);
  EXPECT_EQ(window->StatusPanel0->text(), "Frame:   1 (0-4)");
}

// Whatever moves the current line, the list scrolls to show it: keys, and the refill after a
// frame command, which would otherwise start again at the top.
TEST_F(FrameListTest, CurrentLineIsAlwaysScrolledIntoView) {
  RIGMORA_SKIP_WITHOUT_OPENGL();
  OpenFrames(80);
  window->resize(800, 600);
  window->show();
  // The on-screen checks need real viewport geometry, which exists only once the window has been
  // exposed.
  if (!QTest::qWaitForWindowExposed(window.get())) GTEST_SKIP() << "run under xvfb-run";
  QListWidget* list = window->ListBox1;
  // This is a precondition: if 80 lines fitted in the viewport, every visibility check below would
  // pass without proving anything.
  ASSERT_FALSE(list->viewport()->rect().contains(list->visualItemRect(list->item(40))))
      << "the list must be shorter than its lines";
  // key builds a deferred action that presses a key a given number of times, so each case can
  // store its move and run it later inside the loop.
  const auto key = [list](Qt::Key key, int times = 1) {
    return [list, key, times] {
      for (int i = 0; i < times; ++i) QTest::keyClick(list, key);
    };
  };
  // showLine scrolls to the line before selecting it, so the frame command starts from a far line
  // already on screen. The check then shows whether the refill after the command keeps that line
  // on screen.
  const auto showLine = [list](int line) {
    list->scrollToItem(list->item(line));
    list->setCurrentRow(line);
  };
  struct Case {
    const char* what;
    std::function<void()> move;
    int line;  // the current line afterwards; -1: wherever the move put it, away from line 0
  };
  const Case cases[] = {
      {"End", key(Qt::Key_End), 79},
      {"Home", key(Qt::Key_Home), 0},
      {"Page Down", key(Qt::Key_PageDown), -1},
      {"Down past the last shown line", key(Qt::Key_Down, 45), 45},
      {"Up past the first shown line",
       [&] {
         key(Qt::Key_End)();
         key(Qt::Key_Up, 45)();
       },
       34},
      {"a refill selecting a far line", [&] { window->ListBoxUpdate1(true, 70); }, 70},
      {"duplicating a frame far down",
       [&] {
         showLine(60);
         window->AddFrame1Click();
       },
       60},
      {"adding a main frame far down",
       [&] {
         showLine(62);
         window->Addmainframe1Click();
       },
       62},
      {"in-betweens far down",
       [&] {
         showLine(64);
         window->AddMiddleFrame1Click(2);
       },
       64},
      {"deleting a frame far down",
       [&] {
         showLine(66);
         window->DeleteFrame1Click();
       },
       66},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    key(Qt::Key_Home)();
    c.move();
    // A refilled list lays its lines out later: look once that has happened.
    QCoreApplication::processEvents();
    // Read after processEvents so that both the row and its rectangle reflect the refilled layout.
    const int line = list->currentRow();
    if (c.line >= 0) {
      EXPECT_EQ(line, c.line);
    } else {
      EXPECT_GT(line, 0);
    }
    // The line's rectangle lying inside the viewport's rectangle means the whole line is shown.
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(line))))
        << "line " << line << " is off screen";
  }
}
