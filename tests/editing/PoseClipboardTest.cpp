// The clipboard lines: their exact text, and which lines paste which values.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "editing/PoseClipboard.h"

namespace {

TEST(ClipboardLine, SixDecimalsWithTheUsersSeparatorAndNoLineBreak) {
  // 1.2346 is padded to six decimals, whole numbers such as 36 get six decimals too, and nothing
  // follows the last value.
  EXPECT_EQ(ClipboardLine("Position: ", 1.2346, -0.5, 36, '.'),
            "Position: 1.234600 -0.500000 36.000000");
  // The separator argument replaces the decimal point in all three values.
  EXPECT_EQ(ClipboardLine("Rotation: ", 0.1, 0.2, 0.3, ','),
            "Rotation: 0,100000 0,200000 0,300000");
  // 90.000003 keeps its sixth decimal, and -1e6 is written out in full rather than with an
  // exponent.
  EXPECT_EQ(ClipboardLine("Rotation: ", 90.000003, 0, -1e6, '.'),
            "Rotation: 90.000003 0.000000 -1000000.000000");
}

TEST(ParseClipboardLine, ValidLinesGiveTheirThreeValuesOthersNothing) {
  using Values = std::optional<std::array<double, 3>>;
  // Each case gives the line, the prefix it must start with, the decimal separator, and either the
  // three values or an empty optional for a rejected line.
  struct Case {
    const char* text;
    const char* prefix;
    char separator;
    Values expected;
  };
  // Words after the third are ignored, and signs and exponents are accepted; a point under a comma
  // separator, or an empty word from a doubled or missing space, rejects the line.
  const Case cases[] = {
      {"Rotation: 1 2 3", "Rotation: ", '.', Values{{1, 2, 3}}},
      {"Rotation: 1 2 3 extra", "Rotation: ", '.', Values{{1, 2, 3}}},
      {"Rotation: -0.5 1e-2 +4", "Rotation: ", '.', Values{{-0.5, 0.01, 4}}},
      {"Position: 1.234567 0 0", "Position: ", '.', Values{{1.234567, 0, 0}}},
      {"Rotation: 0,100000 0,200000 0,300000", "Rotation: ", ',', Values{{0.1, 0.2, 0.3}}},
      {"Rotation: 0.100000 0.200000 0.300000", "Rotation: ", ',', {}},  // points under a comma
      {"Rotation: 1 2", "Rotation: ", '.', {}},                         // third number empty
      {"Rotation: 1  2 3", "Rotation: ", '.', {}},                      // second number empty
      {"rotation: 1 2 3", "Rotation: ", '.', {}},                       // case matters
      {"Rotation:1 2 3", "Rotation: ", '.', {}},                        // the space is needed
      {"Position: 1 2 3", "Rotation: ", '.', {}},                       // the other column's line
      {"Rotation: 1 2 x", "Rotation: ", '.', {}},
      {"Rotation: 1 2 3\n", "Rotation: ", '.', {}},                     // "3\n" is no number
      {"", "Rotation: ", '.', {}},
      {"Rotation: ", "Rotation: ", '.', {}},
  };
  // Streaming the text names the failing case in the test output.
  for (const Case& c : cases)
    EXPECT_EQ(ParseClipboardLine(c.text, c.prefix, c.separator), c.expected) << '"' << c.text << '"';
}

TEST(ClipboardWords, WordsEndAtSingleSpaces) {
  using Words = std::array<std::string, 3>;
  EXPECT_EQ(ClipboardWords("Rotation: a b c d", "Rotation: "), (Words{"a", "b", "c"}));
  // The doubled space gives an empty second word, which pushes "b" into the third place.
  EXPECT_EQ(ClipboardWords("Rotation: a  b c", "Rotation: "), (Words{"a", "", "b"}));
  EXPECT_EQ(ClipboardWords("Rotation: a", "Rotation: "), (Words{"", "", ""}))
      << "no second space: the first word is empty too";
}

}  // namespace
