/*
 * Reads, edits and writes INI settings text, and maps the main window's settings onto it. Parse
 * and Load both run text through LineReader, which fills a TIniFile's ordered sections. The Read
 * methods find a raw value by case-blind names and convert it; the Write methods encode a value
 * and Put it in place; Text and Save emit the whole file. The form-settings functions drive these
 * through tables that pair each key with a TFormSettings member, so reading and writing visit the
 * same keys in the same order. EncodeString's extra quoting pairs with ReadString's quote
 * stripping, so a string survives a round trip.
 */
#include "support/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <unordered_map>
#include <unordered_set>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
// Selects the stat, open and read path in Load; without it Load uses std::filesystem and an
// ifstream.
#define RIGMORA_HAVE_POSIX_FILES 1
#else
#include <filesystem>
#include <fstream>
#endif

#include "support/FileIO.h"
#include "support/StrMan.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only spaces and tabs are stripped, so a '\r' or other whitespace survives; Feed removes a
// trailing '\r' before trimming for that reason.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A lone quote character is not quoted, because size must be at least 2. Mismatched ends such as
// 'x" are not quoted either.
bool Quoted(std::string_view text) {
  return text.size() >= 2 && text.front() == text.back() &&
         (text.front() == '"' || text.front() == '\'');
}

// The reader drops edge blanks and one pair of enclosing quotes; a value it would alter that way
// gets one more pair of double quotes.
std::string EncodeString(std::string_view value) {
  const bool edgeBlank = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  // Example: " a" becomes "\" a\"", which the reader trims and unquotes back to " a". The text 'x'
  // becomes "\"'x'\"", and only the outer double quotes are stripped on reading. An empty value
  // stays empty.
  if (Quoted(value) || edgeBlank) return "\"" + std::string(value) + "\"";
  return std::string(value);
}

std::optional<int> ParseInt(std::string_view text) {
  text = Trim(text);
  // from_chars for int takes a leading '-' but not '+', so one '+' is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "12abc" and out-of-range text such as "99999999999" both give
  // none.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return {};
  return value;
}

// Four integers separated by commas.
std::optional<std::array<int, 4>> ParseQuad(std::string_view text) {
  std::array<int, 4> values{};
  for (int i = 0; i < 4; ++i) {
    // The first three numbers end at the next comma; the fourth takes the rest. So "1,2,3,4,5"
    // fails, because ParseInt rejects "4,5". Blanks around each number pass through ParseInt's
    // Trim.
    const size_t comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos) return {};
    const std::optional<int> value = ParseInt(text.substr(0, comma));
    if (!value) return {};
    values[i] = *value;
    // On the last step only `comma` (the remaining size) is removed, which leaves the text empty.
    text.remove_prefix(i < 3 ? comma + 1 : comma);
  }
  return values;
}

std::string FormatQuad(const std::array<int, 4>& v) {
  char text[64];
  // Four ints of at most 11 characters each, plus three commas, is 47 characters, which fits the
  // buffer.
  std::snprintf(text, sizeof text, "%d,%d,%d,%d", v[0], v[1], v[2], v[3]);
  return text;
}

std::string ScreenKey(std::string_view key, TScreenSize screen) {
  char suffix[32];
  // Example: key "NormPos" with a 1280 by 1024 screen gives "NormPos(1280x1024)".
  std::snprintf(suffix, sizeof suffix, "(%dx%d)", screen.Width, screen.Height);
  return std::string(key) + suffix;
}

// The stored values by key and kind, in the order they are written.
template <typename T>
struct Stored {
  // A key paired with a member pointer, so one loop per kind reads or writes every field of that
  // kind. Each array's order is the order in which new keys are appended.
  const char* key;
  T TFormSettings::*member;
};
constexpr Stored<int> kIntegers[] = {{"PageControl1_Height", &TFormSettings::PageControl1Height}};
constexpr Stored<std::string> kStrings[] = {
    {"SaveDialog1_FileName", &TFormSettings::SaveDialog1FileName},
    {"SaveDialog2_FileName", &TFormSettings::SaveDialog2FileName},
    {"OpenDialog1_FileName", &TFormSettings::OpenDialog1FileName},
    {"OpenDialog2_FileName", &TFormSettings::OpenDialog2FileName},
    {"OpenDialog3_FileName", &TFormSettings::OpenDialog3FileName},
    {"OpenDialog4_FileName", &TFormSettings::OpenDialog4FileName}};
