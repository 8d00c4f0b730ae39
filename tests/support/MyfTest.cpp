// The small text routines the folder lookup and the status texts rely on.
#include <gtest/gtest.h>

#include <string>

#include "support/Myf.h"

namespace {

TEST(TrimTrailing, RemovesTheTrailingRunOfSetMembersOnly) {
  const TCharSet spaceAndBackslash = MakeCharSet(" \\");
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"C:\\Tools Box\\My Editor\\", "C:\\Tools Box\\My Editor"},
      {"C:\\Tools\\ \\\\  ", "C:\\Tools"},
      {"D:\\", "D:"},
      {"   ", ""},
      {"", ""},
      {"a b", "a b"},          // a member inside the text stays
      {" \\lead", " \\lead"},  // and so does one at its start
      {std::string("x\0 ", 3), std::string("x\0", 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimTrailing(c.text, spaceAndBackslash), c.expected);
  EXPECT_EQ(TrimTrailing("abc", TCharSet()), "abc");
}

TEST(CommaToPoint, ReplacesEveryComma) {
  EXPECT_EQ(CommaToPoint("1,5 2,25"), "1.5 2.25");
  EXPECT_EQ(CommaToPoint("no commas 1.5"), "no commas 1.5");
}

}  // namespace
