// Animation exchange through the window: the save items, "Add animation" with its slide
// question, a reader failure while adding, and saving a delta and adding one back, all through
// the scripted dialogs.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <array>
#include <string>

#include "WindowTestSupport.h"
#include "tests/GlAvailability.h"
#include "tests/document/FloatCompare.h"

namespace {

using doc_test::Near;

// Three bones, root, arm (child of root) and hand (child of arm).
const std::vector<BoneSpec> kBones = {{"root", -1}, {"arm", 0, 1, 0, 0}, {"hand", 1, 1, 0, 0}};

// A delta file of kBones: the rest frame, then each difference frame giving every bone
// (1, 2, 3) and (0.1, 0.2, 0.3).
std::string DeltaText(int differenceFrames) {
  std::string text =
      "version 1\nnodes\n  0 \"root\" -1\n  1 \"arm\" 0\n  2 \"hand\" 1\nend\n"
      "skeleton\ntime 0\n  0 0 0 0 0 0 0\n  1 1 0 0 0 0 0\n  2 1 0 0 0 0 0\n";
  for (int f = 1; f <= differenceFrames; ++f) {
    text += "time " + std::to_string(f) + "\n";
    for (int b = 0; b < 3; ++b) text += "  " + std::to_string(b) + " 1 2 3 0.1 0.2 0.3\n";
  }
  return text + "end\n";
}

// A window holding model.smd: kBones in three frames, frame f with the root at x = f.
struct ExchangeWindowTest : WindowFixture {
  void SetUp() override {
    RIGMORA_SKIP_WITHOUT_OPENGL();
    WindowFixture::SetUp();
    window->GLCadencer1.SetEnabled(false);
    window->Timer1.stop();
    Open(folder.Write("model.smd", ModelText(kBones, 3)));
    ASSERT_TRUE(dialogs->errors.empty());
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) GTEST_SKIP() << "run under xvfb-run";
  }

  QString ReadText(const QString& path) const {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromLatin1(file.readAll());
  }

  TempFolder folder{"exchange"};
};

TEST_F(ExchangeWindowTest, SaveItemsWriteTheFramesAndTrianglesOnlyWithTheModel) {
  struct Case {
    QAction* TForm1::*item;
    const char* fileName;
    bool triangles;
  };
  for (const Case& c : {Case{&TForm1::Save1, "anim.smd", false},
                        Case{&TForm1::Saveanimationwithmodel1, "ref.smd", true}}) {
    SCOPED_TRACE(c.fileName);
    const QString path = folder.Path(c.fileName);
    dialogs->NextFile(path);
    (window.get()->*c.item)->trigger();
    ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors.front().toStdString();
    EXPECT_EQ(dialogs->shownFileDialogs.back().Name, "SaveDialog1");
    const QString text = ReadText(path);
    EXPECT_EQ(text.count("time "), 3);
    EXPECT_EQ(text.contains("triangles", Qt::CaseInsensitive), c.triangles);
    if (!c.triangles) {
      EXPECT_TRUE(text.trimmed().endsWith("end"));
    }
  }
  EXPECT_EQ(Frames().Count(), 3);
  EXPECT_EQ(window->ListBox1->count(), 3);
}

TEST_F(ExchangeWindowTest, SaveShowsAWriteFailureAndKeepsTheDocument) {
  dialogs->NextFile(folder.Path("missing/anim.smd"));
  window->Save1->trigger();
  EXPECT_EQ(dialogs->errors.size(), 1u);
  EXPECT_FALSE(QFile::exists(folder.Path("missing/anim.smd")));
  EXPECT_EQ(Frames().Count(), 3);
}