constexpr Stored<double> kNumbers[] = {{"RzSpinEdit4_Value", &TFormSettings::RzSpinEdit4Value},
                                       {"RzSpinEdit5_Value", &TFormSettings::RzSpinEdit5Value},
                                       {"RzSpinEdit6_Value", &TFormSettings::RzSpinEdit6Value},
                                       {"RzSpinEdit10_Value", &TFormSettings::RzSpinEdit10Value},
                                       {"RzSpinEdit11_Value", &TFormSettings::RzSpinEdit11Value},
                                       {"RzSpinEdit13_Value", &TFormSettings::RzSpinEdit13Value},
                                       {"RzSpinEdit14_Value", &TFormSettings::RzSpinEdit14Value}};
constexpr Stored<bool> kChecks[] = {{"CheckBox1_Checked", &TFormSettings::CheckBox1Checked},
                                    {"CheckBox2_Checked", &TFormSettings::CheckBox2Checked},
                                    {"CheckBox3_Checked", &TFormSettings::CheckBox3Checked},
                                    {"CheckBox4_Checked", &TFormSettings::CheckBox4Checked},
                                    {"CheckBox5_Checked", &TFormSettings::CheckBox5Checked},
                                    {"CheckBox6_Checked", &TFormSettings::CheckBox6Checked},
                                    {"CheckBox7_Checked", &TFormSettings::CheckBox7Checked},
                                    {"CheckBox8_Checked", &TFormSettings::CheckBox8Checked},
                                    {"CheckBox9_Checked", &TFormSettings::CheckBox9Checked},
                                    {"CheckBox12_Checked", &TFormSettings::CheckBox12Checked}};
// Kept apart from kIntegers so these keys are written after the check boxes.
constexpr Stored<int> kTrailingIntegers[] = {
    {"ColorDialog1_Color", &TFormSettings::ColorDialog1Color},
    {"Custom1_Tag", &TFormSettings::Custom1Tag}};

bool FormVersionAccepted(const TIniFile& file) {
  // An absent or non-integer FormVersion counts as 0 and is accepted; only a negative value
  // rejects the section.
  return file.ReadInteger(kFormSection, "FormVersion").value_or(0) >= 0;
}

}  // namespace

std::string FormatIniFloat(double value) {
  // Plain digits wherever they fit in 18 significant ones; an exponent only for the rest.
  const double magnitude = std::fabs(value);
  // Example: 0.1 uses fixed notation and to_chars' shortest round-trip digits, giving "0.1".
  // 0.000001 lies below 1e-5 and gets scientific "1e-06".
  const bool plain = magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e18);
  char text[400];
  const auto result =
      std::to_chars(text, text + sizeof text, value,
                    plain ? std::chars_format::fixed : std::chars_format::scientific);
  return std::string(text, result.ptr);
}

std::optional<double> ParseIniFloat(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Only digits, signs, "." and exponents: no "inf", "nan" or hexadecimal spellings.
  if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string_view::npos)
    return {};
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "1e400" is out of range and gives none. "1.5e" leaves the "e" unconsumed, so it fails the end
  // check.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return {};
  return value;
}

// Builds a file from its lines, fed one at a time without their "\n". Section and key names are
// looked up by their folded spelling, so a long file reads in linear time.
class TIniFile::LineReader {
 public:
  explicit LineReader(TIniFile& file) : file_(file) {}

