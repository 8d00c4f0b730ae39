#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "document/Actor.h"
#include "exchange/AddAnimation.h"
#include "exchange/JointBindingChoice.h"
#include "exchange/SaveSequence.h"
#include "support/Errors.h"
#include "tests/document/SmdTestSupport.h"

namespace {

namespace fs = std::filesystem;

const char* const kModel =
    "version 1\nnodes\n  0 \"root\" -1\n  1 \"spine\" 0\n  2 \"arm\" 1\nend\nskeleton\ntime 0\n"
    "  0 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000\n"
    "  1 0.000000 0.000000 2.000000 0.000000 0.000000 0.000000\n"
    "  2 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000\nend\ntriangles\nnull.bmp\n"
    "  2 0 0 0 0 0 1 0 0\n  2 1 0 0 0 0 1 1 0\n  1 0 1 0 0 0 1 0 1\nend\n";

// Frames 0..count-1 of the model's joints as another tool writes them: values in its own form,
// a comment line, times from 10.
std::string WalkText(int count, const std::string& lineBreak) {
  std::string text = "version 1" + lineBreak + "nodes" + lineBreak + "0 \"root\" -1" + lineBreak +
                     "1 \"spine\" 0" + lineBreak + "2 \"arm\" 1" + lineBreak + "end" + lineBreak +
                     "skeleton" + lineBreak;
  for (int t = 0; t < count; ++t) {
    text += "time " + std::to_string(10 + t) + lineBreak;
    text += "0 0 " + std::to_string(t) + ".5 1 0 0 0" + lineBreak;
    text += "1 0 0 2 0.1 0 0" + lineBreak;
    text += "2 1 0 0 0 0 0.25" + lineBreak;
  }
  return text + "end" + lineBreak;
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A document opened from the model, with the animation at path added as the window adds it.
struct Added {
  TGLActor actor;
  int first = 0;
  SequenceSource source;

  Added(const fs::path& folder, const fs::path& path, bool byName = false,
        const FramesKept& kept = {}) {
    Write(folder / "model.smd", kModel);
    actor.LoadFile((folder / "model.smd").string());
    first = actor.Skeleton.Frames.Count();
    const BindByIdAfterwards reset(actor);
    if (byName) {
      EXPECT_TRUE(ChooseJointBinding(actor, path.string(), true));
    }
    AddFileFromItsFolder(actor, path.string(), kept);
    source = {path.string(), byName, kept};
  }
  int Last() const { return actor.Skeleton.Frames.Count() - 1; }
  TSkeletonFrame& Frame(int k) { return actor.Skeleton.Frames[first + k]; }
  std::string Text(const std::string& original) {
    return SequenceFileText(actor.Skeleton, first, Last(), original, source, actor.Reading);
  }
};

// The lines of text that are not in other, in order.
std::vector<std::string> LinesOnlyIn(const std::string& text, const std::string& other) {
  std::vector<std::string> lines, others, only;
  for (auto* list : {&lines, &others}) {
    std::istringstream in(list == &lines ? text : other);
    for (std::string line; std::getline(in, line);) list->push_back(line);
  }
  for (const std::string& line : lines)
    if (std::find(others.begin(), others.end(), line) == others.end()) only.push_back(line);
  return only;
}

TEST(SequenceFileText, WithoutAnEditTheFileComesBackByteForByte) {
  const fs::path folder = FreshTempFolder("save-sequence-same");
  for (const std::string lineBreak : {"\n", "\r\n"}) {
    const std::string text = WalkText(4, lineBreak) + "// kept after the block" + lineBreak;
    Write(folder / "walk.smd", text);
    Added added(folder, folder / "walk.smd");
    EXPECT_EQ(added.Text(text), text);
  }
}

TEST(SequenceFileText, AnEditedValueRewritesItsLineAloneInTheFilesLineBreaks) {
  const fs::path folder = FreshTempFolder("save-sequence-edit");
  for (const std::string lineBreak : {"\n", "\r\n"}) {
    const std::string text = WalkText(4, lineBreak);
    Write(folder / "walk.smd", text);
    Added added(folder, folder / "walk.smd");
    added.Frame(2).Rotation[1].Z = 0.5f;
    // Only frame 2's spine line is written anew.
    std::string expected = text;
    const std::string old = "1 0 0 2 0.1 0 0";
    expected.replace(expected.find(old, expected.find("time 12")), old.size(),
                     "  1 0.000000 0.000000 2.000000 0.100000 0.000000 0.500000");
    EXPECT_EQ(added.Text(text), expected);
  }
}

// A script's "frame A B": the document holds frames 1..3 of 5; the others stay as they were, and
// frames added or removed in the range move the times after it.
TEST(SequenceFileText, FramesOutsideTheRangeReadStayAndTheTimesFollowTheCount) {
  const fs::path folder = FreshTempFolder("save-sequence-range");
  const std::string text = WalkText(5, "\n");
  Write(folder / "walk.smd", text);
  const FramesKept kept = [](int count) {
    EXPECT_EQ(count, 5);
    return std::pair{1, 3};
  };
  {
    Added added(folder, folder / "walk.smd", false, kept);
    ASSERT_EQ(added.Last() - added.first, 2);
    EXPECT_EQ(added.Frame(0).Name, "walk.smd time 11");
    added.Frame(2).Position[0].Y = 9;  // the range's last frame
    const std::string saved = added.Text(text);
    EXPECT_EQ(
        LinesOnlyIn(saved, text),
        std::vector<std::string>{"  0 0.000000 9.000000 1.000000 0.000000 0.000000 0.000000"});
    EXPECT_NE(saved.find("time 14\n0 0 4.5 1 0 0 0\n"), std::string::npos);
  }
  {
    Added added(folder, folder / "walk.smd", false, kept);
    // One more frame after the range's first, a copy of it as the frame list makes one.
    auto copy = std::make_unique<TSkeletonFrame>(added.Frame(0));
    added.actor.Skeleton.Frames.Insert(added.first + 1, std::move(copy));
    const std::string saved = added.Text(text);
    std::vector<std::string> times;
    std::istringstream in(saved);
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("time ")) times.push_back(line);
    EXPECT_EQ(times, (std::vector<std::string>{"time 10", "time 11", "time 12", "time 13",
                                               "time 14", "time 15"}));
    EXPECT_NE(saved.find("time 12\n0 0 1.5 1 0 0 0\n"), std::string::npos);  // the copy
    EXPECT_NE(saved.find("time 15\n0 0 4.5 1 0 0 0\n"), std::string::npos);  // moved on
  }
}

// Bound by name: the file's own ids and nodes stay, the joint the model lacks keeps its values, the
// model joint the file lacks stays out.
TEST(SequenceFileText, AFileBoundByNameKeepsItsOwnJointsAndIds) {
  const fs::path folder = FreshTempFolder("save-sequence-by-name");
  const std::string text =
      "version 1\nnodes\n  0 \"root\" -1\n  1 \"gun\" 0\n  2 \"SPINE\" 0\nend\nskeleton\n"
      "time 0\n  0 0 0 1 0 0 0\n  1 5 5 5 0 0 0\n  2 0 0 2 0 0 0.3\n"
      "time 1\n  0 0 1 1 0 0 0\n  1 6 6 6 0 0 0\n  2 0 0 2 0 0 0.4\nend\n";
  Write(folder / "gun.smd", text);
  Added added(folder, folder / "gun.smd", true);
  ASSERT_EQ(added.Last() - added.first, 1);
  EXPECT_EQ(added.Text(text), text);
  added.Frame(1).Rotation[1].Z = 0.5f;  // the model's spine, the file's id 2
  added.Frame(1).Rotation[2].Z = 0.7f;  // the arm, which the file lacks
  EXPECT_EQ(LinesOnlyIn(added.Text(text), text),
            std::vector<std::string>{"  2 0.000000 0.000000 2.000000 0.000000 0.000000 0.500000"});
}

TEST(SequenceFileText, ATextWithoutFramesIsRefused) {
  const fs::path folder = FreshTempFolder("save-sequence-refused");
  const std::string text = WalkText(2, "\n");
  Write(folder / "walk.smd", text);
  Added added(folder, folder / "walk.smd");
  for (const std::string& broken :
       {std::string("version 1\nnodes\nend\n"), std::string("version 1\nskeleton\nend\n")})
    EXPECT_THROW(added.Text(broken), EDocumentError) << broken;
}

// The old file is kept beside it when it is written over, not when the frames go elsewhere; a
// file that cannot be read is refused, the target untouched.
TEST(SaveSequenceFile, WritingOverTheFileKeepsACopyOfTheOldOne) {
  const fs::path folder = FreshTempFolder("save-sequence-file");
  const std::string text = WalkText(3, "\n");
  Write(folder / "walk.smd", text);
  Added added(folder, folder / "walk.smd");
  added.Frame(0).Position[0].X = 3;
  const std::string elsewhere = (folder / "other.smd").string();
  SaveSequenceFile(added.actor.Skeleton, added.first, added.Last(), added.source,
                   added.actor.Reading, elsewhere, true);
  EXPECT_FALSE(fs::exists(elsewhere + ".bak"));
  EXPECT_EQ(Slurp(elsewhere), added.Text(text));
  SaveSequenceFile(added.actor.Skeleton, added.first, added.Last(), added.source,
                   added.actor.Reading, added.source.Path, true);
  EXPECT_EQ(Slurp(folder / "walk.smd.bak"), text);
  EXPECT_EQ(Slurp(folder / "walk.smd"), Slurp(elsewhere));

  added.source.Path = (folder / "gone.smd").string();
  EXPECT_THROW(SaveSequenceFile(added.actor.Skeleton, added.first, added.Last(), added.source,
                                added.actor.Reading, elsewhere, true),
               EDocumentError);
  EXPECT_EQ(Slurp(elsewhere), Slurp(folder / "walk.smd"));
}

}  // namespace
