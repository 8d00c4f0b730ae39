// Undo and redo through the window: every command family undone and redone with the real
// shortcuts, one editor's changes merging into one step, the spin edits' own text undo, the
// unsaved-work question on open, exit and close, the refresh after a recalculation, and the
// history's memory limit.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "WindowTestSupport.h"
#include "exchange/SaveAnimation.h"
#include "scene/Scene.h"
#include "scene/SceneNode.h"
#include "tests/GlAvailability.h"
#include "tests/widgets/QtPrinters.h"
#include "widgets/FrameListBox.h"
#include "widgets/SpinEdit.h"

namespace {

const std::vector<BoneSpec> kBones = {
    {"root", -1}, {"arm", 0, 1, 0, 0}, {"hand", 1, 1, 0, 0}, {"leg", 0, 0, -1, 0}};

// kBones in frameCount frames: frame f puts the root at x = f and bends the arm and the hand by
// f squared, so that no two frames are alike and a re-blend changes the frames between.
std::string PoseModel(int frameCount, bool withTriangles = true) {
  const std::string model = ModelText(kBones, 1, withTriangles);
  std::string text = model.substr(0, model.find("skeleton\n")) + "skeleton\n";
  char line[160];
  for (int f = 0; f < frameCount; ++f) {
    text += "time " + std::to_string(f) + "\n";
    const float bend = 0.05f * static_cast<float>(f * f);
    for (size_t b = 0; b < kBones.size(); ++b) {
      const BoneSpec& bone = kBones[b];
      const float turn = b == 1 || b == 2 ? bend : 0.0f;
      std::snprintf(line, sizeof line, "  %zu %f %f %f %f %f %f\n", b,
                    bone.x + (b == 0 ? static_cast<float>(f) : 0.0f), bone.y, bone.z, turn,
                    -turn / 2, turn / 3);
      text += line;
    }
  }
  text += "end\n";
  const size_t triangles = model.find("triangles\n");
  if (triangles != std::string::npos) text += model.substr(triangles);
  return text;
}

std::string ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// What the user can tell of the document and the frame list at one moment.
struct Shot {
  std::string text;                 // the document as "Save animation with model as" writes it
  std::vector<std::string> lines;   // the frame list's lines: the frames' names
  std::vector<std::string> ranges;  // every animation's name and frame range
  int currentFrame = 0;
  int currentRow = 0;
  std::vector<int> selected;
};

// The ways of leaving the open document that ask about unsaved changes.
enum class Leave { Open, Exit, Close };
const std::pair<Leave, const char*> kLeaves[] = {
    {Leave::Open, "File > Open"}, {Leave::Exit, "File > Exit"}, {Leave::Close, "closing"}};

// A shown, active window holding model.smd: kBones in seven frames (PoseModel).
struct UndoTest : WindowFixture {
  void SetUp() override {
    RIGMORA_SKIP_WITHOUT_OPENGL();
    WindowFixture::SetUp();
    model = folder.Write("model.smd", PoseModel(7));
    if (!StartWindow()) GTEST_SKIP() << "run under xvfb-run: the window must be active";
  }

  // Opens the model in the window, shows it and makes it the active window.
  bool StartWindow() {
    // Playback advances only by the steps a test calls.
    window->GLCadencer1.SetEnabled(false);
    window->Timer1.stop();
    Open(model);
    EXPECT_TRUE(dialogs->errors.empty());
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window.get());
  }
  // A fresh window on the model, as at the program's next start.
  void NewWindow() {
    WindowFixture::SetUp();
    ASSERT_TRUE(StartWindow());
  }

