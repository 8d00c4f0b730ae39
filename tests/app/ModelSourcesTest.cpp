// Opening model sources as modders keep them: a .qc script's reference model with its textures
// in the folder the script names, its sequences in the preview list, every body part shown,
// SMD files in other tools' forms, the user's texture folders, and opening off the window's
// thread with Cancel.
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "tests/app/WindowTestSupport.h"
#include "view/ui/ModelRead.h"

namespace fs = std::filesystem;

namespace {

// A textured copy of a generated model: its one material names an image.
std::string TexturedModel(const std::string& image) {
  std::string text = ModelText({{"root", -1}, {"arm", 0, 1}}, 2);
  for (size_t at = text.find("null.bmp"); at != std::string::npos; at = text.find("null.bmp"))
    text.replace(at, 8, image);
  return text;
}

// Writes text to folder/relative, making the folders on the way.
QString WriteFile(const TempFolder& folder, const std::string& relative, const std::string& text) {
  const fs::path path = LocalPath(folder.Path(relative));
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
  return QString::fromStdString(path.string());
}

void WriteImage(const QString& path) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  fs::create_directories(fs::path(LocalPath(path)).parent_path());
  ASSERT_TRUE(image.save(path, "BMP"));
}

// A project as modders keep it: the script includes a file that names the texture folder, the
// reference model and the animations lie in folders of their own.
struct Project {
  explicit Project(const std::string& name) : folder(name) {
    WriteFile(folder, "models/hero/shared/paths.qci", "$cdtexture \"../../textures/hero\"\n");
    script = WriteFile(folder, "models/hero/hero.qc",
                       "/* made by hand */\n$modelname \"hero.mdl\"\n$cd \"./\"\n"
                       "$include \"shared/paths.qci\"\n$body \"studio\" \"meshes/hero\"\n"
                       "$sequence \"idle\" \"anims/idle\" fps 12 loop ACT_IDLE 1\n"
                       "$Sequence walk anims/walk LX fps 30 { event 1004 2 \"step\" }\n");
    WriteFile(folder, "models/hero/meshes/hero.smd", TexturedModel("Skin.bmp"));
    WriteFile(folder, "models/hero/anims/idle.smd", ModelText({{"root", -1}, {"arm", 0}}, 3, false));
    WriteFile(folder, "models/hero/anims/walk.smd", ModelText({{"root", -1}, {"arm", 0}}, 5, false));
    WriteImage(folder.Path("textures/hero/skin.bmp"));
  }
  TempFolder folder;
  QString script;
};

QStringList Lines(const QListWidget* list) {
  QStringList lines;
  for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
  return lines;
}

}  // namespace

using ModelSourcesTest = WindowFixture;

TEST_F(ModelSourcesTest, AScriptOpensItsTexturedModelAndListsItsSequencesForThePreview) {
  Project project("qc-open");
  Open(project.script);
  ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors[0].toStdString();
  EXPECT_TRUE(dialogs->messages.empty());
  ASSERT_TRUE(window->ModelLoaded());
  EXPECT_TRUE(window->windowTitle().startsWith("hero.qc"));
  const ImageMaterial* skin = window->GLMaterialLibrary1.Find("Skin.bmp");
  ASSERT_NE(skin, nullptr);
  EXPECT_FALSE(skin->image.isNull());  // found through the included $cdtexture
  EXPECT_EQ(window->Actor1.Skeleton.Frames[0].Name, "hero.smd time 0");

  window->PageControl2->setCurrentWidget(window->TabSheet6);
  EXPECT_EQ(window->Label9->text(), "Sequences of hero.qc");
  EXPECT_EQ(Lines(window->ListBox2),
            (QStringList{"idle   (12 fps, loop, 3 frames, the loop will jump)",
                         "walk   (30 fps, 5 frames)"}));
  const int ownFrames = window->Actor1.FrameCount();
  window->ListBox2->setCurrentRow(1);  // plays walk on the model
  EXPECT_EQ(window->Actor1.Animations.Count(), 1);
  EXPECT_EQ(window->Actor1.FrameCount(), ownFrames);
  EXPECT_EQ(window->PreviewActor.FrameCount(), 5);
  EXPECT_EQ(window->StatusPanel1->text(), "Animation Name : walk.smd Frames Count : 5");
  EXPECT_EQ(window->PreviewActor.AnimationMode, aamLoop);
  window->Addanimation1Click();  // and its context menu adds it for good
  EXPECT_EQ(window->Actor1.Animations[0].EndFrame(), ownFrames + 5 - 1);
  EXPECT_TRUE(dialogs->errors.empty());

  // "Choose dir" lists a folder's files again.
  dialogs->NextFolder(QString::fromStdString(
      (fs::path(LocalPath(project.script)).parent_path() / "anims").string()));
  window->Button3Click();
  EXPECT_EQ(window->Label9->text(), "Animations");
  EXPECT_EQ(Lines(window->ListBox2), (QStringList{"idle.smd", "walk.smd"}));
}

