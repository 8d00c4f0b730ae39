// Opening a reference model (an SMD, or a .qc script's model with every body part): reading it
// off the window's thread, asking about other tools' forms, clearing the old view, building the
// joint tree, the markers and the links, and putting the editor on frame 0 and the root joint.
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>
#include <optional>

#include "app/Unit1.h"
#include "exchange/OpenedState.h"
#include "scene/SceneViewer.h"
#include "sources/ModelOpening.h"
#include "sources/SequenceList.h"
#include "support/Errors.h"
#include "support/OpenTrace.h"
#include "view/MarkerTree.h"
#include "view/ui/BackgroundRead.h"
#include "view/ui/ModelRead.h"
#include "widgets/FrameListBox.h"
#include "widgets/SpinEdit.h"

namespace {

// A read of the model that path shows, not started yet, with the open document's drawing
// options.
std::unique_ptr<ModelRead> NewModelRead(const QString& path, const QStringList& textureFolders,
                                        const TGLActor& like) {
  auto read = std::make_unique<ModelRead>(ResolveShownModel(LocalPath(path)), textureFolders);
  for (TGLActor* actor : {&read->Strict, &read->Tolerant}) {
    actor->Reference = like.Reference;
    actor->Options = like.Options;
  }
  return read;
}

// Which reading of a finished read opens: the strict one (false), or, when the strict reader
// refused a form of SMD other tools write and the user agrees, the tolerant one (true). None
// when the read was cancelled or nothing opens; a refusal is shown first.
std::optional<bool> ReadingToOpen(const ModelRead& read, TDialogs& dialogs) {
  ModelReading reading;
  try {
    reading = read.Result();
  } catch (const EReadCancelled&) {
    return std::nullopt;
  }
  open_trace::Mark("read");
  if (reading.Refusal.empty()) return false;
  dialogs.ShowError(QString::fromLocal8Bit(reading.Refusal));
  if (reading.FormName.empty() ||
      !dialogs.AskYesNo(TForm1::TolerantQuestion(QString::fromLocal8Bit(reading.FormName))))
    return std::nullopt;
  return true;
}

}  // namespace

void TForm1::OpenFile1Click() {
  Guarded([this] {
    if (!SaveChangesFirst()) return;
    ApplyStartFolderRule(OpenDialog1, ProgramFolder());
    if (!dialogs_->Execute(OpenDialog1)) return;
    OpenModelFile(OpenDialog1.FileName);
  });
}

void TForm1::OpenModelFile(const QString& path) { OpenModelFile(path, nullptr); }

void TForm1::OpenModelFile(const QString& path, std::unique_ptr<ModelRead> started) {
  Guarded([this, path, &started] {
    open_trace::Mark("open");
    // The model is read into fresh documents, off the window's thread, and takes the open one's
    // place only once it has been read completely: a refused or cancelled file leaves the open
    // document, the window and the title exactly as they were.
    std::unique_ptr<ModelRead> read =
        started ? std::move(started) : NewModelRead(path, TextureFolders, Actor1);
    WaitInBackground(this, "Opening " + QFileInfo(path).fileName() + "...", *read->Thread(),
                     read->Progress, read->Cancel, OpenProgressDelay);
    const std::optional<bool> tolerant = ReadingToOpen(*read, *dialogs_);
    if (!tolerant) return;
    TGLActor& document = *tolerant ? read->Tolerant : read->Strict;
    if (document.Skeleton.Frames.Count() == 0)
      throw EDocumentError("The model has no skeleton frame to show.");
    ShowOpenedModel(path, read->Source, document,
                    *tolerant ? read->TolerantMaterials : read->StrictMaterials);
  });
}

QString TForm1::TolerantQuestion(const QString& formName) {
  return "This file was written in a form of SMD that other tools also write (" + formName +
         "). Open it anyway?";
}

void TForm1::ShowOpenedModel(const QString& path, const ModelSource& source, TGLActor& read,
                             ImageMaterialLibrary& materials) {
  // Showing the editing panel resizes the viewport, which would draw the whole new model at
  // once, before the view is reset; the one frame drawn after opening is enough.
  GLSceneViewer1->setUpdatesEnabled(false);
  const auto drawAgain = qScopeGuard([this] { GLSceneViewer1->setUpdatesEnabled(true); });
  const QFileInfo file(path);
  OpenDialog1.FileName = path;
  ProposeSavesBeside(file);
  ModelPath = path;
  PageControl2->setCurrentIndex(0);
  // Frames are named after the SMD read; the title names the file the user opened.
  State.DocumentName = file.fileName().toLocal8Bit().toStdString();
  TakeOpenedDocument(read, materials);
  ShowOpenedDocument();
  ShowOpenedSource(source);
  // The frame list takes the keys, so the shortcuts work at once.
  ListBox1->setFocus(Qt::OtherFocusReason);
  open_trace::Mark("tree, markers, list");
  if (source.Qc && !source.Qc->Problems.empty())
    dialogs_->ShowMessage(QString::fromLocal8Bit(QcProblemsText(*source.Qc)));
}

