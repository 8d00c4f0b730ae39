// A script's sequences as the model compiler will treat them: played at their speed, shown
// with the loop's last frame and the root's movement as compiled, a loop's end matched to its
// start in one step, and the check report whose lines play their sequence.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>

#include "exchange/AddAnimation.h"
#include "scene/SceneViewer.h"
#include "sources/QcReader.h"
#include "sources/SequenceCheck.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/document/FloatCompare.h"
#include "tests/document/SmdTestSupport.h"

namespace {

// model.qc: idle (15 fps, a loop whose spine turns away), walk (LX, loop, the root 12 units
// further along the file's -Y each frame, 48 in all: the compiled model's X, as the compiler
// turns animations a quarter about Z), swapped (two joints' ids exchanged).
QString Script() { return QString(RIGMORA_FIXTURES) + "/compiler_view/model.qc"; }

QStringList Lines(const QListWidget* list) {
  QStringList lines;
  for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
  return lines;
}

}  // namespace

struct CompilerViewTest : WindowFixture {
  void SetUp() override {
    WindowFixture::SetUp();
    window->OpenProgressDelay = 0;
    Open(Script());
    ASSERT_TRUE(window->ModelLoaded());
    ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors[0].toStdString();
    window->PageControl2->setCurrentWidget(window->TabSheet6);
  }
  // Plays row of the sequence list and shows frame k of the preview, stopped.
  TSkeletonFrame PreviewPose(int row, int k) {
    window->ListBox2->setCurrentRow(row);
    window->PreviewActor.AnimationMode = aamNone;
    window->PreviewActor.SetCurrentFrame(k);
    return window->PreviewActor.DisplayedPose();
  }
};

TEST_F(CompilerViewTest, ASequencePlaysAtItsSpeedAndIsShownAsCompiled) {
  EXPECT_EQ(Lines(window->ListBox2),
            (QStringList{"idle   (15 fps, loop, 4 frames, the loop will jump)",
                         "walk   (30 fps, loop, 5 frames)", "swapped   (30 fps, 2 frames)"}));

  window->ListBox2->setCurrentRow(1);
  window->SequencePlaybackStep();
  EXPECT_EQ(window->ShownActor().Interval, 33);
  EXPECT_EQ(window->StatusPanel3->text(), "walk  30 fps  loop  LX  moves 48.00 units in X");
  window->ListBox2->setCurrentRow(0);
  window->SequencePlaybackStep();
  EXPECT_EQ(window->ShownActor().Interval, 67);
  EXPECT_EQ(window->StatusPanel3->text(), "idle  15 fps  loop");

  // As edited: the walk moves forward and the idle's last frame turns away.
  EXPECT_TRUE(doc_test::Near(PreviewPose(1, 3).Position[0], {0.5f, -36, 1}));
  EXPECT_NEAR(PreviewPose(0, 3).Rotation[1].Z, 1.570796f + 0.6f, 1e-5);

  window->CheckBox14->click();
  EXPECT_TRUE(window->CheckBox13->isChecked());  // the "Edit" page's box follows
  // As compiled: the walk in place (its sway kept), the idle's last frame its first.
  EXPECT_TRUE(doc_test::Near(PreviewPose(1, 3).Position[0], {0.5f, 0, 1}));
  EXPECT_TRUE(doc_test::Near(PreviewPose(1, 4).Position[0], {0, 0, 1}));
  EXPECT_NEAR(PreviewPose(0, 3).Rotation[1].Z, 1.570796f, 1e-5);
  EXPECT_NEAR(PreviewPose(0, 2).Rotation[1].Z, 1.570796f + 0.4f, 1e-5);
  // The frames themselves are as read.
  EXPECT_NEAR(window->PreviewActor.Skeleton.Frames[3].Rotation[1].Z, 1.570796f + 0.6f, 1e-5);

  // Away from the script's sequences, playback keeps the "Animation Interval".
  window->PageControl2->setCurrentWidget(window->TabSheet4);
  window->CheckBox4->setChecked(true);
  window->SequencePlaybackStep();
  EXPECT_EQ(window->Actor1.Interval, 100);
  EXPECT_EQ(window->StatusPanel3->text(), "");
}

