#pragma once

// Where each control and handler lives. First the controls, by the code that builds them, with
// the text the user sees (in quotes, exactly; picture buttons: hint / accessible name; spin
// edits, lists and the viewport: accessible name) and the handlers their events run; then the
// file of every handler. The class's section headings below name the files of the rest.
//
//   name                     caption                                    handler
//
// app/Form1Layout.cpp, BuildLayout: the viewport, the editing panel, the status bar
//   GLSceneViewer1           "Viewport"                                 GLSceneViewer1MouseDown
//                                                                       GLSceneViewer1MouseMove
//                                                                       GLSceneViewer1MouseUp
//                                                                       GLSceneViewer1KeyDown
//   Panel1                   (the editing panel)                        -
//   PageControl2             (the three tabs below)                     -
//   TabSheet4                "Edit"                                     -
//   TabSheet5                "Options"                                  -
//   TabSheet6                "Prevew"                                   TabSheet6Show
//                                                                       TabSheet6Hide
//   Splitter1                (frame list above, joint tree below)       -
//   Panel4                   (the frame list and its header)            -
//   Panel5                   (the frame list's header)                  Panel5Click
//   Panel5Caption            "Animation frames   Count:0"               -
//   CheckBox10               "Multiselect"                              CheckBox10Click
//   ListBox1                 "Frames"                                   ListBox1Click
//                                                                       ListBox1DragOver
//                                                                       ListBox1DragDrop
//                                                                       ListBox1ContextPopup
//   PageControl1             "Joints" (its tab)                         -
//   TreeView1                "Joints"                                   TreeView1Change
//   StatusPanel0             (the frame text)                           -
//   StatusPanel1             (the joint or animation text)              -
//   StatusPanel3             (the sequence played: speed, loop, motion)  -
//   StatusPanel2             (texture images missing, when any are)      -
//
// app/Form1Layout.cpp, BuildEditTab: tab "Edit"
//   Label1                   (the current frame and joint)              -
//   BitBtn1                  "Copy to clipboard" / "Copy rotation"      BitBtn1Click
//   BitBtn2                  "Paste from clipboard" / "Paste rotation"  BitBtn2Click
//   BitBtn3                  "Copy to clipboard" / "Copy position"      BitBtn3Click
//   BitBtn4                  "Paste from clipboard" / "Paste position"  BitBtn4Click
//   RzSpinEdit1              "Rotation X"                               RzSpinEdit1Change
//   RzSpinEdit3              "Rotation Y"                               RzSpinEdit1Change
//   RzSpinEdit2              "Rotation Z"                               RzSpinEdit1Change
//   RzSpinEdit8              "Pos. 0 X"                                 RzSpinEdit7Change
//   RzSpinEdit9              "Pos. 0 Y"                                 RzSpinEdit7Change
//   RzSpinEdit7              "Pos. 0 Z"                                 RzSpinEdit7Change
//   CheckBox2                "Show Model"                               CheckBox2Click
//   CheckBox3                "Show skelet 1"                            CheckBox3Click
//   CheckBox1                "Show skelet 2"                            CheckBox1Click
//   CheckBox4                "Animate"                                  CheckBox4Click
//   CheckBox13               "Show as compiled"                         ShowAsCompiledClick
//
// app/Form1Layout.cpp, BuildOptionsTab: tab "Options"
//   RzSpinEdit13             "Sphere parts"                             RzSpinEdit13Change
//   RzSpinEdit4              "Sphere Width"                             RzSpinEdit4Change
//   RzSpinEdit5              "Bone Width"                               RzSpinEdit5Change
//   RzSpinEdit6              "Rotation Step"                            RzSpinEdit6Change
//   RzSpinEdit11             "Animation Interval"                       RzSpinEdit11Change
//   CheckBox5                "Ground"                                   CheckBox5Click
//   RzSpinEdit10             "Ground height"                            RzSpinEdit10Change
//   CheckBox9                "Axis"                                     CheckBox9Click
//   CheckBox12               "Sky dome"                                 CheckBox12Click
//   CheckBox8                "Lighting"                                 CheckBox8Click
//   CheckBox7                "Radians"                                  CheckBox7Click
//   RzSpinEdit14             "Undo memory (MiB)"                        RzSpinEdit14Change
//   Button4                  "Change skelet1 colors"                    Button4Click
//
// app/Form1Layout.cpp, BuildPreviewTab: tab "Prevew"
//   Button3                  "Choose dir"                               Button3Click
//   Button5                  "Check sequences"                          Button5Click
//   Label9                   "Animations"                               -
//   CheckBox6                "fix animation"                            CheckBox6Click
//   CheckBox14               "Show as compiled"                         ShowAsCompiledClick
//   ListBox2                 "Animations"                               ListBox2Click
//
// app/Form1Layout.cpp, BuildMenus: the main menu
//   File1                    "&File"                                    File1Click
//   Openfile1                "&Open"                                    OpenFile1Click
//   Mergefile1               "A&dd animation"                           Mergefile1Click
//   Save1                    "Save animation &as ..."                   Save1Click (tag 0)
//   Saveanimationwithmodel1  "Save animation with &model as ..."        Save1Click (tag 1)
//   Savesequence1            "Save se&quence"                           Savesequence1Click
//   Savesequenceas1          "Save sequence as ..."                     Savesequenceas1Click
//   Savedelta1               "Save d&elta as ..."                       Savedelta1Click
//   Adddelta1                "Add de&lta"                               Adddelta1Click
//   Exit1                    "E&xit"                                    Exit1Click
//   Edit1                    "&Edit"                                    Edit1Click
//   Undo1                    "&Undo <step>"                             Undo1Click
//   Redo1                    "&Redo <step>"                             Redo1Click
//   Options1                 "&Options"                                 -
//   Decompilemodels1         "&mdl decompiler"                          Decompilemodels1Click
//   BackGroundColor1         "&Background Color"                        BackGroundColor1Click
//   Resetview1               "&Reset view"                              Resetview1Click
//   Frameall1                "&Frame all"                               Frameall1Click
//   Bodyparts1               "Body &parts"                              -
//   BodyPartMenus            (a part's name; its submodels, "(none)")   Bodyparts1Click
//   Texturefolders1          "Texture folders…"                         Texturefolders1Click
//   Help1                    "&Help"                                    -
//   Content1                 "&Index"                                   Content1Click
//   About1                   "&About"                                   About1Click
//
// app/Form1Layout.cpp, BuildMenus: the frame list's and the preview list's popup menus
//   PopupMenu1               (the frame list's popup)                   PopupMenu1Popup
//   AddFrame1                "Dublicate frame"                          AddFrame1Click
//   Addmanymiddleframes1     "Add middle frames"                        -
//   Custom1                  "&Custom"                                  Custom1Click
//   MiddleFrameItems         "&1" ... "&9", "1&0", "15" ... "50"        AddMiddleFrame1Click
//   Addmainframe1            "Add main frame"                           Addmainframe1Click
//   DeleteFrame1             "Delete frame"                             DeleteFrame1Click
//   Recalcselectedjoin1      "Recalc selected join"                     Recalcselectedjoin1Click
//   Makeloopendmatchstart1   "Make loop end match start"                Makeloopendmatchstart1Click
//   PopupMenu2               (the preview list's popup)                 -
//   Addanimation1            "Add selected animation"                   Addanimation1Click
//   Savesequence2            "Save sequence"                            Savesequence2Click
//
// app/Unit1.cpp, the constructor: the window, its clocks, the dialogs (first filter; opened by)
//   TForm1                   (the window; its title: TitleText)         FormCreate
//                                                                       FormShow
//                                                                       FormResize
//                                                                       FormMouseWheel
//   Timer1                   (every 300 ms)                             Timer1Timer
//   GLCadencer1              (every screen refresh)                     GLCadencer1Progress
//   Actor1                   (each cadencer step)                       Actor1Progress
//   PreviewActor             (what the "Prevew" page plays)             ListBox2Click
//   OpenDialog1              "SMD models and QC scripts"                OpenFile1Click
//   OpenDialog2              "Half-Life models (*.mdl)"                 Decompilemodels1Click
//   OpenDialog3              "SMD animation(*.smd)"                     Mergefile1Click
//   OpenDialog4              "SMD animation(*.smd)"                     Adddelta1Click
//   SaveDialog1              "SMD files (*.smd)"                        Save1Click
//   SaveDialog2              "SMD files (*.smd)"                        Savedelta1Click
//   SaveDialog3              "SMD files (*.smd)"                        Savesequenceas1Click
//   ColorDialog1Color        (the colour dialog's colour)               BackGroundColor1Click
//
// Handlers by file:
//   app/Unit1.cpp                         FormCreate FormShow FormResize Timer1Timer
//                                         GLCadencer1Progress Exit1Click
//   app/EditFunnel.cpp                    RunEdit (every command that changes the document)
//                                         RefreshAfterEdit ShowView RefreshShownFrame
//   editing/ui/UndoHandlers.cpp           Undo1Click Redo1Click Edit1Click RzSpinEdit14Change
//   app/HelpHandlers.cpp                  Content1Click About1Click
//   view/ui/FrameListViewHandlers.cpp     ListBox1Click
//   view/ui/OpenModelHandlers.cpp         File1Click OpenFile1Click Texturefolders1Click
//   view/ui/BodyPartHandlers.cpp          Bodyparts1Click
//   view/ui/MarkerViewHandlers.cpp        RzSpinEdit13Change RzSpinEdit4Change RzSpinEdit5Change
//                                         Button4Click CheckBox3Click CheckBox2Click CheckBox1Click
//   editing/ui/InspectorHandlers.cpp      TreeView1Change Panel5Click
//   editing/ui/TransformHandlers.cpp      RzSpinEdit1Change RzSpinEdit7Change CheckBox7Click
//                                         RzSpinEdit6Change
//   editing/ui/ClipboardHandlers.cpp      BitBtn1Click BitBtn2Click BitBtn3Click BitBtn4Click
//   editing/ui/ViewportHandlers.cpp       GLSceneViewer1MouseDown GLSceneViewer1MouseMove
//                                         GLSceneViewer1MouseUp GLSceneViewer1KeyDown
//                                         FormMouseWheel Resetview1Click Frameall1Click
//                                         CheckBox5Click RzSpinEdit10Change CheckBox9Click
//                                         CheckBox12Click CheckBox8Click BackGroundColor1Click
//   timeline/ui/FrameListHandlers.cpp     AddFrame1Click Addmainframe1Click DeleteFrame1Click
//                                         ListBox1DragOver ListBox1DragDrop ListBox1ContextPopup
//                                         PopupMenu1Popup CheckBox10Click
//   timeline/ui/InBetweenHandlers.cpp     AddMiddleFrame1Click Custom1Click
//                                         Recalcselectedjoin1Click
//   timeline/ui/PlaybackHandlers.cpp      CheckBox4Click RzSpinEdit11Change Actor1Progress
//   exchange/ui/SaveHandlers.cpp          Save1Click Savedelta1Click SaveChangesFirst
//   exchange/ui/SaveSequenceHandlers.cpp  Savesequence1Click Savesequenceas1Click
//                                         Savesequence2Click
//   exchange/ui/AddHandlers.cpp           Mergefile1Click Adddelta1Click
//   exchange/ui/PreviewHandlers.cpp       TabSheet6Show TabSheet6Hide Button3Click ListBox2Click
//                                         CheckBox6Click Addanimation1Click
//   exchange/ui/DecompilerHandlers.cpp    Decompilemodels1Click
//   sources/ui/CompilerViewHandlers.cpp   ShowAsCompiledClick Makeloopendmatchstart1Click
//   sources/ui/CheckHandlers.cpp          Button5Click ListBox3Click
//
// sources/ui/CheckHandlers.cpp, ShowCheckReport: the check report's window
//   CheckReport1             "Check sequences - SCRIPT"                 -
//   ListBox3                 "Check report"                             ListBox3Click
//
// app/HelpHandlers.cpp, Content1Click: the help page's window
//   HelpWindow1              "Rigmora Help"                             -
//   HelpBrowser1             "Help page"                                HelpBrowser1AnchorClicked

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <atomic>
#include <optional>
#include <type_traits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/WindowState.h"
#include "document/Actor.h"
#include "document/JointBinding.h"
#include "editing/EditHistory.h"
#include "editing/EditResult.h"
#include "editing/EditSession.h"
#include "exchange/JointBindingChoice.h"
#include "images/ImageMaterialLibrary.h"
#include "scene/Cadencer.h"
#include "scene/Scene.h"
#include "sources/ModelSource.h"
#include "view/MarkerTree.h"
#include "widgets/Dialogs.h"
#include "widgets/FrameListBox.h"

