// The inspector's and the status bar's texts.
#include <gtest/gtest.h>

#include "editing/InspectorText.h"

namespace {

TEST(InspectorText, CaptionKeepsNamesAsTheyAre) {
  // Names go into the double quotes unchanged, commas included; the frame and joint numbers are
  // right-aligned to three columns after the tab, and the two lines are joined by a carriage
  // return and line feed.
  EXPECT_EQ(InspectorCaption(3, "walk.smd time 3", 12, "arm, left"),
            " Frame: \t  3  \"walk.smd time 3\"\r\n Joint: \t 12  \"arm, left\"");
  // A four-digit frame widens its column instead of being cut, and percent signs in names come out
  // literally.
  EXPECT_EQ(InspectorCaption(1234, "100% done", 5, "%s%d"),
            " Frame: \t1234  \"100% done\"\r\n Joint: \t  5  \"%s%d\"");
}

TEST(InspectorText, StatusTurnsEveryCommaIntoAPoint) {
  // The comma in the name becomes a point, and each float is printed with six decimals.
  EXPECT_EQ(JointStatusText(2, "arm, left", {1, -0.5f, 0}, {0, 0.5f, 3.25f}),
            "Joint: 2 \"arm. left\" Position: 1.000000 -0.500000 0.000000 Rotation: 0.000000 "
            "0.500000 3.250000");
}

TEST(InspectorText, FrameTextGivesTheRange) {
  EXPECT_EQ(FrameText(0, 0), "Frame:   0 (0-0)");
  // Frame 12 is padded to three columns, and the range runs from 0 to the second argument.
  EXPECT_EQ(FrameText(12, 1999), "Frame:  12 (0-1999)");
}

}  // namespace
