// What the window does with inputs that are no regular files (pipes, endless devices) and with a
// file another program cuts short while it is being read: a message, never a hang or a crash,
// and the open document with its unsaved edit stays as it was.
#include <sys/stat.h>

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "WindowTestSupport.h"
#include "support/FileIO.h"
#include "tests/GlAvailability.h"
#include "widgets/SpinEdit.h"

namespace {

const std::vector<BoneSpec> kBones = {{"root", -1}, {"arm", 0, 1, 0, 0}, {"hand", 1, 1, 0, 0}};

// A window holding model.smd (three frames) with one unsaved edit: frame 0's root moved to
// x = 2.5.
struct InputFilesWindowTest : WindowFixture {
  void SetUp() override {
    RIGMORA_SKIP_WITHOUT_OPENGL();
    WindowFixture::SetUp();
    window->GLCadencer1.SetEnabled(false);
    window->Timer1.stop();
    Open(folder.Write("model.smd", ModelText(kBones, 3)));
    ASSERT_TRUE(dialogs->errors.empty());
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) GTEST_SKIP() << "run under xvfb-run";
    window->RzSpinEdit8->SetValue(2.5);
    ASSERT_TRUE(window->History.Modified());
    edited = Frames()[0].Position[0];
  }

  // The document, its edit and the window are as they were before the refused input.
  void ExpectDocumentKept() {
    EXPECT_EQ(Frames().Count(), 3);
    EXPECT_EQ(window->ListBox1->count(), 3);
    EXPECT_EQ(Frames()[0].Position[0], edited);
    EXPECT_TRUE(window->History.Modified());
    EXPECT_TRUE(window->isEnabled());
  }

  std::string Fifo(const char* name) {
    const std::string path = folder.Path(name).toStdString();
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
  }

  TempFolder folder{"input-files"};
  TAffineVector edited{};
};

TEST_F(InputFilesWindowTest, PipesAndDevicesAreRefusedAtOnce) {
  const std::string zero = folder.Path("zero.qc").toStdString();
  std::filesystem::create_symlink("/dev/zero", zero);
  const struct {
    const char* what;
    std::string path;
    QAction* TForm1::*item;
  } cases[] = {
      {"a model that is a pipe", Fifo("pipe.smd"), &TForm1::Openfile1},
      {"a script that is a pipe", Fifo("pipe.qc"), &TForm1::Openfile1},
      {"a script linked to an endless device", zero, &TForm1::Openfile1},
      {"an animation that is a pipe", Fifo("anim.smd"), &TForm1::Mergefile1},
      {"a delta that is a pipe", Fifo("delta.smd"), &TForm1::Adddelta1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs->errors.clear();
    // Opening another model asks about the unsaved edit first; the refused file costs it nothing.
    if (c.item == &TForm1::Openfile1) dialogs->NextSaveChoice(TSaveChoice::Discard);
    dialogs->NextFile(QString::fromStdString(c.path));
    (window.get()->*c.item)->trigger();
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_EQ(dialogs->errors[0].toStdString(), NotRegularFileMessage(c.path));
    ExpectDocumentKept();
  }
}

TEST_F(InputFilesWindowTest, APipeInThePreviewFolderIsLeftOut) {
  const TempFolder animations{"input-files-preview"};
  animations.Write("walk.smd", ModelText(kBones, 2, false));
  const std::string pipe = animations.Path("run.smd").toStdString();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  window->PageControl2->setCurrentWidget(window->TabSheet6);
  dialogs->NextFolder(animations.Path(""));
  window->Button3->click();
  ASSERT_EQ(window->ListBox2->count(), 1);
  EXPECT_EQ(window->ListBox2->item(0)->text(), "walk.smd");
}

// An exporter rewriting the animation while it is added: the add fails with a message or reads
// what was there, and the unsaved edit survives either way (a mapped file used to kill the
// editor with SIGBUS).
TEST_F(InputFilesWindowTest, AnAnimationCutWhileItIsAddedCostsNoWork) {
  std::string text = ModelText(kBones, 1, false);
  text.resize(text.rfind("end"));
  text.reserve(size_t(48) << 20);
  for (int f = 1; text.size() < (size_t(40) << 20); ++f) {
    text += "time " + std::to_string(f) + "\n";
    for (int b = 0; b < 3; ++b)
      text += "  " + std::to_string(b) + " 1.000000 2.000000 3.000000 0.100000 0.200000 0.300000\n";
  }
  text += "end\n";
  for (const int delayMs : {0, 20, 60, 150}) {
    SCOPED_TRACE(delayMs);
    const QString anim = folder.Write("long.smd", text);
    dialogs->errors.clear();
    dialogs->NextFile(anim);
    dialogs->NextAnswer(false);
    std::thread cutter([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      std::filesystem::resize_file(anim.toStdString(), 4096);
    });
    window->Mergefile1->trigger();
    cutter.join();
    EXPECT_EQ(Frames()[0].Position[0], edited);
    EXPECT_TRUE(window->History.Modified());
    if (!dialogs->errors.empty()) {
      EXPECT_EQ(Frames().Count(), 3) << dialogs->errors[0].toStdString();
    } else {
      window->Undo1->trigger();  // the next round adds to the model alone
    }
  }
}

}  // namespace
