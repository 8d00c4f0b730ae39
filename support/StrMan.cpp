#include "support/StrMan.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr bool InRange(int code, char first, char last) { return code >= first && code <= last; }

// The tables follow the C locale rather than the user's, because the program only ever compares
// ASCII texts and the results must not change with the machine's settings.
constexpr std::array<char, 256> BuildCaseTable(char from, char to) {
  std::array<char, 256> table{};
  for (int code = 0; code < 256; ++code) {
    table[code] = static_cast<char>(InRange(code, from, from + 25) ? code - from + to : code);
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> BuildKindTable() {
  std::array<std::uint8_t, 256> table{};
  for (int code = 0; code < 256; ++code) {
    int kind = 0;
    if (InRange(code, 'A', 'Z')) kind |= kCharUpper;
    if (InRange(code, 'a', 'z')) kind |= kCharLower;
    if (InRange(code, '0', '9')) kind |= kCharDigit | kCharHexDigit;
    if (InRange(code, 'A', 'F') || InRange(code, 'a', 'f')) kind |= kCharHexDigit;
    if (InRange(code, '\t', '\r') || code == ' ') kind |= kCharSpace;
    if (code == '\t' || code == ' ') kind |= kCharBlank;
    if (code < 32 || code == 127) kind |= kCharControl;
    if (code > 32 && code < 127 && (kind & (kCharUpper | kCharLower | kCharDigit)) == 0) {
      kind |= kCharPunct;
    }
    table[code] = static_cast<std::uint8_t>(kind);
  }
  return table;
}

unsigned char Code(char c) { return static_cast<unsigned char>(c); }

bool IsUpper(char c) { return (CharKindTable[Code(c)] & kCharUpper) != 0; }

bool IsLower(char c) { return (CharKindTable[Code(c)] & kCharLower) != 0; }

// Whether token lies in text from the 0-based offset pos; a token running past the end does not.
bool TokenAt(const std::string& text, std::size_t pos, const std::string& token, bool ignoreCase) {
  if (pos > text.size() || token.size() > text.size() - pos) return false;
  if (!ignoreCase) return text.compare(pos, token.size(), token) == 0;
  return SameTextIgnoringCase(std::string_view(text).substr(pos, token.size()), token);
}

// The nesting scan shared by the token and the character searches: closesAt and opensAt tell
// whether the closing or opening token lies at a 0-based offset. The closing token is tested
// first so that a token serving as both (same or alike tokens) closes an open enclosure.
template <typename ClosesAt, typename OpensAt>
int ScanEnclosed(std::size_t length, int start, std::size_t openLength, ClosesAt closesAt,
                 OpensAt opensAt, int& end) {
  int depth = 0;
  std::size_t openedAt = 0;
  for (std::size_t i = static_cast<std::size_t>(std::max(start, 1)) - 1; i < length; ++i) {
    if (closesAt(i)) {
      if (depth == 0) {
        if (!opensAt(i)) return -1;
        openedAt = i;
        depth = 1;
      } else if (--depth == 0) {
        end = static_cast<int>(i);  // The 1-based position just before the closing token.
        return static_cast<int>(openedAt + openLength) + 1;
      }
    } else if (opensAt(i)) {
      if (depth == 0) openedAt = i;
      ++depth;
    }
  }
  return -1;
}

// Gives replacement the letter case of occurrence when that case is uniform: all upper (two or
// more letters), all lower, or capitalised (first letter upper, the others lower); otherwise, or
// when occurrence has no letters, replacement is returned as it is.
std::string FollowCase(const std::string& replacement, std::string_view occurrence) {
  int letters = 0;
  int uppers = 0;
  bool firstIsUpper = false;
  for (char c : occurrence) {
    if (!IsUpper(c) && !IsLower(c)) continue;
    if (letters == 0) firstIsUpper = IsUpper(c);
    ++letters;
    if (IsUpper(c)) ++uppers;
  }
  std::string result = replacement;
  if (letters == 0) return result;
  const bool capitalised = firstIsUpper && uppers == 1;
  const bool allUpper = uppers == letters && !capitalised;
  if (allUpper || uppers == 0) {
    const std::array<char, 256>& table = allUpper ? UpperCaseTable : LowerCaseTable;
    for (char& c : result) c = table[Code(c)];
  } else if (capitalised) {
    bool first = true;
    for (char& c : result) {
      if (!IsUpper(c) && !IsLower(c)) continue;
      c = (first ? UpperCaseTable : LowerCaseTable)[Code(c)];
      first = false;
    }
  }
  return result;
}

constinit TStringManager instance;

}  // namespace

constinit const std::array<char, 256> UpperCaseTable = BuildCaseTable('a', 'A');
constinit const std::array<char, 256> LowerCaseTable = BuildCaseTable('A', 'a');
constinit const std::array<std::uint8_t, 256> CharKindTable = BuildKindTable();

// Constant-initialised, so callers in other files' static initialisers already find it.
constinit TStringManager& StringManager = instance;

TCharSet MakeCharSet(std::string_view members) {
  TCharSet set;
  for (char c : members) set.set(Code(c));
  return set;
}

std::string TStringManager::KeepChars(const std::string& text, const TCharSet& charSet) const {
  std::string kept;
  for (char c : text) {
    if (charSet.test(Code(c))) kept.push_back(c);
  }
  return kept;
}

int TStringManager::CountChars(const std::string& text, const TCharSet& charSet) const {
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [&](char c) { return charSet.test(Code(c)); }));
}

char TStringManager::FirstChar(const std::string& text) const {
  return text.empty() ? '\0' : text.front();
}

