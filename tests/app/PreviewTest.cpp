// The "Prevew" page through the window: the layout switch, the folder scan through the folder
// chooser, previewing a file with and without the fix, adding it for good, and leaving the page
// without a trace in the document.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "WindowTestSupport.h"
#include "scene/SceneNode.h"
#include "tests/GlAvailability.h"
#include "tests/document/FloatCompare.h"

namespace {

using doc_test::Near;

// Three bones: root with no parent, arm under root, and hand under arm.
const std::vector<BoneSpec> kBones = {{"root", -1}, {"arm", 0, 1, 0, 0}, {"hand", 1, 1, 0, 0}};

// A window holding model.smd (kBones in three frames, the root at x = frame) from a folder that
// also holds walk.smd (five frames, root at x = frame), a reference model, a file of another
// version, a text file and an animation named in capitals.
struct PreviewTest : WindowFixture {
  void SetUp() override {
    RIGMORA_SKIP_WITHOUT_OPENGL();
    WindowFixture::SetUp();
    // The cadencer and the timer are stopped so playback never advances on its own; the tests can
    // then expect a preview to stay on frame 0.
    window->GLCadencer1.SetEnabled(false);
    window->Timer1.stop();
    // walk.smd and IDLE.SMD are the only files the scan should list. IDLE.SMD shows that an
    // upper-case extension counts, while ref.smd, old.smd and notes.txt must be left out.
    folder.Write("walk.smd", ModelText(kBones, 5, false));
    folder.Write("ref.smd", ModelText(kBones, 1, true));
    folder.Write("old.smd", "version 2\nnodes\nend\n");
    folder.Write("notes.txt", ModelText(kBones, 1, false));
    folder.Write("IDLE.SMD", ModelText(kBones, 2, false));
    // As from the command line: the model dialog has no start folder of its own yet.
    window->OpenModelFile(folder.Write("model.smd", ModelText(kBones, 3)));
    ASSERT_TRUE(dialogs->errors.empty());
    window->show();
    // A window that is never exposed has no GL surface, so the test is skipped without a display.
    if (!QTest::qWaitForWindowExposed(window.get())) GTEST_SKIP() << "run under xvfb-run";
    // Taken after opening, so tests can check that previews and leaving the page keep the frame
    // list as it was.
    linesBefore = FrameLines();
  }

  // Shows the page and lists the model's folder (the chooser cancelled).
  void ShowPageAndList() {
    window->PageControl2->setCurrentWidget(window->TabSheet6);
    // An empty answer is a cancelled chooser; cancelling still rescans the folder the chooser
    // started at.
    dialogs->NextFolder("");
    window->Button3->click();
  }
  QStringList Listed() const {
    QStringList names;
    for (int i = 0; i < window->ListBox2->count(); ++i) names << window->ListBox2->item(i)->text();
    return names;
  }
  void Preview(const QString& name) {
    // Making a line current is what starts that file's preview.
    window->ListBox2->setCurrentItem(window->ListBox2->findItems(name, Qt::MatchExactly).value(0));
  }
  bool MarkersVisible() const {
    // The markers are GLDummyCube2's children. The count is checked first so Child(0) is never
    // read on an empty cube, and only the first child's visibility is tested.
    return window->GLScene1.GLDummyCube2.ChildCount() > 0 &&
           window->GLScene1.GLDummyCube2.Child(0)->Visible;
  }

