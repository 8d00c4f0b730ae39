// The settings file: its exact text for known values, and reading back what users and crashes
// leave behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "document/Errors.h"
#include "support/IniFile.h"

namespace {

std::string Golden(const std::string& name) {
  std::ifstream file(std::string(RIGMORA_SUPPORT_DATA) + "/settings/" + name, std::ios::binary);
  EXPECT_TRUE(file) << name;
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TFormPlacement Placement(int showCmd, std::array<int, 4> normPos) {
  TFormPlacement placement;
  placement.Flags = 0;
  placement.ShowCmd = showCmd;
  placement.PixelsPerInch = 96;
  placement.MinMaxPos = std::array<int, 4>{-1, -1, -1, -1};
  placement.NormPos = normPos;
  return placement;
}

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
  TempFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("rigmora-ini-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return (path_ / name).string();
  }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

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

  const TFormPlacement placement =
      ReadFormPlacement(TIniFile::Parse(Golden("changed.INI")), {1280, 1024});
  EXPECT_EQ(placement.ShowCmd, 3);
  EXPECT_EQ(placement.PixelsPerInch, 96);
  EXPECT_EQ(placement.NormPos, (std::array<int, 4>{40, 30, 640, 530}));
}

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
    TFormSettings settings;
    EXPECT_EQ(ReadFormSettings(TIniFile::Parse(c.text), settings), c.accepted);
    EXPECT_EQ(settings.RzSpinEdit11Value, c.interval);
    EXPECT_EQ(settings.CheckBox5Checked, c.ground);
    EXPECT_EQ(settings.ColorDialog1Color, c.color);
    EXPECT_EQ(settings.OpenDialog1FileName, c.openName);
  }
}

TEST(SettingsFile, ScreenSpecificPlacementIsPreferred) {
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
  const std::pair<const char*, std::optional<double>> read[] = {
      {"+3", 3},     {" 50 ", 50},  {"1E2", 100}, {"-0.25", -0.25}, {"1,5", {}},
      {"", {}},      {"12abc", {}}, {"inf", {}},  {"nan", {}},      {"0x10", {}},
      {"1e999", {}}, {"--1", {}},   {"5 0", {}}};
  for (const auto& [text, value] : read) EXPECT_EQ(ParseIniFloat(text), value) << text;
}

TEST(SettingsFile, StringsReadBackAsWrittenWhateverTheirQuotesAndBlanks) {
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
  file.WriteString("TForm1", "Name", "two\nlines");
  EXPECT_EQ(file.Text(), "[TForm1]\nA=1\nB=2\n");
}

TEST(SettingsFile, UnusableFilesLoadEmptyAndGiveTheFirstRunValues) {
  TempFolder folder;
  std::string binary = "[TForm1]\nRzSpinEdit11_Value=50\n";
  binary += std::string("\0\x01\xFF\xFE", 4);
  const std::string files[] = {
      folder.Path("missing.INI"),
      folder.Write("empty.INI", ""),
      folder.Write("binary.INI", binary),
      folder.Write("huge.INI", "[TForm1]\nRzSpinEdit11_Value=50\n" + std::string(2 << 20, ';')),
      folder.Path(""),  // a folder, not a file
  };
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const TIniFile file = TIniFile::Load(name);
    EXPECT_EQ(file.Text(), "");
    TFormSettings settings;
    EXPECT_TRUE(ReadFormSettings(file, settings));
    EXPECT_EQ(settings.RzSpinEdit11Value, 100);
  }
}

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