// The triangle counts of the document's meshes, and which are other body parts'.
std::vector<std::pair<int, bool>> Meshes(const TGLActor& actor) {
  std::vector<std::pair<int, bool>> meshes;
  for (const auto& mesh : actor.MeshObjects)
    meshes.push_back({mesh->TriangleCount(), mesh->ExtraBodyPart});
  return meshes;
}

// The items of the Body parts menu: each part's title, then its items, "*" before the checked.
QStringList BodyPartItems(const TForm1& window) {
  QStringList items;
  for (const QMenu* menu : window.BodyPartMenus) {
    items << menu->title();
    for (const QAction* item : menu->actions())
      items << (item->isChecked() ? "*" : "") + item->text();
  }
  return items;
}

QAction* BodyPartItem(const TForm1& window, const QString& text) {
  for (const QMenu* menu : window.BodyPartMenus)
    for (QAction* item : menu->actions())
      if (item->text() == text) return item;
  return nullptr;
}

// A script with a body and a group of heads opens as the game shows it, asking nothing: the
// body with its first head. Options > Body parts swaps a head; one that cannot be read is
// reported and the head shown stays. Adding, previewing, undoing and saving with the model work
// around the parts, and opening a model again starts from the first submodels.
TEST_F(ModelSourcesTest, AScriptShowsEveryBodyPartWithAChoicePerPart) {
  TempFolder folder("qc-bodies");
  WriteFile(folder, "body.smd", ModelText({{"root", -1}, {"spine", 0}}));  // 2 triangles
  WriteFile(folder, "head_a.smd", ModelText({{"root", -1}, {"spine", 0}, {"hat", 1}}));  // 3
  WriteFile(folder, "head_b.smd", "version 2\n");
  WriteFile(folder, "head_c.smd", ModelText({{"ROOT", -1}}));  // 1
  WriteFile(folder, "walk.smd", ModelText({{"root", -1}, {"spine", 0}}, 4, false));
  const QString script = WriteFile(
      folder, "sci.qc",
      "$body body body\n$bodygroup heads\n{\nstudio head_a\nstudio head_b\nstudio head_c\n"
      "blank\n}\n$sequence walk walk\n");
  using MeshList = std::vector<std::pair<int, bool>>;
  Open(script);
  ASSERT_TRUE(window->ModelLoaded());
  EXPECT_TRUE(dialogs->shownItems.empty());
  EXPECT_TRUE(dialogs->errors.empty());
  EXPECT_EQ(Meshes(window->Actor1), (MeshList{{2, false}, {3, true}}));
  EXPECT_EQ(window->Bodyparts1->title(), "Body &parts");
  EXPECT_TRUE(window->Bodyparts1->isEnabled());
  EXPECT_EQ(BodyPartItems(*window),
            (QStringList{"heads", "*head_a", "head_b", "head_c", "(none)"}));

  BodyPartItem(*window, "head_c")->trigger();
  EXPECT_EQ(Meshes(window->Actor1), (MeshList{{2, false}, {1, true}}));
  BodyPartItem(*window, "head_b")->trigger();
  ASSERT_EQ(dialogs->errors.size(), 1u);
  EXPECT_EQ(dialogs->errors[0], "head_b.smd: SMD version 1 required");
  EXPECT_EQ(Meshes(window->Actor1), (MeshList{{2, false}, {1, true}}));
  EXPECT_EQ(BodyPartItems(*window),
            (QStringList{"heads", "head_a", "head_b", "*head_c", "(none)"}));

  // An animation with triangles brings a mesh of its own, which undo takes away again.
  dialogs->NextFile(WriteFile(folder, "posed.smd", ModelText({{"root", -1}, {"spine", 0}}, 2)));
  window->Mergefile1->trigger();
  EXPECT_EQ(Meshes(window->Actor1), (MeshList{{2, false}, {1, true}, {2, false}}));
  window->Undo1Click();
  EXPECT_EQ(Meshes(window->Actor1), (MeshList{{2, false}, {1, true}}));
  // The preview plays on every part and leaves them as they were.
  window->PageControl2->setCurrentWidget(window->TabSheet6);
  window->ListBox2->setCurrentRow(0);
  EXPECT_EQ(window->Actor1.FrameCount(), 1);
  EXPECT_EQ(window->PreviewActor.FrameCount(), 4);
  EXPECT_EQ(window->PreviewActor.ShownMeshes().size(), 2u);
  EXPECT_EQ(Meshes(window->Actor1), (MeshList{{2, false}, {1, true}}));
  window->PageControl2->setCurrentWidget(window->TabSheet4);

  // Saving with the model writes the body's two triangles only.
  const QString saved = folder.Path("saved.smd");
  dialogs->NextFile(saved);
  window->Saveanimationwithmodel1->trigger();
  ASSERT_EQ(dialogs->errors.size(), 1u);  // still only head_b's
  TGLActor written;
  written.Reading.Folder = LocalPath(folder.Path(""));
  written.LoadFile("saved.smd");
  EXPECT_EQ(Meshes(written), (MeshList{{2, false}}));

  BodyPartItem(*window, "(none)")->trigger();
  EXPECT_EQ(Meshes(window->Actor1), (MeshList{{2, false}, {0, true}}));
  // Another model clears the menu; the script again starts from its first head.
  Open(WriteFile(folder, "plain.smd", ModelText({{"a", -1}})));
  EXPECT_FALSE(window->Bodyparts1->isEnabled());
  EXPECT_TRUE(BodyPartItems(*window).isEmpty());
  Open(script);
  EXPECT_EQ(Meshes(window->Actor1), (MeshList{{2, false}, {3, true}}));
  EXPECT_EQ(BodyPartItems(*window).at(1), "*head_a");
}

