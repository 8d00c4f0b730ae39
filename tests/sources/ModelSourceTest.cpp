// What opening a path reads: an SMD as it is, or the reference model a .qc script names.
#include <gtest/gtest.h>

#include "document/Actor.h"
#include "sources/ModelSource.h"
#include "support/Errors.h"
#include "tests/document/SmdTestSupport.h"
#include "tests/sources/QcTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Gives the EDocumentError message ResolveModelSource throws, or an empty string when the path
// resolves; other exceptions pass through and fail the test.
std::string ResolveFailure(const std::string& path, int body = -1) {
  try {
    ResolveModelSource(path, body);
  } catch (const EDocumentError& e) {
    return e.what();
  }
  return "";
}

TEST(ModelSource, AnSmdIsReadAsItIs) {
  // An SMD path is kept as the model to read, with no script and body -1.
  const ModelSource source = ResolveModelSource(QcFixture("commands/reference.smd"));
  EXPECT_EQ(source.SmdPath, QcFixture("commands/reference.smd"));
  EXPECT_FALSE(source.Qc.has_value());
  EXPECT_EQ(source.Body, -1);
}

TEST(ModelSource, AScriptGivesTheBodyAskedForTheFirstByDefault) {
  const std::string script = QcFixture("bodygroup/model.qc");
  // Body -1 takes the first model, 0; bodies 1 and 2 are taken as asked, each SMD found in the
  // script's folder.
  const struct {
    int body;
    int taken;
    const char* smd;
  } cases[] = {{-1, 0, "head_a.smd"}, {1, 1, "head_b.smd"}, {2, 2, "torso.smd"}};
  for (const auto& c : cases) {
    const ModelSource source = ResolveModelSource(script, c.body);
    ASSERT_TRUE(source.Qc.has_value());
    EXPECT_EQ(source.Body, c.taken);
    EXPECT_EQ(source.SmdPath, QcFixture(std::string("bodygroup/") + c.smd));
  }
}

TEST(ModelSource, RefusesAScriptWithoutAModelOrThatCannotBeRead) {
  const std::string missing = QcFixture("nothere.qc");
  // An unreadable script, a script with neither $body nor $bodygroup, and body 3 when only models
  // 0 to 2 exist each throw.
  EXPECT_EQ(ResolveFailure(missing),
            "Cannot open file \"" + missing + "\". No such file or directory");
  EXPECT_EQ(ResolveFailure(QcFixture("problems/empty_commands/model.qc")),
            "The script names no reference model ($body or $bodygroup).");
  EXPECT_EQ(ResolveFailure(QcFixture("bodygroup/model.qc"), 3),
            "The script names 3 reference models; there is no model number 3.");
  // A missing SMD is the reader's to report.
  EXPECT_EQ(ResolveFailure(QcFixture("problems/missing_smd/model.qc")), "");
}

TEST(ModelSource, PrepareReadingSetsTheFolderTheTextureSearchAndTolerance) {
  const ModelSource source = ResolveModelSource(QcFixture("project/models/crab/crab.qc"));
  TGLActor actor;
  // The folder comes from the script, the texture search finds "Skin.bmp" as skin.bmp in the
  // script's textures folder, and the last argument sets Tolerant.
  PrepareReading(actor, source, {}, true);
  EXPECT_EQ(actor.Reading.Folder, QcFixture("project/models/crab/meshes"));
  EXPECT_TRUE(actor.Reading.Tolerant);
  ASSERT_TRUE(actor.Reading.FindTexture);
  EXPECT_EQ(actor.Reading.FindTexture("Skin.bmp").Path,
            QcFixture("project/textures/crab/skin.bmp"));
  PrepareReading(actor, source, {}, false);
  EXPECT_FALSE(actor.Reading.Tolerant);
}

// The reference model is read from its own folder, whatever the working folder is, with the
// script's textures.
TEST(ModelSource, ReadsTheReferenceModelWithItsTextures) {
  // The working folder moves to a fresh temp folder, so paths can resolve only from the script.
  const fs::path elsewhere = FreshTempFolder("model-source-read");
  ScopedWorkingFolder inElsewhere(elsewhere);
  const ModelSource source = ResolveModelSource(QcFixture("project/models/crab/crab.qc"));
  TGLActor actor;
  RecordingMaterialLibrary materials;
  actor.MaterialLibrary = &materials;
  PrepareReading(actor, source, {}, false);
  ReadModelSource(actor, source);
  ASSERT_EQ(actor.FrameCount(), 1);
  EXPECT_EQ(actor.Skeleton.Frames[0].Name, "reference.smd time 0");
  using Added = std::vector<std::pair<std::string, std::string>>;
  // Skin.bmp is found through the script's texture folder; null.bmp is added with an empty image
  // path.
  EXPECT_EQ(materials.added,
            (Added{{"Skin.bmp", QcFixture("project/textures/crab/skin.bmp")}, {"null.bmp", ""}}));
  // The read must leave the working folder where it was.
  EXPECT_EQ(fs::current_path(), elsewhere);
}

// An SMD alone: the user's folders are searched last; a tolerant read that finds nothing draws
// the material plain and lists it.
TEST(ModelSource, AnSmdAloneFindsTexturesInTheUsersFoldersOrListsThemMissing) {
  const fs::path folder = FreshTempFolder("model-source-alone");
  // A copy of the SMD with no script beside it, so only the user folders can supply skin.bmp.
  fs::copy_file(std::string(RIGMORA_FIXTURES) + "/tiny/reference.smd", folder / "reference.smd");
  const ModelSource source = ResolveModelSource((folder / "reference.smd").string());
  // With the tiny fixtures as a user folder the image is found there; with no folders the tolerant
  // read adds the material with no image and lists Skin.bmp as missing.
  const struct {
    std::vector<std::string> userFolders;
    std::string image;
    std::vector<std::string> missing;
  } cases[] = {
      {{std::string(RIGMORA_FIXTURES) + "/tiny"}, std::string(RIGMORA_FIXTURES) + "/tiny/skin.bmp",
       {}},
      {{}, "", {"Skin.bmp"}},
  };
  for (const auto& c : cases) {
    TGLActor actor;
    RecordingMaterialLibrary materials;
    actor.MaterialLibrary = &materials;
    PrepareReading(actor, source, c.userFolders, true);
    ReadModelSource(actor, source);
    ASSERT_FALSE(materials.added.empty());
    EXPECT_EQ(materials.added[0].second, c.image);
    EXPECT_EQ(actor.MissingImages, c.missing);
  }
  fs::remove_all(folder);
}

}  // namespace
