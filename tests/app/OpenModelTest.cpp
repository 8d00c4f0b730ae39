// Opening models: the frame list, the joint tree, the links, the markers and the failure state.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include "WindowTestSupport.h"
#include "scene/SceneNode.h"

namespace {

using OpenModelTest = WindowFixture;

// Several tests compare ModelPath and OpenDialog1.FileName with this string, so it must be built
// the same way each time; the fixture has the bones root, spine and "arm, left".
QString Tiny() { return QString(RIGMORA_FIXTURES) + "/tiny/reference.smd"; }

// Checks that link k, tree node k and the marker tagged k are one joint, in pre-order.
void ExpectLinksInvariant(TForm1& window) {
  // The links hold one entry fewer than the skeleton's entry count. The ASSERTs stop the helper
  // before the loop below can index past either list.
  const auto& links = window.Window.JointLinks;
  ASSERT_EQ(static_cast<int>(links.size()), window.Actor1.Skeleton.EntryCount() - 1);
  ASSERT_EQ(window.Window.JointLinkCount, static_cast<int>(links.size()));
  const auto bones = window.Actor1.Skeleton.BonesInPreOrder();
  ASSERT_EQ(bones.size(), links.size());
  for (size_t k = 0; k < links.size(); ++k) {
    SCOPED_TRACE("link " + std::to_string(k));
    // Link k, tree node k, the marker tagged k and the k-th bone in pre-order must all be the same
    // joint. If any index drifts, picking a tree node would select another joint's marker.
    EXPECT_EQ(links[k].NodeIndex, static_cast<int>(k));
    EXPECT_EQ(links[k].Marker->Tag, static_cast<int>(k));
    EXPECT_EQ(links[k].BoneId, bones[k]->BoneId);
    QTreeWidgetItem* node = window.TreeNode(static_cast<int>(k));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0).toStdString(), bones[k]->Name);
  }
  // The first link always uses the scene's PointOfView as its marker and bone id 0, whatever the
  // model.
  EXPECT_EQ(links[0].Marker, window.GLScene1.PointOfView);
  EXPECT_EQ(links[0].BoneId, 0);
}

// Counts DummyCube nodes below node, not node itself, and descends only through DummyCubes. In
// these tests that gives one marker per bone: 3 for the tiny fixture, 2 for a two-bone model, 5
// for the two-root model.
int MarkerCount(const SceneNode& node) {
  int count = 0;
  for (int i = 0; i < node.ChildCount(); ++i)
    if (node.Child(i)->Kind() == SceneNodeKind::DummyCube) count += 1 + MarkerCount(*node.Child(i));
  return count;
}

}  // namespace

TEST_F(OpenModelTest, OpeningAModelFillsEveryView) {
  Open(Tiny());
  ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors.front().toStdString();
  ASSERT_EQ(dialogs->shownFileDialogs.size(), 1u);
  // On the first show, with nothing remembered yet, the file dialog starts in the program's
  // folder.
  EXPECT_EQ(dialogs->shownFileDialogs[0].InitialDir, TForm1::ProgramFolder());

  EXPECT_EQ(FrameLines(), QStringList{"reference.smd time 0"});
  EXPECT_EQ(window->ListBox1->currentRow(), 0);
  EXPECT_EQ(window->Panel5Caption->text(), "Animation frames   Count:1");
  EXPECT_EQ(window->StatusPanel0->text(), "Frame:   0 (0-0)");
  EXPECT_FALSE(window->Panel1->isHidden());
  EXPECT_EQ(window->State.DocumentName, "reference.smd");
  // A timer tick sets the title. Only its start is checked because the rest ends in a frame rate
  // that changes by itself.
  window->Timer1Timer();
  EXPECT_TRUE(window->windowTitle().startsWith("reference.smd - Rigmora "));

  ASSERT_EQ(window->TreeView1->topLevelItemCount(), 1);
  QTreeWidgetItem* root = window->TreeView1->topLevelItem(0);
  EXPECT_EQ(root->text(0), "root");
  ASSERT_EQ(root->childCount(), 1);
  EXPECT_EQ(root->child(0)->text(0), "spine");
  EXPECT_EQ(root->child(0)->child(0)->text(0), "arm, left");
  EXPECT_EQ(window->TreeView1->currentItem(), root);
  ExpectLinksInvariant(*window);

  EXPECT_EQ(window->State.CurrentFrame, 0);
  EXPECT_EQ(window->State.CurrentJoint, 0);
  EXPECT_EQ(window->Window.SelectedMarker, window->GLScene1.PointOfView);
  EXPECT_TRUE(window->GLScene1.PointOfView->ShowAxes);
  ASSERT_EQ(window->State.RestPose.size(), 4u);
  // Entry 1 is the spine: it sits 2 units up z and is turned a quarter turn, pi/2 radians, about
  // Z.
  EXPECT_EQ(window->State.RestPose[1].Position, (TAffineVector{0, 0, 2}));
  EXPECT_FLOAT_EQ(window->State.RestPose[1].Rotation.Z, 1.570796f);
  EXPECT_EQ(window->State.PreviewAnimation, 1);
  EXPECT_EQ(window->State.PlayingAnimation, 0);
  EXPECT_EQ(window->StatusPanel1->text(),
            "Joint: 0 \"root\" Position: 0.000000 0.000000 1.000000 Rotation: 0.000000 0.000000 "
            "0.000000");
  // The camera target sits on bone 0 with its components turned as the scene shows them.
  EXPECT_EQ(window->GLScene1.Camera.Target, (TAffineVector{0, 1, 0}));
  EXPECT_EQ(window->GLScene1.Camera.Position, (TAffineVector{100, 41, 10}));
}

