// Text operations shared by the whole editor: filtering by character set, cutting at a
// separator, extracting enclosed text with nesting, and replacing text with options.
// Texts are strings of 8-bit characters and every position is 1-based.

#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

// A set of 8-bit character codes, indexed by the code read as an unsigned char.
using TCharSet = std::bitset<256>;

// Returns the set whose members are the characters of members; repeated characters are harmless.
TCharSet MakeCharSet(std::string_view members);

// True when a and b have the same length and the same upper-case form, character by character.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

// ASCII lower case of text; other bytes stay as they are. Names that differ only in letter case
// share it, so it keys look-ups that ignore case.
std::string LowerAscii(std::string_view text);

// Kind bits of one character code in the C locale; a code may carry several of them.
enum TCharKind : std::uint8_t {
  kCharUpper = 1 << 0,
  kCharLower = 1 << 1,
  kCharDigit = 1 << 2,
  kCharSpace = 1 << 3,
  kCharPunct = 1 << 4,
  kCharControl = 1 << 5,
  kCharBlank = 1 << 6,
  kCharHexDigit = 1 << 7,
};

// Upper-case form of every code: 'a'..'z' give 'A'..'Z', every other code gives itself.
extern const std::array<char, 256> UpperCaseTable;

// Lower-case form of every code: 'A'..'Z' give 'a'..'z', every other code gives itself.
extern const std::array<char, 256> LowerCaseTable;

// TCharKind bits of every code; the string manager reads only the two letter-case bits.
extern const std::array<std::uint8_t, 256> CharKindTable;

// Stateless text operations: a failed search gives 0 (plain searches) or -1 (enclosed-text
// searches) and positions outside the text are tolerated, so no operation reports an error.
class TStringManager {
 public:
  // Returns the characters of text that are members of charSet, in their order.
  std::string KeepChars(const std::string& text, const TCharSet& charSet) const;

  // Returns how many characters of text are members of charSet.
  int CountChars(const std::string& text, const TCharSet& charSet) const;

  // Returns the first character of text, or the character with code 0 when text is empty.
  char FirstChar(const std::string& text) const;

  // Returns the first count characters of text: all of it when shorter, none when count <= 0.
  std::string LeftChars(const std::string& text, int count) const;

  // Returns text up to the first separator found from start, or the whole text when none is.
  std::string BeforeFirst(const std::string& separator, const std::string& text, int start) const;

  // Returns text after the first separator found from start, or an empty text when none is.
  std::string AfterFirst(const std::string& separator, const std::string& text, int start) const;

  // Returns text up to its last separator, or the whole text when it has none.
  std::string BeforeLast(const std::string& separator, const std::string& text) const;

  // Returns text after its last separator, or an empty text when it has none.
  std::string AfterLast(const std::string& separator, const std::string& text) const;

  // Returns the text inside the first balanced open ... close pair found from start (compared
  // exactly, an empty close standing for open), or an empty text when there is none.
  std::string Between(const std::string& open, const std::string& close, const std::string& text,
                      int start) const;

  // Returns the text inside the first balanced openChar ... closeChar pair found from start (a
  // closeChar of code 0 standing for openChar), or an empty text when there is none.
  std::string BetweenChars(char openChar, char closeChar, const std::string& text, int start) const;

  // Returns text with the non-overlapping occurrences of oldText, scanned left to right, replaced
  // by newText; ignoreCase compares upper-case forms, wholeWord counts only occurrences bounded by
  // members of delimiters or the ends of text, keepCase gives newText the all-upper, all-lower or
  // capitalised form of the replaced occurrence, and firstOnly stops after one replacement.
  std::string ReplaceText(const std::string& oldText, const std::string& newText,
                          const std::string& text, bool ignoreCase, bool wholeWord, bool keepCase,
                          const TCharSet& delimiters, bool firstOnly = false) const;

  // Returns the position of the first exact occurrence of pattern at or after start (below 1
  // counts as 1), or 0 when there is none, pattern is empty or text is shorter than start.
  int FindFrom(const std::string& pattern, const std::string& text, int start) const;

  // Returns the position of the last exact occurrence of pattern in text, or 0 when there is none
  // or pattern is empty.
  int FindLast(const std::string& pattern, const std::string& text) const;

  // Returns the start of the text inside the first balanced open ... close pair found from start
  // and sets end to its last position (end < start for an empty inside); both are -1 when there is
  // none, when open is empty, or when a close comes before any open.
  int FindEnclosed(const std::string& open, const std::string& close, const std::string& text,
                   int start, bool ignoreCase, int& end) const;

  // Same as FindEnclosed with single characters compared exactly; -1 when openChar has code 0.
  int FindEnclosedChars(char openChar, char closeChar, const std::string& text, int start,
                        int& end) const;
};

// The program's one string manager, ready before any static initialiser runs and never replaced.
extern TStringManager& StringManager;