  Shot Take() {
    // The triangles are written as last posed for drawing; with playback stopped nothing draws
    // on its own, so pose them for what the window shows now, as its next drawing would.
    window->Actor1.PrepareForDrawing();
    const QString path = scratch.Path("document.smd");
    SaveAnimation(window->Actor1, path.toStdString(), true);
    Shot shot;
    shot.text = ReadFile(path);
    for (const QString& line : FrameLines()) shot.lines.push_back(line.toStdString());
    const TActorAnimations& animations = window->Actor1.Animations;
    for (int i = 0; i < animations.Count(); ++i)
      shot.ranges.push_back(animations[i].Name + " " + std::to_string(animations[i].StartFrame()) +
                            "-" + std::to_string(animations[i].EndFrame()));
    shot.currentFrame = window->State.CurrentFrame;
    shot.currentRow = window->ListBox1->currentRow();
    shot.selected = window->SelectedFrames();
    return shot;
  }
  // The document, the frame names, the ranges, the current frame and line and the selected
  // lines are those of expected.
  void ExpectShows(const Shot& expected, const char* when) {
    SCOPED_TRACE(when);
    const Shot now = Take();
    EXPECT_EQ(now.text, expected.text);
    EXPECT_EQ(now.lines, expected.lines);
    EXPECT_EQ(now.ranges, expected.ranges);
    EXPECT_EQ(now.currentFrame, expected.currentFrame);
    EXPECT_EQ(now.currentRow, expected.currentRow);
    EXPECT_EQ(now.selected, expected.selected);
  }
  // The Edit menu names the steps Undo and Redo would take; an empty name: greyed, no step.
  void ExpectEditMenu(const QString& undoStep, const QString& redoStep) {
    EXPECT_EQ(window->Undo1->text(), undoStep.isEmpty() ? "&Undo" : "&Undo " + undoStep);
    EXPECT_EQ(window->Undo1->isEnabled(), !undoStep.isEmpty());
    EXPECT_EQ(window->Redo1->text(), redoStep.isEmpty() ? "&Redo" : "&Redo " + redoStep);
    EXPECT_EQ(window->Redo1->isEnabled(), !redoStep.isEmpty());
  }

  // A key as the user presses it on the focused control, shortcuts included.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key, modifiers);
  }
  bool Focus(QWidget* widget) {
    widget->setFocus();
    return QApplication::focusWidget() == widget;
  }
  // Replaces an editor's text by typing text into it.
  void Type(TRzSpinEdit* editor, const char* text) {
    ASSERT_TRUE(Focus(editor));
    editor->selectAll();
    QTest::keyClicks(editor, text);
  }
  void SelectJoint(int k) { window->TreeView1->setCurrentItem(window->TreeNode(k)); }
  // "Multiselect" on, lines selected and current the current frame.
  void SelectFrames(const std::vector<int>& lines, int current) {
    window->CheckBox10->setChecked(true);
    window->ListBox1->setCurrentRow(current);
    window->ListBox1->clearSelection();
    for (const int line : lines) window->ListBox1->item(line)->setSelected(true);
  }
  // The line chosen for the context menu, the current frame staying where it is.
  void ChooseLine(int line) {
    const QPoint at = window->ListBox1->visualItemRect(window->ListBox1->item(line)).center();
    window->ListBox1ContextPopup(&at);
  }
  // Leaves the document that way; File > Open's dialog answers other.
  void LeaveBy(Leave way, const QString& other) {
    switch (way) {
      case Leave::Open:
        dialogs->NextFile(other);
        window->OpenFile1Click();
        break;
      case Leave::Exit:
        window->Exit1->trigger();
        break;
      case Leave::Close:
        window->close();
        break;
    }
  }

  TempFolder folder{"undo"};
  TempFolder scratch{"undo-scratch"};
  QString model;
};

}  // namespace