TEST_F(OpenModelTest, OpeningResetsPlaybackVisibilityAndTab) {
  TempFolder folder("reset");
  // Three frames give the range 0 to 2, checked through StartFrame and EndFrame below.
  const QString path = folder.Write("m.smd", ModelText({{"a", -1}, {"b", 0, 0, 0, 5}}, 3));
  // Each of these controls is set away from its default so the open is seen to reset it.
  window->PageControl2->setCurrentIndex(1);
  window->CheckBox2->setChecked(false);
  window->CheckBox4->setChecked(true);
  window->CheckBox1->setChecked(false);
  Open(path);
  EXPECT_EQ(window->PageControl2->currentIndex(), 0);
  EXPECT_FALSE(window->CheckBox4->isChecked());
  EXPECT_TRUE(window->CheckBox2->isChecked());
  EXPECT_TRUE(window->GLScene1.ActorVisible);
  EXPECT_FALSE(window->Actor1.OverlaySkeleton);
  EXPECT_EQ(window->Actor1.CurrentFrame(), 0);
  EXPECT_EQ(window->Actor1.StartFrame(), 0);
  EXPECT_EQ(window->Actor1.EndFrame(), 2);
  EXPECT_EQ(window->Panel5Caption->text(), "Animation frames   Count:3");
}

// Nodes open from the root down the single-child chain and stop at the first node with several
// children. That node is expanded but its children are not. In a single chain every node, leaf
// included, ends expanded.
TEST_F(OpenModelTest, TreeOpensDownToTheFirstBranch) {
  struct Case {
    const char* name;
    std::vector<BoneSpec> bones;
    std::vector<bool> expanded;  // by node index
  };
  const Case cases[] = {
      {"branch below one child",
       {{"r", -1}, {"c", 0}, {"g1", 1}, {"g2", 1}, {"g3", 1}, {"gg", 2}},
       {true, true, false, false, false, false}},
      {"single chain", {{"r", -1}, {"a", 0}, {"b", 1}, {"c", 2}}, {true, true, true, true}},
      {"branch at the root",
       {{"r", -1}, {"a", 0}, {"aa", 1}, {"b", 0}},
       {true, false, false, false}},
  };
  TempFolder folder("expand");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case rewrites the same m.smd, so each open also replaces the previous case's model.
    Open(folder.Write("m.smd", ModelText(c.bones)));
    ASSERT_TRUE(dialogs->errors.empty());
    for (size_t k = 0; k < c.expanded.size(); ++k)
      EXPECT_EQ(window->TreeNode(static_cast<int>(k))->isExpanded(), c.expanded[k]) << k;
  }
}

TEST_F(OpenModelTest, SecondModelReplacesTheFirstCompletely) {
  TempFolder folder("second");
  Open(folder.Write("one.smd", ModelText({{"a", -1}, {"b", 0}, {"c", 1}, {"d", 0}}, 4)));
  // A non-root joint is selected first so the open can be seen to reset CurrentJoint and
  // SelectedMarker.
  window->TreeView1->setCurrentItem(window->TreeNode(2));
  Open(folder.Write("two.smd", ModelText({{"x", -1}, {"y", 0}}, 2)));
  EXPECT_EQ(FrameLines(), (QStringList{"two.smd time 0", "two.smd time 1"}));
  ASSERT_EQ(window->TreeView1->topLevelItemCount(), 1);
  EXPECT_EQ(window->TreeView1->topLevelItem(0)->text(0), "x");
  EXPECT_EQ(window->TreeView1->topLevelItem(0)->childCount(), 1);
  EXPECT_EQ(MarkerCount(window->GLScene1.GLDummyCube2), 2);
  ExpectLinksInvariant(*window);
  EXPECT_EQ(window->State.CurrentJoint, 0);
  EXPECT_EQ(window->Window.SelectedMarker, window->GLScene1.PointOfView);
}

