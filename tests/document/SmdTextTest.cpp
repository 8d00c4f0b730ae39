/*
 * Tests the SMD text layer: splitting text into lines with a cursor, splitting a line into fields,
 * and parsing integers and lenient reals. Lines and Fields turn the cursor and field results into
 * string vectors, so that each table case is compared in one EXPECT_EQ. Bits compares floats by
 * their bit patterns, so that a sign on zero and a one-step rounding difference are both caught.
 * The real tests cross-check random decimals against std::from_chars, first directly and then
 * through a split line, so both ways of reading a number must agree.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "document/SmdText.h"
#include "support/Errors.h"

namespace {

// Walks a TLineCursor from the start until Valid turns false, copying each Current line, which is
// the form the line-break tables are written in.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (TLineCursor cursor(text); cursor.Valid(); cursor.Advance())
    lines.emplace_back(cursor.Current());
  return lines;
}

// Splits one line and collects Text for every index below Count, so a case lists exactly the
// fields that were kept.
std::vector<std::string> Fields(std::string_view line) {
  TSmdFields fields;
  fields.Split(line);
  std::vector<std::string> texts;
  for (int i = 0; i < fields.Count(); ++i) texts.push_back(fields.Text(i));
  return texts;
}

// Copies the float's four bytes into an integer so that EXPECT_EQ compares exact bits: -0.0f and
// 0.0f then differ, as does a value one step away, where float equality would treat -0 and 0 as
// equal.
uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

// The cases show that a final break adds no empty line but a break after a break does ("a\n\n"
// gives "a" and ""), that CR LF is one break while LF CR is two, and that a NUL stops the walk
// even with lines after it.
TEST(SmdText, SplitsLinesAtEveryKindOfBreak) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},  // CR-only files
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR is two breaks
      {"a\n\n", {"a", ""}},
      {"\r\n", {""}},
      {"end \nend", {"end ", "end"}},              // blanks are kept
      {std::string("a\nb\0c\nd", 7), {"a", "b"}},  // NUL ends the text
  };
  // The text is streamed on failure so that the failing table entry can be told apart.
  for (const Case& c : cases) EXPECT_EQ(Lines(c.text), c.lines) << "text: " << c.text;
}

// With long lines, a NUL ends the text both in the middle of a line and straight after a break; in
// the second case the break before the NUL yields no empty line.
TEST(SmdText, ANulEndsTheTextWhereverItStands) {
  const std::string longLine(40, 'x');
  std::string text = longLine + "\n" + longLine + std::string(1, '\0') + "tail\nmore\n";
  EXPECT_EQ(Lines(text), (std::vector<std::string>{longLine, longLine}));
  text = longLine + "\n" + std::string(1, '\0') + "\n";
  EXPECT_EQ(Lines(text), (std::vector<std::string>{longLine}));
}

// After two advances over a two-line text the cursor is past the end; Current then throws, and its
// message carries 2, the index of the line that was asked for.
TEST(SmdText, ReadingPastTheLastLineIsAListIndexError) {
  TLineCursor cursor("a\nb\n");
  cursor.Advance();
  cursor.Advance();
  EXPECT_FALSE(cursor.Valid());
  try {
    cursor.Current();
    FAIL();
  } catch (const EDocumentError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (2)");
  }
}

// Two hundred thousand CR-terminated lines are counted; the size is what makes a walk that is
// slower than linear in the text show up as a long run.
TEST(SmdText, CrOnlyFileOfManyLinesIsWalkedInLinearTime) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "  0 1 2 3 4 5 6\r";
  EXPECT_EQ(Lines(text).size(), 200000u);
}

// The whole line must equal the word apart from letter case: a trailing blank or leading letters
// make the search fail.
TEST(SmdText, FindsATrianglesLineIgnoringCase) {
  EXPECT_TRUE(HasLineIgnoringCase("version 1\nTriangles\n", "triangles"));
  EXPECT_FALSE(HasLineIgnoringCase("version 1\ntriangles \n", "triangles"));
  EXPECT_FALSE(HasLineIgnoringCase("xtriangles", "triangles"));
}

// The cases show the rules: quotes group blanks, a doubled quote inside quotes gives one quote, an
// unclosed quote runs to the line end, a closing quote ends the field even when letters follow,
// control characters separate like blanks, and a comma separates even where this gives empty
// fields. A comma at the very end adds an empty field only when no blanks follow it.
TEST(SmdText, SplitsFieldsWithQuotesCommasAndBlanks) {
  struct Case {
    std::string line;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"  0 \"root\" -1", {"0", "root", "-1"}},
      {"1 \"Bip01 L Arm\" 0", {"1", "Bip01 L Arm", "0"}},
      {"1 \"say \"\"hi\"\"\" 0", {"1", "say \"hi\"", "0"}},
      {"\t1\t2\x01"
       "3",
       {"1", "2", "3"}},  // control characters separate like blanks
      {"a,b", {"a", "b"}},
      {"a , b", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},  // a comma closing the line
      {"a, ", {"a"}},     // ... but not when blanks follow it
      {",a", {"", "a"}},
      {"\"\"", {""}},
      {"\"open to the end", {"open to the end"}},
      {"\"ab\"cd", {"ab", "cd"}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Fields(c.line), c.fields) << "line: " << c.line;
}

// Fifteen fields are given, but only Capacity are kept; Text(10) being "10" shows that the kept
// fields are the first ones, in order.
TEST(SmdText, KeepsTheFirstTwelveFields) {
  TSmdFields fields;
  fields.Split("0 1 2 3 4 5 6 7 8 9 10 11 12 13 14");
  EXPECT_EQ(fields.Count(), TSmdFields::Capacity);
  EXPECT_EQ(fields.Text(10), "10");
}

// The inner try checks the message and rethrows, so that EXPECT_THROW still sees the exception
// type; index 2 is the first field past the two that exist.
TEST(SmdText, MissingFieldIsAListIndexErrorWithItsIndex) {
  TSmdFields fields;
  fields.Split("0 \"root\"");
  EXPECT_THROW(
      {
        try {
          fields.Integer(2);
        } catch (const EDocumentError& e) {
          EXPECT_STREQ(e.what(), "List index out of bounds (2)");
          throw;
        }
      },
      EDocumentError);
}

// ParseInteger reports success and accepts the full 32-bit range. It rejects one past the maximum,
// decimals, an empty text, a lone or doubled sign, a hex prefix, trailing letters and a leading
// blank.
TEST(SmdText, IntegersAreDecimalWithOptionalSign) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  const Case cases[] = {{"0", true, 0},
                        {"-1", true, -1},
                        {"+7", true, 7},
                        {"2147483647", true, 2147483647},
                        {"-2147483648", true, INT32_MIN},
                        {"2147483648", false, 0},
                        {"1.0", false, 0},
                        {"", false, 0},
                        {"-", false, 0},
                        {"+-1", false, 0},
                        {"0x10", false, 0},
                        {"12a", false, 0},
                        {" 1", false, 0}};
  for (const Case& c : cases) {
    int value = 0;
    EXPECT_EQ(ParseInteger(c.text, value), c.ok) << c.text;
    // The value is only compared on success; after a failure the test makes no demand on it.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// The error quotes the offending field's text, here 'x1'.
TEST(SmdText, BadIntegerFieldNamesItsText) {
  TSmdFields fields;
  fields.Split("x1 \"a\" 0");
  try {
    fields.Integer(0);
    FAIL();
  } catch (const EDocumentError& e) {
    EXPECT_STREQ(e.what(), "'x1' is not a valid integer value");
  }
}

// ParseLenientReal never fails. Text that is not wholly a number gives 0 (abc, 1.2.3, a leading
// blank, trailing letters), trailing blanks are allowed, "1e" gives 0 while "1e+" gives 1, and
// values outside single range give a zero that keeps the sign ("-1e999" gives -0).
TEST(SmdText, RealsAreReadLeniently) {
  struct Case {
    const char* text;
    float value;
  };
  const Case cases[] = {
      {"1.5e2", 150.0f},   {"abc", 0.0f},       {"-", 0.0f},
      {".5", 0.5f},        {"5.", 5.0f},        {"+2.25", 2.25f},
      {"-0.125", -0.125f}, {"1E3", 1000.0f},    {"1e", 0.0f},
      {"1e+", 1.0f},       {"2e-1", 0.2f},      {"1.2.3", 0.0f},
      {"", 0.0f},          {"3.5  ", 3.5f},     {" 3.5", 0.0f},
      {"1e5x", 0.0f},      {"0.1", 0.1f},       {"123456789", 123456789.0f},
      {"nan", 0.0f},       {"inf", 0.0f},       {"1e-999", 0.0f},
      // Beyond single precision: an unusable number, read as 0, never as infinity.
      {"1e999", 0.0f},     {"-1e999", -0.0f},   {"1e99999", 0.0f},
      {"3.5e38", 0.0f},    {"1e39", 0.0f},      {"3.4e38", 3.4e38f},
      // A comma serves as the decimal point as well, still at most one of either.
      {"1,5", 1.5f},       {"-0,25", -0.25f},   {",5", 0.5f},
      {"5,", 5.0f},        {"1,5e2", 150.0f},   {"1,5,5", 0.0f},
      {"1.5,5", 0.0f},     {"1,5.5", 0.0f},     {",", 0.0f},
      {"1,5  ", 1.5f},     {"+1,5e999", 0.0f},
  };
  // Comparing bits makes the expected -0.0f for "-1e999" a real check rather than a match with +0.
  for (const Case& c : cases) EXPECT_EQ(Bits(ParseLenientReal(c.text)), Bits(c.value)) << c.text;
}

// A fixed seed makes the same 200000 decimals each run, so a failure repeats with the same text.
TEST(SmdText, RealsAreCorrectlyRoundedSingles) {
  // Every plain decimal must give the single nearest to its exact value, as from_chars does.
  uint64_t state = 12345;
  // One linear congruential step on 64-bit state; the result is the state shifted right by 33,
  // which keeps only its upper bits.
  const auto next = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
  };
  for (int i = 0; i < 200000; ++i) {
    // Builds an optional minus and an integer part below 100000, adds a fraction of up to seven
    // digits in three cases of four, and adds an exponent from -40 to 39 in one case of eight,
    // e.g. "-42.1234e-7".
    std::string text = next() % 2 ? "-" : "";
    text += std::to_string(next() % 100000);
    if (next() % 4) text += "." + std::to_string(next() % 10000000);
    if (next() % 8 == 0) text += "e" + std::to_string(int(next() % 80) - 40);
    float expected = 0;
    // from_chars reports an error for decimals beyond single range; those are left to the lenient
    // table, where the result is 0.
    if (std::from_chars(text.data(), text.data() + text.size(), expected).ec != std::errc())
      continue;  // beyond single range: covered by the lenient table
    ASSERT_EQ(Bits(ParseLenientReal(text)), Bits(expected)) << text;
    // Lines of plain numbers are read while they are split: that way must agree.
    const std::string line = "  0 " + text + "\t" + text;
    TSmdFields fields;
    fields.Split(line);
    ASSERT_EQ(Bits(fields.Real(1)), Bits(expected)) << text;
    ASSERT_EQ(Bits(fields.Real(2)), Bits(expected)) << text;
  }
  // Decimals lying exactly halfway between two singles once rounded to a double.
  for (const char* text :
       {"16777217", "1.00000005960464477539062500000001", "0.1000000014901161193847656250"}) {
    // from_chars supplies the reference single for each halfway decimal; a result rounded to a
    // double first and then to a single could land on the other neighbour.
    float expected = 0;
    std::from_chars(text, text + std::strlen(text), expected);
    EXPECT_EQ(Bits(ParseLenientReal(text)), Bits(expected)) << text;
  }
  // The same halfway decimal with a comma takes the exact way too: 1 + 2^-23, not 1.
  EXPECT_EQ(Bits(ParseLenientReal("1,00000005960464477539062500000001")), 0x3f800001u);
  // The sign is applied apart from the magnitude, so the negative form gives the same bits with
  // only the sign bit set.
  EXPECT_EQ(Bits(ParseLenientReal("-1,00000005960464477539062500000001")), 0xbf800001u);
}

// Split decides what a comma is before any number is read: "0 1,5 2" gives four fields, 0, 1, 5
// and 2, while the quoted "1,5" stays one field read as 1.5, and the quoted "1,5,5" reads as 0
// under the lenient rules.
TEST(SmdText, ACommaIsADecimalPointOnlyInsideQuotes) {
  // Unquoted, a comma separates fields before any number is read.
  struct Case {
    const char* line;
    std::vector<float> reals;
  };
  const Case cases[] = {
      {"0 \"1,5\" 2", {0.0f, 1.5f, 2.0f}},
      {"0 \"-1,25\" \"1,5e2\"", {0.0f, -1.25f, 150.0f}},
      {"0 1,5 2", {0.0f, 1.0f, 5.0f, 2.0f}},
      {"0 1.5,2", {0.0f, 1.5f, 2.0f}},
      {"0 \"1.5\" \"1,5,5\"", {0.0f, 1.5f, 0.0f}},
      {"0 1.5 2", {0.0f, 1.5f, 2.0f}},
  };
  for (const Case& c : cases) {
    TSmdFields fields;
    fields.Split(c.line);
    // ASSERT rather than EXPECT, so that the loop below never indexes past the expected list when
    // the counts differ.
    ASSERT_EQ(fields.Count(), static_cast<int>(c.reals.size())) << c.line;
    for (int i = 0; i < fields.Count(); ++i)
      EXPECT_EQ(Bits(fields.Real(i)), Bits(c.reals[i])) << c.line << " field " << i;
  }
}

// Only a bit comparison tells "-0.000000" from "0.000000", because -0.0f equals 0.0f as a float.
TEST(SmdText, NegativeZeroKeepsItsSign) {
  EXPECT_EQ(Bits(ParseLenientReal("-0.000000")), Bits(-0.0f));
  EXPECT_EQ(Bits(ParseLenientReal("0.000000")), Bits(0.0f));
}

}  // namespace