TEST_F(UndoTest, EveryCommandIsOneStepThatTheShortcutsUndoAndRedo) {
  const QString walk = folder.Write("walk.smd", PoseModel(4, false));
  const QString delta = folder.Write("model_delta2f.smd", PoseModel(3, false));
  struct Case {
    const char* step;
    std::function<void()> prepare;  // the selection and the dialogs' answers
    std::function<void()> run;
  };
  const Case cases[] = {
      {"Rotation Y",
       [&] {
         SelectJoint(1);
         SelectFrames({2, 4, 5}, 4);
       },
       [&] { window->RzSpinEdit3->SetValue(1.5); }},
      {"Pos. 0 X", [&] { window->ListBox1->setCurrentRow(3); },
       [&] { window->RzSpinEdit8->SetValue(2.5); }},
      {"Paste rotation",
       [&] {
         SelectJoint(2);
         window->ListBox1->setCurrentRow(1);
         dialogs->clipboard = "Rotation: 0.5 0.25 -0.75";
       },
       [&] { window->BitBtn2->click(); }},
      {"Paste position",
       [&] {
         SelectFrames({1, 2, 3}, 2);
         dialogs->clipboard = "Position: 1 2 3";
       },
       [&] { window->BitBtn4->click(); }},
      {"Dublicate frame",
       [&] {
         window->ListBox1->setCurrentRow(5);
         ChooseLine(2);
       },
       [&] { window->AddFrame1Click(); }},
      {"Add main frame",
       [&] {
         window->ListBox1->setCurrentRow(3);
         ChooseLine(0);
       },
       [&] { window->Addmainframe1Click(); }},
      {"Delete frame", [&] { window->ListBox1->setCurrentRow(3); },
       [&] { window->DeleteFrame1Click(); }},
      {"Move frame", [&] { window->ListBox1->setCurrentRow(1); },
       [&] { emit window->ListBox1->DroppedOnLine(4); }},
      {"Add middle frames",
       [&] {
         window->ListBox1->setCurrentRow(4);
         ChooseLine(1);
         dialogs->NextInteger(10);
       },
       [&] { window->AddMiddleFrame1Click(3); }},
      {"Add middle frames",  // through "&Custom"
       [&] {
         window->ListBox1->setCurrentRow(2);
         dialogs->NextInteger(2);
         dialogs->NextInteger(std::nullopt);
       },
       [&] { window->Custom1Click(); }},
      {"Recalc selected join",
       [&] {
         SelectJoint(1);
         SelectFrames({1, 2, 3, 4, 5}, 3);
         dialogs->NextInteger(10);
       },
       [&] { window->Recalcselectedjoin1Click(); }},
      {"Add animation",  // the slide fixed
       [&] {
         window->ListBox1->setCurrentRow(2);
         dialogs->NextFile(walk);
         dialogs->NextAnswer(true);
       },
       [&] { window->Mergefile1->trigger(); }},
      {"Add animation",  // as read
       [&] {
         dialogs->NextFile(walk);
         dialogs->NextAnswer(false);
       },
       [&] { window->Mergefile1->trigger(); }},
      {"Add delta",
       [&] {
         SelectJoint(1);
         window->ListBox1->setCurrentRow(1);
         dialogs->NextFile(delta);
         dialogs->NextAnswer(true);
       },
       [&] { window->Adddelta1->trigger(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    Open(model);
    window->CheckBox10->setChecked(false);
    c.prepare();
    const Shot before = Take();
    ExpectEditMenu("", "");
    c.run();
    ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors.front().toStdString();
    const Shot after = Take();
    ASSERT_TRUE(after.text != before.text || after.lines != before.lines)
        << "the command changed the document";
    ExpectEditMenu(c.step, "");

    ASSERT_TRUE(Focus(window->ListBox1));
    Press(Qt::Key_Z);
    ExpectShows(before, "undone with Ctrl+Z");
    ExpectEditMenu("", c.step);
    Press(Qt::Key_Y);
    ExpectShows(after, "redone with Ctrl+Y");
    ExpectEditMenu(c.step, "");
    Press(Qt::Key_Z);
    ExpectShows(before, "undone again");
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ExpectShows(after, "redone with Ctrl+Shift+Z");
    ExpectEditMenu(c.step, "");
  }
}

// The preview's frames are no part of the document: undo and redo change the document's own
// frames under a playing preview, which plays on.
TEST_F(UndoTest, AddingFromThePreviewIsUndoneWhileThePreviewPlaysOn) {
  folder.Write("walk.smd", PoseModel(4, false));
  const auto showPageAndPreview = [&] {
    window->PageControl2->setCurrentWidget(window->TabSheet6);
    dialogs->NextFolder(folder.Path(""));
    window->Button3->click();
    window->ListBox2->setCurrentRow(-1);
    window->ListBox2->setCurrentItem(
        window->ListBox2->findItems("walk.smd", Qt::MatchExactly).value(0));
  };
  const auto expectPreviewPlays = [&](int ownFrames, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(window->PageControl2->currentWidget(), window->TabSheet6);
    EXPECT_EQ(window->PreviewActor.AnimationMode, aamLoop);
    EXPECT_EQ(&window->ShownActor(), &window->PreviewActor);
    ASSERT_EQ(window->Actor1.Animations.Count(), 1);
    EXPECT_EQ(window->Actor1.Animations[0].EndFrame(), ownFrames - 1);
    EXPECT_EQ(window->PreviewActor.FrameCount(), 4);
    EXPECT_EQ(Frames().Count(), ownFrames);
  };
  window->ListBox1->setCurrentRow(2);
  const Shot before = Take();
  showPageAndPreview();
  window->Addanimation1->trigger();
  ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors.front().toStdString();
  ExpectEditMenu("Add selected animation", "");
  expectPreviewPlays(11, "after adding");
  window->PageControl2->setCurrentWidget(window->TabSheet4);
  const Shot after = Take();
  ASSERT_EQ(after.lines.size(), 11u);

  showPageAndPreview();
  ASSERT_TRUE(Focus(window->ListBox2));
  Press(Qt::Key_Z);
  expectPreviewPlays(7, "undone");
  ExpectEditMenu("", "Add selected animation");
  window->PageControl2->setCurrentWidget(window->TabSheet4);
  ExpectShows(before, "undone, page left");

  showPageAndPreview();
  ASSERT_TRUE(Focus(window->ListBox2));
  Press(Qt::Key_Y);
  expectPreviewPlays(11, "redone");
  window->PageControl2->setCurrentWidget(window->TabSheet4);
  ExpectShows(after, "redone, page left");
  EXPECT_TRUE(dialogs->errors.empty());
}

// Typing "1.25" and stepping five times is one step; so is a second change of the same editor
// unless the joint, the frames or the focus changed between. The rotation editors take no
// decimal separator, so the typing reads 125 (degrees, as "Radians" is off).
TEST_F(UndoTest, OneEditorsChangesMergeUntilTheJointTheFramesOrTheFocusChange) {
  struct Case {
    const char* between;
    std::function<void()> act;
    bool newStep;
  };
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"another joint", [&] { SelectJoint(2); }, true},
      {"another current frame, the same lines",
       [&] { window->ListBox1->setCurrentRow(4, QItemSelectionModel::NoUpdate); }, true},
      {"another selected line", [&] { window->ListBox1->item(5)->setSelected(true); }, true},
      {"the focus away and back",
       [&] {
         ASSERT_TRUE(Focus(window->ListBox1));
         ASSERT_TRUE(Focus(window->RzSpinEdit1));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.between);
    Open(model);
    window->CheckBox7->setChecked(false);
    SelectJoint(1);
    SelectFrames({2, 4}, 2);
    const Shot original = Take();
    Type(window->RzSpinEdit1, "1.25");
    ASSERT_EQ(window->RzSpinEdit1->cleanText(), "125");
    for (int i = 0; i < 5; ++i) QTest::keyClick(window->RzSpinEdit1, Qt::Key_Up);
    ASSERT_EQ(window->RzSpinEdit1->cleanText(), "125.050000");
    ASSERT_EQ(QApplication::focusWidget(), window->RzSpinEdit1);
    c.act();
    const Shot between = Take();
    ASSERT_EQ(between.currentFrame == 4, std::string(c.between).starts_with("another current"));
    ASSERT_NE(between.text, original.text);
    Type(window->RzSpinEdit1, "-30");
    const Shot end = Take();
    ASSERT_NE(end.text, between.text);

    ASSERT_TRUE(Focus(window->ListBox1));
    Press(Qt::Key_Z);
    if (c.newStep) {
      ExpectShows(between, "the second change undone");
      ExpectEditMenu("Rotation X", "Rotation X");
      Press(Qt::Key_Z);
    }
    ExpectShows(original, "every change undone");
    ExpectEditMenu("", "Rotation X");
    Press(Qt::Key_Y);
    if (c.newStep) Press(Qt::Key_Y);
    ExpectShows(end, "every change redone");
  }
}

// In an editor being typed in, Ctrl+Z takes back the typing; once the focus has left the
// editor, it undoes the step, also back in the editor.
TEST_F(UndoTest, CtrlZInAnEditorTakesBackItsTypingUntilTheFocusLeavesIt) {
  window->CheckBox7->setChecked(false);
  SelectJoint(1);
  window->ListBox1->setCurrentRow(2);
  const Shot original = Take();
  Type(window->RzSpinEdit1, "125");
  ASSERT_NE(Take().text, original.text);
  Press(Qt::Key_Z);
  EXPECT_NE(window->RzSpinEdit1->cleanText(), "125") << "the typing was taken back";
  EXPECT_FALSE(window->Redo1->isEnabled()) << "no step was undone";
  Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window->RzSpinEdit1->cleanText(), "125") << "and typed again";
  EXPECT_FALSE(window->Redo1->isEnabled());

  struct Case {
    TRzSpinEdit* TForm1::*editor;
    const char* typed;
    bool backInEditor;  // the focus comes back to the editor after leaving it
  };
  // Typed with all its decimals, the text is not rewritten when the focus leaves.
  const Case cases[] = {{&TForm1::RzSpinEdit1, "125", false},
                        {&TForm1::RzSpinEdit1, "125", true},
                        {&TForm1::RzSpinEdit8, "2.5", true},
                        {&TForm1::RzSpinEdit8, "2.5000", true}};
  for (const Case& c : cases) {
    TRzSpinEdit* editor = window.get()->*c.editor;
    SCOPED_TRACE(editor->accessibleName().toStdString() + " " + c.typed +
                 (c.backInEditor ? ", back in the editor" : ", in the list"));
    Open(model);
    SelectJoint(1);
    window->ListBox1->setCurrentRow(2);
    Type(editor, c.typed);
    ASSERT_TRUE(Focus(window->ListBox1));
    const Shot typed = Take();
    ASSERT_NE(typed.text, original.text);
    if (c.backInEditor) {
      ASSERT_TRUE(Focus(editor));
    }
    Press(Qt::Key_Z);
    ExpectShows(original, "the step undone");
    ExpectEditMenu("", editor->accessibleName());
    Press(Qt::Key_Y);
    ExpectShows(typed, "the step redone");
  }
}

// "Save changes to the animation (FILES)?" on File > Open, File > Exit and closing the window: Save writes the
// document with the save command (its file dialog cancelled, nothing goes on), Discard goes on
// without writing, Cancel stops.
TEST_F(UndoTest, UnsavedChangesAreAskedForBeforeOpenExitAndClose) {
  const QString other = folder.Write("other.smd", ModelText(kBones, 2));
  const QString saved = folder.Path("saved.smd");
  struct Choice {
    const char* what;
    TSaveChoice choice;
    QString file;  // SaveDialog1's answer
    bool goesOn, written;
  };
  const Choice choices[] = {{"Save", TSaveChoice::Save, saved, true, true},
                            {"Save, its dialog cancelled", TSaveChoice::Save, "", false, false},
                            {"Discard", TSaveChoice::Discard, {}, true, false},
                            {"Cancel", TSaveChoice::Cancel, {}, false, false}};
  for (const auto& [way, wayName] : kLeaves) {
    for (const Choice& c : choices) {
      SCOPED_TRACE(std::string(wayName) + ", " + c.what);
      NewWindow();
      QFile::remove(saved);
      window->RzSpinEdit8->SetValue(3);
      const Shot edited = Take();
      const std::string editedAnimation = [&] {
        const QString path = scratch.Path("animation.smd");
        SaveAnimation(window->Actor1, path.toStdString(), false);
        return ReadFile(path);
      }();
      ASSERT_TRUE(window->windowTitle().startsWith("model.smd* - Rigmora "));
      dialogs->NextSaveChoice(c.choice);
      if (c.choice == TSaveChoice::Save) dialogs->NextFile(c.file);
      LeaveBy(way, other);
      EXPECT_EQ(dialogs->saveQuestions, std::vector<QString>{"Save changes to the animation (model.smd)?"});
      EXPECT_TRUE(dialogs->errors.empty());
      EXPECT_EQ(QFile::exists(saved), c.written);
      if (c.written) {
        EXPECT_EQ(ReadFile(saved), editedAnimation) << "as \"Save animation as\" writes it";
      }
      if (way == Leave::Open) {
        EXPECT_EQ(window->ModelPath, c.goesOn ? other : model);
        if (c.goesOn) {
          EXPECT_TRUE(window->windowTitle().startsWith("other.smd - Rigmora "));
        } else {
          ExpectShows(edited, "the document kept");
          EXPECT_TRUE(window->windowTitle().startsWith("model.smd* - Rigmora "));
          ExpectEditMenu("Pos. 0 X", "");
        }
      } else {
        EXPECT_EQ(window->isVisible(), !c.goesOn);
        if (!c.goesOn) {
          ExpectShows(edited, "the document kept");
        }
      }
    }
  }
}

// The question's Save runs the save command used last: with the model after "Save animation
// with model as", without it otherwise.
TEST_F(UndoTest, SavingFromTheQuestionUsesTheSaveCommandUsedLast) {
  struct Case {
    QAction* TForm1::*saveItem;  // used before the change; none: no save yet
    bool triangles;
  };
  const Case cases[] = {{nullptr, false}, {&TForm1::Save1, false},
                        {&TForm1::Saveanimationwithmodel1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saveItem == nullptr ? "no save yet" : c.triangles ? "with model" : "animation");
    NewWindow();
    if (c.saveItem != nullptr) {
      dialogs->NextFile(folder.Path("first.smd"));
      (window.get()->*c.saveItem)->trigger();
    }
    window->RzSpinEdit8->SetValue(3);
    const QString saved = folder.Path("saved.smd");
    QFile::remove(saved);
    dialogs->NextSaveChoice(TSaveChoice::Save);
    dialogs->NextFile(saved);
    window->close();
    ASSERT_FALSE(window->isVisible());
    EXPECT_EQ(dialogs->shownFileDialogs.back().Name, "SaveDialog1");
    const std::string text = ReadFile(saved);
    EXPECT_NE(text.find("time 6"), std::string::npos);
    EXPECT_EQ(text.find("triangles") != std::string::npos, c.triangles);
  }
}

// No question without a change since the model was opened or last saved, however it came back
// to that state.
TEST_F(UndoTest, NoQuestionWithoutUnsavedChanges) {
  const QString other = folder.Write("other.smd", ModelText(kBones, 2));
  const auto save = [&](QAction* item) {
    dialogs->NextFile(folder.Path("saved.smd"));
    item->trigger();
    ASSERT_TRUE(dialogs->errors.empty());
  };
  struct State {
    const char* what;
    std::function<void()> reach;
  };
  const State states[] = {
      {"nothing changed", [] {}},
      {"saved after a change",
       [&] {
         window->RzSpinEdit8->SetValue(3);
         save(window->Save1);
       }},
      {"saved with the model after a change",
       [&] {
         window->RzSpinEdit8->SetValue(3);
         save(window->Saveanimationwithmodel1);
       }},
      {"a change undone",
       [&] {
         window->RzSpinEdit8->SetValue(3);
         window->Undo1->trigger();
       }},
      {"undone back to the saved state",
       [&] {
         window->RzSpinEdit8->SetValue(3);
         save(window->Save1);
         window->RzSpinEdit8->SetValue(4);
         window->Undo1->trigger();
       }},
  };
  for (const auto& [way, wayName] : kLeaves) {
    for (const State& state : states) {
      SCOPED_TRACE(std::string(wayName) + ", " + state.what);
      NewWindow();
      state.reach();
      EXPECT_TRUE(window->windowTitle().startsWith("model.smd - Rigmora "));
      dialogs->NextSaveChoice(TSaveChoice::Cancel);  // would stop it, were it asked
      LeaveBy(way, other);
      if (way == Leave::Open) {
        EXPECT_EQ(window->ModelPath, other);
      } else {
        EXPECT_FALSE(window->isVisible());
      }
      EXPECT_TRUE(dialogs->saveQuestions.empty());
    }
  }
}

// The title's asterisk follows the document against its saved state; a change after saving is
// a step of its own even in the same editor; opening a model empties the history.
TEST_F(UndoTest, TheTitleMarksChangesSinceTheLastSaveAndOpeningForgetsTheSteps) {
  const auto marked = [&] { return window->windowTitle().startsWith("model.smd* - Rigmora "); };
  EXPECT_TRUE(window->windowTitle().startsWith("model.smd - Rigmora "));
  window->RzSpinEdit8->SetValue(3);
  EXPECT_TRUE(marked()) << "after a change";
  dialogs->NextFile(folder.Path("saved.smd"));
  window->Save1->trigger();
  EXPECT_FALSE(marked()) << "after saving";
  window->RzSpinEdit8->SetValue(4);
  EXPECT_TRUE(marked()) << "after another change";
  ASSERT_TRUE(Focus(window->ListBox1));
  Press(Qt::Key_Z);
  EXPECT_FALSE(marked()) << "undone back to the saved state";
  Press(Qt::Key_Z);
  EXPECT_TRUE(marked()) << "undone past the saved state";
  ExpectEditMenu("", "Pos. 0 X");
  Press(Qt::Key_Y);
  EXPECT_FALSE(marked()) << "redone to the saved state";
  Press(Qt::Key_Y);
  EXPECT_TRUE(marked());

  Open(folder.Write("other.smd", ModelText(kBones, 2)));
  EXPECT_TRUE(window->windowTitle().startsWith("other.smd - Rigmora "));
  ExpectEditMenu("", "");
  ASSERT_TRUE(Focus(window->ListBox1));
  Press(Qt::Key_Z);
  EXPECT_EQ(Frames().Count(), 2) << "nothing to undo";
}

// After "Recalc selected join" the markers and the joint editors show the current frame's new
// values at once, with no click on a line; after undo its old ones.
TEST_F(UndoTest, RecalculationShowsTheNewValuesOfTheCurrentFrameAtOnce) {
  const auto expectShown = [&](int frame, const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(window->State.CurrentFrame, frame);
    const TSkeletonFrame& pose = Frames()[frame];
    EXPECT_NEAR(window->RzSpinEdit1->Value(), pose.Rotation[1].X, 1e-6);
    EXPECT_NEAR(window->RzSpinEdit2->Value(), pose.Rotation[1].Y, 1e-6);
    EXPECT_NEAR(window->RzSpinEdit3->Value(), pose.Rotation[1].Z, 1e-6);
    TSkeleton& skeleton = window->Actor1.Skeleton;
    skeleton.ComputeGlobalMatrices(pose);
    const TMatrix toScene = SkeletonToSceneMatrix();
    for (const TJointLink& link : window->Window.JointLinks) {
      const TMatrix expected = skeleton.FindBone(link.BoneId)->GlobalMatrix * toScene;
      const TMatrix actual = link.Marker->AbsoluteMatrix();
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
          EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5) << "bone " << link.BoneId;
    }
  };
  SelectJoint(1);
  SelectFrames({1, 2, 3, 4, 5}, 3);
  ASSERT_EQ(window->SelectedFrames(), (std::vector<int>{1, 2, 3, 4, 5}));
  window->Timer1Timer();
  expectShown(3, "before");
  const TAffineVector old = Frames()[3].Rotation[1];
  dialogs->NextInteger(10);
  window->Recalcselectedjoin1Click();
  ASSERT_GT(std::abs(Frames()[3].Rotation[1].X - old.X), 0.05f) << "the frame was re-blended";
  expectShown(3, "recalculated");
  ASSERT_TRUE(Focus(window->ListBox1));
  Press(Qt::Key_Z);
  ASSERT_EQ(Frames()[3].Rotation[1], old);
  expectShown(3, "undone");
  Press(Qt::Key_Y);
  expectShown(3, "redone");
}