TEST_F(OpenModelTest, SeveralRootsKeepTheLinksInPreOrder) {
  TempFolder folder("roots");
  Open(
      folder.Write("m.smd", ModelText({{"r1", -1}, {"a", 0}, {"r2", -1, 10}, {"b", 2}, {"c", 3}})));
  ASSERT_TRUE(dialogs->errors.empty());
  ASSERT_EQ(window->TreeView1->topLevelItemCount(), 2);
  EXPECT_EQ(window->TreeView1->topLevelItem(1)->text(0), "r2");
  ExpectLinksInvariant(*window);
  // The second root has a marker of its own beside PointOfView, without sphere or cylinder.
  SceneNode* second = window->Window.JointLinks[2].Marker;
  EXPECT_EQ(second->Parent(), &window->GLScene1.GLDummyCube2);
  EXPECT_EQ(second->ChildCount(), 1);
  // Five bones give five markers: PointOfView and its child for r1 and a, and r2's own marker with
  // b and c below it.
  EXPECT_EQ(MarkerCount(window->GLScene1.GLDummyCube2), 5);
  window->TreeView1->setCurrentItem(window->TreeNode(3));
  EXPECT_EQ(window->State.CurrentJoint, 3);
  EXPECT_EQ(window->Window.SelectedMarker, window->Window.JointLinks[3].Marker);
  // Opening another model removes the extra root markers too.
  Open(Tiny());
  EXPECT_EQ(MarkerCount(window->GLScene1.GLDummyCube2), 3);
}

TEST_F(OpenModelTest, CancellingChangesNothing) {
  Open(Tiny());
  window->Timer1Timer();
  const QString title = window->windowTitle();
  // An empty file name makes the scripted dialog act as if the user cancelled.
  dialogs->NextFile("");
  window->OpenFile1Click();
  EXPECT_EQ(window->State.DocumentName, "reference.smd");
  EXPECT_EQ(window->ListBox1->count(), 1);
  EXPECT_EQ(window->TreeView1->topLevelItemCount(), 1);
  EXPECT_TRUE(window->ModelLoaded());
  // The remembered file makes the dialog open where it lies.
  EXPECT_EQ(StartFolder(dialogs->shownFileDialogs.back()), QString(RIGMORA_FIXTURES) + "/tiny");
}

namespace {

// Everything the user sees of the open document, to compare before and after a refused open.
struct WindowPicture {
  // The defaulted == compares every field in order, so a change to any one makes two pictures
  // unequal.
  std::string document, framesText;
  QString title, status0, status1, dialogFile;
  QStringList lines;
  // links holds JointLinks.size(), currentFrame the actor's frame, and currentLine ListBox1's
  // current row.
  int tree, links, currentFrame, currentJoint, currentLine;
  bool loaded;
  friend bool operator==(const WindowPicture&, const WindowPicture&) = default;
};

WindowPicture Picture(TForm1& window, const QStringList& lines) {
  std::string frames;
  // The X rotations of every frame are joined into one string so that a lost unsaved edit shows up
  // as a changed picture.
  for (int k = 0; k < window.Actor1.Skeleton.Frames.Count(); ++k)
    for (const TAffineVector& r : window.Actor1.Skeleton.Frames[k].Rotation)
      frames += std::to_string(r.X) + " ";
  // The title ends in a frame rate that changes by itself.
  const QString title = window.windowTitle();
  // The braces fill the fields in declaration order, so this list must follow the struct.
  // ModelPath lands in dialogFile, and the title is cut before its last "Rigmora ".
  return {window.State.DocumentName,
          frames,
          title.left(title.lastIndexOf("Rigmora ")),
          window.StatusPanel0->text(),
          window.StatusPanel1->text(),
          window.ModelPath,
          lines,
          window.TreeView1->topLevelItemCount(),
          static_cast<int>(window.Window.JointLinks.size()),
          window.Actor1.CurrentFrame(),
          window.State.CurrentJoint,
          window.ListBox1->currentRow(),
          window.ModelLoaded()};
}

}  // namespace