class ModelRead;
struct SequenceSource;

class QAction;
class QCheckBox;
class QDialog;
class QFileInfo;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class SceneViewer;
class TRzSpinEdit;
class ClickablePanel;

// The main window: the viewport, the editing panel with its tabs, the frame list and the joint
// tree, the menus, and the edited actor. Its methods are the editor's commands; each is
// implemented in the folder of the feature it belongs to.
class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Replaces the dialogs every command uses (tests install scripted ones).
  void SetDialogs(std::unique_ptr<TDialogs> dialogs);
  TDialogs& Dialogs() { return *dialogs_; }

  // The document, the scene and the editor's variables.
  TGLActor Actor1;
  // What the "Prevew" page plays: a file's frames on a copy of the document's bones, showing the
  // document's meshes (StartPreview); empty when nothing plays. Never part of the document.
  TGLActor PreviewActor;
  // The actor the viewport shows and playback steps: PreviewActor while a preview plays, else
  // the document.
  TGLActor& ShownActor() { return *GLScene1.Actor; }
  const TGLActor& ShownActor() const { return *GLScene1.Actor; }
  ImageMaterialLibrary GLMaterialLibrary1;
  Scene GLScene1;
  EditSession State;
  WindowState Window;

  // Client area.
  SceneViewer* GLSceneViewer1 = nullptr;
  QWidget* Panel1 = nullptr;
  QLabel* StatusPanel0 = nullptr;  // StatusBar1, panel 0: the frame text
  QLabel* StatusPanel1 = nullptr;  // StatusBar1, panel 1: the joint or animation text
  QLabel* StatusPanel2 = nullptr;  // StatusBar1, right: how many texture images are missing
  QLabel* StatusPanel3 = nullptr;  // StatusBar1: the sequence played, its speed, loop and motion

  // Editing panel.
  QTabWidget* PageControl2 = nullptr;
  QWidget* TabSheet4 = nullptr;
  QWidget* TabSheet5 = nullptr;
  QWidget* TabSheet6 = nullptr;
  QWidget* Panel4 = nullptr;
  ClickablePanel* Panel5 = nullptr;
  QLabel* Panel5Caption = nullptr;
  QCheckBox* CheckBox10 = nullptr;
  TFrameListBox* ListBox1 = nullptr;
  QSplitter* Splitter1 = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QTreeWidget* TreeView1 = nullptr;

  // Tab "Edit".
  QLabel* Label1 = nullptr;
  TRzSpinEdit* RzSpinEdit1 = nullptr;
  TRzSpinEdit* RzSpinEdit2 = nullptr;
  TRzSpinEdit* RzSpinEdit3 = nullptr;
  TRzSpinEdit* RzSpinEdit7 = nullptr;
  TRzSpinEdit* RzSpinEdit8 = nullptr;
  TRzSpinEdit* RzSpinEdit9 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox4 = nullptr;
  QCheckBox* CheckBox13 = nullptr;

  // Tab "Options".
  TRzSpinEdit* RzSpinEdit13 = nullptr;
  TRzSpinEdit* RzSpinEdit4 = nullptr;
  TRzSpinEdit* RzSpinEdit5 = nullptr;
  TRzSpinEdit* RzSpinEdit6 = nullptr;
  TRzSpinEdit* RzSpinEdit10 = nullptr;
  TRzSpinEdit* RzSpinEdit11 = nullptr;
  TRzSpinEdit* RzSpinEdit14 = nullptr;
  QCheckBox* CheckBox5 = nullptr;
  QCheckBox* CheckBox9 = nullptr;
  QCheckBox* CheckBox12 = nullptr;
  QCheckBox* CheckBox8 = nullptr;
  QCheckBox* CheckBox7 = nullptr;
  QPushButton* Button4 = nullptr;

  // Tab "Prevew".
  QPushButton* Button3 = nullptr;
  QPushButton* Button5 = nullptr;
  QCheckBox* CheckBox14 = nullptr;
  QCheckBox* CheckBox6 = nullptr;
  QLabel* Label9 = nullptr;
  QListWidget* ListBox2 = nullptr;

  // Main menu.
  QMenu* File1 = nullptr;
  QAction* Openfile1 = nullptr;
  QAction* Mergefile1 = nullptr;
  QAction* Save1 = nullptr;
  QAction* Saveanimationwithmodel1 = nullptr;
  QAction* Savesequence1 = nullptr;
  QAction* Savesequenceas1 = nullptr;
  QAction* Savedelta1 = nullptr;
  QAction* Adddelta1 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* Edit1 = nullptr;
  QAction* Undo1 = nullptr;
  QAction* Redo1 = nullptr;
  QMenu* Options1 = nullptr;
  QAction* Decompilemodels1 = nullptr;
  QAction* BackGroundColor1 = nullptr;
  QAction* Resetview1 = nullptr;
  QAction* Frameall1 = nullptr;
  QAction* Texturefolders1 = nullptr;
  QMenu* Bodyparts1 = nullptr;
  QList<QMenu*> BodyPartMenus;  // Bodyparts1's submenus, one per body part with a choice
  QMenu* Help1 = nullptr;
  QAction* Content1 = nullptr;
  QAction* About1 = nullptr;

  // Frame-list popup menu.
  QMenu* PopupMenu1 = nullptr;
  QAction* AddFrame1 = nullptr;
  QMenu* Addmanymiddleframes1 = nullptr;
  QAction* Custom1 = nullptr;
  QList<QAction*> MiddleFrameItems;  // "&1" ... "50", tags 1 to 50 in their data
  QAction* Addmainframe1 = nullptr;
  QAction* DeleteFrame1 = nullptr;
  QAction* Recalcselectedjoin1 = nullptr;
  QAction* Makeloopendmatchstart1 = nullptr;

  // The check report's window, made when a check first shows.
  QDialog* CheckReport1 = nullptr;
  QListWidget* ListBox3 = nullptr;

  // The help page's window, made when help is first asked for.
  QDialog* HelpWindow1 = nullptr;
  QTextBrowser* HelpBrowser1 = nullptr;

  // Preview popup menu.
  QMenu* PopupMenu2 = nullptr;
  QAction* Addanimation1 = nullptr;
  QAction* Savesequence2 = nullptr;

  // File dialogs with their remembered names.
  TFileDialog OpenDialog1;
  TFileDialog OpenDialog2;
  TFileDialog OpenDialog3;
  TFileDialog OpenDialog4;
  TFileDialog SaveDialog1;
  TFileDialog SaveDialog2;
  TFileDialog SaveDialog3;
  QColor ColorDialog1Color;
  // Options > "Texture folders…": searched, in order, for texture images found nowhere else.
  QStringList TextureFolders;
  // Milliseconds an open reads before its progress box shows.
  int OpenProgressDelay = 500;

  QTimer Timer1;
  Cadencer GLCadencer1;

  // ---- Window (app/Unit1.cpp) ----
  // Hides the editing panel and starts the timer and the cadencer; runs once, from the constructor.
  void FormCreate();
  // On the first show only, takes the background colour from ColorDialog1Color.
  void FormShow();
  // Ties the camera's focal length to the window's outer height (height / 9.6).
  void FormResize();
  // Every 300 ms: the title with the frame rate, then the marker refresh.
  void Timer1Timer();
  // Each cadencer step: advances playback and asks for a redraw during playback or when anything
  // the viewport shows changed.
  void GLCadencer1Progress(double deltaSeconds);
  // Closes the window, which ends the program once unsaved changes are seen to (SaveChangesFirst).
  void Exit1Click();
  // The title built from the document name and a frame rate.
  static QString TitleText(const std::string& documentName, double framesPerSecond,
                           bool modified = false);
  // The folder of the running program, where the model dialog first opens.
  static QString ProgramFolder();
  // The window's size before any is saved: the panel, the status bar and a useful viewport,
  // within the screen the window opens on.
  QSize FirstRunSize() const;
  // Where the save, add and decompile dialogs first open: the open model's folder; without a
  // model the model dialog's start folder, else the program's folder.
  QString DocumentFolder() const;
  // The path the open model was read from (empty before the first model).
  QString ModelPath;

  // ---- Editor state and frame list (view/ui/FrameListViewHandlers.cpp) ----
  // True when a document is open: the actor has at least one animation.
  bool ModelLoaded() const { return Actor1.Animations.Count() > 0; }
  // Refills the frame list, selects line index (clamped) and rewrites the header and the frame
  // text. Selecting from code never runs ListBox1Click, with or without keepClickHandler.
  void ListBoxUpdate1(bool keepClickHandler, int index);
  // Makes the list's current line (clamped) the current frame and refreshes the inspector.
  void ListBox1Click();
  // "Frame: %3d (%d-%d)".
  static QString FrameText(int frame, int lastFrame);

  // ---- Opening a model (view/ui/OpenModelHandlers.cpp) ----
  // File > Open: once unsaved changes are seen to (SaveChangesFirst), asks for a reference SMD or a
  // .qc script naming one, and opens it.
  void OpenFile1Click();
  // Opens path (an SMD model, or a .qc script's model with every body part showing its first
  // submodel) as a file chosen in the open dialog. The file is read off the window's thread while
  // the window keeps painting (a progress box with Cancel shows after half a second); a refusal
  // shows the reader's message, then, when the tolerant reading accepts the file, asks whether to
  // open it anyway. A refused or cancelled open leaves the open document as it was.
  // started: the read of path already under way (see StartEarlyRead).
  void OpenModelFile(const QString& path, std::unique_ptr<ModelRead> started);
  void OpenModelFile(const QString& path);
  // The texture folders kept in the default settings file, for a read that starts before the
  // window.
  static QStringList StoredTextureFolders();
  // The question asked before opening a file in a form of SMD other tools write.
  static QString TolerantQuestion(const QString& formName);
  // Options > "Texture folders…": edits the folders searched for texture images.
  void Texturefolders1Click();
  // Removes the frame lines, the joint tree and every marker of the previous document.
  void DeleteSkelet();
  // Builds the joint tree, the markers and the links of the loaded document and fills the list.
  void AddSkelet(int sphereParts, float sphereWidth, float boneWidth);
  // Enables the document commands of the File menu exactly when a model is loaded.
  void File1Click();
  // The read document takes the open one's place, with its materials, and the window shows it.
  void ShowOpenedModel(const QString& path, const ModelSource& source, TGLActor& read,
                       ImageMaterialLibrary& materials);
  // The read document and its materials take the open one's place: the old view goes, the
  // editor variables are those of a freshly opened model (SetUpOpenedState) and the history
  // starts anew.
  void TakeOpenedDocument(TGLActor& read, ImageMaterialLibrary& materials);
  // The joint tree (expanded down to where the skeleton branches), markers, frame list, view,
  // playback switches, title and texture note of the document just taken.
  void ShowOpenedDocument();
  // The script, sequence files and body parts of the model just opened, and the preview list.
  void ShowOpenedSource(const ModelSource& source);
  // The status bar's note of texture images found nowhere.
  void ShowMissingImages();
  // Points the save dialogs at the folder of the model just opened.
  void ProposeSavesBeside(const QFileInfo& model);

  // ---- Body parts of a script's model (view/ui/BodyPartHandlers.cpp) ----
  // Options > "Body &parts": a submenu per body part of the open script with several submodels
  // (titled with the part's name), listing them ("(none)" for blank) as exclusive checkable
  // items, the shown one checked. Disabled when no part has a choice.
  void FillBodyPartsMenu();
  // An item of a part's submenu: the part shows that submodel instead (ChooseSubmodel). A file
  // that cannot be read is reported and the part keeps the submodel it showed.
  void Bodyparts1Click(int part, int choice);
  // Checks the item of the submodel each part shows.
  void CheckShownSubmodels();

  // ---- Joint markers (view/ui/MarkerViewHandlers.cpp) ----
  // Second step of Timer1Timer: moves the markers to the current frame when the pose changed.
  void RefreshMarkersStep();
  // Shows or hides PointOfView and every other root marker.
  void SetMarkerTreeVisible(bool visible);
  // "Sphere parts", "Sphere Width" and "Bone Width" restyle the existing markers.
  void RzSpinEdit13Change();
  void RzSpinEdit4Change();
  void RzSpinEdit5Change();
  // "Change skelet1 colors": new colours for every sphere and cylinder.
  void Button4Click();
  // "Show skelet 1", "Show Model" and "Show skelet 2".
  void CheckBox3Click();
  void CheckBox2Click();
  void CheckBox1Click();

  // ---- Joint selection and inspector (editing/ui/InspectorHandlers.cpp) ----
  // Makes the selected node's joint current, highlights its marker and shows its values in the
  // current frame.
  void TreeView1Change();
  // Switches the selected marker's axes off and on.
  void Panel5Click();
  // Tree node with absolute (pre-order) index k, or none.
  QTreeWidgetItem* TreeNode(int index) const;
  // Absolute (pre-order) index of a tree node, or -1.
  static int NodeIndex(const QTreeWidgetItem* node);

  // ---- Joint transform editing (editing/ui/TransformHandlers.cpp) ----
  // A rotation editor changed: its tag's component of the current joint's rotation takes the
  // entered value in the current frame and moves by the same difference in every selected frame.
  void RzSpinEdit1Change(const TRzSpinEdit* sender);
  // A "Pos. 0" editor changed: the same for the position of bone 0, without wrapping.
  void RzSpinEdit7Change(const TRzSpinEdit* sender);
  // "Radians" toggled: the rotation editors switch between radians and degrees; no frame changes.
  void CheckBox7Click();
  // "Rotation Step" changed: the rotation editors' arrow step and ten times it as page step.
  void RzSpinEdit6Change();
  // The frame list's selected lines as frame indices, ascending.
  std::vector<int> SelectedFrames() const;
  // Panel 1 of the status bar: the chosen joint's stored values in the current frame.
  void RefreshJointStatus();

  // ---- Frame list operations (timeline/ui/FrameListHandlers.cpp) ----
  // "Dublicate frame": a copy of the selected frame follows it; the source line stays selected.
  void AddFrame1Click();
  // "Add main frame": a rest-pose frame follows the selected frame.
  void Addmainframe1Click();
  // "Delete frame": the selected frame goes, unless it is the last one; the next line is current.
  void DeleteFrame1Click();
  // A drag hovers at y in the list: within 15 pixels of an edge the list scrolls one line.
  void ListBox1DragOver(int y);
  // A dragged line was dropped on dropLine (-1: on no line): the frame moves there.
  void ListBox1DragDrop(int dropLine);
  // Before the context menu opens at a point of the list (none: opened from the keyboard): the
  // line there becomes selected, added to the selection in multiselect mode.
  void ListBox1ContextPopup(const QPoint* at);
  // The context menu's entries shown and enabled for the selection.
  void PopupMenu1Popup();
  // "Multiselect": the list's multiple selection, and "Animate" hidden (and stopped) while on.
  void CheckBox10Click();

  // ---- In-betweens and joint recalculation (timeline/ui/InBetweenHandlers.cpp) ----
  // "Add middle frames" with the count of the chosen item (its data), after the speeding-up prompt.
  void AddMiddleFrame1Click(int count);
  // "&Custom": asks for the count (kept in Custom1Tag), then adds that many middle frames.
  void Custom1Click();
  // "Recalc selected join": re-blends the chosen joint's subtree across the selected block.
  void Recalcselectedjoin1Click();
  // The count the custom prompt last accepted (0 before the first).
  int Custom1Tag = 0;

  // ---- Playback (timeline/ui/PlaybackHandlers.cpp) ----
  // "Animate": loops animation 0, or stops and shows exactly the selected frame.
  void CheckBox4Click();
  // "Animation Interval": the actor's milliseconds per frame.
  void RzSpinEdit11Change();
  // Every cadencer step: the status bar shows the frame the shown actor displays.
  void Actor1Progress();

  // ---- Pose clipboard (editing/ui/ClipboardHandlers.cpp) ----
  // Copy the rotation column, paste it, copy the "Pos. 0" column, paste it.
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void BitBtn4Click();

  // ---- Viewport navigation, picking and scene options (editing/ui/ViewportHandlers.cpp) ----
  // Puts the camera target on bone 0 of the frame (or the origin) and the camera beside it
  // (editing/ui/ViewResetHandlers.cpp).
  void ResetVewe2(bool useFrame, int frameIndex);
  // A plain right press records the tick; any press focuses the viewport and starts a drag.
  void GLSceneViewer1MouseDown(Qt::MouseButton button, Qt::MouseButtons buttons,
                               Qt::KeyboardModifiers modifiers, int x, int y);
  // Left alone orbits, right alone moves the target; anything else does nothing.
  void GLSceneViewer1MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x,
                               int y);
  // A right button released within 200 ms of the plain right press picks the joint whose marker
  // ball is drawn nearest under the pointer.
  void GLSceneViewer1MouseUp(Qt::MouseButton button, Qt::MouseButtons buttons,
                             Qt::KeyboardModifiers modifiers, int x, int y);
  // Keys on the focused viewport, the mouse's moves for keyboard users: the arrows orbit by 5
  // degrees, Shift+arrows move the target by 5 units, "+"/"-" (or Page Up/Down) zoom a notch.
  // Returns whether the key was one of them.
  bool GLSceneViewer1KeyDown(int key, Qt::KeyboardModifiers modifiers);
  // A wheel turn no focused control consumed: zoom by 1.1 per notch of 120.
  void FormMouseWheel(int wheelDelta);
  // Options > "&Reset view": reset view at the current frame.
  void Resetview1Click();
  // Options > "&Frame all" (Home): the camera looks at the model as shown, from where it looks
  // now, close enough for it to fill most of the viewport.
  void Frameall1Click();
  // "Ground", ground height, "Axis", "Sky dome", "Lighting" and "&Background Color".
  void CheckBox5Click();
  void RzSpinEdit10Change();
  void CheckBox9Click();
  void CheckBox12Click();
  void CheckBox8Click();
  void BackGroundColor1Click();
  // The system tick count in milliseconds (wrapping); tests replace it to time right clicks.
  std::function<std::uint32_t()> TickCount;

  // ---- Animation exchange (exchange/*Handlers.cpp) ----
  // "Save animation as" (tag 0: without the triangles) and "Save animation with model as" (tag
  // 1): asks in SaveDialog1 and writes the whole document there; a write error is thrown. Returns
  // whether the file was written (false: the dialog was cancelled); the document then counts as
  // saved.
  bool Save1Click(int tag);
  // "Save delta as": with playback stopped, proposes a "_delta<N>f" name in SaveDialog2 and
  // writes the frames as differences from the rest pose; the document stays as it was.
  void Savedelta1Click();
  // "Add animation": asks for a file in OpenDialog3 and adds it asking to fix the slide.
  void Mergefile1Click();
  // Appends the animation at path to the document, refills the frame list and enables
  // "Animate"; a reader failure is thrown with the document, folder and playback as before.
  void AddAnim(const QString& path, bool ask, bool fix, bool showEditPage);
  // "Add delta": asks for a delta file in OpenDialog4 and adds it onto the frames, for every
  // joint or the selected joint's subtree; too many frames shows a message, and a document
  // with further animation entries only beeps.
  void Adddelta1Click();
  // Before an animation at path is read onto the model: when its joint ids name other joints
  // than the model's, asks whether to bind them by name and sets the next read to do so (zeros
  // for the joints a delta lacks); when some id fits no joint of the model, reading by id cannot
  // work and the question offers binding by name or Cancel. Returns the binding when the read
  // will bind by name, or Cancelled. With remember, a Yes or No for path is kept until another
  // model opens and not asked again (ForgetJointBinding drops it).
  JointBindingAnswer AskJointBinding(const std::string& path, bool lackingAsZero,
                                     bool remember = false);
  void ForgetJointBinding(const std::string& path) { Window.BindAnswers.erase(path); }
  // Ties the File menu's exchange items to their handlers, each through the error guard. They
  // work on the document, so each first leaves the "Prevew" page and its preview.
  void ConnectExchange();
  // "Save sequence" (File menu, frame list popup): writes the animation under the current frame
  // back into the file it was read from (exchange/SaveSequence.h), keeping the old file as
  // NAME.smd.bak before its first overwrite in this run. An animation read from no file, or
  // from one not read in this run, is refused with a message.
  void Savesequence1Click();
  // "Save sequence as ...": the same, written where SaveDialog3 says.
  void Savesequenceas1Click();
  // The preview list popup's "Save sequence": the document's animation read from the line's
  // file, as Savesequence1Click writes it.
  void Savesequence2Click();
  // The frames an add of the file at path keeps: with a script open, the part of it the
  // sequence naming it first plays ("frame A B"); unset (all) otherwise.
  std::function<std::pair<int, int>(int)> PlayedFramesOfFile(const std::string& path) const;
  // Where the frames named after path's bare name came from, for Save sequence: path, read by
  // name when byName. Kept until another model opens.
  void RememberSequenceFile(const std::string& path, bool byName);
  // Writes frames first..last back into source's text at target, keeping the old file when
  // target is the source not yet kept in this run, and says so in the status bar.
  void SaveSequenceTo(int first, int last, const SequenceSource& source, const std::string& target);

  // ---- Animation preview browser (exchange/ui/PreviewHandlers.cpp) ----
  // The "Prevew" page shown: without a model back to "Edit"; otherwise the page takes the whole
  // panel (frame list and joint tree hidden) and the model shows whatever "Show Model" says.
  void TabSheet6Show();
  // The page left: the editor's layout back, the preview no longer shown (the document as it
  // was), and the model, markers and playback following "Show Model", "Show skelet 1" and
  // "Animate" again.
  void TabSheet6Hide();
  // "Choose dir": picks the folder (starting at the last one, else the model's, else the
  // program's) and lists its animation SMDs; Cancel lists the current folder again.
  void Button3Click();
  // The selected file loops on the model in PreviewActor, fixed with "fix animation"; the
  // document never changes. A reader failure is thrown with the preview gone.
  void ListBox2Click();
  // Plays file in PreviewActor and shows it with its status text (and how binding bound its
  // joints); a reader failure passes on.
  void ShowPreview(const QFileInfo& file, const JointBindingAnswer& binding);
  // The viewport shows the document again and PreviewActor is emptied.
  void HidePreview();
  // "fix animation": a selected file's preview is rebuilt with or without the fix.
  void CheckBox6Click();
  // "Add selected animation": the selected file joins the document for good (fixed with "fix
  // animation", no question, no page change), then plays again as the preview.
  void Addanimation1Click();
  // Leaves the "Prevew" page for "Edit" when it is shown, ending the preview.
  void EndPreview();
  // The page lists the sequences of the document's script (Window.Script) instead of a folder's
  // files (no script: a folder's files again, when it listed a script's). Frame counts come when
  // the page is first shown.
  void ShowScriptSequences();
  // The listed sequences get their frame counts.
  void CountScriptFrames();
  // The file of a line of the list: the sequence's SMD, or the folder's file.
  QString PreviewFileOf(const QListWidgetItem* item) const;
  // Attaches the page's handlers and its list's context menu.
  void ConnectPreview();

  // ---- The compiler's view of a script's sequences (sources/ui/CompilerViewHandlers.cpp,
  // sources/ui/CheckHandlers.cpp) ----
  // The document's model came from script (none: a plain SMD): its sequences apply to the
  // frames read from their files.
  void SetDocumentScript(const std::optional<QcProject>& script);
  // Finds again which frames play which sequence and shows them as compiled when asked; runs
  // after every change of the frames.
  void UpdateCompilerView();
  // "Show as compiled" (either page): both boxes follow, and the frames of loops and sequences
  // with motion flags are shown as the compiler makes them.
  void ShowAsCompiledClick(bool checked);
  // actor shows the frames of runs as compiled while "Show as compiled" is checked.
  void ShowRunsAsCompiled(TGLActor& actor, const std::vector<SequenceRun>& runs);
  // The runs of the shown actor's frames: the preview's while it plays, else the document's.
  const std::vector<SequenceRun>& ShownRuns() const;
  // Playback takes the speed of the sequence at the current frame ("Animation Interval"
  // elsewhere), and the status bar names the sequence.
  void SequencePlaybackStep();
  // StatusPanel3: the sequence at the current frame, "walk  30 fps  loop  LX", with the
  // distance its motion flags take out.
  void RefreshSequenceStatus(bool force);
  // The context menu's "Make loop end match start": one step setting the last frame of the
  // sequence (or added animation) at the current frame to its first, by the compiler's rules.
  void Makeloopendmatchstart1Click();
  // The frames of the sequence or added animation at frame, and that sequence (-1: none).
  std::optional<SequenceRun> RunOfFrame(int frame) const;
  // "Check sequences": every sequence of the script against the reference skeleton, shown as a
  // list; a click plays that sequence.
  void Button5Click();
  // Reads the script's sequences for the check (a progress box with Cancel after half a second);
  // none when cancelled.
  std::optional<ProjectCheck> RunCheck();
  // Shows check in the report window.
  void ShowCheckReport(const ProjectCheck& check);
  // Sizes the check report for its longest line and puts it beside the window.
  void PlaceCheckReport();
  // A line of the report clicked: its sequence plays on the "Prevew" page.
  void ListBox3Click();
  // Attaches the handlers of the compiler's view.
  void ConnectCompilerView();

  // ---- Persisted settings (app/Settings.cpp) ----
  // The settings file this window reads at its first show and writes when it closes; empty means
  // DefaultSettingsFile(). Tests point it at a file of their own before the first show.
  QString SettingsFile;
  // "<executable name>.INI" in the user's configuration folder (~/.config/Rigmora/ on Linux).
  static QString DefaultSettingsFile();
  // SettingsFile, or the default when it is empty.
  QString SettingsFileName() const;
  // Applies the file's placement and stored values through the controls' own setters, so their
  // handlers run; a missing file, a line that cannot be read or a value that does not convert
  // leaves those controls as they are. A file that cannot be read at all (no regular file,
  // UTF-16, refused by the system) is reported once in the error box and left alone for the run.
  void RestoreSettings();
  // Writes the placement and every stored value atomically, keeping every other section and key
  // of the file and creating the folder when missing; a failure is shown in the error box and
  // the old file stays. A file left alone at the start is not written.
  void SaveSettings();
  // Set when the settings file could not be read at the start: it is never written in this run.
  bool SettingsFileLeftAlone = false;
  // The height of the joint tree's tab control in the splitter, and setting it. Until the
  // editing panel first shows, the splitter has no real sizes: the height asked for is reported.
  int PageControl1Height() const;
  void SetPageControl1Height(int height);
  int RequestedPageControl1Height = 91;

  // ---- Help, About and the decompiler (app/HelpHandlers.cpp, exchange/ui/DecompilerHandlers.cpp)
  // Help > "&Index" (F1): shows index.html of the program's folder (or of the installed
  // prefix's doc folder) in a window of the editor's own, so help needs no browser; a missing
  // page is named in a message.
  void Content1Click();
  // A link of the help page: the page's own (a section, another local page) opens in the help
  // window; any other goes to the desktop.
  void HelpBrowser1AnchorClicked(const QUrl& url);
  // Help > "&About": the About text in a plain box titled with the executable's name.
  void About1Click();
  // The About box's seven lines.
  static QString AboutText();
  // Options > "&mdl decompiler": runs mdldec on a chosen model with the window disabled
  // meanwhile; "Could not execute command line!" when the decompiler is missing or cannot start.
  void Decompilemodels1Click();
  // The decompiler's path: mdldec beside the editor, else the one on PATH; empty when neither.
  static QString MdlDecompilerPath();
  // Attaches the Help menu's and the decompiler's handlers.
  void ConnectHelp();

  // ---- The edit funnel, undo and the unsaved-work guard (app/EditFunnel.cpp,
  // editing/ui/UndoHandlers.cpp) ----
  // Every step the document took since it was opened, and the saved state among them.
  EditHistory History;
  // Runs a command that changes the document as one step named label: keeps what scope covers,
  // runs body under the error guard, records the step (merged into the last one when mergeKey is
  // not empty and equals its key, until another command runs or the focus moves), then
  // refreshes the window once from body's result. A body that fails has its changes taken back.
  // Inside another command's body, runs body alone: the outer command is the step. With the
  // history's scope check on, a body that changed what scope leaves out ends the program.
  void RunEdit(const QString& label, const std::string& mergeKey, const EditScope& scope,
               const std::function<EditResult()>& body);
  // The one refresh after a command: its messages and beep, and the frame list refilled when the
  // result names a line or the frames are no longer those the list shows. RunEdit then calls
  // RefreshShownFrame.
  void RefreshAfterEdit(const EditResult& result);
  // The frames, the current frame and the selected lines of a view, as undo and redo give them.
  void ShowView(const EditView& view);
  // The model, the markers, the inspector, the status bar, the title and the Edit menu follow
  // the current frame's data.
  void RefreshShownFrame();
  // The current frame, the list's current line and its selected lines now.
  EditView CurrentView() const;
  // Edit > "Undo <step>" (Ctrl+Z) and "Redo <step>" (Ctrl+Shift+Z, Ctrl+Y). A playing preview
  // plays on: it is no part of the document.
  void Undo1Click();
  void Redo1Click();
  // The Edit menu's items named after their steps, enabled when there is a step to take.
  void Edit1Click();
  // "Options > Undo memory (MiB)": the history's byte limit.
  void RzSpinEdit14Change();
  // With unsaved changes asks "Save changes to NAME?": Save runs the save command used last
  // (Save1Click's tag, "Save animation as" when none was) and goes on only once it wrote the
  // file; Discard goes on; Cancel stops. Without changes goes on at once. True to go on.
  bool SaveChangesFirst();
  // The save command used last in this run (Save1Click's tag; 0 before the first).
  int LastSaveTag = 0;
  // Connects signal to handler through the error guard; handler takes the signal's arguments or
  // none.
  template <class Sender, class Signal, class Handler>
  QMetaObject::Connection Connect(Sender* sender, Signal signal, Handler handler) {
    return connect(sender, signal, this, [this, handler](auto&&... args) {
      Guarded([&] {
        if constexpr (std::is_invocable_v<Handler, decltype(args)...>)
          handler(args...);
        else
          handler();
      });
    });
  }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The controls and menus, built once by the constructor (app/Form1Layout.cpp).
  void BuildLayout();
  QWidget* BuildEditTab();
  QWidget* BuildOptionsTab();
  QWidget* BuildPreviewTab();
  void BuildMenus();
  void ConnectHandlers();
  void ConnectTransformEditing();
  void ConnectPoseClipboard();
  void ConnectViewport();
  void ConnectTimeline();
  void ConnectUndo();
  void SetListClickAttached(bool attached);
  void SetTreeChangeAttached(bool attached);
  // Adds a joint's tree node as the last child of parentNode (a top node when null), numbered
  // with the next absolute index.
  QTreeWidgetItem* AddJointNode(QTreeWidgetItem* parentNode, const std::string& name);
  // Runs a command body through the error guard.
  void Guarded(const std::function<void()>& body);

  // The Edit menu and the title follow the history.
  void ShowHistoryState();
  // Undoes or redoes a step and shows the view it gives.
  void TakeHistoryStep(std::optional<EditView> (EditHistory::*step)(TGLActor&));

  std::unique_ptr<TDialogs> dialogs_;
  bool inEdit_ = false;                      // a RunEdit body is running
  const TRzSpinEdit* editedEditor_ = nullptr;  // the editor whose typing the running edit applies
  QMetaObject::Connection listClick_;
  QMetaObject::Connection lineClick_;
  QMetaObject::Connection treeChange_;
  std::vector<QTreeWidgetItem*> treeNodes_;  // by absolute index
  QWidget* shownPage_ = nullptr;             // PageControl2's page before the current one
};