TEST_F(ExchangeWindowTest, AddAnimationAppendsFramesAndFixesTheSlideOnYes) {
  // The walk moves the root along x by 1 a frame: 0, 1, 2, 3, 4.
  struct Case {
    bool fix;
    std::array<float, 5> rootX;
  };
  for (const Case& c : {Case{false, {0, 1, 2, 3, 4}}, Case{true, {0, 0, 0, 0, 0}}}) {
    SCOPED_TRACE(c.fix ? "fixed" : "as read");
    Open(folder.Path("model.smd"));
    const QString walk = folder.Write("walk.smd", ModelText(kBones, 5, false));
    dialogs->questions.clear();
    dialogs->NextFile(walk);
    dialogs->NextAnswer(c.fix);
    window->Mergefile1->trigger();
    ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors.front().toStdString();
    EXPECT_EQ(dialogs->shownFileDialogs.back().Name, "OpenDialog3");
    ASSERT_EQ(dialogs->questions.size(), 1u);
    EXPECT_EQ(dialogs->questions[0], "Fix \"slide\" ?");
    ASSERT_EQ(Frames().Count(), 8);
    EXPECT_EQ(FrameLines(), (QStringList{"model.smd time 0", "model.smd time 1", "model.smd time 2",
                                    "walk.smd time 0", "walk.smd time 1", "walk.smd time 2",
                                    "walk.smd time 3", "walk.smd time 4"}));
    ASSERT_EQ(window->Actor1.Animations.Count(), 1);
    EXPECT_EQ(window->Actor1.Animations[0].EndFrame(), 7);
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(Near(Frames()[3 + k].Position[0].X, c.rootX[k])) << k;
    // The model's own frames are left alone.
    EXPECT_TRUE(Near(Frames()[2].Position[0].X, 2.0f));
    EXPECT_EQ(window->State.PreviewAnimation, 1);
  }
}

