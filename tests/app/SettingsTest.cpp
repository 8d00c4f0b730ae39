// The settings file between runs: what one window leaves when it closes, the next one finds at
// its first show, with the controls' handlers applied.
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <QCheckBox>
#include <QDir>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "WindowTestSupport.h"
#include "tests/GlAvailability.h"
#include "tests/document/FloatCompare.h"
#include "tests/support/PipeWatchdog.h"
#include "widgets/SpinEdit.h"

namespace {

using namespace std::string_literals;

// Returns the whole file decoded as UTF-8, or an empty string when it cannot be opened, so a
// missing file makes the contains() checks fail instead of throwing.
QString ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Returns the raw bytes, or nothing when the file cannot be opened; used where a file must be
// compared byte for byte before and after a run.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes file permissions bind the calling thread for the guard's life even when it runs as root,
// by lowering the capability that lets root write any file. Active() is false when that cannot
// be done (a root without the capability to lower it).
class PermissionsApply {
 public:
  // Without effective root the file permissions already bind, so the guard reports active at once,
  // makes no system call and has nothing to restore.
  PermissionsApply() {
    if (::geteuid() != 0) {
      active_ = true;
      return;
    }
    // Version 3 of the header goes with two data structs, which hold 64 capability bits between
    // them; pid 0 names the calling thread.
    header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
    // When the capabilities cannot be read, active_ stays false and the caller skips.
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    // Only the effective bit is cleared, so the capability stays permitted and the destructor can
    // raise it again with the saved sets. CAP_DAC_OVERRIDE is below 32, so it lives in the first
    // struct.
    lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    // Restoring follows only a lowering that worked, so a failed capget or capset leaves the
    // destructor nothing to do.
    restore_ = active_;
  }
  ~PermissionsApply() {
    if (restore_) ::syscall(SYS_capset, &header_, saved_);
  }
  bool Active() const { return active_; }

 private:
  __user_cap_header_struct header_{};
  // The capability sets as read at construction, written back by the destructor.
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
  bool restore_ = false;
};

// Settings the window owns, between sections and keys it does not.
const std::string kSharedFile =
    "[OtherProgram]\nPath=C:\\Other\\data.bin\nRecent2=/home/ann/b.smd\n\n"
    "[TForm1]\nFormVersion=0\nRzSpinEdit11_Value=50\nNoteOfANewerVersion=keep me\n"
    "CheckBox5_Checked=False\n\n"
    "[Zeta]\nLater=1\nEarlier=2\n";

// Each test gets its own temporary folder and settings path; calling NewWindow again on the same
// path plays the program's next start.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { RIGMORA_SKIP_WITHOUT_OPENGL(); }