// A refused file used to empty the document before the read: the user's unsaved work was lost
// and the window showed a mix of both files. Now nothing changes, with or without a model.
TEST_F(OpenModelTest, ARefusedFileKeepsTheOpenDocumentAndTheWindowAsTheyWere) {
  TempFolder folder("failure");
  struct Case {
    const char* file;
    std::string text;
    std::string message;
  };
  // The texture message names the folder itself. Path("") ends in a separator, so parent_path only
  // drops that trailing separator.
  const Case cases[] = {
      {"anim.smd", ModelText({{"a", -1}, {"b", 0}}, 2, false),
       "SMD is an animation, load model SMD first."},
      {"old.smd", "version 2\n", "SMD version 1 required"},
      {"texture.smd",
       ModelText({{"a", -1}}).replace(ModelText({{"a", -1}}).find("null.bmp"), 8, "gone.bmp"),
       "Could not open file: gone.bmp\nLooked for it in: " +
           std::filesystem::path(LocalPath(folder.Path(""))).parent_path().string()},
      {"triangle.smd",
       "version 1\nnodes\n  0 \"a\" -1\nend\nskeleton\ntime 0\n  0 0 0 0 0 0 0\nend\n"
       "triangles\nnull.bmp\n  7 0 0 0 0 0 1 0 0\n  0 1 0 0 0 0 1 0 0\n  0 0 1 0 0 0 1 0 0\nend\n",
       "Vertex bone 7 names no bone of the skeleton (line 11)"},
      {"empty.smd", "version 1\nnodes\n  0 \"a\" -1\nend\nskeleton\nend\ntriangles\nend\n",
       "The model has no skeleton frame to show."},
  };
  const QString model =
      folder.Write("model.smd", ModelText({{"root", -1}, {"arm", 0, 1}, {"hand", 1, 1}}, 3));
  // Each case runs twice: once over a model with unsaved work, once in a new, empty editor.
  for (const bool withModel : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.file) + (withModel ? " over a model" : " in an empty editor"));
      // A new window per case keeps one case's state from leaking into the next. dialogs must
      // point at the new ScriptedDialogs, since the one before belonged to the replaced window.
      window = std::make_unique<TForm1>();
      auto scripted = std::make_unique<ScriptedDialogs>();
      dialogs = scripted.get();
      window->SetDialogs(std::move(scripted));
      window->SettingsFile = settings.Path("rigmora.INI");
      if (withModel) {
        Open(model);
        // Unsaved work on frame 2, joint "arm".
        window->Actor1.Skeleton.Frames[2].Rotation[1].X = 0.5f;
        window->ListBoxUpdate1(false, 2);
        window->ListBox1Click();
        window->Timer1Timer();
      }
      const WindowPicture before = Picture(*window, FrameLines());
      // A refused open must leave the process's working folder as it found it.
      const QString workingFolder = QDir::currentPath();
      Open(folder.Write(c.file, c.text));
      ASSERT_EQ(dialogs->errors.size(), 1u);
      EXPECT_EQ(dialogs->errors[0].toStdString(), c.message);
      window->Timer1Timer();
      // The tick runs before the comparison because the title only settles on a timer tick, which
      // the picture taken before had already had.
      EXPECT_TRUE(Picture(*window, FrameLines()) == before);
      EXPECT_TRUE(window->windowTitle().startsWith(before.title));
      EXPECT_EQ(window->StatusPanel0->text(), before.status0);
      EXPECT_EQ(FrameLines(), before.lines);
      EXPECT_EQ(QDir::currentPath(), workingFolder);
      // Later commands and the timer still work on the document kept.
      window->State.PoseChanged = true;
      window->Timer1Timer();
      window->ListBox1Click();
      window->TreeView1Change();
      EXPECT_EQ(dialogs->errors.size(), 1u);
    }
  }
}

TEST_F(OpenModelTest, AFileThatVanishedKeepsTheOpenDocument) {
  Open(Tiny());
  const size_t links = window->Window.JointLinks.size();
  TempFolder folder("vanished");
  // gone.smd is never written, so the open fails while reading the file itself.
  Open(folder.Path("gone.smd"));
  ASSERT_EQ(dialogs->errors.size(), 1u);
  EXPECT_TRUE(dialogs->errors[0].startsWith("Cannot open file \"" + folder.Path("gone.smd") + "\""))
      << dialogs->errors[0].toStdString();
  EXPECT_TRUE(window->ModelLoaded());
  EXPECT_EQ(window->State.DocumentName, "reference.smd");
  EXPECT_EQ(window->ModelPath, Tiny());
  EXPECT_EQ(window->Window.JointLinks.size(), links);
}

TEST_F(OpenModelTest, CommandLinePathOpensLikeTheDialog) {
  // Passing the path directly shows no dialog. It still leaves the dialog's file name and
  // ModelPath set, as a dialog choice would.
  window->OpenModelFile(Tiny());
  EXPECT_TRUE(dialogs->shownFileDialogs.empty());
  EXPECT_TRUE(window->ModelLoaded());
  EXPECT_EQ(window->OpenDialog1.FileName, Tiny());
  EXPECT_EQ(window->ModelPath, Tiny());
}