TEST_F(ExchangeWindowTest, PlaybackResumesInItsModeAfterAddingAndSavingADelta) {
  window->CheckBox4->setChecked(true);
  ASSERT_EQ(window->Actor1.AnimationMode, aamLoop);
  dialogs->NextFile(folder.Write("walk.smd", ModelText(kBones, 2, false)));
  window->Mergefile1->trigger();
  EXPECT_EQ(Frames().Count(), 5);
  EXPECT_EQ(window->Actor1.AnimationMode, aamLoop);
  EXPECT_TRUE(window->CheckBox4->isEnabled());
  dialogs->NextFile(folder.Path("walk_delta5f.smd"));
  window->Savedelta1->trigger();
  EXPECT_TRUE(QFile::exists(folder.Path("walk_delta5f.smd")));
  EXPECT_EQ(window->Actor1.AnimationMode, aamLoop);
  // A cancelled dialog leaves playback running too.
  window->Savedelta1->trigger();
  EXPECT_EQ(window->Actor1.AnimationMode, aamLoop);
  EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(ExchangeWindowTest, AReaderFailureWhileAddingLeavesTheDocumentAsItWas) {
  // The first frame reads, the second breaks off.
  const QString broken =
      folder.Write("broken.smd",
                   "version 1\nnodes\n  0 \"root\" -1\n  1 \"arm\" 0\n  2 \"hand\" 1\nend\n"
                   "skeleton\ntime 0\n  0 0 0 0 0 0 0\n  1 1 0 0 0 0 0\n  2 1 0 0 0 0 0\n"
                   "bogus 1\nend\n");
  const QString workingFolder = QDir::currentPath();
  for (QAction* TForm1::*item : {&TForm1::Mergefile1, &TForm1::Adddelta1}) {
    dialogs->errors.clear();
    dialogs->NextFile(broken);
    (window.get()->*item)->trigger();
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_EQ(dialogs->errors[0], "time not found, got: bogus 1");
    EXPECT_EQ(Frames().Count(), 3);
    EXPECT_EQ(window->Actor1.Animations.Count(), 1);
    EXPECT_EQ(window->Actor1.Animations[0].EndFrame(), 2);
    EXPECT_EQ(window->ListBox1->count(), 3);
    EXPECT_EQ(window->Actor1.AnimationMode, aamNone);
    EXPECT_EQ(QDir::currentPath(), workingFolder);
  }
}

TEST_F(ExchangeWindowTest, SaveDeltaProposesTheFrameCountNameAndWritesTheDifferences) {
  window->SaveDialog2.FileName = folder.Path("walk.smd");
  const QString path = folder.Path("walk_delta3f.smd");
  dialogs->NextFile(path);
  window->Savedelta1->trigger();
  ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors.front().toStdString();
  ASSERT_FALSE(dialogs->shownFileDialogs.empty());
  EXPECT_EQ(dialogs->shownFileDialogs.back().Name, "SaveDialog2");
  EXPECT_EQ(dialogs->shownFileDialogs.back().FileName, path);
  const QString text = ReadText(path);
  // The rest frame and three difference frames, without triangles.
  EXPECT_EQ(text.count("time "), 4);
  EXPECT_FALSE(text.contains("triangles", Qt::CaseInsensitive));
  // The document keeps its frames and values.
  ASSERT_EQ(Frames().Count(), 3);
  EXPECT_EQ(window->Actor1.Animations[0].EndFrame(), 2);
  EXPECT_TRUE(Near(Frames()[2].Position[0].X, 2.0f));
  EXPECT_TRUE(Near(Frames()[1].Position[1].X, 1.0f));
  EXPECT_EQ(FrameLines(), (QStringList{"model.smd time 0", "model.smd time 1", "model.smd time 2"}));
}

// On first use these dialogs used to start in the program's own folder, where work was easily
// saved into the build tree: they start in the open model's folder, and "Save delta as"
// proposes a savable name beside the model.
TEST_F(ExchangeWindowTest, DialogsFirstOpenInTheModelsFolder) {
  QAction* const items[] = {window->Save1, window->Mergefile1, window->Savedelta1,
                            window->Adddelta1, window->Decompilemodels1};
  dialogs->shownFileDialogs.clear();
  for (QAction* item : items) {
    dialogs->NextFile("");
    item->trigger();
  }
  ASSERT_EQ(dialogs->shownFileDialogs.size(), std::size(items));
  for (const TFileDialog& shown : dialogs->shownFileDialogs) {
    SCOPED_TRACE(shown.Name.toStdString());
    EXPECT_EQ(QDir(StartFolder(shown)), QDir(folder.Path("")));
  }
  EXPECT_EQ(dialogs->shownFileDialogs[2].FileName, folder.Path("model_delta3f.smd"));
  EXPECT_TRUE(dialogs->errors.empty());
}

// Saving next to one model, then opening another: the save dialogs follow the new model, with
// its name proposed where no file has it yet.
TEST_F(ExchangeWindowTest, TheSaveDialogsFollowTheModelOpened) {
  dialogs->NextFile(folder.Path("first_walk.smd"));
  window->Save1->trigger();
  const TempFolder other("exchange-other");
  const QString script = other.Write("barney.qc", "$body body \"ref\"\n");
  other.Write("ref.smd", ModelText(kBones, 1));
  Open(script);
  ASSERT_TRUE(dialogs->errors.empty());
  dialogs->shownFileDialogs.clear();
  for (QAction* item : {window->Save1, window->Savedelta1}) {
    dialogs->NextFile("");
    item->trigger();
  }
  ASSERT_EQ(dialogs->shownFileDialogs.size(), 2u);
  EXPECT_EQ(dialogs->shownFileDialogs[0].FileName, other.Path("barney.smd"));
  EXPECT_EQ(dialogs->shownFileDialogs[1].FileName.toStdString(),
            other.Path("barney_delta1f.smd").toStdString());
  // A model opened as an SMD is never proposed as the animation's file.
  Open(other.Path("ref.smd"));
  dialogs->NextFile("");
  window->Save1->trigger();
  EXPECT_EQ(dialogs->shownFileDialogs.back().FileName, "");
  EXPECT_EQ(QDir(StartFolder(dialogs->shownFileDialogs.back())), QDir(other.Path("")));
}

TEST_F(ExchangeWindowTest, SavedDeltaAddedBackDoublesEveryDifference) {
  const QString path = folder.Path("walk_delta3f.smd");
  dialogs->NextFile(path);
  window->Savedelta1->trigger();
  dialogs->NextFile(path);
  dialogs->NextAnswer(false);
  window->Adddelta1->trigger();
  ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors.front().toStdString();
  EXPECT_EQ(dialogs->shownFileDialogs.back().Name, "OpenDialog4");
  EXPECT_EQ(dialogs->questions, (std::vector<QString>{"Add only for selected joint and below ?"}));
  // Frame f becomes 2 f - rest: the root at 0, 2 and 4; the arm stays at 1.
  ASSERT_EQ(Frames().Count(), 3);
  EXPECT_EQ(window->Actor1.Animations.Count(), 1);
  for (int f = 0; f < 3; ++f) {
    EXPECT_TRUE(Near(Frames()[f].Position[0].X, 2.0f * f)) << f;
    EXPECT_TRUE(Near(Frames()[f].Position[1].X, 1.0f)) << f;
  }
  EXPECT_EQ(window->ListBox1->count(), 3);
}

TEST_F(ExchangeWindowTest, AddDeltaForEveryJointOrTheSelectedSubtree) {
  struct Case {
    bool subtree;
    int selectedNode;
    std::array<bool, 3> changed;  // root, arm, hand
  };
  const QString delta = folder.Write("step_delta2f.smd", DeltaText(2));
  for (const Case& c : {Case{false, 1, {true, true, true}}, Case{true, 1, {false, true, true}},
                        Case{true, 2, {false, false, true}}}) {
    SCOPED_TRACE(std::to_string(c.subtree) + " " + std::to_string(c.selectedNode));
    Open(folder.Path("model.smd"));
    window->TreeView1->setCurrentItem(window->TreeNode(c.selectedNode));
    dialogs->NextFile(delta);
    dialogs->NextAnswer(c.subtree);
    window->Adddelta1->trigger();
    ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors.front().toStdString();
    ASSERT_EQ(Frames().Count(), 3);
    EXPECT_EQ(window->Actor1.Animations.Count(), 1);
    // Two difference frames reach frames 0 and 1; frame 2 keeps its values.
    const std::array<float, 3> restX = {0, 1, 1};
    for (int f = 0; f < 3; ++f) {
      for (int b = 0; b < 3; ++b) {
        const bool added = f < 2 && c.changed[b];
        const float x = restX[b] + (b == 0 ? static_cast<float>(f) : 0.0f);
        EXPECT_TRUE(Near(Frames()[f].Position[b].X, added ? x + 1 : x)) << f << " " << b;
        EXPECT_TRUE(Near(Frames()[f].Rotation[b].Z, added ? 0.3f : 0.0f)) << f << " " << b;
      }
    }
  }
}

TEST_F(ExchangeWindowTest, AddDeltaWithTooManyFramesShowsTheMessageAndChangesNothing) {
  dialogs->NextFile(folder.Write("long_delta5f.smd", DeltaText(5)));
  window->Adddelta1->trigger();
  EXPECT_TRUE(dialogs->errors.empty());
  EXPECT_TRUE(dialogs->questions.empty());
  EXPECT_EQ(dialogs->messages, (std::vector<QString>{"Error. Too many frames !\r\n\r\n"
                                                     "Frames available: 3\r\n"
                                                     "Frames try to add: 5"}));
  EXPECT_EQ(dialogs->beeps, 0);
  ASSERT_EQ(Frames().Count(), 3);
  EXPECT_EQ(window->Actor1.Animations.Count(), 1);
  EXPECT_TRUE(Near(Frames()[1].Position[0].X, 1.0f));
  EXPECT_TRUE(Near(Frames()[0].Rotation[2].Z, 0.0f));
}

}  // namespace