TEST_F(CompilerViewTest, MakeLoopEndMatchStartIsOneStepByTheCompilersRules) {
  window->ListBox2->setCurrentRow(1);
  window->Addanimation1Click();  // walk joins the document
  window->PageControl2->setCurrentWidget(window->TabSheet4);
  ASSERT_EQ(window->Actor1.FrameCount(), 6);
  window->ListBox1->setCurrentRow(2);
  window->PopupMenu1Popup();
  EXPECT_TRUE(window->Makeloopendmatchstart1->isEnabled());
  EXPECT_EQ(window->StatusPanel3->text(), "walk  30 fps  loop  LX  moves 48.00 units in X");

  TSkeletonFrame& last = Frames()[5];
  last.Rotation[1].Z = 2.5f;
  last.Position[0].X = 3;  // sideways: the compiled model's Y
  window->Makeloopendmatchstart1Click();
  // Rotations always; positions on the axes not extracted, so the walk still moves 48 in X.
  EXPECT_FLOAT_EQ(Frames()[5].Rotation[1].Z, Frames()[1].Rotation[1].Z);
  EXPECT_TRUE(doc_test::Near(Frames()[5].Position[0], {0, -48, 1}));
  EXPECT_EQ(window->Undo1->text(), "&Undo Make loop end match start");
  window->Undo1Click();
  EXPECT_FLOAT_EQ(Frames()[5].Rotation[1].Z, 2.5f);
  EXPECT_FLOAT_EQ(Frames()[5].Position[0].X, 3);

  // The model's own frame is no loop to match.
  window->ListBox1->setCurrentRow(0);
  window->PopupMenu1Popup();
  EXPECT_FALSE(window->Makeloopendmatchstart1->isEnabled());
}

TEST_F(CompilerViewTest, TheCheckReportListsFindingsAndALinePlaysItsSequence) {
  ASSERT_TRUE(window->Button5->isEnabled());
  window->Button5Click();
  ASSERT_NE(window->CheckReport1, nullptr);
  EXPECT_TRUE(window->CheckReport1->isVisible());
  EXPECT_EQ(window->CheckReport1->windowTitle(), "Check sequences - model.qc");
  // Beside the window, not over its viewport, and wide enough for every line.
  const QRect report = window->CheckReport1->frameGeometry();
  const QRect viewport(window->GLSceneViewer1->mapToGlobal(QPoint(0, 0)),
                       window->GLSceneViewer1->size());
  const QRect screen = window->screen()->availableGeometry();
  if (window->frameGeometry().width() + report.width() <= screen.width()) {
    EXPECT_FALSE(report.intersects(viewport));
  }
  for (int row = 0; row < window->ListBox3->count(); ++row)
    EXPECT_LE(window->ListBox3->fontMetrics().horizontalAdvance(window->ListBox3->item(row)->text()),
              std::min(window->ListBox3->viewport()->width(), screen.width() - 60))
        << window->ListBox3->item(row)->text().toStdString();
  const QStringList lines = Lines(window->ListBox3);
  const int jump = lines.indexOf(QRegularExpression(".*the loop will jump.*"));
  ASSERT_GE(jump, 0) << lines.join("\n").toStdString();
  EXPECT_EQ(window->ListBox3->item(jump)->data(Qt::UserRole).toInt(), 0);

  window->PageControl2->setCurrentWidget(window->TabSheet4);
  window->ListBox3->setCurrentRow(jump);
  window->ListBox3Click();
  EXPECT_EQ(window->PageControl2->currentWidget(), window->TabSheet6);
  EXPECT_EQ(window->ListBox2->currentRow(), 0);
  EXPECT_EQ(window->StatusPanel3->text(), "idle  15 fps  loop");
}

