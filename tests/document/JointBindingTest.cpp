#include "document/JointBinding.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <tuple>

#include "tests/document/FloatCompare.h"
#include "tests/document/SmdTestSupport.h"

namespace fs = std::filesystem;
using doc_test::Near;

namespace {

// The model has pelvis (0) <- spine (1) <- head (2), arm (3); its frame 0, the rest pose, holds
// position x = 1 + id and rotation z = id / 10. Every animation gives a joint the code of its
// name (pelvis 10, spine 20, head 30, arm 40, tail 50, hand 60) as position x and code / 100 as
// rotation z, and its time as position y.
const fs::path kFolder = fs::path(RIGMORA_FIXTURES) / "binding";

std::string Fixture(const std::string& name) { return Slurp(kFolder / name); }

// The same text in the form other tools write: a comment, blank lines, indented lines, text
// after the frame numbers.
std::string TolerantForm(const std::string& strict) {
  std::istringstream in(strict);
  std::string out = "// exported elsewhere\n\n";
  for (std::string line; std::getline(in, line);) {
    out += "\t" + line + (line.rfind("time ", 0) == 0 ? "  # frame" : "") + "\n";
    if (line == "nodes") out += "   // the joints\n";
  }
  return out;
}

TReadSettings Reading(bool tolerant) {
  TReadSettings reading;
  reading.Tolerant = tolerant;
  return reading;
}

struct NumberingCase {
  const char* file;
  bool differs;
  int bound;
  std::vector<std::string> dropped;
  std::vector<std::string> lacking;
  // The code each model entry (pelvis, spine, head, arm) gets by name; 0: the file lacks it.
  std::array<int, 4> codes;
};

const std::vector<NumberingCase> kCases = {
    {"swapped.smd", true, 4, {}, {}, {10, 20, 30, 40}},
    {"renamed.smd", true, 3, {"hand"}, {"arm"}, {10, 20, 30, 0}},
    {"missing.smd", true, 3, {}, {"spine"}, {10, 0, 30, 40}},
    {"extra.smd", true, 4, {"tail"}, {}, {10, 20, 30, 40}},
    {"subset.smd", false, 2, {}, {"head", "arm"}, {10, 20, 0, 0}},
    {"case.smd", false, 4, {}, {}, {10, 20, 30, 40}},
    // head repeats spine's id 1: their lines cannot be told apart, spine (listed first) takes
    // them and head is given the rest pose.
    {"repeated.smd", true, 3, {}, {"head"}, {10, 20, 0, 40}},
    // tail, which the model lacks, holds id 1 first: spine, listed next with it, takes the id.
    {"repeated_after_dropped.smd", true, 4, {"tail"}, {}, {10, 20, 30, 40}},
};

TEST(ReadSmdNodes, ListsTheNodesInFileOrderInBothForms) {
  for (const bool tolerant : {false, true}) {
    const std::string text = Fixture("swapped.smd");
    const std::vector<TSmdNode> nodes =
        ReadSmdNodes(tolerant ? TolerantForm(text) : text, Reading(tolerant));
    ASSERT_EQ(nodes.size(), 4u) << tolerant;
    const std::vector<std::tuple<int, std::string, int>> expected = {
        {0, "pelvis", -1}, {2, "spine", 0}, {1, "head", 2}, {3, "arm", 2}};
    for (size_t k = 0; k < nodes.size(); ++k)
      EXPECT_EQ(std::tie(nodes[k].Id, nodes[k].Name, nodes[k].Parent), expected[k]) << k;
  }
}

TEST(ReadSmdNodes, TheStrictFormRefusesTheTolerantOne) {
  EXPECT_THROW(ReadSmdNodes(TolerantForm(Fixture("swapped.smd")), Reading(false)), EDocumentError);
}

// A nodes block the reader refuses is refused with the reader's own words, in either form.
TEST(ReadSmdNodes, RefusesABadNodesBlockAsTheReaderDoes) {
  const std::vector<std::pair<const char*, std::string>> texts = {
      {"no version", "nodes\n0 \"a\" -1\nend\n"},
      {"no nodes line", "version 1\nskeleton\nend\n"},
      {"parent listed later", "version 1\nnodes\n0 \"a\" 1\n1 \"b\" -1\nend\n"},
      {"id not an integer", "version 1\nnodes\nx \"a\" -1\nend\n"},
      {"parent not an integer", "version 1\nnodes\n0 \"a\" -1\n1 \"b\" zero\nend\n"},
      {"missing parent field", "version 1\nnodes\n0 \"a\"\nend\n"},
      {"id past the count", "version 1\nnodes\n0 \"a\" -1\n5 \"b\" 0\nend\n"},
      {"no end line", "version 1\nnodes\n0 \"a\" -1\n"},
  };
  for (const bool tolerant : {false, true}) {
    for (const auto& [name, nodesText] : texts) {
      // A model's triangles, so the reader gets as far as the nodes block.
      const std::string text = nodesText + "triangles\nend\n";
      TGLActor actor;
      actor.Reading.Tolerant = tolerant;
      const std::string readerMessage = ReadSmd(actor, text);
      ASSERT_NE(readerMessage, "") << name;
      try {
        ReadSmdNodes(text, Reading(tolerant));
        ADD_FAILURE() << name << ": not refused";
      } catch (const EDocumentError& e) {
        EXPECT_EQ(e.what(), readerMessage) << name << (tolerant ? " (tolerant)" : "");
      }
    }
  }
}

class JointBindingTest : public testing::Test {
 protected:
  void SetUp() override {
    model_.Reading.Folder = kFolder.string();
    ASSERT_NO_THROW(model_.LoadFile("model.smd"));
  }
  TGLActor model_;
};

TEST_F(JointBindingTest, ComparesEachAnimationsNumberingWithTheModels) {
  for (const NumberingCase& c : kCases) {
    for (const bool tolerant : {false, true}) {
      TReadSettings reading = Reading(tolerant);
      std::string text = Fixture(c.file);
      if (tolerant) text = TolerantForm(text);
      const TJointNumbering numbering =
          CompareJointNumbering(model_.Skeleton, ReadSmdNodes(text, reading));
      EXPECT_EQ(numbering.Differs, c.differs) << c.file;
      EXPECT_EQ(numbering.Bound, c.bound) << c.file;
      EXPECT_EQ(numbering.Dropped, c.dropped) << c.file;
      EXPECT_EQ(numbering.Lacking, c.lacking) << c.file;
    }
  }
}

TEST_F(JointBindingTest, ComparesAFileByPathRelativeToTheReadingFolder) {
  TReadSettings reading;
  reading.Folder = kFolder.string();
  EXPECT_TRUE(CompareJointNumbering(model_.Skeleton, "swapped.smd", reading).Differs);
  EXPECT_FALSE(
      CompareJointNumbering(model_.Skeleton, (kFolder / "case.smd").string(), {}).Differs);
  try {
    CompareJointNumbering(model_.Skeleton, "absent.smd", reading);
    ADD_FAILURE() << "an absent file was compared";
  } catch (const EDocumentError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot open file", 0), 0u) << e.what();
  }
}

TEST_F(JointBindingTest, TheSameNumberingDoesNotDiffer) {
  const std::string text = Fixture("model.smd");
  EXPECT_FALSE(CompareJointNumbering(model_.Skeleton, ReadSmdNodes(text, {})).Differs);
}

// Reads each animation by name onto the model and checks every entry of both frames: the file's
// values at the joint of the same name, the rest pose (or zeros) where the file lacks a joint.
TEST_F(JointBindingTest, BindsEachAnimationsValuesToTheJointsOfTheSameName) {
  for (const NumberingCase& c : kCases) {
    for (const bool tolerant : {false, true}) {
      for (const bool zeros : {false, true}) {
        const std::string label = std::string(c.file) + (tolerant ? " tolerant" : "") +
                                  (zeros ? " lacking as zero" : "");
        TGLActor actor;
        actor.Reading.Folder = kFolder.string();
        actor.LoadFile("model.smd");
        actor.Reading.Tolerant = tolerant;
        actor.Reading.BindByName = true;
        actor.Reading.BindLackingAsZero = zeros;
        std::string text = Fixture(c.file);
        if (tolerant) text = TolerantForm(text);
        ASSERT_EQ(ReadSmd(actor, text, c.file), "") << label;

        const TSkeleton& skeleton = actor.Skeleton;
        ASSERT_EQ(skeleton.Frames.Count(), 3) << label;
        const TSkeletonFrame& rest = skeleton.Frames[0];
        for (int time = 0; time < 2; ++time) {
          const TSkeletonFrame& frame = skeleton.Frames[1 + time];
          EXPECT_EQ(frame.Name, std::string(c.file) + " time " + std::to_string(time)) << label;
          ASSERT_EQ(frame.Position.size(), 5u) << label;
          ASSERT_EQ(frame.Rotation.size(), 5u) << label;
          for (size_t entry = 0; entry < 4; ++entry) {
            const int code = c.codes[entry];
            TAffineVector position{float(code), float(time), 0};
            TAffineVector rotation{0, 0, code / 100.0f};
            if (code == 0) {
              position = zeros ? TAffineVector{} : rest.Position[entry];
              rotation = zeros ? TAffineVector{} : rest.Rotation[entry];
            }
            EXPECT_TRUE(Near(frame.Position[entry], position)) << label << " entry " << entry;
            EXPECT_TRUE(Near(frame.Rotation[entry], rotation)) << label << " entry " << entry;
          }
          EXPECT_EQ(frame.Position[4], TAffineVector{}) << label << " pad";
          EXPECT_EQ(frame.Rotation[4], TAffineVector{}) << label << " pad";
        }
        ASSERT_EQ(actor.Animations.Count(), 2) << label;
        const TActorAnimation& animation = actor.Animations[1];
        EXPECT_EQ(animation.Name, std::string(c.file).substr(0, std::string(c.file).find('.')));
        EXPECT_EQ(animation.StartFrame(), 1) << label;
        EXPECT_EQ(animation.EndFrame(), 2) << label;
        EXPECT_EQ(skeleton.RootBones.BoneCount(), 4) << label << ": the model's bones stay";
      }
    }
  }
}

TEST_F(JointBindingTest, LackingJointsGetZerosWhenTheDocumentHasNoFrame) {
  TGLActor actor;
  const std::string model = Fixture("model.smd");
  const std::string noFrames =
      model.substr(0, model.find("time 0")) + model.substr(model.find("end\ntriangles") );
  ASSERT_EQ(ReadSmd(actor, noFrames), "");
  ASSERT_EQ(actor.Skeleton.Frames.Count(), 0);
  actor.Reading.BindByName = true;
  ASSERT_EQ(ReadSmd(actor, Fixture("missing.smd"), "missing.smd"), "");
  ASSERT_EQ(actor.Skeleton.Frames.Count(), 2);
  const TSkeletonFrame& frame = actor.Skeleton.Frames[1];
  EXPECT_EQ(frame.Position[1], TAffineVector{});
  EXPECT_EQ(frame.Rotation[1], TAffineVector{});
  EXPECT_TRUE(Near(frame.Position[2], {30, 1, 0}));
}

// Without binding the reader adds by id as before: the swapped file's head lands on the spine.
TEST_F(JointBindingTest, WithoutBindingValuesGoById) {
  ASSERT_EQ(ReadSmd(model_, Fixture("swapped.smd"), "swapped.smd"), "");
  EXPECT_TRUE(Near(model_.Skeleton.Frames[1].Position[1], {30, 0, 0}));
  EXPECT_TRUE(Near(model_.Skeleton.Frames[1].Position[2], {20, 0, 0}));
}

// A reference model used as a sequence is bound for its frames alone, as the compiler takes it:
// its triangles (on the file's own ids) make no mesh.
TEST_F(JointBindingTest, ABoundFileWithTrianglesAddsItsFramesAlone) {
  const std::string swapped = Fixture("swapped.smd");
  const std::string withTriangles =
      swapped + "triangles\nskin.bmp\n1 0 0 0 0 0 1 0 0\n2 1 0 0 0 0 1 1 0\n1 0 1 0 0 0 1 0 1\nend\n";
  model_.Reading.BindByName = true;
  const size_t meshes = model_.MeshObjects.size();
  ASSERT_EQ(ReadSmd(model_, withTriangles, "swapped.smd"), "");
  EXPECT_EQ(model_.MeshObjects.size(), meshes);
  EXPECT_TRUE(Near(model_.Skeleton.Frames[1].Position[1], {20, 0, 0}));
}

TEST_F(JointBindingTest, ABadNodesBlockIsRefusedWhenBinding) {
  model_.Reading.BindByName = true;
  const std::string text = "version 1\nnodes\n0 \"pelvis\" 7\nend\nskeleton\ntime 0\nend\n";
  EXPECT_EQ(ReadSmd(model_, text, "bad.smd"),
            "Node 0 names parent 7, which is not a node listed before it");
  EXPECT_EQ(model_.Skeleton.Frames.Count(), 1);
  EXPECT_EQ(model_.Skeleton.RootBones.BoneCount(), 4);
}

TEST(BindingStatusText, CountsDroppedAndLackingJoints) {
  TJointNumbering numbering;
  EXPECT_EQ(BindingStatusText(numbering),
            "Bound by name: 0 joints dropped, 0 joints given the rest pose");
  numbering.Dropped = {"tail"};
  numbering.Lacking = {"head", "arm", "spine"};
  EXPECT_EQ(BindingStatusText(numbering),
            "Bound by name: 1 joint dropped, 3 joints given the rest pose");
}

}  // namespace