  void Feed(std::string_view line) {
    if (first_) {
      first_ = false;
      // The UTF-8 byte order mark is dropped from the first line only, so a "[Section]" line that
      // follows it is still recognised.
      if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
      // Text in two or four bytes a character: no line of it means what it seems to.
      wideText_ = line.substr(0, 2) == "\xFF\xFE" || line.substr(0, 2) == "\xFE\xFF" ||
                  line.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4);
    }
    if (wideText_) return;
    // CRLF files: the '\r' is removed before Trim, which would keep it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Such a line counts toward unreadable_, never toward readable_.
    if (line.find('\0') != std::string_view::npos) {
      ++unreadable_;
      // A section line that cannot be read leaves its keys without a known section: giving them
      // to the section before would mix another section's values into it.
      if (Trim(line).substr(0, 1) == "[") current_ = kNone;
      return;
    }
    line = Trim(line);
    if (line.empty()) return;
    // Comments, lines without '=' and bracket lines without ']' all count as readable, so a file
    // made only of them still loads.
    ++readable_;
    if (line.front() == ';') return;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      if (close == std::string_view::npos) return;
      const std::string_view name = Trim(line.substr(1, close - 1));
      // The next index is assigned only when the folded name is new. A later "[main]" after
      // "[Main]" reuses the first section, so its keys merge there under the first spelling.
      const auto [at, added] = sections_.try_emplace(Folded(name), file_.sections_.size());
      if (added) {
        file_.sections_.push_back(Section{std::string(name), {}});
        keys_.emplace_back();
      }
      current_ = at->second;
      return;
    }
    const size_t equals = line.find('=');
    // Lines before any section and lines without '=' are dropped.
    if (current_ == kNone || equals == std::string_view::npos) return;
    const std::string_view key = Trim(line.substr(0, equals));
    // Folded names make "Width" and "WIDTH" the same key; the later one is skipped, so the first
    // value wins. The value is trimmed but keeps its quotes, which ReadString strips.
    if (key.empty() || !keys_[current_].insert(Folded(key)).second) return;
    file_.sections_[current_].Keys.emplace_back(std::string(key),
                                                std::string(Trim(line.substr(equals + 1))));
  }

  // Feeds every line of text; a last line without "\n" counts.
  void FeedText(std::string_view text) {
    // "a\nb" feeds "a" and "b"; "a\n" feeds only "a", because the loop stops once nothing is left.
    while (!text.empty()) {
      const size_t end = text.find('\n');
      Feed(text.substr(0, end));
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
  }

  // Why the lines fed do not make a file that can be written back; empty when they do.
  std::string Problem() const {
    // UTF-16 or UTF-32 text is refused whatever its content. A file is also refused when all its
    // non-blank lines hold zero bytes; one readable line among them is enough to accept it. Empty
    // text gives no problem.
    if (wideText_) return "It is UTF-16 or UTF-32 text";
    if (readable_ == 0 && unreadable_ > 0) return "Every line of it holds a zero byte";
    return {};
  }

 private:
  // Marks that no section is current, so keys are dropped until a readable section line appears.
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // Each byte goes through UpperCaseTable, giving the lookup spelling used in sections_ and keys_.
  static std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = UpperCaseTable[static_cast<unsigned char>(c)];
    return folded;
  }

  TIniFile& file_;
  bool first_ = true;
  bool wideText_ = false;
  size_t readable_ = 0;    // lines that are not blank and hold no zero byte
  size_t unreadable_ = 0;  // lines holding a zero byte
  // Index in file_.sections_ of the section that the next keys join.
  size_t current_ = kNone;
  std::unordered_map<std::string, size_t> sections_;   // folded name, index in file_
  std::vector<std::unordered_set<std::string>> keys_;  // each section's folded key names
};

TIniFile TIniFile::Parse(std::string_view text) {
  TIniFile file;
  // The reader holds a reference to file and fills its sections in place before file is returned.
  LineReader(file).FeedText(text);
  return file;
}

namespace {

TIniLoad NotLoaded(TIniFileState state, std::string problem) {
  TIniLoad result;
  result.State = state;
  result.Problem = std::move(problem);
  return result;
}

}  // namespace