  TempFolder folder{"preview"};
  QStringList linesBefore;
};

TEST_F(PreviewTest, ThePageTakesThePanelAndLeavingItRestoresTheEditor) {
  window->PageControl2->setCurrentWidget(window->TabSheet6);
  QApplication::processEvents();
  EXPECT_FALSE(window->Splitter1->isVisible());
  // 152 is the tabs' height saved while the editor page was shown. The preview page grows past it
  // and hides the splitter, and leaving the page restores exactly 152.
  EXPECT_GT(window->PageControl2->height(), 152);
  EXPECT_EQ(window->Window.SavedTabsHeight, 152);
  window->PageControl2->setCurrentWidget(window->TabSheet5);
  QApplication::processEvents();
  EXPECT_TRUE(window->Splitter1->isVisible());
  EXPECT_TRUE(window->ListBox1->isVisible());
  EXPECT_TRUE(window->TreeView1->isVisible());
  EXPECT_EQ(window->PageControl2->height(), 152);
}

TEST_F(PreviewTest, ChooseDirStartsAtTheModelsFolderAndListsOnlyAnimations) {
  ShowPageAndList();
  // shownFolders records the start folder of each chooser shown; the chooser has been shown once
  // here.
  ASSERT_EQ(dialogs->shownFolders.size(), 1u);
  EXPECT_EQ(QDir(dialogs->shownFolders[0]), QDir(folder.Path("")));
  EXPECT_EQ(Listed(), (QStringList{"IDLE.SMD", "walk.smd"}));
  // Cancel again rescans the same folder, which has changed meanwhile.
  folder.Write("run.smd", ModelText(kBones, 2, false));
  dialogs->NextFolder("");
  window->Button3->click();
  EXPECT_EQ(QDir(dialogs->shownFolders[1]), QDir(folder.Path("")));
  EXPECT_EQ(Listed(), (QStringList{"IDLE.SMD", "run.smd", "walk.smd"}));
  // A chosen folder is listed and becomes the start of the next choice.
  TempFolder other("preview-other");
  other.Write("jump.smd", ModelText(kBones, 2, false));
  dialogs->NextFolder(other.Path(""));
  window->Button3->click();
  EXPECT_EQ(Listed(), QStringList{"jump.smd"});
  dialogs->NextFolder("");
  window->Button3->click();
  // The fourth chooser starts at the folder chosen by the third.
  EXPECT_EQ(QDir(dialogs->shownFolders[3]), QDir(other.Path("")));
  EXPECT_TRUE(dialogs->errors.empty());
}

// The first "Choose dir" starts at the model dialog's start folder, then at the folder of the
// model last opened, then at the program's folder.
TEST_F(PreviewTest, TheFirstChoiceStartsAtTheModelDialogsFolderBeforeTheModelsFolder) {
  TempFolder start("preview-start");
  struct Case {
    const char* name;
    QString initialDir, fileName, expected;
  };
  const Case cases[] = {
      {"the dialog's start folder", start.Path(""), folder.Path("model.smd"), start.Path("")},
      {"a start folder that is gone", start.Path("gone"), folder.Path("model.smd"),
       folder.Path("")},
      {"no start folder", "", folder.Path("model.smd"), folder.Path("")},
      {"neither", "", "", TForm1::ProgramFolder()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the preview folder makes each case a first choice again.
    window->Window.PreviewFolder.clear();
    window->OpenDialog1.InitialDir = c.initialDir;
    window->OpenDialog1.FileName = c.fileName;
    dialogs->shownFolders.clear();
    dialogs->NextFolder("");
    window->PageControl2->setCurrentWidget(window->TabSheet6);
    window->Button3->click();
    ASSERT_EQ(dialogs->shownFolders.size(), 1u);
    EXPECT_EQ(QDir(dialogs->shownFolders[0]), QDir(c.expected));
  }
}

TEST_F(PreviewTest, AClickedFileLoopsOnTheModelAndLeavingThePageLeavesNoTrace) {
  ShowPageAndList();
  // walk.smd comes back last, to show that a file previewed before loads again with its own frame
  // count.
  for (const QString name : {"walk.smd", "IDLE.SMD", "walk.smd"}) {
    SCOPED_TRACE(name.toStdString());
    Preview(name);
    const int frames = name == "walk.smd" ? 5 : 2;
    const TGLActor& preview = window->PreviewActor;
    EXPECT_EQ(preview.FrameCount(), frames);
    // The model keeps its 3 frames and its one animation while a preview plays.
    EXPECT_EQ(Frames().Count(), 3);
    ASSERT_EQ(preview.Animations.Count(), 1);
    EXPECT_EQ(window->Actor1.Animations.Count(), 1);
    EXPECT_EQ(preview.AnimationMode, aamLoop);
    EXPECT_EQ(&window->ShownActor(), &preview);
    EXPECT_EQ(preview.CurrentFrame(), 0);
    EXPECT_EQ(window->StatusPanel1->text(),
              QString("Animation Name : %1 Frames Count : %2").arg(name).arg(frames));
    EXPECT_FALSE(MarkersVisible());
    EXPECT_TRUE(window->GLScene1.ActorVisible);
  }
  // "fix animation" rebuilds the selected file's preview at once, both ways.
  for (const bool fix : {true, false}) {
    window->CheckBox6->setChecked(fix);
    EXPECT_EQ(window->PreviewActor.FrameCount(), 5);
    // walk.smd's root sits at x = frame, so unfixed frame 4 has x = 4; with the fix its x is 0.
    EXPECT_TRUE(Near(window->PreviewActor.Skeleton.Frames[4].Position[0].X, fix ? 0.0f : 4.0f));
  }
  window->PageControl2->setCurrentWidget(window->TabSheet4);
  EXPECT_EQ(&window->ShownActor(), &window->Actor1);
  // Leaving the page empties the preview actor.
  EXPECT_EQ(window->PreviewActor.FrameCount(), 0);
  EXPECT_EQ(Frames().Count(), 3);
  ASSERT_EQ(window->Actor1.Animations.Count(), 1);
  // End frame 2 is the last of the model's 3 frames, so the animation still covers only the model.
  EXPECT_EQ(window->Actor1.Animations[0].EndFrame(), 2);
  EXPECT_EQ(FrameLines(), linesBefore);
  EXPECT_EQ(window->Actor1.AnimationMode, aamNone);
  EXPECT_EQ(window->State.PlayingAnimation, 0);
  EXPECT_TRUE(MarkersVisible());
  EXPECT_FALSE(window->StatusPanel1->text().contains("Animation Name"))
      << window->StatusPanel1->text().toStdString();
  EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(PreviewTest, LeavingFollowsShowModelAndAnimateAgain) {
  // CheckBox2 "Show Model" is turned off and CheckBox4, the animate switch, is turned on. The
  // preview shows its actor anyway; leaving hides the model again and resumes looping the model's
  // frames 0 to 2.
  window->CheckBox2->setChecked(false);
  window->CheckBox4->setChecked(true);
  ShowPageAndList();
  EXPECT_TRUE(window->GLScene1.ActorVisible);
  Preview("walk.smd");
  window->PageControl2->setCurrentWidget(window->TabSheet5);
  EXPECT_FALSE(window->GLScene1.ActorVisible);
  EXPECT_EQ(window->Actor1.AnimationMode, aamLoop);
  EXPECT_EQ(window->Actor1.EndFrame(), 2);
  EXPECT_EQ(Frames().Count(), 3);
}

TEST_F(PreviewTest, AddSelectedAnimationAddsTheFixedFramesAndPlaysThePreviewAgain) {
  ShowPageAndList();
  window->CheckBox6->setChecked(true);
  Preview("walk.smd");
  window->Addanimation1->trigger();
  // No question is asked, and the page stays on the preview.
  EXPECT_TRUE(dialogs->questions.empty());
  EXPECT_EQ(window->PageControl2->currentWidget(), window->TabSheet6);
  ASSERT_EQ(window->Actor1.Animations.Count(), 1);
  // End frame 7 = 3 model frames + 5 added - 1.
  EXPECT_EQ(window->Actor1.Animations[0].EndFrame(), 7);
  EXPECT_EQ(window->PreviewActor.AnimationMode, aamLoop);  // the preview plays again
  EXPECT_EQ(window->PreviewActor.FrameCount(), 5);
  EXPECT_EQ(window->ListBox1->count(), 8);
  window->PageControl2->setCurrentWidget(window->TabSheet4);
  EXPECT_EQ(Frames().Count(), 8);
  EXPECT_EQ(FrameLines().mid(3), (QStringList{"walk.smd time 0", "walk.smd time 1",
                                              "walk.smd time 2", "walk.smd time 3",
                                              "walk.smd time 4"}));
  // The added frames are the fixed ones: the last of them has its root at x = 0, not 4.
  EXPECT_TRUE(Near(Frames()[7].Position[0].X, 0.0f));
  EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(PreviewTest, AddSelectedAnimationWithoutALineOrWithAVanishedFileDoesNothing) {
  ShowPageAndList();
  // With no current line nothing is added.
  window->Addanimation1->trigger();
  EXPECT_EQ(Frames().Count(), 3);
  Preview("walk.smd");
  QFile::remove(folder.Path("walk.smd"));
  // The file was previewed and then deleted, so nothing is added and no error is shown; the
  // preview keeps its 5 frames.
  window->Addanimation1->trigger();
  EXPECT_EQ(Frames().Count(), 3);
  EXPECT_EQ(window->PreviewActor.FrameCount(), 5);
  EXPECT_EQ(window->Actor1.Animations[0].EndFrame(), 2);
  EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(PreviewTest, AFileTheReaderRefusesShowsItsMessageAndLeavesThePreviewStopped) {
  // The skeleton holds "bogus" where a time line belongs, and the reader's message is shown as it
  // stands.
  folder.Write("broken.smd", "version 1\nnodes\n  0 \"root\" -1\nend\nskeleton\nbogus\nend\n");
  ShowPageAndList();
  // walk.smd is previewed first, so the checks show that the refusal stops a running preview and
  // clears its name.
  Preview("walk.smd");
  Preview("broken.smd");
  ASSERT_EQ(dialogs->errors.size(), 1u);
  EXPECT_EQ(dialogs->errors[0], "time not found, got: bogus");
  EXPECT_EQ(window->StatusPanel1->text(), "") << "the last preview's name is gone";
  EXPECT_EQ(Frames().Count(), 3);
  EXPECT_EQ(window->Actor1.Animations.Count(), 1);
  EXPECT_EQ(window->Actor1.AnimationMode, aamNone);
  EXPECT_EQ(window->PreviewActor.AnimationMode, aamNone);
  // The model is shown again, but its markers stay hidden while the page is still the preview.
  EXPECT_EQ(&window->ShownActor(), &window->Actor1);
  EXPECT_FALSE(MarkersVisible());
}

// Each click, "fix animation" and "Add selected animation" on a file with no frames used to
// delete one of the model's frames.
TEST_F(PreviewTest, AFileWithNoFramesSaysSoAndNeverCostsTheModelAFrame) {
  // A skeleton section with no time lines at all.
  folder.Write("empty.smd", "version 1\nnodes\n  0 \"root\" -1\nend\nskeleton\nend\n");
  ShowPageAndList();
  ASSERT_TRUE(Listed().contains("empty.smd"));
  Preview("empty.smd");
  window->CheckBox6->setChecked(true);
  window->Addanimation1->trigger();
  Preview("walk.smd");
  Preview("empty.smd");
  ASSERT_FALSE(dialogs->errors.empty());
  // Every action on the empty file reports the same message, and the model keeps its 3 frames and
  // its lines.
  for (const QString& error : dialogs->errors)
    EXPECT_EQ(error, "The file \"" + folder.Path("empty.smd") +
                         "\" holds no frames: nothing was added.");
  window->PageControl2->setCurrentWidget(window->TabSheet4);
  EXPECT_EQ(Frames().Count(), 3);
  EXPECT_EQ(FrameLines(), linesBefore);
  EXPECT_EQ(window->Actor1.Animations[0].EndFrame(), 2);
}

TEST_F(PreviewTest, FileCommandsLeaveThePreviewBeforeWorkingOnTheDocument) {
  ShowPageAndList();
  Preview("walk.smd");
  dialogs->NextFile(folder.Path("saved.smd"));
  window->Save1->trigger();
  EXPECT_EQ(window->PageControl2->currentWidget(), window->TabSheet4);
  QFile saved(folder.Path("saved.smd"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The saved file holds the model's 3 time lines, not walk.smd's 5, so the page was left before
  // saving.
  EXPECT_EQ(saved.readAll().count("time "), 3);
}

// What the user can see of the document: the history and its modified mark, the frame list, and
// every frame's name and values.
struct DocumentSeen {
  bool canUndo, canRedo, modified;
  QStringList lines;
  std::vector<std::string> frames;
  bool operator==(const DocumentSeen&) const = default;
};

// std::to_string writes six decimals, so a change smaller than 0.000001 in a value does not show
// here.
DocumentSeen Seen(TForm1& window) {
  DocumentSeen seen{
      window.History.CanUndo(), window.History.CanRedo(), window.History.Modified(), {}, {}};
  for (int row = 0; row < window.ListBox1->count(); ++row)
    seen.lines << window.ListBox1->item(row)->text();
  const TSkeletonFrameList& frames = window.Actor1.Skeleton.Frames;
  for (int k = 0; k < frames.Count(); ++k) {
    std::string values = frames[k].Name;
    for (size_t j = 0; j < frames[k].Position.size(); ++j)
      values +=
          " " + std::to_string(frames[k].Position[j].X) + " " +
          std::to_string(frames[k].Position[j].Y) + " " + std::to_string(frames[k].Position[j].Z) +
          " " + std::to_string(frames[k].Rotation[j].X) + " " +
          std::to_string(frames[k].Rotation[j].Y) + " " + std::to_string(frames[k].Rotation[j].Z);
    seen.frames.push_back(values);
  }
  return seen;
}

TEST_F(PreviewTest, PreviewsNeverReachTheHistoryTheFramesOrTheSavedFile) {
  folder.Write("broken.smd", "version 1\nnodes\n  0 \"root\" -1\nend\nskeleton\nbogus\nend\n");
  // Saving first gives an unmodified baseline and a file to compare against at the end.
  dialogs->NextFile(folder.Path("before.smd"));
  window->Save1->trigger();
  const DocumentSeen before = Seen(*window);
  ShowPageAndList();
  const QString files[] = {"walk.smd", "IDLE.SMD",   "broken.smd", "walk.smd", "IDLE.SMD",
                           "walk.smd", "broken.smd", "IDLE.SMD",   "walk.smd", "IDLE.SMD"};
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    // Toggling the fix on every step previews each file both with and without it.
    window->CheckBox6->setChecked(!window->CheckBox6->isChecked());
    Preview(name);
    window->ShownActor().DoProgress(0.35);  // it plays for a while
    EXPECT_EQ(Seen(*window), before);
  }
  ASSERT_FALSE(dialogs->errors.empty());
  for (const QString& error : dialogs->errors) EXPECT_EQ(error, "time not found, got: bogus");
  // Undo has no step to take, and the playing preview stays.
  window->Undo1Click();
  EXPECT_EQ(Seen(*window), before);
  // The last file previewed is IDLE.SMD, whose 2 frames are still loaded.
  EXPECT_EQ(window->PreviewActor.FrameCount(), 2);
  dialogs->NextFile(folder.Path("after.smd"));
  window->Save1->trigger();
  EXPECT_EQ(Seen(*window), before);
  QFile first(folder.Path("before.smd")), second(folder.Path("after.smd"));
  ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
  // The two saved files must be byte for byte the same.
  EXPECT_EQ(second.readAll(), first.readAll());
}

}  // namespace

TEST(PreviewWithoutModel, ThePageGoesBackToEdit) {
  RIGMORA_SKIP_WITHOUT_OPENGL();
  TForm1 window;
  window.PageControl2->setCurrentWidget(window.TabSheet6);
  // Without a model the preview page is refused and the editor page comes back.
  EXPECT_EQ(window.PageControl2->currentWidget(), window.TabSheet4);
}
