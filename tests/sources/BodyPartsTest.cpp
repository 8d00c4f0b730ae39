// A script's model as the game shows it: every body part together, each with its first
// submodel, another submodel chosen per part, and saving with the model writing the first body's
// triangles only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/Actor.h"
#include "document/TextBuffer.h"
#include "exchange/SaveAnimation.h"
#include "sources/ModelOpening.h"
#include "sources/ModelSource.h"
#include "support/Errors.h"
#include "tests/document/SmdTestSupport.h"
#include "tests/sources/QcTestSupport.h"

namespace fs = std::filesystem;

namespace {

// An SMD of pelvis <- neck <- head (plus the extra nodes given, parented to head) with one
// triangle of material on each bone listed in onBones, its corners at x = bone, y = mark.
std::string PartText(const std::vector<std::string>& extra, const std::vector<int>& onBones,
                     int mark, const std::string& material = "null.bmp") {
  std::string text = "version 1\nnodes\n0 \"pelvis\" -1\n1 \"neck\" 0\n2 \"head\" 1\n";
  for (size_t k = 0; k < extra.size(); ++k)
    text += std::to_string(3 + k) + " \"" + extra[k] + "\" 2\n";
  text += "end\nskeleton\ntime 0\n0 0 0 0 0 0 0\n1 0 0 10 0 0 0\n2 0 0 5 0 0 0\n";
  for (size_t k = 0; k < extra.size(); ++k) text += std::to_string(3 + k) + " 0 0 1 0 0 0\n";
  text += "end\ntriangles\n";
  for (const int bone : onBones) {
    text += material + "\n";
    for (int c = 0; c < 3; ++c)
      text += std::to_string(bone) + " " + std::to_string(bone) + " " + std::to_string(mark) + " " +
              std::to_string(c) + " 0 0 1 0 0\n";
  }
  return text + "end\n";
}

// The y of every corner of a mesh's triangles: which file it came from.
std::vector<int> Marks(const TSkeletonMeshObject& mesh) {
  std::vector<int> marks;
  for (const auto& group : mesh.FaceGroups)
    for (const int k : group.VertexIndices) marks.push_back(static_cast<int>(mesh.Vertices[k].Y));
  return marks;
}

// A high-definition character as modders keep one: the body, then a group of two heads and no
// head, its textures in a folder of their own; or another script over the same files.
const char* const kCharacterScript =
    "$cdtexture \"textures\"\n$body \"body\" \"meshes/body\"\n$bodygroup \"heads\"\n{\n"
    "studio \"meshes/head1\"\nstudio \"meshes/head2\"\nblank\n}\n";
struct Character {
  explicit Character(const std::string& name, const std::string& scriptText = kCharacterScript)
      : folder(FreshTempFolder(name)), script((folder / "sci.qc").string()) {
    WriteText(folder / "meshes/body.smd", PartText({}, {0, 1}, 1));
    // The first head has a hat bone the body lacks, and a texture found through $cdtexture.
    WriteText(folder / "meshes/head1.smd", PartText({"hat"}, {2, 3}, 2, "face.bmp"));
    WriteText(folder / "meshes/head2.smd", PartText({}, {2}, 3));
    WriteText(folder / "meshes/body2.smd", PartText({"Extra"}, {3}, 4));
    WriteText(folder / "meshes/broken.smd", "version 2\n");
    WriteText(folder / "textures/face.bmp", "BM");
    WriteText(script, scriptText);
  }
  ~Character() { fs::remove_all(folder); }
  fs::path folder;
  std::string script;
};

// Opens the script at path as the window does, with recording material libraries.
struct Opened {
  explicit Opened(const std::string& path) : source(ResolveShownModel(path)) {
    strict.MaterialLibrary = &strictMaterials;
    tolerant.MaterialLibrary = &tolerantMaterials;
    reading = ReadForOpening(strict, tolerant, source, {});
  }
  ModelSource source;
  TGLActor strict, tolerant;
  RecordingMaterialLibrary strictMaterials, tolerantMaterials;
  ModelReading reading;
};

std::string Description(const std::vector<BodyPartShown>& parts) {
  std::string text;
  for (const BodyPartShown& part : parts) {
    text += part.Name + ":";
    for (const int body : part.Submodels) text += std::to_string(body) + ",";
    text += " chosen " + std::to_string(part.Chosen) + " mesh " + std::to_string(part.Mesh) + ";";
  }
  return text;
}

TEST(BodyParts, EveryPartShowsItsFirstSubmodelTheFirstShownGivesTheSkeleton) {
  const fs::path folder = FreshTempFolder("body-parts-shown");
  for (const char* name : {"body.smd", "cell.smd", "head.smd"})
    WriteText(folder / name, PartText({}, {0}, 0));
  const struct {
    std::string script;
    std::string parts;
    int body;  // the skeleton's
  } cases[] = {
      {"$body body body\n$bodygroup heads { studio head blank }\n",
       "body:0, chosen 0 mesh 0;heads:1,-1, chosen 0 mesh 1;", 0},
      // A group showing nothing first: the skeleton comes from the next part that shows a model.
      {"$bodygroup items { blank studio cell }\n$body body body\n",
       "items:-1,0, chosen 0 mesh 1;body:1, chosen 0 mesh 0;", 1},
      // Nothing shown at all: the first reference model still gives the skeleton.
      {"$bodygroup items { blank studio cell }\n", "items:-1,0, chosen 0 mesh 0;", 0},
  };
  for (const auto& c : cases) {
    WriteText(folder / "model.qc", c.script);
    const ModelSource source = ResolveShownModel((folder / "model.qc").string());
    EXPECT_EQ(Description(source.Parts), c.parts) << c.script;
    EXPECT_EQ(source.Body, c.body) << c.script;
    EXPECT_EQ(source.SmdPath, source.Qc->Bodies[c.body].Path) << c.script;
  }
  // With nothing shown, the skeleton is read but none of its triangles shown.
  const Opened nothing((folder / "model.qc").string());
  ASSERT_EQ(nothing.strict.MeshObjects.size(), 1u);
  EXPECT_EQ(nothing.strict.MeshObjects[0]->TriangleCount(), 0);
  EXPECT_EQ(nothing.strict.Skeleton.RootBones.BoneCount(), 3);
  // The menu's names of the submodels.
  const ModelSource shown = ResolveShownModel((folder / "model.qc").string());
  EXPECT_EQ(SubmodelText(*shown.Qc, 0), "cell");
  EXPECT_EQ(SubmodelText(*shown.Qc, -1), "(none)");
  // An SMD, and what rigmora-smd reads, have no parts.
  EXPECT_TRUE(ResolveShownModel((folder / "body.smd").string()).Parts.empty());
  EXPECT_TRUE(ResolveModelSource((folder / "model.qc").string()).Parts.empty());
  fs::remove_all(folder);
}

TEST(BodyParts, OpeningShowsTheBodyAndTheFirstHeadSavingWritesTheBodyAlone) {
  Character sci("body-parts-open");
  Opened opened(sci.script);
  ASSERT_EQ(opened.reading.Refusal, "");
  TGLActor& actor = opened.strict;
  ASSERT_EQ(actor.MeshObjects.size(), 2u);
  EXPECT_EQ(Marks(*actor.MeshObjects[0]), (std::vector<int>{1, 1, 1, 1, 1, 1}));
  EXPECT_FALSE(actor.MeshObjects[0]->ExtraBodyPart);
  EXPECT_EQ(Marks(*actor.MeshObjects[1]), (std::vector<int>{2, 2, 2, 2, 2, 2}));
  EXPECT_TRUE(actor.MeshObjects[1]->ExtraBodyPart);
  // The hat the body lacks goes to the head; the head's texture is found as the body's would be.
  for (size_t k = 3; k < 6; ++k) EXPECT_EQ(actor.MeshObjects[1]->VertexBones[k].BoneID, 2);
  const auto& added = opened.strictMaterials.added;
  EXPECT_NE(std::find(added.begin(), added.end(),
                      std::pair<std::string, std::string>{
                          "face.bmp", (sci.folder / "textures/face.bmp").string()}),
            added.end());
  EXPECT_EQ(actor.Skeleton.Frames[0].Name, "body.smd time 0");
  EXPECT_EQ(actor.Skeleton.RootBones.BoneCount(), 3);

  // Saved with the model: the body's triangles, as the body alone would write them.
  TTextBuffer withParts;
  AnimationText(actor, "saved.smd", true, withParts);
  TGLActor bodyAlone;
  const ModelSource body = ResolveModelSource(sci.script);
  PrepareReading(bodyAlone, body, {}, false);
  ReadModelSource(bodyAlone, body);
  TTextBuffer alone;
  AnimationText(bodyAlone, "saved.smd", true, alone);
  EXPECT_EQ(std::string(withParts.View()), std::string(alone.View()));
}

TEST(BodyParts, AnotherSubmodelTakesThePartsPlaceAFailedReadChangesNothing) {
  Character sci("body-parts-choose",
                "$body \"body\" \"meshes/body\"\n$bodygroup \"heads\"\n{\n"
                "studio \"meshes/head2\"\nstudio \"meshes/broken\"\nblank\n}\n");
  Opened opened(sci.script);
  TGLActor& actor = opened.strict;
  const QcProject& project = *opened.source.Qc;
  std::vector<BodyPartShown> parts = opened.source.Parts;
  const auto marks = [&] {
    std::vector<std::vector<int>> all;
    for (const auto& mesh : actor.MeshObjects) all.push_back(Marks(*mesh));
    return all;
  };
  using MarkList = std::vector<std::vector<int>>;
  ASSERT_EQ(marks(), (MarkList{{1, 1, 1, 1, 1, 1}, {3, 3, 3}}));

  // blank: the part shows nothing, its place among the meshes stays.
  ChooseSubmodel(actor, project, parts, 1, 2);
  EXPECT_EQ(marks(), (MarkList{{1, 1, 1, 1, 1, 1}, {}}));
  EXPECT_EQ(parts[1].Chosen, 2);
  EXPECT_TRUE(actor.MeshObjects[1]->ExtraBodyPart);
  // A file that cannot be read names itself; the part shows what it showed.
  try {
    ChooseSubmodel(actor, project, parts, 1, 1);
    ADD_FAILURE() << "broken.smd was read";
  } catch (const EBodyPartError& e) {
    EXPECT_STREQ(e.what(), "broken.smd: SMD version 1 required");
    EXPECT_EQ(e.Path, (sci.folder / "meshes/broken.smd").string());
  }
  EXPECT_EQ(marks(), (MarkList{{1, 1, 1, 1, 1, 1}, {}}));
  EXPECT_EQ(parts[1].Chosen, 2);
  ChooseSubmodel(actor, project, parts, 1, 0);
  EXPECT_EQ(marks(), (MarkList{{1, 1, 1, 1, 1, 1}, {3, 3, 3}}));
  EXPECT_THROW(ChooseSubmodel(actor, project, parts, 2, 0), EDocumentError);
  EXPECT_THROW(ChooseSubmodel(actor, project, parts, 1, 3), EDocumentError);
}

// When the skeleton's own part takes another submodel, the skeleton stays; what that part shows
// is what saving with the model writes.
TEST(BodyParts, TheSkeletonsPartTakesAnotherSubmodelOnTheSameSkeleton) {
  Character sci("body-parts-skeleton",
                "$bodygroup bodies { studio meshes/body studio meshes/body2 }\n"
                "$bodygroup heads { studio meshes/head2 blank }\n");
  Opened opened(sci.script);
  TGLActor& actor = opened.strict;
  ChooseSubmodel(actor, *opened.source.Qc, opened.source.Parts, 0, 1);
  ASSERT_EQ(actor.MeshObjects.size(), 2u);
  EXPECT_EQ(Marks(*actor.MeshObjects[0]), (std::vector<int>{4, 4, 4}));
  EXPECT_EQ(Marks(*actor.MeshObjects[1]), (std::vector<int>{3, 3, 3}));
  EXPECT_EQ(actor.Skeleton.RootBones.BoneCount(), 3);
  EXPECT_EQ(actor.Skeleton.Frames[0].Name, "body.smd time 0");
  EXPECT_EQ(actor.MeshObjects[0]->VertexBones[0].BoneID, 2);  // Extra goes to the head
  TTextBuffer saved;
  AnimationText(actor, "saved.smd", true, saved);
  const std::string text(saved.View());
  EXPECT_EQ(text.substr(text.find("triangles")),
            "triangles\r\nnull.bmp\r\n"
            "  2 3.0000 4.0000 0.0000 0.0000 0.0000 1.0000 0.0000 0.0000\r\n"
            "  2 3.0000 4.0000 1.0000 0.0000 0.0000 1.0000 0.0000 0.0000\r\n"
            "  2 3.0000 4.0000 2.0000 0.0000 0.0000 1.0000 0.0000 0.0000\r\nend\r\n");
}

// A part the strict reading refuses refuses the open with the file's name; a part in another
// tool's form is named in the question, and opening it anyway reads every part tolerantly.
TEST(BodyParts, APartThatCannotBeReadRefusesTheOpen) {
  Character sci("body-parts-refused");
  const struct {
    std::string head1;
    std::string refusal;
    std::string form;
  } cases[] = {
      {"version 1\nnodes\n", "head1.smd: SMD is an animation, load model SMD first.", ""},
      {"// made elsewhere\n" + PartText({}, {2}, 2), "head1.smd: SMD version 1 required",
       "comment lines"},
  };
  for (const auto& c : cases) {
    WriteText(sci.folder / "meshes/head1.smd", c.head1);
    Opened opened(sci.script);
    EXPECT_EQ(opened.reading.Refusal, c.refusal);
    EXPECT_EQ(opened.reading.FormName, c.form);
    if (c.form.empty()) continue;
    ASSERT_EQ(opened.tolerant.MeshObjects.size(), 2u);
    EXPECT_EQ(Marks(*opened.tolerant.MeshObjects[1]), (std::vector<int>{2, 2, 2}));
  }
}

}  // namespace