TIniLoad TIniFile::Load(const std::string& fileName) {
  try {
    TIniLoad result;
    LineReader reader(result.File);
    std::string partial;  // the start of a line that continues in the next piece
    // Joins pieces into lines. Example: pieces "ab" and "c\nd" leave "ab" in partial, then feed
    // "abc" and keep "d". A line lying wholly inside one piece is fed straight from the buffer.
    const auto feedPiece = [&](std::string_view piece) {
      for (size_t end; (end = piece.find('\n')) != std::string_view::npos;) {
        if (partial.empty()) {
          reader.Feed(piece.substr(0, end));
        } else {
          partial.append(piece.substr(0, end));
          reader.Feed(partial);
          partial.clear();
        }
        piece.remove_prefix(end + 1);
      }
      partial.append(piece);
    };
#ifdef RIGMORA_HAVE_POSIX_FILES
    // Only a regular file is opened: opening a pipe would wait for a writer, and opening a
    // device can act on it.
    struct stat info {};
    if (stat(fileName.c_str(), &info) != 0) {
      const int error = errno;
      // A missing path or parent yields Missing, which may be written. Errors such as a permission
      // failure yield Unreadable with the system's message.
      if (error == ENOENT || error == ENOTDIR) return NotLoaded(TIniFileState::Missing, {});
      return NotLoaded(TIniFileState::Unreadable, std::strerror(error));
    }
    if (!S_ISREG(info.st_mode))
      return NotLoaded(TIniFileState::NotAFile, "It is not a regular file");
    // O_NONBLOCK keeps open from waiting should the path turn into a FIFO after stat. O_CLOEXEC
    // keeps the descriptor out of child processes.
    const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return NotLoaded(TIniFileState::Unreadable, std::strerror(errno));
    // Closes the descriptor on every return below, error returns included.
    struct FdCloser {
      int fd;
      ~FdCloser() { close(fd); }
    } closer{fd};
    // The path may have changed between the two looks.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
      return NotLoaded(TIniFileState::NotAFile, "It is not a regular file");
    // A 64 KiB buffer, so memory grows with the longest line and the parsed data, not with the
    // file.
    std::vector<char> chunk(1 << 16);
    for (;;) {
      const ssize_t n = read(fd, chunk.data(), chunk.size());
      // A read interrupted by a signal is retried.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return NotLoaded(TIniFileState::Unreadable, std::strerror(errno));
      if (n == 0) break;
      feedPiece(std::string_view(chunk.data(), static_cast<size_t>(n)));
    }
#else
    std::error_code ec;
    const auto status = std::filesystem::status(fileName, ec);
    if (!std::filesystem::exists(status)) return NotLoaded(TIniFileState::Missing, {});
    if (!std::filesystem::is_regular_file(status))
      return NotLoaded(TIniFileState::NotAFile, "It is not a regular file");
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return NotLoaded(TIniFileState::Unreadable, "It cannot be opened");
    std::vector<char> chunk(1 << 16);
    // Runs while a full read succeeds or a last short read still produced bytes; gcount is the
    // count actually read.
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
      feedPiece(std::string_view(chunk.data(), static_cast<size_t>(in.gcount())));
    // bad() marks a failed read, as opposed to reaching end of file.
    if (in.bad()) return NotLoaded(TIniFileState::Unreadable, "It cannot be read");
#endif
    // A last line without "\n" is still fed.
    if (!partial.empty()) reader.Feed(partial);
    if (std::string problem = reader.Problem(); !problem.empty())
      return NotLoaded(TIniFileState::Unreadable, std::move(problem));
    // File was already filled through the reader's reference.
    result.State = TIniFileState::Read;
    return result;
  } catch (const std::bad_alloc&) {
    // Settings that do not fit in memory cannot be read, nor written back whole.
    return NotLoaded(TIniFileState::Unreadable, "It is too large to be read");
  } catch (const std::exception& error) {
    // Any other std::exception also becomes Unreadable with its message, so Load reports failure
    // instead of throwing.
    return NotLoaded(TIniFileState::Unreadable, error.what());
  }
}

// Scans sections in order; a matching section without the key passes the search on to later ones.
// The pointer stays valid until sections_ or that section's keys change.
const std::string* TIniFile::Find(std::string_view section, std::string_view key) const {
  for (const Section& s : sections_) {
    if (!SameTextIgnoringCase(s.Name, section)) continue;
    for (const auto& [name, raw] : s.Keys)
      if (SameTextIgnoringCase(name, key)) return &raw;
  }
  return nullptr;
}

// A new section is appended at the end. An existing key keeps its position and first spelling and
// only gets the new value; a new key is appended.
void TIniFile::Put(std::string_view section, std::string_view key, std::string raw) {
  Section* target = nullptr;
  for (Section& s : sections_)
    if (SameTextIgnoringCase(s.Name, section)) target = &s;
  if (!target) target = &sections_.emplace_back(Section{std::string(section), {}});
  for (auto& [name, value] : target->Keys) {
    if (SameTextIgnoringCase(name, key)) {
      value = std::move(raw);
      return;
    }
  }
  target->Keys.emplace_back(std::string(key), std::move(raw));
}

std::optional<std::string> TIniFile::ReadString(std::string_view section,
                                                std::string_view key) const {
  const std::string* raw = Find(section, key);
  if (!raw) return {};
  std::string_view value = *raw;
  // Example: raw "\" a\"" reads as " a", while raw "'x" stays as it is.
  if (Quoted(value)) value = value.substr(1, value.size() - 2);
  return std::string(value);
}