  // A new window on the test's settings file, as the program's next start would make it.
  TForm1& NewWindow() {
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    // Assigning destroys any previous window together with the dialogs it owned; dialogs already
    // points at the new ones, set just above.
    window = std::make_unique<TForm1>();
    window->SetDialogs(std::move(scripted));
    // The path is set after construction and before the first show, since the settings are only
    // read when the window is shown.
    window->SettingsFile = settingsFile;
    return *window;
  }
  // Shows the window (restoring the settings) and lets it be laid out.
  void Show() {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  TempFolder folder{"settings"};
  // Initialised from folder, so folder must stay declared before it.
  QString settingsFile = folder.Path("rigmora.INI");
  std::unique_ptr<TForm1> window;
  // Not owning: the window owns the dialogs, so this pointer is valid only while window is the one
  // NewWindow made with them.
  ScriptedDialogs* dialogs = nullptr;
};

TEST_F(SettingsTest, ChangedControlsComeBackWithTheirEffectsAfterARestart) {
  // Two bones and three frames; the space in the file name checks that the path is written and
  // read back whole.
  const QString model = folder.Write("soldier model.smd", ModelText({{"root", -1}, {"arm", 0}}, 3));
  NewWindow();
  Show();
  dialogs->NextFile(model);
  window->OpenFile1Click();
  // A model that opened is what gives the open dialog a file name to save.
  ASSERT_TRUE(dialogs->errors.empty());
  window->CheckBox5->click();  // "Ground" off
  window->CheckBox9->click();  // "Axis" on
  window->CheckBox4->click();  // "Animate" on
  window->RzSpinEdit11->SetValue(50);
  window->RzSpinEdit6->SetValue(0.05);
  window->RzSpinEdit10->SetValue(-5.5);
  window->RzSpinEdit5->SetValue(0.6);
  // Queues the color the next color dialog answers with, which BackGroundColor1Click then applies.
  dialogs->NextColor(QColor(32, 48, 64));
  window->BackGroundColor1Click();
  window->Custom1Tag = 7;
  window->CheckBox14->click();  // "Show as compiled" on the "Prevew" page
  window->SetPageControl1Height(150);
  window->setGeometry(60, 70, 640, 600);
  // Closing is what writes the settings file; nothing is read from it until the next window shows.
  window->close();

  const QString text = ReadAll(settingsFile);
  // Each pattern is framed by newlines, so it matches a whole line: RzSpinEdit11_Value=500 would
  // not pass for 50.
  EXPECT_TRUE(text.contains("\nCheckBox5_Checked=False\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("\nRzSpinEdit11_Value=50\n"));
  EXPECT_TRUE(text.contains("\nRzSpinEdit5_Value=0.6\n"));
  // 4206624 is 64 × 65536 + 48 × 256 + 32: the color QColor(32, 48, 64) with red in the low byte
  // and blue in the high one.
  EXPECT_TRUE(text.contains("\nColorDialog1_Color=4206624\n"));
  EXPECT_TRUE(text.contains("\nOpenDialog1_FileName=" + model + "\n"));
  EXPECT_TRUE(text.contains("\n[Compiler]\nShowAsCompiled=True\n"));

  TForm1& next = NewWindow();
  // The grid is still visible here although CheckBox5 was saved unticked: the file has not been
  // read yet.
  EXPECT_TRUE(next.GLScene1.XYZGrid1.Visible);  // nothing restored before the first show
  Show();
  EXPECT_FALSE(next.CheckBox5->isChecked());
  // Restoring runs the controls' handlers, so the grid, axes, actor interval and scene colors
  // follow the saved controls, not just the controls themselves.
  EXPECT_FALSE(next.GLScene1.XYZGrid1.Visible);
  EXPECT_TRUE(next.CheckBox9->isChecked());
  EXPECT_TRUE(next.GLScene1.GroundAxis.ShowAxes);
  EXPECT_EQ(next.Actor1.Interval, 50);
  // RzSpinEdit6 was the control set, yet the checks are on RzSpinEdit1 and RzSpinEdit3: the
  // restored value reaches them through its handler.
  EXPECT_DOUBLE_EQ(next.RzSpinEdit1->Increment(), 0.05);
  EXPECT_DOUBLE_EQ(next.RzSpinEdit3->PageSize(), 0.5);
  EXPECT_TRUE(doc_test::Near(next.GLScene1.XYZGrid1.Position.Y, -5.5f));
  EXPECT_DOUBLE_EQ(next.RzSpinEdit5->Value(), 0.6);
  EXPECT_EQ(next.ColorDialog1Color, QColor(32, 48, 64));
  // The scene color runs from 0 to 1, so 32 and 64 come back as 32/255 and 64/255.
  EXPECT_TRUE(doc_test::Near(next.GLScene1.BackgroundColor.R, 32 / 255.0f));
  EXPECT_TRUE(doc_test::Near(next.GLScene1.BackgroundColor.B, 64 / 255.0f));
  EXPECT_EQ(next.Custom1Tag, 7);
  EXPECT_TRUE(next.CheckBox13->isChecked());
  EXPECT_TRUE(next.CheckBox14->isChecked());
  EXPECT_EQ(next.geometry(), QRect(60, 70, 640, 600));
  // "Animate" comes back ticked, but with no model there is nothing to play.
  EXPECT_TRUE(next.CheckBox4->isChecked());
  // The restored tick does not start playback in a window without a model.
  EXPECT_EQ(next.Actor1.AnimationMode, aamNone);

  // The open dialog starts where the last model lay, with its name.
  dialogs->NextFile("");
  next.OpenFile1Click();
  // The file dialog is recorded as it was shown: the saved file name, and the model's folder as
  // its start folder.
  ASSERT_EQ(dialogs->shownFileDialogs.size(), 1u);
  EXPECT_EQ(dialogs->shownFileDialogs[0].FileName, model);
  EXPECT_EQ(StartFolder(dialogs->shownFileDialogs[0]), QDir::cleanPath(folder.Path("")));

  // The panel height is checked only after a model is loaded again; qWait gives the layout time to
  // settle before the height is read.
  dialogs->NextFile(model);
  next.OpenFile1Click();
  QTest::qWait(50);
  EXPECT_EQ(next.PageControl1->height(), 150);
}

TEST_F(SettingsTest, UnusableFilesGiveTheFirstRunValuesAndAreReplacedAtClose) {
  struct Case {
    const char* what;
    std::string bytes;
    bool ground;   // "Ground" after the restore
    int interval;  // the actor's interval after it
  };
  // A ticked Ground and an interval of 100 are the first-run values. A saved interval of 5 comes
  // back as 10, the clamped value. In the garbage-value case CheckBox5_Checked=False still
  // applies, though the line before it cannot be read.
  const Case cases[] = {
      {"empty", "", true, 100},
      {"text that is no settings", "Lorem ipsum\n[\n=\n==garbage==\n", true, 100},
      {"garbage value among good ones",
       "[TForm1]\nRzSpinEdit11_Value=fast\nCheckBox5_Checked=False\nRzSpinEdit13_Value=8\n", false,
       100},
      {"out-of-range values clamped", "[TForm1]\nRzSpinEdit11_Value=5\nPageControl1_Height=-4\n",
       true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Write replaces the previous case's file, and NewWindow replaces its window.
    folder.Write("rigmora.INI", c.bytes);
    TForm1& w = NewWindow();
    Show();
    EXPECT_EQ(w.CheckBox5->isChecked(), c.ground);
    EXPECT_EQ(w.GLScene1.XYZGrid1.Visible, c.ground);
    EXPECT_EQ(w.Actor1.Interval, c.interval);
    // 192, 192, 192 is the first-run background color in every case, since none of the files sets
    // one.
    EXPECT_EQ(w.ColorDialog1Color, QColor(192, 192, 192));
    EXPECT_TRUE(w.OpenDialog1.FileName.isEmpty());
    // Unusable content is not reported: the window just keeps its first-run values.
    EXPECT_TRUE(dialogs->errors.empty());
    w.close();
    const QString text = ReadAll(settingsFile);
    EXPECT_TRUE(text.contains("[TForm1]\n")) << text.toStdString();
    // Close writes the value in effect, so the file that held 5 now holds 10.
    EXPECT_TRUE(text.contains(QString("\nRzSpinEdit11_Value=%1\n").arg(c.interval)));
    // The -4 from the file is not kept in any case.
    EXPECT_TRUE(text.contains("\nPageControl1_Height=91\n"));  // the panel never showed
  }
}

TEST_F(SettingsTest, ALineThatCannotBeReadCostsThatLineAloneAndOtherSectionsStay) {
  // Inserts extra right after the first occurrence of line in text, a copy taken by value.
  const auto after = [](std::string text, const std::string& line, const std::string& extra) {
    return text.insert(text.find(line) + line.size(), extra);
  };
  const std::pair<const char*, std::string> cases[] = {
      {"undamaged", kSharedFile},
      {"a zero byte in another program's line",
       after(kSharedFile, "data.bin\n", "Blob=\x01\0\x02\n"s)},
      {"a zero byte in the window's section",
       after(kSharedFile, "keep me\n", "CheckBox9_Checked=Tr\0ue\n"s)},
      {"zero bytes at the end", kSharedFile + std::string(4096, '\0')},
      {"a binary tail", kSharedFile + "\0\x89PNG\r\n\x1A\n\xFF"s},
      {"over 1 MiB",
       after(kSharedFile, "[OtherProgram]\n", ";" + std::string(3 << 19, 'x') + "\n")},
  };
  // Every case expects what the undamaged file gives: CheckBox5 unticked, interval 50, CheckBox9
  // unticked.
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    folder.Write("rigmora.INI", bytes);
    TForm1& w = NewWindow();
    Show();
    EXPECT_FALSE(w.CheckBox5->isChecked());
    EXPECT_FALSE(w.GLScene1.XYZGrid1.Visible);
    EXPECT_EQ(w.Actor1.Interval, 50);
    EXPECT_FALSE(w.CheckBox9->isChecked());
    // A change gives the close something new to write into the window's section.
    w.CheckBox12->click();  // "Sky dome" on
    w.close();
    EXPECT_TRUE(dialogs->errors.empty());
    const std::string text = ReadAll(settingsFile).toStdString();
    // No zero byte reaches the written file, whichever case put them in.
    EXPECT_EQ(text.find('\0'), std::string::npos);
    // rfind from position 0 can only match at 0, so this is a prefix check. The other program's
    // section and the window's known and unknown keys keep their order, Flags=0 follows them, and
    // the damaged lines are gone.
    EXPECT_EQ(
        text.rfind("[OtherProgram]\nPath=C:\\Other\\data.bin\nRecent2=/home/ann/b.smd\n\n"
                   "[TForm1]\nFormVersion=0\nRzSpinEdit11_Value=50\nNoteOfANewerVersion=keep me\n"
                   "CheckBox5_Checked=False\nFlags=0\n",
                   0),
        0u)
        << text;
    EXPECT_NE(text.find("\nCheckBox12_Checked=True\n"), std::string::npos);
    // The file ends with the last section's keys in their written order, Later before Earlier, so
    // neither sections nor keys are sorted.
    EXPECT_TRUE(text.ends_with("\nCustom1_Tag=0\n\n[Zeta]\nLater=1\nEarlier=2\n"));
  }
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsLeftAsItIsWithOneMessage) {
  // The window's settings in UTF-16, as some editors save them.
  std::string utf16 = "\xFF\xFE";
  // Iterating the std::string leaves out the terminating zero; after the two leading bytes, each
  // character is followed by a zero byte.
  for (char c : "[TForm1]\r\nCheckBox5_Checked=False\r\n"s) utf16 += {c, '\0'};
  const std::string path = settingsFile.toStdString();
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"UTF-16 text", [&] { folder.Write("rigmora.INI", utf16); }},
      {"only zero bytes", [&] { folder.Write("rigmora.INI", std::string(4096, '\0')); }},
      {"a folder", [&] { std::filesystem::create_directory(path); }},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"a link to itself", [&] { std::filesystem::create_symlink("rigmora.INI", path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all clears whatever the previous case left, a folder or the link included.
    std::filesystem::remove_all(path);
    c.make();
    // symlink_status does not follow the link, so the link to itself is reported as a link rather
    // than an error.
    const auto before = std::filesystem::symlink_status(path).type();
    // Only a regular file is read beforehand; opening the pipe for reading would wait for a
    // writer.
    const QByteArray bytes =
        before == std::filesystem::file_type::regular ? ReadBytes(settingsFile) : QByteArray();
    const PipeWatchdog watchdog(path);  // a start waiting on the pipe gets its end
    TForm1& w = NewWindow();
    Show();
    // The message comes once the window is up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs->errors.empty(); }, 2000));
    EXPECT_EQ(dialogs->errors.size(), 1u);
    for (const QString& error : dialogs->errors)
      EXPECT_TRUE(error.startsWith("Cannot read settings file \"" + settingsFile + "\". "))
          << error.toStdString();
    EXPECT_TRUE(w.CheckBox5->isChecked());  // the first-run value
    w.CheckBox12->click();
    w.close();
    // A short wait lets any message from the close arrive before the count is checked again: the
    // close must not add a second one.
    QTest::qWait(10);
    EXPECT_EQ(dialogs->errors.size(), 1u);
    // Nothing replaced the entry: the folder is still a folder, the link still a link, the pipe
    // still a pipe.
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
    if (before == std::filesystem::file_type::regular) {
      EXPECT_EQ(ReadBytes(settingsFile), bytes);
    }
    if (before == std::filesystem::file_type::directory) {
      // The folder stays empty, so no settings file was written inside it.
      EXPECT_TRUE(std::filesystem::is_empty(path));
    }
  }
  // Removes the last case's entry.
  std::filesystem::remove_all(path);
}

TEST_F(SettingsTest, AReadOnlyFileIsReportedAtCloseAndKeptAsItWas) {
  const std::string text = "[TForm1]\nCheckBox5_Checked=False\n[OtherProgram]\nA=1\n";
  folder.Write("rigmora.INI", text);
  // Read-only for everyone, the owner included.
  ASSERT_EQ(::chmod(settingsFile.toLocal8Bit().constData(), 0444), 0);
  TForm1& w = NewWindow();
  Show();
  EXPECT_FALSE(w.CheckBox5->isChecked());  // a read-only file still reads
  w.CheckBox12->click();
  {
    // The guard lives only around close, so the capability is lowered just while the save is tried
    // and raised again when the block ends.
    const PermissionsApply permissions;
    // GTEST_SKIP returns from the test, leaving the window open.
    if (!permissions.Active()) GTEST_SKIP() << "file permissions cannot bind this root process";
    w.close();
  }
  EXPECT_FALSE(w.isVisible());
  ASSERT_EQ(dialogs->errors.size(), 1u);
  EXPECT_TRUE(dialogs->errors[0].startsWith("Cannot create file \""))
      << dialogs->errors[0].toStdString();
  // The file keeps its bytes, its other section included.
  EXPECT_EQ(ReadBytes(settingsFile).toStdString(), text);
}

TEST_F(SettingsTest, TheDefaultFileIsNamedAfterTheProgramInTheConfigurationFolder) {
  // qgetenv gives a null array for an unset variable, which the end of the test uses to unset it
  // again rather than set it empty.
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", folder.Path("config").toLocal8Bit());
  // The test environment keeps other tests away from the real folders; this one needs them.
  QStandardPaths::setTestModeEnabled(false);
  // The file name comes from the executable, window_test, and the folder name comes from the
  // program, under the configuration folder.
  EXPECT_EQ(TForm1::DefaultSettingsFile(), folder.Path("config/Rigmora/window_test.INI"));
  TForm1& w = NewWindow();
  // With SettingsFile empty, the close writes to the default file, as the check below shows.
  w.SettingsFile.clear();
  Show();
  w.CheckBox12->click();
  w.close();  // creates the missing folder
  EXPECT_TRUE(ReadAll(folder.Path("config/Rigmora/window_test.INI"))
                  .contains("\nCheckBox12_Checked=True\n"));
  // Test mode goes back on for the tests that follow.
  QStandardPaths::setTestModeEnabled(true);
  if (saved.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(SettingsTest, AFailedSaveIsReportedAndTheWindowStillCloses) {
  folder.Write("blocker", "a file where the settings folder should be");
  // blocker is a regular file, so the folder part of this path can never be created and the save
  // must fail.
  settingsFile = folder.Path("blocker/rigmora.INI");
  TForm1& w = NewWindow();
  Show();
  w.close();
  // The failed save does not keep the window open.
  EXPECT_FALSE(w.isVisible());
  ASSERT_EQ(dialogs->errors.size(), 1u);
}

}  // namespace