// "Undo memory (MiB)" is kept in the settings file; lowering it drops the oldest steps at once,
// and with them the way back to the saved state.
TEST_F(UndoTest, TheHistorysMemoryLimitIsASettingAndDropsTheOldestSteps) {
  EXPECT_EQ(window->RzSpinEdit14->Value(), 256);
  EXPECT_EQ(window->History.ByteLimit(), std::size_t{256} << 20);
  window->RzSpinEdit14->SetValue(64);
  EXPECT_EQ(window->History.ByteLimit(), std::size_t{64} << 20);
  window->close();
  QFile file(window->SettingsFileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("\nRzSpinEdit14_Value=64\n"));
  file.close();
  NewWindow();  // on the same settings file
  EXPECT_EQ(window->RzSpinEdit14->Value(), 64);
  EXPECT_EQ(window->History.ByteLimit(), std::size_t{64} << 20);

  // Three deltas added onto every joint of 1500 frames: each step keeps all the frames as they
  // were, over a MiB.
  std::vector<BoneSpec> bones;
  for (int b = 0; b < 40; ++b) bones.push_back({"b" + std::to_string(b), b - 1, 1, 0, 0});
  Open(folder.Write("big.smd", ModelText(bones, 1500)));
  const QString delta = folder.Write("big_delta1f.smd", ModelText(bones, 2, false));
  std::vector<float> rootX;  // frame 0's root after each delta
  for (int i = 0; i < 3; ++i) {
    dialogs->NextFile(delta);
    window->Adddelta1->trigger();
    rootX.push_back(Frames()[0].Position[0].X);
  }
  ASSERT_TRUE(dialogs->errors.empty());
  ASSERT_NE(rootX[0], 0);
  ASSERT_NE(rootX[1], rootX[0]);
  ASSERT_EQ(window->History.StepCount(), 3);
  const std::size_t mib = std::size_t{1} << 20;
  const std::size_t lastTwo = window->History.StepBytes(1) + window->History.StepBytes(2);
  const std::size_t limit = (lastTwo + mib - 1) / mib;
  ASSERT_LT(limit * mib, lastTwo + window->History.StepBytes(0)) << "all three exceed it";
  window->RzSpinEdit14->SetValue(static_cast<double>(limit));
  EXPECT_EQ(window->History.StepCount(), 2) << "the oldest step went at once";
  EXPECT_LE(window->History.Bytes(), limit * mib);
  ExpectEditMenu("Add delta", "");
  ASSERT_TRUE(Focus(window->ListBox1));
  Press(Qt::Key_Z);
  Press(Qt::Key_Z);
  EXPECT_EQ(Frames()[0].Position[0].X, rootX[0]) << "the first delta can no longer be undone";
  ExpectEditMenu("", "Add delta");
  EXPECT_TRUE(window->windowTitle().startsWith("big.smd* - Rigmora "))
      << "the opened state cannot be reached again";
}