// Named on the command line, a script with several body parts is read before the window, with
// every part, as File > Open reads it.
TEST_F(ModelSourcesTest, AScriptWithSeveralBodyPartsIsReadEarly) {
  TempFolder folder("qc-bodies-early");
  WriteFile(folder, "body.smd", ModelText({{"root", -1}}));
  WriteFile(folder, "head.smd", ModelText({{"root", -1}, {"hat", 0}}));
  const QString script =
      WriteFile(folder, "sci.qc", "$body body body\n$bodygroup heads { studio head blank }\n");
  std::unique_ptr<ModelRead> early = StartEarlyRead(script, {});
  ASSERT_TRUE(early);
  window->OpenModelFile(script, std::move(early));
  EXPECT_TRUE(dialogs->errors.empty());
  EXPECT_EQ(Meshes(window->Actor1), (std::vector<std::pair<int, bool>>{{1, false}, {2, true}}));
  EXPECT_EQ(BodyPartItems(*window), (QStringList{"heads", "*head", "(none)"}));
}

// A body part that cannot be read refuses the whole open, naming its file; the open document
// stays.
TEST_F(ModelSourcesTest, ABodyPartThatCannotBeReadRefusesTheOpen) {
  TempFolder folder("qc-bodies-refused");
  WriteFile(folder, "body.smd", ModelText({{"root", -1}}));
  WriteFile(folder, "head.smd", "version 1\nnodes\n0 \"root\" -1\n");
  const QString script =
      WriteFile(folder, "sci.qc", "$body body body\n$bodygroup heads { studio head blank }\n");
  const QString plain = WriteFile(folder, "plain.smd", ModelText({{"a", -1}}));
  Open(plain);
  Open(script);
  ASSERT_EQ(dialogs->errors.size(), 1u);
  EXPECT_TRUE(dialogs->errors[0].startsWith("head.smd: ")) << dialogs->errors[0].toStdString();
  EXPECT_EQ(window->Actor1.Skeleton.RootBones[0].Name, "a");
  EXPECT_TRUE(window->windowTitle().startsWith("plain.smd"));
}