TEST_F(CompilerViewTest, APlainModelHasNoSequencesToCheck) {
  Open(QString(RIGMORA_FIXTURES) + "/tiny/reference.smd");
  EXPECT_FALSE(window->Button5->isEnabled());
  EXPECT_EQ(window->StatusPanel3->text(), "");
}

TEST_F(CompilerViewTest, AnAnimationNumberedDifferentlyIsBoundByNameWhenTheUserSaysSo) {
  // swapped.smd gives "spine" id 2 and "arm, left" id 1; the model has them the other way round.
  const QString swapped = QString(RIGMORA_FIXTURES) + "/compiler_view/swapped.smd";
  dialogs->NextAnswer(true);
  window->ListBox2->setCurrentRow(2);
  ASSERT_EQ(dialogs->questions.size(), 1u);
  EXPECT_EQ(dialogs->questions[0],
            "swapped.smd numbers its joints differently from the model. Bind them by name?");
  const TSkeletonFrame& bound = window->PreviewActor.Skeleton.Frames[0];
  EXPECT_NEAR(bound.Rotation[1].Z, 1.570796f, 1e-5);  // the spine's values on the spine
  EXPECT_NEAR(bound.Rotation[2].Y, 0.5f, 1e-5);       // the arm's on the arm
  EXPECT_TRUE(window->StatusPanel1->text().endsWith(
      "Bound by name: 0 joints dropped, 0 joints given the rest pose"))
      << window->StatusPanel1->text().toStdString();
  // The preview keeps the answer: playing the file again asks nothing.
  window->ListBox2->setCurrentRow(0);
  window->ListBox2->setCurrentRow(2);
  EXPECT_EQ(dialogs->questions.size(), 1u);
  EXPECT_FALSE(window->Actor1.Reading.BindByName);  // only for the reads asked about

  // Add animation asks anew; No adds by id, exactly as before.
  window->PageControl2->setCurrentWidget(window->TabSheet4);
  const int own = window->Actor1.FrameCount();
  dialogs->NextFile(swapped);
  dialogs->NextAnswer(false);  // bind by name?
  dialogs->NextAnswer(false);  // fix slide?
  window->Mergefile1Click();
  ASSERT_EQ(dialogs->questions.size(), 3u);
  EXPECT_EQ(dialogs->questions[1], dialogs->questions[0]);
  ASSERT_EQ(window->Actor1.FrameCount(), own + 2);
  EXPECT_NEAR(Frames()[own].Rotation[1].Y, 0.5f, 1e-5);  // the arm's values on the spine

  // A file numbered as the model adds with no question.
  dialogs->NextFile(QString(RIGMORA_FIXTURES) + "/compiler_view/idle.smd");
  window->Mergefile1Click();
  EXPECT_EQ(dialogs->questions.size(), 4u);  // "Fix slide ?" alone
  EXPECT_EQ(dialogs->questions[3], QString(kFixSlideQuestion));
}

namespace fs = std::filesystem;

// The loop of a project shaped like the ones modders inherit: "fall_loop" plays frames 1..4 of its
// six and jumps; "gunwalk" numbers a joint the model lacks where the model has its head.
struct LoopFixTest : WindowFixture {
  fs::path folder;
  void SetUp() override {
    WindowFixture::SetUp();
    window->OpenProgressDelay = 0;
    folder = FreshTempFolder("loop-fix");
    for (const char* name :
         {"model.qc", "reference.smd", "head.smd", "fall_loop.smd", "gunwalk.smd"})
      fs::copy_file(fs::path(RIGMORA_FIXTURES) / "loop_fix" / name, folder / name);
    Open(Path("model.qc"));
    ASSERT_TRUE(window->ModelLoaded());
    window->PageControl2->setCurrentWidget(window->TabSheet6);
  }
  QString Path(const char* name) const { return QString::fromStdString((folder / name).string()); }
  std::string Text(const char* name) const { return Slurp(folder / name); }
};

