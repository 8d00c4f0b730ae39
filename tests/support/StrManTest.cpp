/*
 * Checks the text routines of the global StringManager instance and its character tables against
 * fixed expectations. Operations with one result share a table of CallCase rows whose lambdas
 * render each result as text. FindFrom, FindLast, FindEnclosed and FindEnclosedChars get tables of
 * positions, and ReplaceText gets one table for its options and one for long texts. Positions in
 * these tables count from 1, with 0 or -1 meaning nothing was found. The last test compares
 * UpperCaseTable, LowerCaseTable and CharKindTable with the classic C locale for each of the 256
 * codes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <locale>
#include <string>

#include "support/StrMan.h"

namespace {

// Digits and ASCII letters only, so KeepChars with this set drops blanks and punctuation: "Left
// Thigh.01" keeps "LeftThigh01".
const TCharSet kAlphaNumeric =
    MakeCharSet("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

// Numeric results become decimal text so they can sit in the text-valued table next to string
// results.
std::string Str(int value) { return std::to_string(value); }
// A char goes through unsigned char, so it renders as its code 0 to 255: 'x' becomes "120", and
// the code-0 result of FirstChar on an empty text becomes "0".
std::string Str(char value) { return std::to_string(static_cast<unsigned char>(value)); }

// Each row runs one call through the global instance and renders its result as text, so cases of
// every operation share one table.
struct CallCase {
  const char* what;
  // Called only inside the test loop, where a mismatch is reported under the row's what text.
  std::function<std::string()> call;
  std::string expected;
};

TEST(StringManager, OperationsOnTypicalAndEdgeTexts) {
  // A const reference, so every row also shows that its operation can be called on a const
  // instance.
  const TStringManager& s = StringManager;
  // Some rows trace worked cases. Between in "C:\\files\\run_delta30f.smd" from 1 meets the f of
  // files at 4 before any _delta and yields "", while from 5 it skips that f and yields "30".
  // BeforeFirst in "a b c" from 3 cuts at the blank at 4 and keeps "a b". LeftChars turns a count
  // past the length into the whole text, and 0 or a negative count into "". BetweenChars with
  // close code 0 uses the open character as close, so "a|b|c" gives "b".
  const CallCase cases[] = {
      {"BeforeLast three blanks", [&] { return s.BeforeLast("   ", "Animation frames   Count:0"); },
       "Animation frames"},
      {"BeforeLast three blanks absent", [&] { return s.BeforeLast("   ", "Animation frames 1"); },
       "Animation frames 1"},
      {"BeforeLast blank", [&] { return s.BeforeLast(" ", "walk 1000"); }, "walk"},
      {"BeforeLast blank absent", [&] { return s.BeforeLast(" ", "walk"); }, "walk"},
      {"BeforeLast takes the last of several", [&] { return s.BeforeLast(".", "a.b.smd"); }, "a.b"},
      {"AfterLast dot", [&] { return s.AfterLast(".", "a.b.smd"); }, "smd"},
      {"AfterLast dot absent", [&] { return s.AfterLast(".", "noext"); }, ""},
      {"AfterLast separator at the end", [&] { return s.AfterLast("..", "a..b.."); }, ""},
      {"Between delta and f",
       [&] { return s.Between("_delta", "f", "C:\\anim\\run_delta30f.smd", 1); }, "30"},
      {"Between closed before opened",
       [&] { return s.Between("_delta", "f", "C:\\files\\run_delta30f.smd", 1); }, ""},
      {"Between from after the early close",
       [&] { return s.Between("_delta", "f", "C:\\files\\run_delta30f.smd", 5); }, "30"},
      {"Between nested parentheses", [&] { return s.Between("(", ")", "a(b(x)d)e", 1); }, "b(x)d"},
      {"Between compares exactly", [&] { return s.Between("_DELTA", "f", "run_delta30f", 1); }, ""},
      {"Between empty inside", [&] { return s.Between("(", ")", "a()b", 1); }, ""},
      {"BetweenChars blanks", [&] { return s.BetweenChars(' ', ' ', "Rotation: 1.5 -2 3", 1); },
       "1.5"},
      {"BetweenChars blanks from start", [&] { return s.BetweenChars(' ', ' ', "Rot: 1 -2 3", 6); },
       "-2"},
      {"BetweenChars one blank left", [&] { return s.BetweenChars(' ', ' ', "Rot: 1 -2 3", 9); },
       ""},
      {"BetweenChars no blank", [&] { return s.BetweenChars(' ', ' ', "Rotation", 1); }, ""},
      {"BetweenChars code 0 close is open", [&] { return s.BetweenChars('|', '\0', "a|b|c", 1); },
       "b"},
      {"BetweenChars nested brackets", [&] { return s.BetweenChars('[', ']', "[a[b]c]d", 1); },
       "a[b]c"},
      {"AfterFirst blank", [&] { return s.AfterFirst(" ", "1.5 -2 3", 1); }, "-2 3"},
      {"AfterFirst blank absent", [&] { return s.AfterFirst(" ", "3", 1); }, ""},
      {"AfterFirst from start", [&] { return s.AfterFirst(" ", "1.5 -2 3", 5); }, "3"},
      {"BeforeFirst blank absent", [&] { return s.BeforeFirst(" ", "3", 1); }, "3"},
      {"BeforeFirst keeps the text before start", [&] { return s.BeforeFirst(" ", "a b c", 3); },
       "a b"},
      {"BeforeFirst start beyond the text", [&] { return s.BeforeFirst(" ", "a b", 9); }, "a b"},
      {"LeftChars ten", [&] { return s.LeftChars("Rotation: 1 2 3", 10); }, "Rotation: "},
      {"LeftChars longer than text", [&] { return s.LeftChars("abc", 10); }, "abc"},
      {"LeftChars zero", [&] { return s.LeftChars("abc", 0); }, ""},
      {"LeftChars negative", [&] { return s.LeftChars("abc", -1); }, ""},
      {"KeepChars letters and digits", [&] { return s.KeepChars("Left Thigh.01", kAlphaNumeric); },
       "LeftThigh01"},
      {"KeepChars none kept", [&] { return s.KeepChars("--", kAlphaNumeric); }, ""},
      {"KeepChars high codes", [&] { return s.KeepChars("a\xE9z\xFF", MakeCharSet("\xFF")); },
       "\xFF"},
      {"CountChars backslash", [&] { return Str(s.CountChars("C:\\a\\b", MakeCharSet("\\"))); },
       "2"},
      {"CountChars none", [&] { return Str(s.CountChars("abc", MakeCharSet("\\"))); }, "0"},
      {"FirstChar", [&] { return Str(s.FirstChar("xy")); }, Str('x')},
      {"FirstChar empty", [&] { return Str(s.FirstChar("")); }, "0"},
      {"ReplaceText ignoring case",
       [&] {
         // ignoreCase matches both _DELTA30F and _delta30f, and with keepCase false the new text
         // is written exactly as given. The call leaves out the final argument, and the expected
         // text shows every occurrence replaced.
         return s.ReplaceText("_delta30f", "_delta42f", "x_DELTA30F_delta30f", true, false, false,
                              TCharSet());
       },
       "x_delta42f_delta42f"},
      {"FindFrom start beyond the text", [&] { return Str(s.FindFrom("a", "abc", 4)); }, "0"},
      {"FindFrom start 0 searches from 1", [&] { return Str(s.FindFrom("a", "abc", 0)); }, "1"},
  };
  for (const CallCase& c : cases) {
    EXPECT_EQ(c.call(), c.expected) << c.what;
  }
}

// FindFrom returns the 1-based position of the first occurrence that begins at or after start, or
// 0 if there is none. A start below 1 counts as 1, and one past the length finds nothing. FindLast
// takes no start, so its rows leave start at 0. An empty pattern finds nothing in either function.
TEST(StringManager, FindFromAndFindLastLimits) {
  struct Case {
    bool last;
    std::string pattern;
    std::string text;
    int start;
    int expected;
  };
  // In "aaa" the pattern "aa" matches at 1 and at 2, and FindLast reports 2.
  const Case cases[] = {
      {false, "b", "abcb", 1, 2},
      {false, "b", "abcb", 2, 2},      // an occurrence beginning at start counts
      {false, "b", "abcb", 3, 4},      // earlier occurrences are skipped
      {false, "b", "abcb", 4, 4},      // start on the last character
      {false, "b", "abcb", 5, 0},      // start just past the end
      {false, "b", "abcb", -7, 2},     // negative start counts as 1
      {false, "cb", "abcb", 4, 0},     // a pattern running past the end is no occurrence
      {false, "abcb", "abcb", 1, 1},   // pattern equal to text
      {false, "abcbx", "abcb", 1, 0},  // pattern longer than text
      {false, "", "abcb", 1, 0},
      {false, "B", "abcb", 1, 0},  // compared exactly
      {false, "a", "", 1, 0},
      {true, "b", "abcb", 0, 4},
      {true, "aa", "aaa", 0, 2},  // the last occurrence may overlap an earlier one
      {true, "a", "abc", 0, 1},
      {true, "abc", "abc", 0, 1},
      {true, "abcd", "abc", 0, 0},
      {true, "x", "abc", 0, 0},
      {true, "", "abc", 0, 0},
      {true, "A", "abc", 0, 0},
  };
  for (const Case& c : cases) {
    const int found = c.last ? StringManager.FindLast(c.pattern, c.text)
                             : StringManager.FindFrom(c.pattern, c.text, c.start);
    // The message names the function and its arguments, since one loop serves both.
    EXPECT_EQ(found, c.expected) << (c.last ? "FindLast " : "FindFrom ") << '"' << c.pattern
                                 << "\" in \"" << c.text << "\" from " << c.start;
  }
}

// FindEnclosed returns where the inside of the first matched pair begins, just after the open
// token, and writes where that inside ends, just before the matching close, to its last argument;
// both are -1 when no pair closes. In "a(b(x)d)e" from 1 the open is at 2, the nested pair at 4
// and 6 is skipped and the close is at 8, giving 3 and 7. An empty inside gives an end one below
// the start: "()" yields 2 and 1.
TEST(StringManager, FindEnclosedNestingAndAlikeTokens) {
  struct Case {
    const char* open;
    const char* close;
    const char* text;
    int start;
    bool ignoreCase;
    int expectedStart;
    int expectedEnd;
  };
  const Case cases[] = {
      {"(", ")", "a(b(x)d)e", 1, false, 3, 7},
      {"(", ")", "a(b(x)d)e", 3, false, 5, 5},    // starting inside picks the inner pair
      {"(", ")", "a(b(x)d)e", 6, false, -1, -1},  // a close before any open ends the search
      {"(", ")", "((a)", 1, false, -1, -1},       // unbalanced: never closes
      {"(", ")", "(a)(b)", 4, false, 5, 5},
      {"<b>", "</b>", "x<b>y<b>z</b></b>", 1, false, 5, 13},
      {"<b>", "</b>", "<B>y</B>", 1, false, -1, -1},
      {"<b>", "</b>", "<B>y</b>", 1, true, 4, 4},
      {"|", "|", "a|b|c|d", 1, false, 3, 3},  // same token: the next one closes
      {"|", "", "a|b|c|d", 3, false, 5, 5},   // empty close stands for open
      {"|", "|", "a|b", 1, false, -1, -1},
      {"__", "__", "a__b__c", 1, false, 4, 4},
      {"__", "__", "a___b", 1, false, 4, 2},  // tokens tried at every position, so they overlap
      {"ab", "a", "xabYaz", 1, false, 4, 4},  // close tested first, open at the same place opens
      {"(", ")", "()", 1, false, 2, 1},       // empty inside: end before start
      {"", ")", "a)", 1, false, -1, -1},
      {"((", "))", "(", 1, false, -1, -1},  // text shorter than open
      {"(", ")", "(a)", 0, false, 2, 2},    // start below 1 counts as 1
      {"(", ")", "(a)", 4, false, -1, -1},
  };
  for (const Case& c : cases) {
    // Preset to a value none of these rows expects, so rows expecting -1 show that end is written
    // even when nothing is found.
    int end = 99;
    const int start =
        StringManager.FindEnclosed(c.open, c.close, c.text, c.start, c.ignoreCase, end);
    EXPECT_EQ(start, c.expectedStart) << c.open << " " << c.close << " in " << c.text;
    EXPECT_EQ(end, c.expectedEnd) << c.open << " " << c.close << " in " << c.text;
  }
}

// The single-character form follows the same rules. In "R: 1.5 -2" the blanks at 3 and 7 enclose 4
// to 6. A close code 0 stands for the open character, an open code 0 finds nothing, and a start of
// -3 counts as 1.
TEST(StringManager, FindEnclosedChars) {
  struct Case {
    char open;
    char close;
    const char* text;
    int start;
    int expectedStart;
    int expectedEnd;
  };
  const Case cases[] = {
      {'(', ')', "a(b(x)d)e", 1, 3, 7},  {'(', ')', "a(b(x)d)e", 4, 5, 5},
      {'(', ')', "x)(y)", 1, -1, -1},    {' ', ' ', "R: 1.5 -2", 1, 4, 6},
      {' ', '\0', "R: 1.5 -2", 1, 4, 6}, {'\0', ')', "a)", 1, -1, -1},
      {'(', ')', "", 1, -1, -1},         {'(', ')', "(()", 1, -1, -1},
      {'(', ')', "()", -3, 2, 1},
  };
  for (const Case& c : cases) {
    // Preset for the same reason as in the token test: rows expecting -1 show that end is written.
    int end = 99;
    const int start = StringManager.FindEnclosedChars(c.open, c.close, c.text, c.start, end);
    EXPECT_EQ(start, c.expectedStart) << c.open << c.close << " in " << c.text;
    EXPECT_EQ(end, c.expectedEnd) << c.open << c.close << " in " << c.text;
  }
}

// Whole-word matching looks at the original text. In " x x" the first " x" starts the text and is
// followed by a blank, so it counts; the second follows the x at 2, so it does not, even though a
// blank would precede it after the first replacement. The result is "  x". With keepCase, an
// all-lower match gives lower case, a capitalized match or a single capital capitalizes the new
// text, and all capitals give capitals. Any other mix, or a match without letters, keeps the new
// text as given.
TEST(StringManager, ReplaceTextOptions) {
  struct Case {
    const char* what;
    std::string oldText;
    std::string newText;
    std::string text;
    bool ignoreCase;
    bool wholeWord;
    bool keepCase;
    bool firstOnly;
    std::string expected;
  };
  const Case cases[] = {
      {"exact case only", "ab", "X", "ab AB aB", false, false, false, false, "X AB aB"},
      {"ignoring case", "ab", "X", "ab AB aB", true, false, false, false, "X X X"},
      {"occurrences do not overlap", "aa", "b", "aaa", false, false, false, false, "ba"},
      {"inserted text is not searched", "a", "aa", "aa", false, false, false, false, "aaaa"},
      {"replacement forming a new match", "ab", "a", "abb", false, false, false, false, "ab"},
      {"occurrence at the very end", "ab", "c", "xab", false, false, false, false, "xc"},
      {"whole text", "abc", "z", "abc", false, false, false, false, "z"},
      {"shrinking to nothing", "abc", "", "xabcyabcabc", false, false, false, false, "xy"},
      {"growing", "a", "xyz", "bab", false, false, false, false, "bxyzb"},
      {"empty old", "", "x", "abc", false, false, false, false, "abc"},
      {"empty text", "a", "x", "", false, false, false, false, ""},
      {"old longer than text", "abcd", "x", "abc", false, false, false, false, "abc"},
      {"whole words only", "cat", "dog", "cat concat cats,cat", false, true, false, false,
       "dog concat cats,dog"},
      {"whole word is the text", "cat", "dog", "cat", false, true, false, false, "dog"},
      {"whole word judged on the original text", " x", " ", " x x", false, true, false, false,
       "  x"},
      {"keep case", "cat", "dOg", "cat Cat CAT cAt", true, false, true, false, "dog Dog DOG dOg"},
      {"keep case with one letter", "a", "xy", "a A", true, false, true, false, "xy Xy"},
      {"keep case without letters", "1", "ab", "1", false, false, true, false, "ab"},
      {"first only", "a", "b", "a-a-a", false, false, false, true, "b-a-a"},
      {"first whole word only", "cat", "dog", "concat cat cat", false, true, false, true,
       "concat dog cat"},
  };
  // The same delimiters serve every row; only the whole-word rows depend on them, and "cats,cat"
  // shows that the comma ends a word.
  const TCharSet delimiters = MakeCharSet(" ,");
  for (const Case& c : cases) {
    EXPECT_EQ(StringManager.ReplaceText(c.oldText, c.newText, c.text, c.ignoreCase, c.wholeWord,
                                        c.keepCase, delimiters, c.firstOnly),
              c.expected)
        << c.what;
  }
}

// Long texts take each way the result buffer can grow: room for all remaining occurrences, ten
// growths when that would be too much, two when one growth alone is huge; and shrinking.
TEST(StringManager, ReplaceTextManyOccurrences) {
  struct Case {
    const char* what;
    int count;
    std::string oldText;
    std::string newText;
  };
  const Case cases[] = {
      {"few growing", 100, "a", "xyz"},
      {"many growing", 100000, "a", "xyz"},
      {"huge growth", 3, "a", std::string(70000, 'n')},
      {"many shrinking", 100000, "abc", "z"},
  };
  // Each case joins count copies of the old text, each followed by a dot, and builds the expected
  // text the same way from the new text, so 100000 pieces of "abc." make 400000 characters.
  for (const Case& c : cases) {
    std::string text;
    std::string expected;
    for (int i = 0; i < c.count; ++i) {
      text += c.oldText + ".";
      expected += c.newText + ".";
    }
    const std::string result =
        StringManager.ReplaceText(c.oldText, c.newText, text, false, false, false, TCharSet());
    // Sizes are compared first so a mismatch reports two numbers, and the contents go through
    // EXPECT_TRUE so a failure does not print texts of hundreds of thousands of characters.
    EXPECT_EQ(result.size(), expected.size()) << c.what;
    EXPECT_TRUE(result == expected) << c.what;
  }
}

// For each code 0 to 255, the case tables must equal toupper and tolower of the classic locale.
// Each kind bit of CharKindTable must be set exactly where that locale reports the matching class.
TEST(StringManager, CharacterTablesMatchTheCLocale) {
  const auto& ctype = std::use_facet<std::ctype<char>>(std::locale::classic());
  const std::pair<std::ctype_base::mask, int> kinds[] = {
      {std::ctype_base::upper, kCharUpper}, {std::ctype_base::lower, kCharLower},
      {std::ctype_base::digit, kCharDigit}, {std::ctype_base::space, kCharSpace},
      {std::ctype_base::punct, kCharPunct}, {std::ctype_base::cntrl, kCharControl},
      {std::ctype_base::blank, kCharBlank}, {std::ctype_base::xdigit, kCharHexDigit},
  };
  for (int code = 0; code < 256; ++code) {
    // Codes above 127 become negative chars where char is signed; the tables are indexed by the
    // unsigned code, while the locale facet takes the char.
    const char c = static_cast<char>(code);
    EXPECT_EQ(UpperCaseTable[code], ctype.toupper(c)) << code;
    EXPECT_EQ(LowerCaseTable[code], ctype.tolower(c)) << code;
    for (const auto& [mask, bit] : kinds) {
      EXPECT_EQ((CharKindTable[code] & bit) != 0, ctype.is(mask, c)) << code << " bit " << bit;
    }
  }
}

}  // namespace