void TForm1::TakeOpenedDocument(TGLActor& read, ImageMaterialLibrary& materials) {
  DeleteSkelet();
  Actor1.SwapDocument(read);
  // Animations added later are read the way the model was, and find textures the same way.
  Actor1.Reading.Tolerant = read.Reading.Tolerant;
  Actor1.Reading.FindTexture = read.Reading.FindTexture;
  SetUpOpenedState(Actor1, State);
  History.Clear();
  std::swap(GLMaterialLibrary1, materials);
  ++GLScene1.ActorGeneration;
}

void TForm1::ShowOpenedDocument() {
  AddSkelet(static_cast<int>(RzSpinEdit13->Value()), static_cast<float>(RzSpinEdit4->Value()),
            static_cast<float>(RzSpinEdit5->Value()));
  const int lastExpanded = LastExpandedJointNode(Actor1.Skeleton);
  for (int k = 0; k <= lastExpanded && k < static_cast<int>(treeNodes_.size()); ++k)
    treeNodes_[k]->setExpanded(true);
  CheckBox4->setChecked(false);
  Actor1.SelectAnimation(State.PlayingAnimation);
  ResetVewe2(true, 0);
  if (!treeNodes_.empty()) TreeView1Change();
  if (!CheckBox2->isChecked()) CheckBox2->setChecked(true);
  Actor1.OverlaySkeleton = CheckBox1->isChecked();
  ShowHistoryState();
  ShowMissingImages();
}

void TForm1::ShowOpenedSource(const ModelSource& source) {
  SetDocumentScript(source.Qc);
  RememberSequenceFile(source.SmdPath, false);
  Window.BodyParts = source.Parts;
  FillBodyPartsMenu();
  ShowScriptSequences();
}

void TForm1::ProposeSavesBeside(const QFileInfo& model) {
  // The save dialogs start beside the model just opened, not where the last model's went. The
  // model's own name is proposed only where no file has it: "Save animation as" over the
  // reference model would cost its triangles.
  const QString named = model.absolutePath() + "/" + model.completeBaseName() + ".smd";
  SaveDialog1.InitialDir = model.absolutePath();
  SaveDialog1.FileName = QFileInfo::exists(named) ? QString() : named;
  SaveDialog2.InitialDir = model.absolutePath();
  SaveDialog2.FileName.clear();  // "Save delta as" names the delta after the model
}

void TForm1::ShowMissingImages() {
  const std::vector<std::string>& missing = Actor1.MissingImages;
  StatusPanel2->setVisible(!missing.empty());
  if (missing.empty()) return;
  StatusPanel2->setText(missing.size() == 1 ? QStringLiteral("1 texture image missing")
                                            : QString("%1 texture images missing")
                                                  .arg(missing.size()));
  QStringList names;
  for (const std::string& name : missing) names << QString::fromLocal8Bit(name);
  StatusPanel2->setToolTip("Drawn plain, no image found: " + names.join(", "));
}

void TForm1::DeleteSkelet() {
  setEnabled(false);
  SetListClickAttached(false);
  ListBox1->clear();
  SetListClickAttached(true);
  SetTreeChangeAttached(false);
  TreeView1->clear();
  treeNodes_.clear();
  SetTreeChangeAttached(true);
  FreeMarkerTree(*GLScene1.PointOfView);
  // Further root markers sit beside PointOfView.
  while (GLScene1.GLDummyCube2.ChildCount() > 1) GLScene1.GLDummyCube2.DeleteChild(1);
  Window.SelectedMarker = nullptr;
  // The links name markers that no longer exist.
  Window.JointLinks.clear();
  Window.JointLinkCount = 0;
  State.JointIds.clear();
  setEnabled(true);
}

void TForm1::AddSkelet(int sphereParts, float sphereWidth, float boneWidth) {
  SetTreeChangeAttached(false);
  AddSkeletonMarkers(Actor1.Skeleton.RootBones, Actor1.Skeleton.Frames[0].LocalMatrices(),
                     *GLScene1.PointOfView, GLScene1.GLDummyCube2,
                     {sphereParts, sphereWidth, boneWidth}, Window.Random, Window.JointLinks,
                     [this](const TSkeletonBone& joint, int, int parentLink) {
                       AddJointNode(parentLink >= 0 ? treeNodes_[parentLink] : nullptr, joint.Name);
                     });
  Window.JointLinkCount = static_cast<int>(Window.JointLinks.size());
  if (!treeNodes_.empty()) TreeView1->setCurrentItem(treeNodes_[0]);
  SetTreeChangeAttached(true);
  ListBoxUpdate1(false, State.CurrentFrame);
  if (Panel1->isHidden()) Panel1->show();
}

void TForm1::Texturefolders1Click() {
  QStringList folders = TextureFolders;
  if (dialogs_->EditFolderList("Texture folders", folders)) TextureFolders = folders;
}

void TForm1::File1Click() {
  const bool loaded = ModelLoaded();
  for (QAction* item : {Mergefile1, Save1, Saveanimationwithmodel1, Savesequence1,
                        Savesequenceas1, Savedelta1, Adddelta1})
    item->setEnabled(loaded);
}