std::optional<int> TIniFile::ReadInteger(std::string_view section, std::string_view key) const {
  const std::optional<std::string> value = ReadString(section, key);
  return value ? ParseInt(*value) : std::nullopt;
}

std::optional<bool> TIniFile::ReadBool(std::string_view section, std::string_view key) const {
  const std::optional<std::string> value = ReadString(section, key);
  if (!value) return {};
  // "TRUE" gives true, "0" gives false, and "yes" or "01" gives none.
  if (SameTextIgnoringCase(*value, "True") || *value == "1") return true;
  if (SameTextIgnoringCase(*value, "False") || *value == "0") return false;
  return {};
}

std::optional<double> TIniFile::ReadFloat(std::string_view section, std::string_view key) const {
  const std::optional<std::string> value = ReadString(section, key);
  return value ? ParseIniFloat(*value) : std::nullopt;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // One line per key: a line break would end the value and start a stray line.
  if (value.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos) {
    EraseKey(section, key);
    return;
  }
  Put(section, key, EncodeString(value));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  // to_string gives plain decimal, which ParseInt reads back exactly.
  Put(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  Put(section, key, value ? "True" : "False");
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  Put(section, key, FormatIniFloat(value));
}

void TIniFile::EraseKey(std::string_view section, std::string_view key) {
  for (Section& s : sections_) {
    if (!SameTextIgnoringCase(s.Name, section)) continue;
    // The key is removed from every section of that name; an emptied section stays and Text still
    // writes its "[Name]" line.
    std::erase_if(s.Keys,
                  [&](const auto& entry) { return SameTextIgnoringCase(entry.first, key); });
  }
}

std::string TIniFile::Text() const {
  std::string text;
  for (const Section& s : sections_) {
    // Example: sections A holding x=1 and an empty B give "[A]\nx=1\n\n[B]\n".
    if (!text.empty()) text += '\n';
    text += '[' + s.Name + "]\n";
    for (const auto& [key, raw] : s.Keys) text += key + '=' + raw + '\n';
  }
  return text;
}

void TIniFile::Save(const std::string& fileName) const { WriteFileAtomically(fileName, Text()); }

// Put keeps the positions of existing keys, so an old file keeps its order, and only keys new to
// it are appended in the order written here.
void WriteFormSettings(TIniFile& file, const TFormPlacement& placement, TScreenSize screen,
                       bool destroying, const TFormSettings& settings) {
  const std::string_view s = kFormSection;
  file.WriteInteger(s, "FormVersion", 0);
  if (placement.Flags) file.WriteInteger(s, "Flags", *placement.Flags);
  if (placement.ShowCmd) file.WriteInteger(s, "ShowCmd", *placement.ShowCmd);
  if (placement.PixelsPerInch) file.WriteInteger(s, "PixelsPerInch", *placement.PixelsPerInch);
  if (placement.MinMaxPos) file.WriteString(s, "MinMaxPos", FormatQuad(*placement.MinMaxPos));
  if (placement.NormPos) file.WriteString(s, "NormPos", FormatQuad(*placement.NormPos));
  if (placement.MinMaxPos)
    file.WriteString(s, ScreenKey("MinMaxPos", screen), FormatQuad(*placement.MinMaxPos));
  if (placement.NormPos)
    file.WriteString(s, ScreenKey("NormPos", screen), FormatQuad(*placement.NormPos));
  file.WriteInteger(s, "Visible", destroying ? 1 : 0);
  for (const auto& [key, member] : kIntegers) file.WriteInteger(s, key, settings.*member);
  for (const auto& [key, member] : kStrings) file.WriteString(s, key, settings.*member);
  for (const auto& [key, member] : kNumbers) file.WriteFloat(s, key, settings.*member);
  for (const auto& [key, member] : kChecks) file.WriteBool(s, key, settings.*member);
  for (const auto& [key, member] : kTrailingIntegers) file.WriteInteger(s, key, settings.*member);
  // These go to their own sections, which are created only when a value needs storing.
  WriteTextureFolders(file, settings.TextureFolders);
  WriteShowAsCompiled(file, settings.ShowAsCompiled);
}

TFormPlacement ReadFormPlacement(const TIniFile& file, TScreenSize screen) {
  TFormPlacement placement;
  // A negative FormVersion leaves every field empty.
  if (!FormVersionAccepted(file)) return placement;
  const std::string_view s = kFormSection;
  placement.Flags = file.ReadInteger(s, "Flags");
  placement.ShowCmd = file.ReadInteger(s, "ShowCmd");
  placement.PixelsPerInch = file.ReadInteger(s, "PixelsPerInch");
  auto quad = [&](std::string_view key) -> std::optional<std::array<int, 4>> {
    // The screen-specific key is tried first, and the plain key only when the first is absent or
    // not four integers. Example: on a 1920 by 1080 screen without "NormPos(1920x1080)", "NormPos"
    // is used.
    for (const std::string& name : {ScreenKey(key, screen), std::string(key)}) {
      if (const std::optional<std::string> text = file.ReadString(s, name)) {
        if (auto value = ParseQuad(*text)) return value;
      }
    }
    return {};
  };
  placement.MinMaxPos = quad("MinMaxPos");
  placement.NormPos = quad("NormPos");
  return placement;
}

bool ReadFormSettings(const TIniFile& file, TFormSettings& settings) {
  if (!FormVersionAccepted(file)) return false;
  const std::string_view s = kFormSection;
  for (const auto& [key, member] : kIntegers)
    settings.*member = file.ReadInteger(s, key).value_or(settings.*member);
  for (const auto& [key, member] : kStrings)
    settings.*member = file.ReadString(s, key).value_or(settings.*member);
  for (const auto& [key, member] : kNumbers)
    settings.*member = file.ReadFloat(s, key).value_or(settings.*member);
  for (const auto& [key, member] : kChecks)
    settings.*member = file.ReadBool(s, key).value_or(settings.*member);
  for (const auto& [key, member] : kTrailingIntegers)
    settings.*member = file.ReadInteger(s, key).value_or(settings.*member);
  // The list is replaced whole, and becomes empty when the section is absent.
  settings.TextureFolders = ReadTextureFolders(file);
  settings.ShowAsCompiled = ReadShowAsCompiled(file).value_or(settings.ShowAsCompiled);
  return true;
}

namespace {
constexpr std::string_view kTextureFolders = "TextureFolders";

std::string FolderKey(int number) { return "Folder" + std::to_string(number); }
}  // namespace

std::vector<std::string> ReadTextureFolders(const TIniFile& file) {
  std::vector<std::string> folders;
  // A negative or invalid Count reads as 0. Gaps are skipped: with Count=3 and no Folder2, two
  // folders result.
  const int count = std::max(file.ReadInteger(kTextureFolders, "Count").value_or(0), 0);
  for (int k = 1; k <= count; ++k) {
    const std::optional<std::string> folder = file.ReadString(kTextureFolders, FolderKey(k));
    if (folder && !folder->empty()) folders.push_back(*folder);
  }
  return folders;
}

void WriteTextureFolders(TIniFile& file, const std::vector<std::string>& folders) {
  // The old Count is read before it is overwritten, so the extra keys can be erased.
  const std::optional<int> stored = file.ReadInteger(kTextureFolders, "Count");
  // A user who never chose a folder gets no section.
  if (folders.empty() && !stored) return;
  // Example: a stored Count of 5 and a new list of 2 write Count=2, Folder1 and Folder2, then
  // erase Folder3 through Folder5.
  const int written = std::max(stored.value_or(0), 0);
  const int count = static_cast<int>(folders.size());
  file.WriteInteger(kTextureFolders, "Count", count);
  // A folder holding a line break makes WriteString erase its key, and ReadTextureFolders then
  // skips that number.
  for (int k = 1; k <= count; ++k) file.WriteString(kTextureFolders, FolderKey(k), folders[k - 1]);
  // A shorter list leaves no folders of the longer one behind.
  for (int k = count + 1; k <= written; ++k) file.EraseKey(kTextureFolders, FolderKey(k));
}

namespace {
constexpr std::string_view kCompiler = "Compiler";
}  // namespace

std::optional<bool> ReadShowAsCompiled(const TIniFile& file) {
  return file.ReadBool(kCompiler, "ShowAsCompiled");
}

void WriteShowAsCompiled(TIniFile& file, bool show) {
  // Writing false is skipped unless the key is already there, so the section appears only after
  // the option has once been set.
  if (!show && !ReadShowAsCompiled(file)) return;
  file.WriteBool(kCompiler, "ShowAsCompiled", show);
}
