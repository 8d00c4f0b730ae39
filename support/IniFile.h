// The settings file: a small INI reader and writer that keeps the file's format exactly
// (sections, "Key=Value" lines, one pair of quotes stripped on reading), and the window's
// settings with their keys and value encodings on top of it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TIniLoad;

// One INI text held as ordered sections of ordered "Key=Value" pairs. Section and key names
// compare without regard to case; keys keep the order in which they were first written.
class TIniFile {
 public:
  // Parses text line by line, leniently: a line holding a zero byte cannot be read and is
  // skipped (after such a section line, so are its keys, which belong to no known section);
  // lines that are neither "[Section]" nor "Key=Value" are dropped, as are keys outside any
  // section; a repeated key keeps its first value. Every other line is kept. Never fails.
  static TIniFile Parse(std::string_view text);
  // Reads fileName line by line as Parse does, whatever its size, and tells whether it may be
  // written back (see TIniLoad). Never blocks on a pipe and never fails.
  static TIniLoad Load(const std::string& fileName);

  // The stored value with surrounding blanks and one pair of enclosing quotes (double or
  // single) removed; none when the section or key is absent.
  std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
  // The value as a decimal integer; none when absent or not an integer in int's range.
  std::optional<int> ReadInteger(std::string_view section, std::string_view key) const;
  // "True"/"False" (any case, or "1"/"0"); none when absent or anything else.
  std::optional<bool> ReadBool(std::string_view section, std::string_view key) const;
  // A finite number with "." as the decimal separator; none when absent or not such a number.
  std::optional<double> ReadFloat(std::string_view section, std::string_view key) const;

  // Stores value, quoted when reading it back would otherwise lose quotes or edge blanks. A value
  // holding a line break or a zero byte cannot be stored: the key is removed instead.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  // "True" or "False".
  void WriteBool(std::string_view section, std::string_view key, bool value);
  // FormatIniFloat(value).
  void WriteFloat(std::string_view section, std::string_view key, double value);
  // Removes the key; nothing happens when it is absent.
  void EraseKey(std::string_view section, std::string_view key);

  // The whole file: each section as "[Name]" and its "Key=Value" lines, "\n" line ends, a blank
  // line between sections.
  std::string Text() const;
  // Writes Text() to fileName atomically, so a failure leaves the old file. Throws EDocumentError.
  void Save(const std::string& fileName) const;

 private:
  struct Section {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Keys;  // key, raw (encoded) value
  };
  class LineReader;
  const std::string* Find(std::string_view section, std::string_view key) const;
  void Put(std::string_view section, std::string_view key, std::string raw);

  std::vector<Section> sections_;
};

// How TIniFile::Load found a settings file.
enum class TIniFileState {
  Read,        // read; only lines that cannot be read were skipped
  Missing,     // nothing there (or a link to nothing): empty, and free to be written
  NotAFile,    // a folder, pipe or device: never opened for reading, never to be written
  Unreadable,  // could not be opened or read, is UTF-16 or UTF-32 text, or not one of its lines
               // can be read: writing it back would destroy what it holds
};

// A settings file as TIniFile::Load found it.
struct TIniLoad {
  TIniFile File;  // empty unless State is Read
  TIniFileState State = TIniFileState::Missing;
  // Why the file was not read, as a sentence without its full stop ("It is not a regular file",
  // "Permission denied"); empty when State is Read or Missing.
  std::string Problem;
  // True when writing File back keeps everything the file held that could be read.
  bool Writable() const { return State == TIniFileState::Read || State == TIniFileState::Missing; }
};

// General format with "." whatever the locale and the fewest digits that read back as the same
// double (at most 17 significant): 0.1 gives "0.1", 1000000 "1000000"; below 0.00001 or from
// 1e18 on, an exponent ("1e-06").
std::string FormatIniFloat(double value);
// The reader's number rule on its own: an optional sign, digits with at most one "." and an
// optional exponent, nothing else; none for any other text or a non-finite result.
std::optional<double> ParseIniFloat(std::string_view text);