std::string TStringManager::LeftChars(const std::string& text, int count) const {
  if (count <= 0) return {};
  return text.substr(0, static_cast<std::size_t>(count));
}

std::string TStringManager::BeforeFirst(const std::string& separator, const std::string& text,
                                        int start) const {
  const int p = FindFrom(separator, text, start);
  return p > 0 ? text.substr(0, p - 1) : text;
}

std::string TStringManager::AfterFirst(const std::string& separator, const std::string& text,
                                       int start) const {
  const int p = FindFrom(separator, text, start);
  return p > 0 ? text.substr(p - 1 + separator.size()) : std::string();
}

std::string TStringManager::BeforeLast(const std::string& separator,
                                       const std::string& text) const {
  const int p = FindLast(separator, text);
  return p > 0 ? text.substr(0, p - 1) : text;
}

std::string TStringManager::AfterLast(const std::string& separator, const std::string& text) const {
  const int p = FindLast(separator, text);
  return p > 0 ? text.substr(p - 1 + separator.size()) : std::string();
}

std::string TStringManager::Between(const std::string& open, const std::string& close,
                                    const std::string& text, int start) const {
  int end = -1;
  const int s = FindEnclosed(open, close, text, start, false, end);
  if (s < 0 || end < s) return {};
  return text.substr(s - 1, end - s + 1);
}

std::string TStringManager::BetweenChars(char openChar, char closeChar, const std::string& text,
                                         int start) const {
  int end = -1;
  const int s = FindEnclosedChars(openChar, closeChar, text, start, end);
  if (s < 0 || end < s) return {};
  return text.substr(s - 1, end - s + 1);
}

std::string TStringManager::ReplaceText(const std::string& oldText, const std::string& newText,
                                        const std::string& text, bool ignoreCase, bool wholeWord,
                                        bool keepCase, const TCharSet& delimiters,
                                        bool firstOnly) const {
  std::string buffer = text;
  if (text.empty() || oldText.empty() || oldText.size() > text.size()) return buffer;

  // The buffer holds the result so far in [0, written) and the untouched rest of text in
  // [read, size). The gap between them absorbs shorter replacements, so the rest moves only when
  // a longer replacement overflows the gap, and then by enough room for many more.
  const std::size_t oldLength = oldText.size();
  const std::size_t newLength = newText.size();
  std::size_t written = 0;
  std::size_t read = 0;
  // Whole words are judged on the original text, so the character before an occurrence is the
  // last one scanned, not whatever a previous replacement wrote.
  bool atTextStart = true;
  char previous = '\0';
  while (buffer.size() - read >= oldLength) {
    const bool found =
        TokenAt(buffer, read, oldText, ignoreCase) &&
        (!wholeWord ||
         ((atTextStart || delimiters.test(Code(previous))) &&
          (read + oldLength == buffer.size() || delimiters.test(Code(buffer[read + oldLength])))));
    if (!found) {
      previous = buffer[read];
      buffer[written++] = buffer[read++];
      atTextStart = false;
      continue;
    }
    std::string cased;
    if (keepCase) cased = FollowCase(newText, std::string_view(buffer).substr(read, oldLength));
    const std::string& inserted = keepCase ? cased : newText;
    previous = buffer[read + oldLength - 1];
    atTextStart = false;
    if (written + newLength > read + oldLength) {
      // Room for every occurrence the rest could still hold, but never a huge over-allocation.
      const std::size_t growth = newLength - oldLength;
      std::size_t room = (buffer.size() - read) / oldLength * growth;
      if (room > 65535) room = growth >= 65536 ? 2 * growth : 10 * growth;
      buffer.insert(read, room, '\0');
      read += room;
    }
    std::copy(inserted.begin(), inserted.end(), buffer.begin() + written);
    written += newLength;
    read += oldLength;
    if (firstOnly) break;
  }
  buffer.erase(written, read - written);
  return buffer;
}

int TStringManager::FindFrom(const std::string& pattern, const std::string& text, int start) const {
  start = std::max(start, 1);
  if (pattern.empty() || static_cast<std::size_t>(start) > text.size()) return 0;
  const std::size_t pos = text.find(pattern, start - 1);
  return pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
}

int TStringManager::FindLast(const std::string& pattern, const std::string& text) const {
  if (pattern.empty() || text.size() < pattern.size()) return 0;
  const std::size_t pos = text.rfind(pattern);
  return pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
}

int TStringManager::FindEnclosed(const std::string& open, const std::string& close,
                                 const std::string& text, int start, bool ignoreCase,
                                 int& end) const {
  end = -1;
  if (open.empty() || text.size() < open.size()) return -1;
  const std::string& closing = close.empty() ? open : close;
  return ScanEnclosed(
      text.size(), start, open.size(),
      [&](std::size_t i) { return TokenAt(text, i, closing, ignoreCase); },
      [&](std::size_t i) { return TokenAt(text, i, open, ignoreCase); }, end);
}

int TStringManager::FindEnclosedChars(char openChar, char closeChar, const std::string& text,
                                      int start, int& end) const {
  end = -1;
  if (openChar == '\0') return -1;
  const char closing = closeChar == '\0' ? openChar : closeChar;
  return ScanEnclosed(
      text.size(), start, 1, [&](std::size_t i) { return text[i] == closing; },
      [&](std::size_t i) { return text[i] == openChar; }, end);
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerCaseTable[static_cast<unsigned char>(c)];
  return lower;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperCaseTable[static_cast<unsigned char>(a[i])] !=
        UpperCaseTable[static_cast<unsigned char>(b[i])])
      return false;
  return true;
}