TEST_F(LoopFixTest, AFixedLoopIsSavedBackIntoItsFileAndTheCheckAgrees) {
  ASSERT_GE(window->ListBox2->count(), 1);
  EXPECT_EQ(window->ListBox2->item(0)->text(),
            "fall_loop   (20 fps, loop, 4 frames, the loop will jump)");
  // The preview plays the range alone, as the list counts it.
  window->ListBox2->setCurrentRow(0);
  EXPECT_EQ(window->StatusPanel1->text(), "Animation Name : fall_loop.smd Frames Count : 4");
  const std::string original = Text("fall_loop.smd");
  window->Addanimation1Click();
  window->PageControl2->setCurrentWidget(window->TabSheet4);
  ASSERT_EQ(window->Actor1.FrameCount(), 5);
  EXPECT_EQ(Frames()[1].Name, "fall_loop.smd time 1");
  EXPECT_EQ(Frames()[4].Name, "fall_loop.smd time 4");

  // The loop's end is the range's last frame, matched to its first.
  window->ListBox1->setCurrentRow(2);
  window->Makeloopendmatchstart1Click();
  EXPECT_FLOAT_EQ(Frames()[4].Rotation[1].Z, Frames()[1].Rotation[1].Z);
  window->ListBox1->setCurrentRow(3);
  window->Savesequence1Click();
  ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors[0].toStdString();
  EXPECT_EQ(window->StatusPanel1->text(), "Saved frames 1 to 4 to fall_loop.smd");

  // The old file is kept; the new one differs in the fixed line alone.
  EXPECT_EQ(Text("fall_loop.smd.bak"), original);
  std::string expected = original;
  const std::string old = "  1 0.000000 0.000000 10.000000 0.000000 0.000000 1.200000";
  expected.replace(expected.find(old), old.size(),
                   "  1 0.000000 0.000000 10.000000 0.000000 0.000000 0.100000");
  EXPECT_EQ(Text("fall_loop.smd"), expected);
  const ProjectCheck check = CheckSequences(ReadQcFile(folder / "model.qc"), {});
  ASSERT_TRUE(check.Sequences[0].Files[0].Loop);
  EXPECT_FALSE(check.Sequences[0].Files[0].Loop->Jumps());

  // A second save keeps the first copy; the frames re-added are those saved.
  Frames()[2].Rotation[1].Z = 0.35f;
  window->Savesequence1Click();
  EXPECT_EQ(Text("fall_loop.smd.bak"), original);
  window->PageControl2->setCurrentWidget(window->TabSheet6);
  window->ListBox2->setCurrentRow(0);
  window->Addanimation1Click();
  window->PageControl2->setCurrentWidget(window->TabSheet4);
  ASSERT_EQ(window->Actor1.FrameCount(), 9);
  for (int k = 1; k <= 4; ++k)
    EXPECT_TRUE(doc_test::Near(Frames()[4 + k].Rotation[1], Frames()[k].Rotation[1])) << k;
}

TEST_F(LoopFixTest, AFileBoundByNameIsSavedWithItsOwnJoints) {
  dialogs->NextAnswer(true);  // bind by name, asked by the preview and kept for the add
  window->ListBox2->setCurrentRow(1);
  window->Addanimation1Click();
  ASSERT_EQ(window->Actor1.FrameCount(), 4);
  ASSERT_GT(window->PreviewActor.FrameCount(), 0);  // it plays again beside the document
  const std::string original = Text("gunwalk.smd");
  Frames()[3].Rotation[1].Z = 0.5f;  // the spine
  Frames()[3].Rotation[2].Z = 0.9f;  // the head, which the file lacks
  window->Savesequence2Click();      // the line's own popup, beside the preview
  ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors[0].toStdString();
  std::string expected = original;
  const std::string old = "  1 0.000000 0.000000 10.000000 0.000000 0.000000 0.200000";
  expected.replace(expected.find(old), old.size(),
                   "  1 0.000000 0.000000 10.000000 0.000000 0.000000 0.500000");
  EXPECT_EQ(Text("gunwalk.smd"), expected);

  // "Save sequence as" writes the same elsewhere; a frame read from no file is refused.
  window->PageControl2->setCurrentWidget(window->TabSheet4);
  window->ListBox1->setCurrentRow(2);
  dialogs->NextFile(Path("copy.smd"));
  window->Savesequenceas1Click();
  EXPECT_EQ(Text("copy.smd"), expected);
  Frames()[0].Name = "made here";
  window->ListBox1->setCurrentRow(0);
  window->Savesequence1->trigger();
  ASSERT_EQ(dialogs->errors.size(), 1u);
  EXPECT_EQ(dialogs->errors[0],
            "Frame 0 was read from no file: use \"Save animation as\" to write it.");
}