// The section every setting of the main window lives in.
inline constexpr std::string_view kFormSection = "TForm1";

// The window's placement as the settings file keeps it. NormPos and MinMaxPos are rectangles and
// points written "%d,%d,%d,%d"; ShowCmd is 1 (normal), 2 (minimized) or 3 (maximized).
struct TFormPlacement {
  std::optional<int> Flags;
  std::optional<int> ShowCmd;
  std::optional<int> PixelsPerInch;
  std::optional<std::array<int, 4>> MinMaxPos;  // minimized x, y, maximized x, y
  std::optional<std::array<int, 4>> NormPos;    // normal left, top, right, bottom
};

// Every stored control value of the main window, with its first-run value.
struct TFormSettings {
  int PageControl1Height = 91;
  std::string SaveDialog1FileName, SaveDialog2FileName;
  std::string OpenDialog1FileName, OpenDialog2FileName, OpenDialog3FileName, OpenDialog4FileName;
  double RzSpinEdit4Value = 2;
  double RzSpinEdit5Value = 0.2;
  double RzSpinEdit6Value = 0.01;
  double RzSpinEdit10Value = -18;
  double RzSpinEdit11Value = 100;
  double RzSpinEdit13Value = 16;
  double RzSpinEdit14Value = 256;  // the undo history's limit in MiB
  bool CheckBox1Checked = true;
  bool CheckBox2Checked = true;
  bool CheckBox3Checked = true;
  bool CheckBox4Checked = false;
  bool CheckBox5Checked = true;
  bool CheckBox6Checked = false;
  bool CheckBox7Checked = true;
  bool CheckBox8Checked = false;
  bool CheckBox9Checked = false;
  bool CheckBox12Checked = false;
  int ColorDialog1Color = 12632256;  // red in the low byte, then green, then blue
  int Custom1Tag = 0;
  // Options > "Texture folders…", in search order; kept in a section of their own.
  std::vector<std::string> TextureFolders;
  // "Show as compiled" (on the "Edit" and "Prevew" pages); kept in a section of its own.
  bool ShowAsCompiled = false;
};

// The screen a placement belongs to, in pixels: it names the screen-specific placement keys,
// e.g. "NormPos(1280x1024)".
struct TScreenSize {
  int Width = 0;
  int Height = 0;
};

// The user's texture folders, in the "TextureFolders" section as "Count" and "Folder1".."FolderN";
// empty entries are dropped.
std::vector<std::string> ReadTextureFolders(const TIniFile& file);
void WriteTextureFolders(TIniFile& file, const std::vector<std::string>& folders);

// "Show as compiled", in the "Compiler" section as "ShowAsCompiled"; like the texture folders,
// written only once it has been set.
std::optional<bool> ReadShowAsCompiled(const TIniFile& file);
void WriteShowAsCompiled(TIniFile& file, bool show);

// Writes "FormVersion" (0), the placement keys (MinMaxPos and NormPos twice: plain and for
// screen), "Visible" ("1" only when written while the window is destroyed) and then every
// stored value, into file's "TForm1" section. Absent placement fields are not written.
void WriteFormSettings(TIniFile& file, const TFormPlacement& placement, TScreenSize screen,
                       bool destroying, const TFormSettings& settings);

// Reads the placement, preferring the screen-specific keys of MinMaxPos and NormPos; a field
// that is absent or cannot be converted stays empty, and all stay empty when "FormVersion" is
// below 0.
TFormPlacement ReadFormPlacement(const TIniFile& file, TScreenSize screen);

// Overwrites each value of settings with the file's one when that is present and converts; the
// others keep what settings held. Changes nothing and returns false when "FormVersion" is below
// 0 (an absent or unreadable one counts as 0).
bool ReadFormSettings(const TIniFile& file, TFormSettings& settings);