// A refusal is reported as always; when the file is in a form other tools write, the question
// follows and Yes opens it.
TEST_F(ModelSourcesTest, AFileInAnotherToolsFormOpensAfterTheQuestion) {
  TempFolder folder("variant");
  const QString model = WriteFile(folder, "model.smd", ModelText({{"root", -1}}));
  std::string variant = "// Created by an exporter\n" + ModelText({{"root", -1}, {"arm", 0, 1}}, 2);
  for (size_t at = variant.find("\ntime"); at != std::string::npos;
       at = variant.find("\ntime", at + 3))
    variant.insert(at + 1, "  ");
  const QString path = WriteFile(folder, "variant.smd", variant);
  Open(model);
  const QStringList before = Lines(window->ListBox1);
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    dialogs->errors.clear();
    dialogs->questions.clear();
    dialogs->NextAnswer(yes);
    Open(path);
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_EQ(dialogs->errors[0], "SMD version 1 required");
    ASSERT_EQ(dialogs->questions.size(), 1u);
    EXPECT_TRUE(dialogs->questions[0].startsWith(
        "This file was written in a form of SMD that other tools also write ("));
    EXPECT_TRUE(dialogs->questions[0].endsWith("). Open it anyway?"));
    if (!yes) {
      EXPECT_EQ(Lines(window->ListBox1), before);
    }
  }
  EXPECT_EQ(window->Actor1.FrameCount(), 2);
  EXPECT_TRUE(window->windowTitle().startsWith("variant.smd"));
}

// Materials whose images are found nowhere are drawn plain once the user agrees, and the status
// bar says how many there are.
TEST_F(ModelSourcesTest, MissingImagesAreDrawnPlainAndCounted) {
  TempFolder folder("missing-images");
  std::string text = ModelText({{"root", -1}, {"arm", 0, 1}, {"leg", 0, 1}});
  text.replace(text.find("null.bmp"), 8, "door01a");
  text.replace(text.find("null.bmp"), 8, "metal02");
  dialogs->NextAnswer(true);
  Open(WriteFile(folder, "source.smd", text));
  ASSERT_EQ(dialogs->errors.size(), 1u);
  EXPECT_TRUE(dialogs->errors[0].startsWith("Could not open file: door01a\nLooked for it in: "));
  ASSERT_TRUE(window->ModelLoaded());
  EXPECT_TRUE(window->StatusPanel2->isVisibleTo(window.get()));
  EXPECT_EQ(window->StatusPanel2->text(), "2 texture images missing");
  // A model with every image found shows no such note.
  Open(WriteFile(folder, "plain.smd", ModelText({{"root", -1}})));
  EXPECT_FALSE(window->StatusPanel2->isVisibleTo(window.get()));
}

TEST_F(ModelSourcesTest, TheUsersTextureFoldersAreSearchedAndKept) {
  TempFolder folder("texture-folders");
  const QString model = WriteFile(folder, "model/model.smd", TexturedModel("paint.bmp"));
  WriteImage(folder.Path("library/PAINT.BMP"));
  EXPECT_EQ(window->Texturefolders1->text(), QString::fromUtf8("&Texture folders\u2026"));
  dialogs->NextFolderList(QStringList{folder.Path("library")});
  window->Texturefolders1Click();
  EXPECT_EQ(window->TextureFolders, QStringList{folder.Path("library")});
  Open(model);
  ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors[0].toStdString();
  ASSERT_NE(window->GLMaterialLibrary1.Find("paint.bmp"), nullptr);
  EXPECT_FALSE(window->GLMaterialLibrary1.Find("paint.bmp")->image.isNull());
  // Kept in the settings file for the next run; a cancelled edit changes nothing.
  dialogs->NextFolderList(std::nullopt);
  window->Texturefolders1Click();
  window->SaveSettings();
  TForm1 next;
  next.SettingsFile = window->SettingsFile;
  next.RestoreSettings();
  EXPECT_EQ(next.TextureFolders, QStringList{folder.Path("library")});
}

