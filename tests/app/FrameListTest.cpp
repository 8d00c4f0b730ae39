// The frame list: refilling, selecting and clicking.
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "WindowTestSupport.h"
#include "tests/GlAvailability.h"
#include "widgets/SpinEdit.h"

namespace {

struct FrameListTest : WindowFixture {
  void OpenFrames(int count) {
    Open(folder.Write("m.smd", ModelText({{"a", -1}, {"b", 0, 0, 0, 3}}, count)));
    ASSERT_TRUE(dialogs->errors.empty());
  }
  TempFolder folder{"frames"};
};

}  // namespace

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

TEST_F(FrameListTest, RefillWithTheHandlerDetachedDoesNotMoveTheCurrentFrame) {
  OpenFrames(5);
  window->State.PoseChanged = false;
  window->ListBoxUpdate1(false, 3);
  EXPECT_EQ(window->ListBox1->currentRow(), 3);
  EXPECT_EQ(window->State.CurrentFrame, 0);
  EXPECT_FALSE(window->State.PoseChanged);
  EXPECT_EQ(window->Actor1.CurrentFrame(), 0);
}

TEST_F(FrameListTest, HeaderKeepsItsTextBeforeTheLastThreeBlanks) {
  OpenFrames(2);
  const std::pair<const char*, const char*> cases[] = {
      {"Animation frames   Count:12", "Animation frames   Count:2"},
      {"Frames", "Frames   Count:2"},
      {"A   B   Count:9", "A   B   Count:2"},
  };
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
  EXPECT_EQ(window->StatusPanel0->text(), "Frame:   3 (0-4)");
  EXPECT_TRUE(window->State.PoseChanged);
  // The inspector follows the new frame: the root moves by one along x per frame.
  EXPECT_DOUBLE_EQ(window->RzSpinEdit7->Value(), 3.0);
}

TEST_F(FrameListTest, RealClicksOnLinesMakeThemCurrentAndBelowTheLinesKeepTheSelection) {
  RIGMORA_SKIP_WITHOUT_OPENGL();
  OpenFrames(3);
  window->resize(800, 600);
  window->show();
  QListWidget* list = window->ListBox1;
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
    const QSignalBlocker blocker(window->ListBox1);
    window->ListBox1->setCurrentRow(-1);
  }
  window->ListBox1Click();
  EXPECT_EQ(window->State.CurrentFrame, 0);
  EXPECT_EQ(window->ListBox1->currentRow(), 0);
}

TEST_F(FrameListTest, ClickDuringPlaybackLeavesTheActorsFrame) {
  OpenFrames(5);
  window->Actor1.AnimationMode = aamLoop;
  window->Actor1.SetCurrentFrame(1);
  window->ListBox1->setCurrentRow(4);
  EXPECT_EQ(window->State.CurrentFrame, 4);
  EXPECT_EQ(window->Actor1.CurrentFrame(), 1);
  EXPECT_EQ(window->StatusPanel0->text(), "Frame:   1 (0-4)");
}