// A file whose joint ids reach past the model's joints cannot be read by id: the question offers
// binding by name or Cancel, and a Cancel asks again on the next click.
TEST_F(LoopFixTest, AFileThatCannotBeReadByIdIsBoundByNameOrLeftAlone) {
  std::ofstream(folder / "wide.smd", std::ios::binary)
      << "version 1\nnodes\n  0 \"root\" -1\n  1 \"spine\" 0\n  2 \"head\" 1\n  3 \"gun\" 1\n"
         "  4 \"clip\" 3\nend\nskeleton\ntime 0\n  0 0 0 30 0 0 0\n  1 0 0 10 0 0 0.5\n"
         "  2 0 0 8 0 0 0\n  3 1 0 0 0 0 0\n  4 0 1 0 0 0 0\nend\n";
  const QString question =
      "wide.smd has 5 joints, the model 3: read by id, joint \"gun\" (id 3) would fit nowhere. "
      "Bind the joints by name?";
  window->PageControl2->setCurrentWidget(window->TabSheet4);
  const int own = window->Actor1.FrameCount();
  dialogs->NextFile(Path("wide.smd"));
  window->Mergefile1Click();  // Cancel: nothing read, nothing said
  ASSERT_EQ(dialogs->questions.size(), 1u);
  EXPECT_EQ(dialogs->questions[0], question);
  EXPECT_EQ(dialogs->proceedButtons, std::vector<QString>{"Bind by name"});
  EXPECT_TRUE(dialogs->errors.empty());
  EXPECT_EQ(window->Actor1.FrameCount(), own);
  dialogs->NextFile(Path("wide.smd"));
  dialogs->NextAnswer(true);   // bind by name
  dialogs->NextAnswer(false);  // fix slide?
  window->Mergefile1Click();
  ASSERT_EQ(window->Actor1.FrameCount(), own + 1);
  EXPECT_NEAR(Frames()[own].Rotation[1].Z, 0.5f, 1e-6);

  // In a folder's list: the line clicked is highlighted and asked about each time until read.
  window->PageControl2->setCurrentWidget(window->TabSheet6);
  dialogs->NextFolder(QString::fromStdString(folder.string()));
  window->Button3Click();
  const QList<QListWidgetItem*> wide = window->ListBox2->findItems("wide.smd", Qt::MatchExactly);
  ASSERT_EQ(wide.size(), 1);
  const size_t asked = dialogs->questions.size();
  window->ListBox2->setCurrentItem(wide[0]);
  EXPECT_EQ(window->ListBox2->currentItem(), wide[0]);
  EXPECT_EQ(window->StatusPanel1->text(), "");
  emit window->ListBox2->itemClicked(wide[0]);
  EXPECT_EQ(dialogs->questions.size(), asked + 2);
  dialogs->NextAnswer(true);
  emit window->ListBox2->itemClicked(wide[0]);
  EXPECT_TRUE(window->StatusPanel1->text().startsWith("Animation Name : wide.smd"))
      << window->StatusPanel1->text().toStdString();
  emit window->ListBox2->itemClicked(wide[0]);  // playing: the kept answer, no question
  EXPECT_EQ(dialogs->questions.size(), asked + 3);
}
