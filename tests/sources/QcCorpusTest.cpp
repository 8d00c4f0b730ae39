// The public corpus's model sources: three scripts with their includes, models and textures.
#include <gtest/gtest.h>

#include "document/Actor.h"
#include "sources/ModelSource.h"
#include "sources/QcReader.h"
#include "tests/document/SmdTestSupport.h"
#include "tests/sources/QcTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Model sources inside the corpus checkout; every test here skips when the folder is absent.
const fs::path kModels =
    fs::path(RIGMORA_CORPUS) / "twhl-community_halflife-unified-sdk-assets/modelsrc/models";

// The three scripts checked by each test that loops over them.
const char* const kScripts[] = {"headcrab/headcrab.qc", "bigrat/bigrat.qc", "agibs/agibs_ld.qc"};

class QcCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp stops the test body from running when the corpus is not there.
    if (!fs::is_directory(kModels)) GTEST_SKIP() << "the corpus is not at " << kModels;
  }
};

TEST_F(QcCorpus, ScriptsReadWithoutProblemAndEverySmdTheyNameExists) {
  for (const char* script : kScripts) {
    SCOPED_TRACE(script);
    const QcProject project = ReadQcFile((kModels / script).string());
    // DescribeProblems gives empty text when the script reported no problems.
    EXPECT_EQ(DescribeProblems(project.Problems), "");
    EXPECT_FALSE(project.Bodies.empty());
    EXPECT_FALSE(project.Sequences.empty());
    ASSERT_EQ(project.TextureFolders.size(), 1u);
    EXPECT_TRUE(fs::is_directory(project.TextureFolders[0])) << project.TextureFolders[0];
    for (const QcBody& body : project.Bodies) EXPECT_TRUE(body.Exists) << body.Path;
    for (const QcSequence& sequence : project.Sequences)
      EXPECT_EQ(sequence.Exists, std::vector<bool>(sequence.Sources.size(), true)) << sequence.Name;
  }
}

TEST_F(QcCorpus, HeadcrabEventsInNestedBlocksAreRead) {
  const QcProject project = ReadQcFile((kModels / "headcrab/headcrab.qc").string());
  ASSERT_EQ(project.Sequences.size(), 23u);
  // Sequence 14 of the 23 is the one whose events sit inside nested blocks.
  const QcSequence& headcrabbed = project.Sequences[14];
  EXPECT_EQ(headcrabbed.Name, "headcrabbed#1");
  ASSERT_EQ(headcrabbed.Events.size(), 3u);
  // The second event's number, frame and option text are all read.
  EXPECT_EQ(headcrabbed.Events[1].Number, 1003);
  EXPECT_EQ(headcrabbed.Events[1].Frame, 110);
  EXPECT_EQ(headcrabbed.Events[1].Options, "splat");
  // Activity name and weight come from the first sequence's options.
  EXPECT_EQ(project.Sequences[0].Activity, "ACT_IDLE");
  EXPECT_EQ(project.Sequences[0].ActivityWeight, 15);
}

TEST_F(QcCorpus, ReferenceModelsReadWithTheirTexturesFound) {
  for (const char* script : kScripts) {
    SCOPED_TRACE(script);
    const ModelSource source = ResolveModelSource((kModels / script).string());
    TGLActor actor;
    RecordingMaterialLibrary materials;  // fails on an image path that does not exist
    actor.MaterialLibrary = &materials;
    PrepareReading(actor, source, {}, false);
    ASSERT_NO_THROW(ReadModelSource(actor, source));
    EXPECT_FALSE(actor.MeshObjects.empty());
    EXPECT_TRUE(actor.MissingImages.empty());
    ASSERT_FALSE(materials.added.empty());
    // Every image must exist and sit directly in the script's single texture folder.
    for (const auto& [material, image] : materials.added) {
      EXPECT_TRUE(fs::is_regular_file(image)) << material << " -> " << image;
      EXPECT_EQ(fs::path(image).parent_path(), fs::path(source.Qc->TextureFolders[0])) << material;
    }
  }
}

// A character as the game shows it: the G-Man's body, his cell phone group showing nothing first;
// choosing the phone joins its triangles to his skeleton. The corpus holds no images of his, so
// the read is tolerant and draws every material plain.
TEST_F(QcCorpus, GmanOpensWithHisBodyAndThePhoneOnlyWhenChosen) {
  // ResolveShownModel also lists the body parts; part 1, "items", has a submodel 1 whose text
  // names the phone mesh.
  ModelSource source = ResolveShownModel((kModels / "gman/gman_hd.qc").string());
  ASSERT_EQ(source.Parts.size(), 2u);
  EXPECT_EQ(source.Parts[1].Name, "items");
  EXPECT_EQ(SubmodelText(*source.Qc, source.Parts[1].Submodels[1]), "meshes/hd/gman_cell");
  TGLActor actor;
  RecordingMaterialLibrary materials;
  actor.MaterialLibrary = &materials;
  PrepareReading(actor, source, {}, true);
  ASSERT_NO_THROW(ReadModelSource(actor, source));
  // ReadBodyParts adds a second mesh object for the items group, empty because the group first
  // shows nothing.
  ASSERT_NO_THROW(ReadBodyParts(actor, source));
  ASSERT_EQ(actor.MeshObjects.size(), 2u);
  const int bodyTriangles = actor.MeshObjects[0]->TriangleCount();
  EXPECT_GT(bodyTriangles, 0);
  EXPECT_EQ(actor.MeshObjects[1]->TriangleCount(), 0);
  // Counts kept to show that choosing the phone adds triangles and materials but no bones, and
  // leaves the body mesh alone.
  const size_t bodyMaterials = materials.added.size();
  const int bones = actor.Skeleton.RootBones.BoneCount();
  // Picks submodel 1 of part 1, which fills mesh object 1 from the phone's triangles.
  ASSERT_NO_THROW(ChooseSubmodel(actor, *source.Qc, source.Parts, 1, 1));
  EXPECT_GT(actor.MeshObjects[1]->TriangleCount(), 0);
  EXPECT_EQ(actor.MeshObjects[0]->TriangleCount(), bodyTriangles);
  EXPECT_EQ(actor.Skeleton.RootBones.BoneCount(), bones);
  EXPECT_GT(materials.added.size(), bodyMaterials);  // the phone's own
}

}  // namespace