// The open runs off the window's thread; Cancel on its progress box leaves the open document.
TEST_F(ModelSourcesTest, ACancelledOpenLeavesTheDocumentAsItWas) {
  TempFolder folder("cancel");
  Open(WriteFile(folder, "small.smd", ModelText({{"root", -1}})));
  const QStringList before = Lines(window->ListBox1);
  const QString big = WriteFile(folder, "big.smd", ModelText({{"root", -1}, {"arm", 0}}, 200000));
  window->OpenProgressDelay = 0;
  QTimer press;
  QObject::connect(&press, &QTimer::timeout, [&] {
    for (QProgressDialog* box : window->findChildren<QProgressDialog*>())
      for (QPushButton* button : box->findChildren<QPushButton*>())
        if (button->text() == "Cancel" && button->isVisible()) button->click();
  });
  press.start(1);
  Open(big);
  press.stop();
  EXPECT_TRUE(dialogs->errors.empty());
  EXPECT_EQ(Lines(window->ListBox1), before);
  EXPECT_TRUE(window->windowTitle().startsWith("small.smd"));
  EXPECT_TRUE(window->isEnabled());
}

// What a script gets wrong is told once the model is open; a script naming no model opens
// nothing. Either way nothing is opened half.
TEST_F(ModelSourcesTest, AScriptsProblemsAreToldAndNothingOpensHalf) {
  TempFolder folder("qc-problems");
  WriteFile(folder, "ref.smd", ModelText({{"root", -1}, {"arm", 0, 1}}));
  WriteFile(folder, "afile", "not a folder");
  const QString model = WriteFile(folder, "open.smd", ModelText({{"kept", -1}}, 3));
  struct Case {
    const char* name;
    std::string script;
    const char* problem;  // in the message after opening; none: the open is refused
  };
  const std::string body = "$body main ref\n";
  const Case cases[] = {
      {"self.qc", body + "$include \"self.qc\"\n", "Include loop"},
      {"missing.qc", body + "$include \"gone.qci\"\n", "The included file is not there"},
      {"comment.qc", body + "/* never closed\n$sequence a ref\n", ""},
      {"quote.qc", body + "$modelname \"open\n", ""},
      {"sequence.qc", body + "$sequence walk lost\n", "lost"},
      {"texture.qc", body + "$cdtexture afile\n", "names a file, not a folder"},
      {"garbage.qc", std::string(20000, '\x07') + "{{ $$ \"\n", nullptr},
      {"nobody.qc", "$sequence walk ref\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(model);
    dialogs->errors.clear();
    dialogs->messages.clear();
    const QStringList before = Lines(window->ListBox1);
    Open(WriteFile(folder, c.name, c.script));
    if (c.problem == nullptr) {
      ASSERT_EQ(dialogs->errors.size(), 1u);
      EXPECT_EQ(dialogs->errors[0], "The script names no reference model ($body or $bodygroup).");
      EXPECT_EQ(Lines(window->ListBox1), before);
      EXPECT_TRUE(window->windowTitle().startsWith("open.smd"));
      continue;
    }
    EXPECT_TRUE(dialogs->errors.empty());
    EXPECT_EQ(window->Actor1.Skeleton.RootBones[0].Name, "root");
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].startsWith(QString(c.name) + " has "))
        << dialogs->messages[0].toStdString();
    EXPECT_TRUE(dialogs->messages[0].contains(c.problem)) << dialogs->messages[0].toStdString();
  }
}

// Adding an animation in another tool's form asks the same question; No adds nothing.
TEST_F(ModelSourcesTest, AnAnimationInAnotherToolsFormIsAddedAfterTheQuestion) {
  TempFolder folder("variant-add");
  Open(WriteFile(folder, "model.smd", ModelText({{"root", -1}, {"arm", 0, 1}}, 1)));
  std::string animation = ModelText({{"root", -1}, {"arm", 0}}, 4, false);
  animation.insert(animation.find("time 0"), "  ");
  const QString path = WriteFile(folder, "walk.smd", "// exported\n" + animation);
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    dialogs->errors.clear();
    dialogs->questions.clear();
    dialogs->NextFile(path);
    dialogs->NextAnswer(yes);             // open it anyway?
    if (yes) dialogs->NextAnswer(false);  // fix the slide?
    window->Mergefile1Click();
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_EQ(dialogs->errors[0], "SMD version 1 required");
    ASSERT_GE(dialogs->questions.size(), 1u);
    EXPECT_TRUE(dialogs->questions[0].startsWith("This file was written in a form of SMD"));
    EXPECT_EQ(window->Actor1.FrameCount(), yes ? 5 : 1);
    EXPECT_EQ(window->Undo1->isEnabled(), yes);
  }
  EXPECT_FALSE(window->Actor1.Reading.Tolerant);  // the next file is read strictly again
}
