// The settings file: its exact text for known values, and reading back what users and crashes
// leave behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "support/Errors.h"
#include "support/IniFile.h"
#include "tests/support/PipeWatchdog.h"

// Names the states in failure messages.
void PrintTo(TIniFileState state, std::ostream* out) {
  // The names are indexed by the enum's value, so their order must match TIniFileState's order. A
  // state added without a name here would index past the end of the array.
  static const char* const names[] = {"Read", "Missing", "NotAFile", "Unreadable"};
  *out << names[static_cast<int>(state)];
}

namespace {

using namespace std::string_literals;

// The file is opened in binary mode so its line endings come back exactly as stored. A missing
// file fails the test and returns empty text.
std::string Golden(const std::string& name) {
  std::ifstream file(std::string(RIGMORA_SUPPORT_DATA) + "/settings/" + name, std::ios::binary);
  EXPECT_TRUE(file) << name;
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Only the show command and the normal rectangle vary between callers. Flags, 96 pixels per inch
// and an all -1 MinMaxPos are fixed, so golden files written from it stay stable.
TFormPlacement Placement(int showCmd, std::array<int, 4> normPos) {
  TFormPlacement placement;
  placement.Flags = 0;
  placement.ShowCmd = showCmd;
  placement.PixelsPerInch = 96;
  placement.MinMaxPos = std::array<int, 4>{-1, -1, -1, -1};
  placement.NormPos = normPos;
  return placement;
}

// The values differ from the defaults and include file names in double or single quotes, a quote
// inside a path, a blank, and fractional and negative numbers. This exercises quoting and number
// formatting; changed.INI must hold exactly these values.
TFormSettings ChangedSettings() {
  TFormSettings s;
  s.PageControl1Height = 120;
  s.SaveDialog1FileName = "/home/ann/anims/walk 2.smd";
  s.SaveDialog2FileName = "/home/ann/anims/walk_delta30f.smd";
  s.OpenDialog1FileName = "\"/home/ann/models/soldier.smd\"";
  s.OpenDialog2FileName = "'/home/ann/models/soldier.mdl'";
  s.OpenDialog3FileName = "/home/ann/anims/\"run\".smd";
  s.RzSpinEdit4Value = 2.5;
  s.RzSpinEdit5Value = 0.1;
  s.RzSpinEdit6Value = 0.025;
  s.RzSpinEdit10Value = -18.25;
  s.RzSpinEdit11Value = 50;
  s.RzSpinEdit13Value = 8;
  s.CheckBox1Checked = false;
  s.CheckBox3Checked = false;
  s.CheckBox4Checked = true;
  s.CheckBox5Checked = false;
  s.CheckBox6Checked = true;
  s.CheckBox7Checked = false;
  s.CheckBox8Checked = true;
  s.CheckBox9Checked = true;
  s.CheckBox12Checked = true;
  s.ColorDialog1Color = 4210752;
  s.Custom1Tag = 7;
  return s;
}

// A fresh folder for one test, removed at the end.
class TempFolder {
 public:
  // The process id keeps parallel test processes apart. Anything left from an earlier run is
  // removed before the folder is created.
  TempFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("rigmora-ini-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Returns the full path so a case can pass it straight to Load.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return (path_ / name).string();
  }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Each case parses the existing text (empty on a first run), writes the window's keys over it, and
// must equal the golden file byte for byte.
TEST(SettingsFile, WrittenTextMatchesTheGoldenFilesByteForByte) {
  struct Case {
    const char* golden;
    std::string existing;  // the file before the run wrote it
    TFormPlacement placement;
    TScreenSize screen;
    TFormSettings settings;
  };
  const Case cases[] = {
      {"changed.INI", "", Placement(3, {40, 30, 640, 530}), {1280, 1024}, ChangedSettings()},
      {"first_run.INI", "", Placement(1, {0, 0, 582, 641}), {1920, 1080}, TFormSettings{}},
      // Foreign sections and other screens' keys stay; a garbled value is replaced.
      {"older_rewritten.INI",
       Golden("older.INI"),
       Placement(1, {0, 0, 582, 641}),
       {1280, 1024},
       TFormSettings{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    TIniFile file = TIniFile::Parse(c.existing);
    WriteFormSettings(file, c.placement, c.screen, false, c.settings);
    EXPECT_EQ(file.Text(), Golden(c.golden));
  }
}

// Quotes that were part of a file name come back as part of it. A key the file lacks (OpenDialog4)
// keeps its empty default.
TEST(SettingsFile, GoldenFileReadsBackAsTheValuesThatWroteIt) {
  TFormSettings read;
  ASSERT_TRUE(ReadFormSettings(TIniFile::Parse(Golden("changed.INI")), read));
  EXPECT_EQ(read.OpenDialog1FileName, "\"/home/ann/models/soldier.smd\"");
  EXPECT_EQ(read.OpenDialog2FileName, "'/home/ann/models/soldier.mdl'");
  EXPECT_EQ(read.OpenDialog3FileName, "/home/ann/anims/\"run\".smd");
  EXPECT_EQ(read.SaveDialog1FileName, "/home/ann/anims/walk 2.smd");
  EXPECT_EQ(read.OpenDialog4FileName, "");
  EXPECT_EQ(read.PageControl1Height, 120);
  EXPECT_EQ(read.RzSpinEdit5Value, 0.1);
  EXPECT_EQ(read.RzSpinEdit6Value, 0.025);
  EXPECT_EQ(read.RzSpinEdit10Value, -18.25);
  EXPECT_EQ(read.RzSpinEdit11Value, 50);
  EXPECT_FALSE(read.CheckBox5Checked);
  EXPECT_TRUE(read.CheckBox12Checked);
  EXPECT_EQ(read.ColorDialog1Color, 4210752);
  EXPECT_EQ(read.Custom1Tag, 7);

  // The placement is read for the 1280x1024 screen the write used, so the keys for that screen are
  // found.
  const TFormPlacement placement =
      ReadFormPlacement(TIniFile::Parse(Golden("changed.INI")), {1280, 1024});
  EXPECT_EQ(placement.ShowCmd, 3);
  EXPECT_EQ(placement.PixelsPerInch, 96);
  EXPECT_EQ(placement.NormPos, (std::array<int, 4>{40, 30, 640, 530}));
}

// ReadFormSettings applies every key that converts and leaves the rest at their defaults. For
// example, "1e1" is read as 10, while "50,5", "$FF" and 4294967296 (beyond int) are skipped. Only
// a negative FormVersion returns false, and then nothing is applied: RzSpinEdit11_Value=60 still
// reads as 100.
TEST(SettingsFile, UnconvertibleValuesAreSkippedAndTheRestApplied) {
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
    int interval;  // RzSpinEdit11_Value as read; 100 when skipped
    bool ground;   // CheckBox5_Checked; true when skipped
    int color;     // ColorDialog1_Color; 12632256 when skipped
    std::string openName;
  };
  const Case cases[] = {
      {"garbage number", "[TForm1]\nRzSpinEdit11_Value=fifty\nCheckBox5_Checked=False\n", true, 100,
       false, 12632256, ""},
      {"comma decimal", "[TForm1]\nRzSpinEdit11_Value=50,5\nColorDialog1_Color=255\n", true, 100,
       true, 255, ""},
      {"garbage check", "[TForm1]\nCheckBox5_Checked=Maybe\nRzSpinEdit11_Value=50\n", true, 50,
       true, 12632256, ""},
      {"integer out of range", "[TForm1]\nColorDialog1_Color=4294967296\nCheckBox5_Checked=0\n",
       true, 100, false, 12632256, ""},
      {"hexadecimal colour", "[TForm1]\nColorDialog1_Color=$FF\nRzSpinEdit11_Value=1e1\n", true, 10,
       true, 12632256, ""},
      {"infinity", "[TForm1]\nRzSpinEdit11_Value=inf\nCheckBox5_Checked=false\n", true, 100, false,
       12632256, ""},
      {"blanks, case, CRLF and a BOM",
       "\xEF\xBB\xBF[tform1]\r\n  rzspinedit11_value =  50 \r\ncheckbox5_checked=FALSE\r\n", true,
       50, false, 12632256, ""},
      {"quotes stripped once", "[TForm1]\nOpenDialog1_FileName=\"\"/a b/c.smd\"\"\n", true, 100,
       true, 12632256, "\"/a b/c.smd\""},
      {"single quotes stripped", "[TForm1]\nOpenDialog1_FileName='/a.smd'\n", true, 100, true,
       12632256, "/a.smd"},
      {"unmatched quotes kept", "[TForm1]\nOpenDialog1_FileName=\"/a.smd'\n", true, 100, true,
       12632256, "\"/a.smd'"},
      {"first of repeated keys", "[TForm1]\nRzSpinEdit11_Value=60\nRzSpinEdit11_Value=70\n", true,
       60, true, 12632256, ""},
      {"other section ignored", "[Other]\nRzSpinEdit11_Value=60\n[TForm1]\n", true, 100, true,
       12632256, ""},
      {"negative form version", "[TForm1]\nFormVersion=-1\nRzSpinEdit11_Value=60\n", false, 100,
       true, 12632256, ""},
      {"garbled form version counts as 0", "[TForm1]\nFormVersion=x\nRzSpinEdit11_Value=60\n", true,
       60, true, 12632256, ""},
      {"lines without = dropped", "[TForm1]\nnonsense\n=5\nRzSpinEdit11_Value=60\n", true, 60, true,
       12632256, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh settings object for each case, so the defaults are the baseline that each skipped
    // key must leave untouched.
    TFormSettings settings;
    EXPECT_EQ(ReadFormSettings(TIniFile::Parse(c.text), settings), c.accepted);
    EXPECT_EQ(settings.RzSpinEdit11Value, c.interval);
    EXPECT_EQ(settings.CheckBox5Checked, c.ground);
    EXPECT_EQ(settings.ColorDialog1Color, c.color);
    EXPECT_EQ(settings.OpenDialog1FileName, c.openName);
  }
}

TEST(SettingsFile, ScreenSpecificPlacementIsPreferred) {
  // The suffix "(WxH)" marks a key for one screen size; it wins over the plain key for that
  // screen. A garbled one, as for 800x600, falls back to the plain key. MinMaxPos exists only for
  // 1280x1024, and PixelsPerInch is absent, so both stay unset elsewhere.
  const std::string text =
      "[TForm1]\nNormPos=1,2,301,402\nNormPos(1280x1024)=10,20,610,520\n"
      "NormPos(800x600)=5,5,bad,5\nMinMaxPos(1280x1024)=-1,-1,-1,-1\nShowCmd=2\n";
  struct Case {
    TScreenSize screen;
    std::array<int, 4> normPos;
    bool minMaxPos;
  };
  const Case cases[] = {
      {{1280, 1024}, {10, 20, 610, 520}, true},
      {{1920, 1080}, {1, 2, 301, 402}, false},  // no key of this screen: the plain one
      {{800, 600}, {1, 2, 301, 402}, false},    // a garbled key of this screen: the plain one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.Width) + "x" + std::to_string(c.screen.Height));
    const TFormPlacement placement = ReadFormPlacement(TIniFile::Parse(text), c.screen);
    EXPECT_EQ(placement.NormPos, c.normPos);
    EXPECT_EQ(placement.MinMaxPos.has_value(), c.minMaxPos);
    EXPECT_EQ(placement.ShowCmd, 2);
    EXPECT_FALSE(placement.PixelsPerInch.has_value());
  }
}

TEST(SettingsFile, NumbersUseAPointAndTheFewestDigits) {
  // Each value must be written with a point and the fewest digits that read back to the same
  // double, and read back equal. 1e-05 is written out in full, while 1e18 and -1e-06 take an
  // exponent.
  const std::pair<double, const char*> written[] = {{0.1, "0.1"},
                                                    {0.2, "0.2"},
                                                    {0.01, "0.01"},
                                                    {0.005, "0.005"},
                                                    {-18, "-18"},
                                                    {100, "100"},
                                                    {16, "16"},
                                                    {2.5, "2.5"},
                                                    {1e-05, "0.00001"},
                                                    {1.0 / 3, "0.3333333333333333"},
                                                    {-1000000, "-1000000"},
                                                    {123456789012345678, "123456789012345680"},
                                                    {1e18, "1e+18"},
                                                    {-1e-06, "-1e-06"},
                                                    {0, "0"}};
  for (const auto& [value, text] : written) {
    EXPECT_EQ(FormatIniFloat(value), text);
    EXPECT_EQ(ParseIniFloat(text), value) << text;
  }
  // The reader accepts a sign, surrounding blanks and an exponent. It rejects a comma decimal,
  // empty text, trailing letters, inf, nan, hexadecimal, an overflow to infinity (1e999), a
  // doubled sign and an inner blank.
  const std::pair<const char*, std::optional<double>> read[] = {
      {"+3", 3},     {" 50 ", 50},  {"1E2", 100}, {"-0.25", -0.25}, {"1,5", {}},
      {"", {}},      {"12abc", {}}, {"inf", {}},  {"nan", {}},      {"0x10", {}},
      {"1e999", {}}, {"--1", {}},   {"5 0", {}}};
  for (const auto& [text, value] : read) EXPECT_EQ(ParseIniFloat(text), value) << text;
}

TEST(SettingsFile, StringsReadBackAsWrittenWhateverTheirQuotesAndBlanks) {
  // The writer wraps a value in double quotes when its ends form a matching quote pair or it
  // starts or ends with a blank. The reader strips one outer pair, so the value round-trips. A
  // lone quote, unmatched ends, inner quotes and an empty value are written raw.
  const std::pair<const char*, const char*> cases[] = {
      {"plain.smd", "plain.smd"},
      {"\"a.smd\"", "\"\"a.smd\"\""},
      {"'a.smd'", "\"'a.smd'\""},
      {"\"\"", "\"\"\"\""},
      {"\"", "\""},
      {"\"a.smd'", "\"a.smd'"},
      {"mid \"quotes\" stay", "mid \"quotes\" stay"},
      {" leading blank", "\" leading blank\""},
      {"trailing blank ", "\"trailing blank \""},
      {"", ""},
      {"caf\xC3\xA9 = 1", "caf\xC3\xA9 = 1"},
  };
  for (const auto& [value, raw] : cases) {
    SCOPED_TRACE(value);
    TIniFile file;
    file.WriteString("TForm1", "Name", value);
    EXPECT_EQ(file.Text(), std::string("[TForm1]\nName=") + raw + "\n");
    EXPECT_EQ(TIniFile::Parse(file.Text()).ReadString("TForm1", "Name"), value);
  }
}

TEST(SettingsFile, ValueWithALineBreakRemovesItsKeyInsteadOfBreakingTheFile) {
  TIniFile file = TIniFile::Parse("[TForm1]\nA=1\nName=old\nB=2\n");
  // A value with a line break cannot sit on one line, so the key is dropped and its neighbours
  // keep their order.
  file.WriteString("TForm1", "Name", "two\nlines");
  EXPECT_EQ(file.Text(), "[TForm1]\nA=1\nB=2\n");
}

// What the window does with a file at start and exit: read it, apply it, write its own keys.
std::string RewrittenAtExit(const TIniLoad& loaded) {
  // A copy, so the loaded value stays as it was. Reading and then writing back mirrors start and
  // exit, so keys the window does not own must pass through unchanged.
  TIniFile file = loaded.File;
  TFormSettings settings;
  ReadFormSettings(file, settings);
  WriteFormSettings(file, Placement(1, {0, 0, 582, 641}), {1920, 1080}, false, settings);
  return file.Text();
}

// text with extra put right after the first occurrence of line.
std::string After(std::string text, const std::string& line, const std::string& extra) {
  // Lets cases damage a golden text at a known spot.
  const size_t at = text.find(line);
  EXPECT_NE(at, std::string::npos) << line;
  return text.insert(at + line.size(), extra);
}

TEST(SettingsFile, ALineThatCannotBeReadCostsThatLineAlone) {
  const std::string kept = Golden("kept.INI");
  struct Case {
    const char* what;
    std::string bytes;
    const char* golden;  // the file as the exit writes it back
  };
  // The s suffix makes std::string literals, which keep their embedded zero bytes; a plain char
  // pointer would end at the first zero. 3 << 19 is 1572864 bytes, which is over 1 MiB. Every
  // damage except the broken section line must rewrite to the same file as the undamaged text.
  const Case cases[] = {
      {"undamaged", kept, "kept_rewritten.INI"},
      {"a zero byte in another program's line",
       After(kept, "Path=C:\\Other\\data.bin\n", "Blob=\x01\0\x02\n"s), "kept_rewritten.INI"},
      {"a zero byte in a line of the window's section",
       After(kept, "keep me\n", "CheckBox9_Checked=Tr\0ue\n"s), "kept_rewritten.INI"},
      {"zero bytes at the end, as a crash leaves them", kept + std::string(4096, '\0'),
       "kept_rewritten.INI"},
      {"a binary tail", kept + "\0\x89PNG\r\n\x1A\n\xFF\xD8"s, "kept_rewritten.INI"},
      {"over 1 MiB", After(kept, "[OtherProgram]\n", "; " + std::string(3 << 19, 'x') + "\n"),
       "kept_rewritten.INI"},
      // Its keys belong to no section that can be named, least of all the one before it.
      {"a zero byte in a section line", After(kept, "[Ze", "\0"s), "kept_section_lost.INI"},
  };
  // One folder serves all cases, and each case overwrites rigmora.INI.
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TIniLoad loaded = TIniFile::Load(folder.Write("rigmora.INI", c.bytes));
    EXPECT_EQ(loaded.State, TIniFileState::Read);
    EXPECT_EQ(loaded.Problem, "");
    EXPECT_EQ(RewrittenAtExit(loaded), Golden(c.golden));
  }
}

// Each char becomes two bytes, the char and a zero, ordered as asked, optionally after a byte
// order mark. This is enough for the ASCII settings text used here.
std::string Utf16(std::string_view text, bool bigEndian, bool byteOrderMark) {
  std::string wide = byteOrderMark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
  for (char c : text) wide += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return wide;
}

// Only Read and Missing count as writable; every other state reports a Problem and gives an empty
// file. In all cases ReadFormSettings still succeeds on the result, so the window starts with
// defaults.
TEST(SettingsFile, LoadTellsWhetherTheFileMayBeWrittenBack) {
  TempFolder folder;
  const std::string settings = "[TForm1]\r\nRzSpinEdit11_Value=50\r\n";
  struct Case {
    const char* what;
    std::function<std::string()> make;  // makes the path and returns it
    TIniFileState state;
    double interval;  // RzSpinEdit11_Value as read
  };
  const Case cases[] = {
      {"missing", [&] { return folder.Path("missing.INI"); }, TIniFileState::Missing, 100},
      {"empty", [&] { return folder.Write("empty.INI", ""); }, TIniFileState::Read, 100},
      {"text", [&] { return folder.Write("text.INI", settings); }, TIniFileState::Read, 50},
      {"a link to nothing",
       [&] {
         // A relative target resolves against the link's own folder, where nothing.INI does not
         // exist.
         std::filesystem::create_symlink("nothing.INI", folder.Path("dangling.INI"));
         return folder.Path("dangling.INI");
       },
       TIniFileState::Missing, 100},
      {"in a folder that is a file", [&] { return folder.Write("plain", "x") + "/rigmora.INI"; },
       TIniFileState::Missing, 100},
      {"a folder", [&] { return folder.Path(""); }, TIniFileState::NotAFile, 100},
      {"a pipe",
       [&] {
         // Opening a named pipe for reading waits for a writer, which is why a watchdog is set up
         // before each Load.
         EXPECT_EQ(::mkfifo(folder.Path("pipe.INI").c_str(), 0600), 0);
         return folder.Path("pipe.INI");
       },
       TIniFileState::NotAFile, 100},
      {"a link to itself",
       [&] {
         // Resolving the link loops forever, and this is reported as Unreadable rather than
         // Missing.
         std::filesystem::create_symlink("loop.INI", folder.Path("loop.INI"));
         return folder.Path("loop.INI");
       },
       TIniFileState::Unreadable, 100},
      {"UTF-16 little-endian", [&] { return folder.Write("le.INI", Utf16(settings, false, true)); },
       TIniFileState::Unreadable, 100},
      {"UTF-16 big-endian", [&] { return folder.Write("be.INI", Utf16(settings, true, true)); },
       TIniFileState::Unreadable, 100},
      {"UTF-16 without a byte order mark",
       [&] { return folder.Write("bare.INI", Utf16(settings, false, false)); },
       TIniFileState::Unreadable, 100},
      {"only zero bytes", [&] { return folder.Write("zeros.INI", std::string(8192, '\0')); },
       TIniFileState::Unreadable, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.make();
    const PipeWatchdog watchdog(path);  // a reader waiting on the pipe gets its end
    const TIniLoad loaded = TIniFile::Load(path);
    EXPECT_EQ(loaded.State, c.state);
    // Missing is writable because the exit may create the file.
    const bool writable = c.state == TIniFileState::Read || c.state == TIniFileState::Missing;
    EXPECT_EQ(loaded.Writable(), writable);
    EXPECT_EQ(loaded.Problem.empty(), writable) << loaded.Problem;
    if (!writable) {
      EXPECT_EQ(loaded.File.Text(), "");
    }
    TFormSettings read;
    EXPECT_TRUE(ReadFormSettings(loaded.File, read));
    EXPECT_EQ(read.RzSpinEdit11Value, c.interval);
  }
}

// The existing file is longer than the new text, and the result must equal the golden exactly, so
// none of the old 5000-semicolon tail survives the save. Saving into a folder that does not exist
// throws EDocumentError.
TEST(SettingsFile, SaveReplacesTheWholeFileOrFailsLeavingIt) {
  TempFolder folder;
  const std::string name = folder.Write(
      "rigmora.INI", "[TForm1]\nRzSpinEdit11_Value=70\n" + std::string(5000, ';') + "\n");
  TIniFile file;
  WriteFormSettings(file, Placement(1, {0, 0, 582, 641}), {1920, 1080}, false, TFormSettings{});
  file.Save(name);
  std::ifstream saved(name, std::ios::binary);
  std::stringstream text;
  text << saved.rdbuf();
  EXPECT_EQ(text.str(), Golden("first_run.INI"));

  EXPECT_THROW(file.Save(folder.Path("no such folder/rigmora.INI")), EDocumentError);
}

}  // namespace
