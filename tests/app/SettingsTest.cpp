// The settings file between runs: what one window leaves when it closes, the next one finds at
// its first show, with the controls' handlers applied.
#include <QCheckBox>
#include <QDir>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>

#include <QStandardPaths>

#include "WindowTestSupport.h"
#include "tests/GlAvailability.h"
#include "tests/document/FloatCompare.h"
#include "widgets/SpinEdit.h"

namespace {

using namespace std::string_literals;

QString ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { RIGMORA_SKIP_WITHOUT_OPENGL(); }

  // A new window on the test's settings file, as the program's next start would make it.
  TForm1& NewWindow() {
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    window = std::make_unique<TForm1>();
    window->SetDialogs(std::move(scripted));
    window->SettingsFile = settingsFile;
    return *window;
  }
  // Shows the window (restoring the settings) and lets it be laid out.
  void Show() {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  TempFolder folder{"settings"};
  QString settingsFile = folder.Path("rigmora.INI");
  std::unique_ptr<TForm1> window;
  ScriptedDialogs* dialogs = nullptr;
};

TEST_F(SettingsTest, ChangedControlsComeBackWithTheirEffectsAfterARestart) {
  const QString model = folder.Write("soldier model.smd", ModelText({{"root", -1}, {"arm", 0}}, 3));
  NewWindow();
  Show();
  dialogs->NextFile(model);
  window->OpenFile1Click();
  ASSERT_TRUE(dialogs->errors.empty());
  window->CheckBox5->click();  // "Ground" off
  window->CheckBox9->click();  // "Axis" on
  window->CheckBox4->click();  // "Animate" on
  window->RzSpinEdit11->SetValue(50);
  window->RzSpinEdit6->SetValue(0.05);
  window->RzSpinEdit10->SetValue(-5.5);
  window->RzSpinEdit5->SetValue(0.6);
  dialogs->NextColor(QColor(32, 48, 64));
  window->BackGroundColor1Click();
  window->Custom1Tag = 7;
  window->SetPageControl1Height(150);
  window->setGeometry(60, 70, 640, 600);
  window->close();

  const QString text = ReadAll(settingsFile);
  EXPECT_TRUE(text.contains("\nCheckBox5_Checked=False\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("\nRzSpinEdit11_Value=50\n"));
  EXPECT_TRUE(text.contains("\nRzSpinEdit5_Value=0.6\n"));
  EXPECT_TRUE(text.contains("\nColorDialog1_Color=4206624\n"));
  EXPECT_TRUE(text.contains("\nOpenDialog1_FileName=" + model + "\n"));

  TForm1& next = NewWindow();
  EXPECT_TRUE(next.GLScene1.XYZGrid1.Visible);  // nothing restored before the first show
  Show();
  EXPECT_FALSE(next.CheckBox5->isChecked());
  EXPECT_FALSE(next.GLScene1.XYZGrid1.Visible);
  EXPECT_TRUE(next.CheckBox9->isChecked());
  EXPECT_TRUE(next.GLScene1.GroundAxis.ShowAxes);
  EXPECT_EQ(next.Actor1.Interval, 50);
  EXPECT_DOUBLE_EQ(next.RzSpinEdit1->Increment(), 0.05);
  EXPECT_DOUBLE_EQ(next.RzSpinEdit3->PageSize(), 0.5);
  EXPECT_TRUE(doc_test::Near(next.GLScene1.XYZGrid1.Position.Y, -5.5f));
  EXPECT_DOUBLE_EQ(next.RzSpinEdit5->Value(), 0.6);
  EXPECT_EQ(next.ColorDialog1Color, QColor(32, 48, 64));
  EXPECT_TRUE(doc_test::Near(next.GLScene1.BackgroundColor.R, 32 / 255.0f));
  EXPECT_TRUE(doc_test::Near(next.GLScene1.BackgroundColor.B, 64 / 255.0f));
  EXPECT_EQ(next.Custom1Tag, 7);
  EXPECT_EQ(next.geometry(), QRect(60, 70, 640, 600));
  // "Animate" comes back ticked, but with no model there is nothing to play.
  EXPECT_TRUE(next.CheckBox4->isChecked());
  EXPECT_EQ(next.Actor1.AnimationMode, aamNone);

  // The open dialog starts where the last model lay, with its name.
  dialogs->NextFile("");
  next.OpenFile1Click();
  ASSERT_EQ(dialogs->shownFileDialogs.size(), 1u);
  EXPECT_EQ(dialogs->shownFileDialogs[0].FileName, model);
  EXPECT_EQ(StartFolder(dialogs->shownFileDialogs[0]), QDir::cleanPath(folder.Path("")));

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
  const Case cases[] = {
      {"empty", "", true, 100},
      {"text that is no settings", "Lorem ipsum\n[\n=\n==garbage==\n", true, 100},
      {"binary", "[TForm1]\nCheckBox5_Checked=False\n\0\x89PNG\xFF"s, true, 100},
      {"garbage value among good ones",
       "[TForm1]\nRzSpinEdit11_Value=fast\nCheckBox5_Checked=False\nRzSpinEdit13_Value=8\n", false,
       100},
      {"out-of-range values clamped", "[TForm1]\nRzSpinEdit11_Value=5\nPageControl1_Height=-4\n",
       true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.Write("rigmora.INI", c.bytes);
    TForm1& w = NewWindow();
    Show();
    EXPECT_EQ(w.CheckBox5->isChecked(), c.ground);
    EXPECT_EQ(w.GLScene1.XYZGrid1.Visible, c.ground);
    EXPECT_EQ(w.Actor1.Interval, c.interval);
    EXPECT_EQ(w.ColorDialog1Color, QColor(192, 192, 192));
    EXPECT_TRUE(w.OpenDialog1.FileName.isEmpty());
    EXPECT_TRUE(dialogs->errors.empty());
    w.close();
    const QString text = ReadAll(settingsFile);
    EXPECT_TRUE(text.contains("[TForm1]\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString("\nRzSpinEdit11_Value=%1\n").arg(c.interval)));
    EXPECT_TRUE(text.contains("\nPageControl1_Height=91\n"));  // the panel never showed
  }
}

TEST_F(SettingsTest, TheDefaultFileIsNamedAfterTheProgramInTheConfigurationFolder) {
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", folder.Path("config").toLocal8Bit());
  // The test environment keeps other tests away from the real folders; this one needs them.
  QStandardPaths::setTestModeEnabled(false);
  EXPECT_EQ(TForm1::DefaultSettingsFile(), folder.Path("config/Rigmora/window_test.INI"));
  TForm1& w = NewWindow();
  w.SettingsFile.clear();
  Show();
  w.CheckBox12->click();
  w.close();  // creates the missing folder
  EXPECT_TRUE(ReadAll(folder.Path("config/Rigmora/window_test.INI"))
                  .contains("\nCheckBox12_Checked=True\n"));
  QStandardPaths::setTestModeEnabled(true);
  if (saved.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(SettingsTest, AFailedSaveIsReportedAndTheWindowStillCloses) {
  folder.Write("blocker", "a file where the settings folder should be");
  settingsFile = folder.Path("blocker/rigmora.INI");
  TForm1& w = NewWindow();
  Show();
  w.close();
  EXPECT_FALSE(w.isVisible());
  ASSERT_EQ(dialogs->errors.size(), 1u);
}

}  // namespace
