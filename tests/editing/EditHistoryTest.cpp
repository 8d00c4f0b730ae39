// The edit history on small documents: undo gives back exactly the document from before a
// command and redo the one after it, steps go back and forth in order, empty and failed commands
// leave no step, merge keys join one editor's changes, the saved mark, the byte limit and the
// bytes counted against it.
#include <gtest/gtest.h>
#include <malloc.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "document/Actor.h"
#include "document/SmdWriter.h"
#include "editing/EditHistory.h"
#include "editing/EditSession.h"
#include "editing/PoseClipboard.h"
#include "editing/TransformEdit.h"
#include "exchange/AddAnimation.h"
#include "exchange/Delta.h"
#include "exchange/OpenedState.h"
#include "tests/timeline/TimelineTestSupport.h"
#include "timeline/FrameCommands.h"
#include "timeline/InBetween.h"
#include "timeline/RecalcJoint.h"

// Readable failures for the views Undo and Redo hand back.
void PrintTo(const EditView& view, std::ostream* os) {
  *os << "{current " << view.CurrentFrame << ", line " << view.CurrentLine << ", selected";
  // The lines print in the order stored, so a view whose selection came back reordered or
  // deduplicated shows the difference.
  for (const int line : view.SelectedLines) *os << " " << line;
  *os << "}";
}

namespace {

namespace fs = std::filesystem;
using timeline_test::AddRange;
using timeline_test::BuildActor;
using timeline_test::FrameNames;

// The fixtures folder comes from the RIGMORA_FIXTURES macro.
const fs::path kFixtures = RIGMORA_FIXTURES;
const fs::path kModel = kFixtures / "add/fix/model.smd";  // three frames and a triangle
const fs::path kWalk = kFixtures / "add/fix/walk.smd";    // five frames, no triangles

// The two views differ in every field, so checks on the values that Undo and Redo return tell the
// before view from the after view.
const EditView kBefore{2, 3, {3}};
const EditView kAfter{5, 4, {4, 5}};

// The documents the commands run on.
enum class Source {
  kBuilt,  // eight frames f0..f7 of four bones, animations "first" 0..7 and "second" 2..5
  kModel,  // the add fixture's model as opened, with its mesh
  kDelta,  // the delta fixture's model as opened
};

// A document together with its editing session, built from one of the sources and then set up as a
// freshly opened file, which is the state the commands expect.
struct Document {
  TGLActor actor;
  EditSession state;

  explicit Document(Source source) {
    switch (source) {
      case Source::kBuilt:
        BuildActor(actor, {-1, 0, 1, 0}, FrameNames(8));
        actor.Animations[0].Name = "first";
        AddRange(actor, 2, 5).Name = "second";
        break;
      case Source::kModel:
        // LoadFile throws EDocumentError when a fixture cannot be read, which fails the test at
        // construction.
        actor.LoadFile(kModel.string());
        break;
      case Source::kDelta:
        actor.LoadFile((kFixtures / "delta_add/all_joints/model.smd").string());
        break;
    }
    // Must run after the actor is complete, since the session is derived from the loaded frames
    // and animations.
    SetUpOpenedState(actor, state);
  }
};

// Everything undo must give back: the document as the writer saves it (nodes, frames,
// triangles), the animation entries, the frame names and every stored value bit for bit.
std::string Describe(const TGLActor& actor) {
  // The writer's text covers nodes, frames and triangles, but it rounds values to 6 or 4 decimals
  // and leaves out meshes of other body parts. The mesh count, the animation entries and the raw
  // frame values are added so that none of these hides a change.
  std::string smd;
  WriteSmd(actor, smd);
  std::ostringstream out;
  out << smd << "meshes " << actor.MeshObjects.size() << "\n";
  for (int i = 0; i < actor.Animations.Count(); ++i) {
    const TActorAnimation& a = actor.Animations[i];
    out << "animation " << a.Name << " " << a.StartFrame() << ".." << a.EndFrame() << " "
        << a.Reference() << "\n";
  }
  // hexfloat prints each float exactly, so a change below the writer's rounding, or -0 against 0,
  // still makes two descriptions differ.
  out << std::hexfloat;
  for (int k = 0; k < actor.Skeleton.Frames.Count(); ++k) {
    const TSkeletonFrame& frame = actor.Skeleton.Frames[k];
    out << "frame " << k << " " << frame.Name;
    for (size_t e = 0; e < frame.Position.size(); ++e)
      out << " " << frame.Position[e].X << " " << frame.Position[e].Y << " " << frame.Position[e].Z;
    for (size_t e = 0; e < frame.Rotation.size(); ++e)
      out << " " << frame.Rotation[e].X << " " << frame.Rotation[e].Y << " " << frame.Rotation[e].Z;
    out << "\n";
  }
  return out.str();
}

// The tests compare Bytes() with this sum after commits, undos, merges and drops, to check that
// the running total stays in step with the steps kept.
std::size_t SumOfSteps(const EditHistory& history) {
  std::size_t bytes = 0;
  for (int i = 0; i < history.StepCount(); ++i) bytes += history.StepBytes(i);
  return bytes;
}

using Scope = std::function<EditScope(const TGLActor&, EditSession&)>;
using Body = std::function<void(TGLActor&, EditSession&)>;

// Sets rotation component y of bone 1 in the selected frames (the first one current).
Body RotateBone1(std::vector<int> frames, float y) {
  // The frames are captured by value, so the returned body can run later and more than once with
  // the same selection.
  return [frames, y](TGLActor& actor, EditSession&) {
    ApplyRotationEdit(actor.Skeleton.Frames, frames, frames[0], 1, 2, {0, y, 0});
  };
}

// One command run between Begin and Commit.
bool Record(EditHistory& history, Document& doc, const EditScope& scope, const Body& body,
            const std::string& label = "step", const std::string& key = "",
            const EditView& before = kBefore, const EditView& after = kAfter) {
  // Begin takes the document's state inside the scope before the body runs; Commit compares it
  // with the state after and returns false when nothing changed.
  history.Begin(doc.actor, scope, before);
  body(doc.actor, doc.state);
  // The result tells whether the change was recorded, either as a new step or merged into the last
  // one.
  return history.Commit(doc.actor, label, key, after);
}

// Every command family with the scope the command exports, as the window's command takes it.
struct CommandCase {
  const char* name;
  Source source;
  // Built from the document before the command runs, as in the window's command.
  Scope scope;
  Body run;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// One case per command family; each scope is the one the command's module exports for exactly
// those arguments.
const CommandCase kCommands[] = {
    {"RotationOneFrame", Source::kBuilt,
     [](const TGLActor&, EditSession&) { return PasteRotationScope({2}, 1); },
     RotateBone1({2}, 0.75f)},
    {"RotationSelectedFrames", Source::kBuilt,
     [](const TGLActor&, EditSession&) { return PasteRotationScope({1, 4, 6}, 1); },
     RotateBone1({4, 1, 6}, -1.5f)},
    {"Position", Source::kBuilt,
     [](const TGLActor&, EditSession&) { return PastePositionScope({3, 5}); },
     [](TGLActor& a, EditSession&) {
       // Frames 3 and 5 with frame 3 current, joint 3, a z value of 9.5.
       ApplyPositionEdit(a.Skeleton.Frames, {3, 5}, 3, 3, {0, 0, 9.5f});
     }},
    {"Duplicate", Source::kBuilt,
     [](const TGLActor& a, EditSession&) { return DuplicateFrameScope(a, 3); },
     [](TGLActor& a, EditSession& s) { static_cast<void>(DuplicateFrame(a, s, 3)); }},
    {"MainFrame", Source::kBuilt,
     [](const TGLActor& a, EditSession&) { return AddMainFrameScope(a, 3); },
     [](TGLActor& a, EditSession& s) { static_cast<void>(AddMainFrame(a, s, 3)); }},
    {"DeleteMiddle", Source::kBuilt,
     [](const TGLActor& a, EditSession&) { return DeleteFrameScope(a, 3); },
     [](TGLActor& a, EditSession& s) { static_cast<void>(DeleteFrame(a, s, 3)); }},
    {"DeleteLast", Source::kBuilt,
     [](const TGLActor& a, EditSession&) { return DeleteFrameScope(a, 7); },
     [](TGLActor& a, EditSession& s) { static_cast<void>(DeleteFrame(a, s, 7)); }},
    {"MoveDown", Source::kBuilt, [](const TGLActor&, EditSession&) { return MoveFrameScope(1, 5); },
     [](TGLActor& a, EditSession& s) { static_cast<void>(MoveFrame(a, s, 1, 5)); }},
    {"MoveUp", Source::kBuilt, [](const TGLActor&, EditSession&) { return MoveFrameScope(6, 2); },
     [](TGLActor& a, EditSession& s) { static_cast<void>(MoveFrame(a, s, 6, 2)); }},
    {"InBetweens", Source::kBuilt,
     [](const TGLActor& a, EditSession&) { return InBetweenScope(a, 2); },
     [](TGLActor& a, EditSession& s) {
       static_cast<void>(AddMiddleFrames(a, s, 2, 4, std::nullopt));
     }},
    {"Recalc", Source::kBuilt,
     [](const TGLActor&, EditSession& s) {
       // RecalcScope reads the selected block from the session, so the block must be selected
       // before the scope is built.
       SetSelectedBlock(s, {1, 2, 3, 4, 5});
       return RecalcScope(s);
     },
     [](TGLActor& a, EditSession& s) {
       // The recalculation runs only when the session allows it; otherwise the document would not
       // change and the test would stop at its ASSERT_NE.
       if (CanRecalcSelectedJoint(s, {1, 2, 3, 4, 5}, 1))
         static_cast<void>(RecalcSelectedJoint(a, s, 1, 5));
     }},
    {"AddAnimation", Source::kModel,
     [](const TGLActor& a, EditSession&) { return AddAnimationScope(a); },
     [](TGLActor& a, EditSession& s) {
       // The walk fixture has no triangles; the next case adds the model fixture, whose triangle
       // becomes another mesh.
       static_cast<void>(AddAnim(a, s, kWalk.string(), false, true, false));
     }},
    {"AddAnimationWithTriangles", Source::kModel,
     [](const TGLActor& a, EditSession&) { return AddAnimationScope(a); },
     [](TGLActor& a, EditSession& s) {
       static_cast<void>(AddAnim(a, s, kModel.string(), false, false, false));
     }},
    {"AddDelta", Source::kDelta, [](const TGLActor& a, EditSession&) { return AddDeltaScope(a); },
     [](TGLActor& a, EditSession& s) {
       static_cast<void>(
           AddDelta(a, s, (kFixtures / "delta_add/all_joints/delta.smd").string(), 0));
     }},
};

class UndoRedo : public testing::TestWithParam<CommandCase> {};

TEST_P(UndoRedo, GiveBackTheDocumentFromBeforeAndAfter) {
  const CommandCase& c = GetParam();
  Document doc(c.source);
  // The description before the command; undo must reproduce it exactly.
  const std::string before = Describe(doc.actor);
  const std::size_t meshesBefore = doc.actor.MeshObjects.size();
  EditHistory history;
  ASSERT_TRUE(Record(history, doc, c.scope(doc.actor, doc.state), c.run, c.name));
  const std::string after = Describe(doc.actor);
  // A case that changes nothing would make every undo check pass trivially, so it is stopped here.
  ASSERT_NE(after, before) << "the command changed nothing";
  const std::size_t meshesAfter = doc.actor.MeshObjects.size();
  // The running byte total must equal the sum of the steps right after the commit.
  EXPECT_EQ(history.Bytes(), SumOfSteps(history));

  // Undo and redo are one exchange: each must hold however often it runs.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(history.Undo(doc.actor), kBefore);
    EXPECT_EQ(Describe(doc.actor), before);
    EXPECT_EQ(doc.actor.MeshObjects.size(), meshesBefore);
    EXPECT_EQ(history.Bytes(), SumOfSteps(history));
    // With a single step, nothing is left to undo after the undo, and nothing is left to redo
    // after the redo.
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.Redo(doc.actor), kAfter);
    EXPECT_EQ(Describe(doc.actor), after);
    EXPECT_EQ(doc.actor.MeshObjects.size(), meshesAfter);
    EXPECT_EQ(history.Bytes(), SumOfSteps(history));
    EXPECT_FALSE(history.CanRedo());
  }
}

// The test names come from the case names, which are single words so that gtest accepts them as
// test names.
INSTANTIATE_TEST_SUITE_P(Commands, UndoRedo, testing::ValuesIn(kCommands),
                         [](const testing::TestParamInfo<CommandCase>& info) {
                           return std::string(info.param.name);
                         });

// A command that changes what its scope leaves out is caught when it commits, named with what
// it changed, and leaves no step.
TEST(ScopeCheck, ACommandChangingWhatItsScopeLeavesOutFails) {
  // The scope check is on in test programs; the next test switches it off and restores it.
  ASSERT_TRUE(EditHistory::ScopeCheck()) << "test programs check every command's scope";
  struct Case {
    const char* name;
    Source source;
    Scope scope;
    Body run;
    const char* changed;
  };
  // Each case breaks its scope in a different way; the last field is text the error message must
  // contain, such as the frame count "8 -> 9" when a move scope meets an inserted frame.
  const Case cases[] = {
      {"a frame the paste does not name", Source::kBuilt,
       [](const TGLActor&, EditSession&) { return PasteRotationScope({2}, 1); },
       RotateBone1({5}, 0.5f), "frame 5"},
      {"another joint", Source::kBuilt,
       [](const TGLActor&, EditSession&) { return PasteRotationScope({3}, 1); },
       [](TGLActor& a, EditSession&) {
         ApplyRotationEdit(a.Skeleton.Frames, {3}, 3, 2, 1, {0.5f, 0, 0});
       },
       "frame 3"},
      {"positions under a rotation editor", Source::kBuilt,
       [](const TGLActor&, EditSession&) { return RotationEditScope(0); },
       [](TGLActor& a, EditSession&) {
         ApplyPositionEdit(a.Skeleton.Frames, {1}, 1, 2, {0, 7.5f, 0});
       },
       "frame 1"},
      {"a frame inserted where values only change", Source::kBuilt,
       [](const TGLActor&, EditSession&) { return MoveFrameScope(2, 4); },
       [](TGLActor& a, EditSession& s) { static_cast<void>(DuplicateFrame(a, s, 3)); },
       "frames 8 -> 9, the animation entries"},
      {"a frame deleted away from the line", Source::kBuilt,
       [](const TGLActor& a, EditSession&) { return DeleteFrameScope(a, 2); },
       [](TGLActor& a, EditSession& s) { static_cast<void>(DeleteFrame(a, s, 6)); },
       "frames 3, 4, 5, 6"},
      {"an animation entry renamed", Source::kBuilt,
       [](const TGLActor&, EditSession&) { return PasteRotationScope({2}, 1); },
       [](TGLActor& a, EditSession&) { a.Animations[1].Name = "renamed"; },
       "the animation entries"},
      {"an animation added to a block's recalculation", Source::kModel,
       [](const TGLActor&, EditSession& s) { return RecalcScope(s); },
       [](TGLActor& a, EditSession& s) {
         static_cast<void>(AddAnim(a, s, kModel.string(), false, false, false));
       },
       "meshes 1 -> 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc(c.source);
    EditHistory history;
    // The scope is built before the faulty body runs, as a real command would build it.
    history.Begin(doc.actor, c.scope(doc.actor, doc.state), kBefore);
    c.run(doc.actor, doc.state);
    try {
      // A change outside the scope makes Commit throw EScopeBreach instead of returning.
      history.Commit(doc.actor, "Faulty", "", kAfter);
      ADD_FAILURE() << "the change went unnoticed";
    } catch (const EScopeBreach& breach) {
      const std::string text = breach.what();
      // rfind at position 0 checks that the message begins with the quoted label.
      EXPECT_EQ(text.rfind("\"Faulty\" changed outside its scope: ", 0), 0u) << text;
      EXPECT_NE(text.find(c.changed), std::string::npos) << text;
    }
    // After the breach, no command is pending and no step was added.
    EXPECT_FALSE(history.Pending());
    EXPECT_EQ(history.StepCount(), 0);
  }
}

// Without the check (a release build of the editor) the history looks only at what the scope
// covers: the same faulty command goes unnoticed and leaves no step to take it back.
TEST(ScopeCheck, OffTheHistorySeesOnlyTheScope) {
  // The check is a setting of the whole class, so it is turned back on before any expectation runs
  // and cannot leak into later tests.
  EditHistory::SetScopeCheck(false);
  Document doc(Source::kBuilt);
  EditHistory history;
  history.Begin(doc.actor, PasteRotationScope({2}, 1), kBefore);
  RotateBone1({5}, 0.5f)(doc.actor, doc.state);
  bool recorded = true;
  EXPECT_NO_THROW(recorded = history.Commit(doc.actor, "Unchecked", "", kAfter));
  EditHistory::SetScopeCheck(true);
  // The only change lies outside the scope, so Commit sees no difference and records nothing.
  EXPECT_FALSE(recorded);
  EXPECT_EQ(history.StepCount(), 0);
}

TEST(UndoRedo, AddingTrianglesAppendsAMeshThatUndoTakesAndRedoReturns) {
  Document doc(Source::kModel);
  EditHistory history;
  // EditScope::Appended covers what the command adds at the end of the document, here a second
  // mesh.
  ASSERT_TRUE(Record(history, doc, EditScope::Appended(doc.actor), [](TGLActor& a, EditSession& s) {
    static_cast<void>(AddAnim(a, s, kModel.string(), false, false, false));
  }));
  ASSERT_EQ(doc.actor.MeshObjects.size(), 2u);
  const TSkeletonMeshObject* added = doc.actor.MeshObjects[1].get();
  history.Undo(doc.actor);
  EXPECT_EQ(doc.actor.MeshObjects.size(), 1u);
  history.Redo(doc.actor);
  ASSERT_EQ(doc.actor.MeshObjects.size(), 2u);
  // Comparing pointers shows that redo puts back the very mesh object undo removed, so the history
  // keeps it while the step is undone.
  EXPECT_EQ(doc.actor.MeshObjects[1].get(), added) << "redo rebuilt the mesh instead of keeping it";
}

// A run of different commands on one document, with the document after each.
struct Sequence {
  // Members initialise in order, so states[0] describes the built document; states[i] is the
  // document after i commands.
  Document doc{Source::kBuilt};
  EditHistory history;
  std::vector<std::string> states{Describe(doc.actor)};
  std::vector<std::string> labels;

  void Run(const char* label, const EditScope& scope, const Body& body) {
    // ASSERT_TRUE inside a void function ends only Run, so the test goes on; later checks then
    // fail on the missing state.
    ASSERT_TRUE(Record(history, doc, scope, body, label));
    states.push_back(Describe(doc.actor));
    labels.push_back(label);
  }
  // Four different command families, each scope built from the document as the previous command
  // left it.
  void RunFour() {
    Run("Rotation Y", PasteRotationScope({2}, 1), RotateBone1({2}, 0.5f));
    Run("Duplicate frame", DuplicateFrameScope(doc.actor, 4),
        [](TGLActor& a, EditSession& s) { static_cast<void>(DuplicateFrame(a, s, 4)); });
    Run("Move frame", MoveFrameScope(0, 3),
        [](TGLActor& a, EditSession& s) { static_cast<void>(MoveFrame(a, s, 0, 3)); });
    // AddMiddleFrames from frame 5 with 3 middle frames, using the default passed as nullopt.
    Run("Add middle frames", InBetweenScope(doc.actor, 5), [](TGLActor& a, EditSession& s) {
      static_cast<void>(AddMiddleFrames(a, s, 5, 3, std::nullopt));
    });
  }
};

TEST(History, StepsUndoAndRedoInOrderUnderTheirLabels) {
  Sequence run;
  run.RunFour();
  const int n = static_cast<int>(run.labels.size());
  // At done applied steps, the undo label is that of step done-1 and the redo label that of step
  // done, or empty at the top.
  for (int done = n; done > 0; --done) {
    SCOPED_TRACE(done);
    EXPECT_EQ(run.history.UndoLabel(), run.labels[done - 1]);
    EXPECT_EQ(run.history.RedoLabel(), done < n ? run.labels[done] : "");
    ASSERT_TRUE(run.history.Undo(run.doc.actor));
    EXPECT_EQ(Describe(run.doc.actor), run.states[done - 1]);
  }
  EXPECT_EQ(run.history.UndoLabel(), "");
  // Undo's result converts to false when there is nothing to undo, and the document stays as it
  // is.
  EXPECT_FALSE(run.history.Undo(run.doc.actor)) << "undo past the first step";
  EXPECT_EQ(Describe(run.doc.actor), run.states[0]);
  for (int done = 0; done < n; ++done) {
    SCOPED_TRACE(done);
    EXPECT_EQ(run.history.RedoLabel(), run.labels[done]);
    EXPECT_EQ(run.history.UndoLabel(), done > 0 ? run.labels[done - 1] : "");
    ASSERT_TRUE(run.history.Redo(run.doc.actor));
    EXPECT_EQ(Describe(run.doc.actor), run.states[done + 1]);
  }
  EXPECT_EQ(run.history.RedoLabel(), "");
  // The same holds for redo at the top of the history.
  EXPECT_FALSE(run.history.Redo(run.doc.actor)) << "redo past the last step";
  EXPECT_EQ(Describe(run.doc.actor), run.states[n]);
}

TEST(History, ANewStepAfterUndoDropsTheStepsThatCouldBeRedone) {
  Sequence run;
  run.RunFour();
  run.history.Undo(run.doc.actor);
  // Two steps undone from four: the current document is states[2], and two steps can be redone.
  run.history.Undo(run.doc.actor);  // at the document after "Duplicate frame"
  ASSERT_TRUE(Record(
      run.history, run.doc, DeleteFrameScope(run.doc.actor, 1),
      [](TGLActor& a, EditSession& s) { static_cast<void>(DeleteFrame(a, s, 1)); },
      "Delete frame"));
  const std::string deleted = Describe(run.doc.actor);
  EXPECT_FALSE(run.history.CanRedo());
  EXPECT_EQ(run.history.RedoLabel(), "");
  // The two redoable steps are dropped and the new one added, leaving 2 + 1 = 3 steps.
  EXPECT_EQ(run.history.StepCount(), 3);
  EXPECT_EQ(run.history.Bytes(), SumOfSteps(run.history));
  EXPECT_EQ(run.history.UndoLabel(), "Delete frame");
  run.history.Undo(run.doc.actor);
  EXPECT_EQ(Describe(run.doc.actor), run.states[2]);
  EXPECT_EQ(run.history.UndoLabel(), "Duplicate frame");
  run.history.Undo(run.doc.actor);
  run.history.Undo(run.doc.actor);
  EXPECT_EQ(Describe(run.doc.actor), run.states[0]);
  // Three redos run through the surviving steps up to the document after "Delete frame".
  for (int i = 0; i < 3; ++i) run.history.Redo(run.doc.actor);
  EXPECT_EQ(Describe(run.doc.actor), deleted);
}

// Commands that change nothing: no step, and the steps that could be redone stay.
TEST(History, ACommandThatChangesNothingLeavesNoStep) {
  // Each case must commit nothing and leave the history as it found it.
  struct Case {
    const char* name;
    Scope scope;
    Body run;
  };
  const Case cases[] = {
      {"drop on the dragged line", [](const TGLActor&, EditSession&) { return MoveFrameScope(3, 3); },
       [](TGLActor& a, EditSession& s) { static_cast<void>(MoveFrame(a, s, 3, 3)); }},
      {"drop on no line", [](const TGLActor&, EditSession&) { return MoveFrameScope(3, -1); },
       [](TGLActor& a, EditSession& s) { static_cast<void>(MoveFrame(a, s, 3, -1)); }},
      {"in-betweens after the last frame",
       [](const TGLActor& a, EditSession&) { return InBetweenScope(a, 7); },
       [](TGLActor& a, EditSession& s) {
         // Frame 7 is the last of eight, so there is no following frame to put middle frames
         // before.
         static_cast<void>(AddMiddleFrames(a, s, 7, 5, std::nullopt));
       }},
      {"recalc without a block",
       [](const TGLActor&, EditSession& s) { return RecalcScope(s); },
       [](TGLActor& a, EditSession& s) { static_cast<void>(RecalcSelectedJoint(a, s, 1, 5)); }},
      {"the value already there",
       [](const TGLActor&, EditSession&) { return PasteRotationScope({2, 3}, 1); },
       [](TGLActor& a, EditSession&) {
         // Writes the value already shown back into frames 2 and 3; the ASSERT below confirms the
         // document does not change.
         const TAffineVector shown = a.Skeleton.Frames[2].Rotation[1];
         ApplyRotationEdit(a.Skeleton.Frames, {2, 3}, 2, 1, 1, shown);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc(Source::kBuilt);
    EditHistory history;
    // A step is recorded and undone first, so a redo is pending and the no-op command must not
    // drop it.
    ASSERT_TRUE(Record(history, doc, EditScope::EntryOf({6}, 1), RotateBone1({6}, 2.0f), "Edit"));
    history.Undo(doc.actor);
    const std::string before = Describe(doc.actor);
    EXPECT_FALSE(Record(history, doc, c.scope(doc.actor, doc.state), c.run));
    // Checks the case itself: if the document changed, the expectations above mean nothing.
    ASSERT_EQ(Describe(doc.actor), before) << "the case changes the document";
    EXPECT_FALSE(history.Pending());
    EXPECT_EQ(history.StepCount(), 1);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.RedoLabel(), "Edit");
  }
  // Commit without a Begin finds nothing pending and returns false.
  EditHistory history;
  TGLActor actor;
  EXPECT_FALSE(history.Commit(actor, "never begun", "", kAfter));
  EXPECT_EQ(history.StepCount(), 0);
}

// A command that failed part way is taken back by Cancel, without touching the steps before it.
TEST(History, CancelRestoresWhatTheFailedCommandChanged) {
  // A command that throws part way would be followed by Cancel; the cases change the document and
  // then call Cancel directly.
  struct Case {
    const char* name;
    Source source;
    Scope scope;
    Body run;
  };
  const Case cases[] = {
      {"rotation of some frames", Source::kBuilt,
       [](const TGLActor&, EditSession&) { return PasteRotationScope({1, 2, 5}, 1); },
       RotateBone1({1, 2}, 3.0f)},
      {"in-betweens inserted", Source::kBuilt,
       [](const TGLActor& a, EditSession&) { return InBetweenScope(a, 2); },
       [](TGLActor& a, EditSession& s) {
         static_cast<void>(AddMiddleFrames(a, s, 2, 4, std::nullopt));
       }},
      {"frame deleted", Source::kBuilt,
       [](const TGLActor& a, EditSession&) { return DeleteFrameScope(a, 3); },
       [](TGLActor& a, EditSession& s) { static_cast<void>(DeleteFrame(a, s, 3)); }},
      {"file read, entry kept", Source::kModel,
       [](const TGLActor& a, EditSession&) { return AddAnimationScope(a); },
       [](TGLActor& a, EditSession&) { a.AddFile(kModel.string()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc(c.source);
    const std::string first = Describe(doc.actor);
    EditHistory history;
    // A committed step comes first, so Cancel can be shown to restore only the pending change and
    // leave earlier steps alone.
    ASSERT_TRUE(Record(history, doc, EditScope::EntryOf({0}, 0), [](TGLActor& a, EditSession&) {
      ApplyPositionEdit(a.Skeleton.Frames, {0}, 0, 1, {4, 0, 0});
    }));
    const std::string before = Describe(doc.actor);
    history.Begin(doc.actor, c.scope(doc.actor, doc.state), kBefore);
    c.run(doc.actor, doc.state);
    ASSERT_NE(Describe(doc.actor), before) << "the case changes nothing";
    history.Cancel(doc.actor);
    EXPECT_EQ(Describe(doc.actor), before);
    EXPECT_FALSE(history.Pending());
    EXPECT_EQ(history.StepCount(), 1);
    // After Cancel nothing is pending, so a Commit records nothing.
    EXPECT_FALSE(history.Commit(doc.actor, "after cancel", "", kAfter));
    // The earlier step still undoes to the document as it was built.
    history.Undo(doc.actor);
    EXPECT_EQ(Describe(doc.actor), first);
  }
}

// Two rotation edits of one editor; what happens between them decides whether they merge.
TEST(Merging, EqualKeysJoinUntilSomethingElseHappens) {
  using Between = std::function<void(EditHistory&, Document&)>;
  struct Case {
    const char* name;
    const char* firstKey;
    Between between;
    const char* secondKey;
    bool merged;
  };
  // With nothing in between, only the keys decide whether the two edits merge.
  const Between nothing = [](EditHistory&, Document&) {};
  // Only equal, non-empty keys with nothing in between merge; undo, redo, saving, EndMerge and any
  // other command, even one that records no step, end the merge.
  const Case cases[] = {
      {"equal keys", "rotation 1 y", nothing, "rotation 1 y", true},
      {"empty keys", "", nothing, "", false},
      {"another key", "rotation 1 y", nothing, "rotation 1 z", false},
      {"EndMerge", "rotation 1 y", [](EditHistory& h, Document&) { h.EndMerge(); }, "rotation 1 y",
       false},
      {"undo and redo", "rotation 1 y",
       [](EditHistory& h, Document& d) {
         h.Undo(d.actor);
         h.Redo(d.actor);
       },
       "rotation 1 y", false},
      {"saved", "rotation 1 y", [](EditHistory& h, Document&) { h.MarkSaved(); }, "rotation 1 y",
       false},
      {"a command without a key", "rotation 1 y",
       [](EditHistory& h, Document& d) {
         Record(h, d, EditScope::AroundLine(d.actor, 6),
                [](TGLActor& a, EditSession& s) { static_cast<void>(DuplicateFrame(a, s, 6)); });
       },
       "rotation 1 y", false},
      {"a command that changed nothing", "rotation 1 y",
       [](EditHistory& h, Document& d) {
         // The Begin and Commit pair leaves no step but still ends the merge.
         h.Begin(d.actor, EditScope::AroundLine(d.actor, 6), {});
         EXPECT_FALSE(h.Commit(d.actor, "Delete frame", {}, {}));
       },
       "rotation 1 y", false},
  };
  // Distinct views after each edit show whether undo went back to before the first edit or only to
  // between the two.
  const EditView firstAfter{1, 1, {1}}, secondAfter{2, 2, {2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc(Source::kBuilt);
    const std::string start = Describe(doc.actor);
    EditHistory history;
    ASSERT_TRUE(Record(history, doc, EditScope::EntryOf({2, 3}, 1), RotateBone1({2, 3}, 0.25f),
                       "Rotation Y", c.firstKey, kBefore, firstAfter));
    c.between(history, doc);
    const std::string middle = Describe(doc.actor);
    // Counted after the in-between action, which may add a step of its own.
    const int steps = history.StepCount();
    ASSERT_TRUE(Record(history, doc, EditScope::EntryOf({2, 3}, 1), RotateBone1({2, 3}, 0.5f),
                       "Rotation Y", c.secondKey, firstAfter, secondAfter));
    const std::string end = Describe(doc.actor);
    EXPECT_EQ(history.StepCount(), c.merged ? steps : steps + 1);
    EXPECT_EQ(history.Bytes(), SumOfSteps(history));
    // A merged step undoes to the state before the first edit, with its kBefore view; otherwise to
    // the state between the two edits.
    EXPECT_EQ(history.Undo(doc.actor), c.merged ? kBefore : firstAfter);
    EXPECT_EQ(Describe(doc.actor), c.merged ? start : middle);
    // Either way, redo returns the document and the view after the second edit.
    EXPECT_EQ(history.Redo(doc.actor), secondAfter);
    EXPECT_EQ(Describe(doc.actor), end);
  }
}

// Typing a value and then the old one back leaves no step, and the document counts as saved again.
TEST(Merging, ChangesThatEndWhereTheyBeganLeaveNoStep) {
  Document doc(Source::kBuilt);
  EditHistory history;
  // Values a float holds exactly, so typing back gives the very bits that were there.
  ASSERT_TRUE(Record(history, doc, EditScope::EntryOf({2}, 1), RotateBone1({2}, 0.125f)));
  const std::string saved = Describe(doc.actor);
  history.MarkSaved();
  // Two edits with one key merge into one new step, the second step in the history.
  for (const float y : {0.25f, 0.5f})
    ASSERT_TRUE(Record(history, doc, EditScope::EntryOf({2}, 1), RotateBone1({2}, y),
                       "Rotation Y", "rotation 1 y"));
  EXPECT_TRUE(history.Modified());
  // Typing the saved value back makes the merged step end where it began, so it is removed: one
  // step, and the document counts as saved again.
  ASSERT_TRUE(Record(history, doc, EditScope::EntryOf({2}, 1), RotateBone1({2}, 0.125f),
                     "Rotation Y", "rotation 1 y"));
  EXPECT_EQ(Describe(doc.actor), saved);
  EXPECT_EQ(history.StepCount(), 1);
  EXPECT_FALSE(history.Modified());
  EXPECT_EQ(history.UndoLabel(), "step");
  EXPECT_EQ(history.Bytes(), SumOfSteps(history));
  // The next change with the same key is a step of its own.
  ASSERT_TRUE(Record(history, doc, EditScope::EntryOf({2}, 1), RotateBone1({2}, 0.75f),
                     "Rotation Y", "rotation 1 y"));
  EXPECT_EQ(history.StepCount(), 2);
  // Undo returns the Record default view kBefore and the saved document.
  EXPECT_EQ(history.Undo(doc.actor), kBefore);
  EXPECT_EQ(Describe(doc.actor), saved);
}

TEST(Merging, ALongRunOfOneKeyIsOneStep) {
  Document doc(Source::kBuilt);
  const std::string start = Describe(doc.actor);
  EditHistory history;
  // Six edits of the same joint component with one key merge into a single step.
  for (int i = 1; i <= 6; ++i)
    ASSERT_TRUE(Record(
        history, doc, EditScope::EntryOf({4}, 2),
        [i](TGLActor& a, EditSession&) {
          // Multiples of 0.125 are exact in a float, so each edit sets a value that differs from
          // the one before.
          ApplyRotationEdit(a.Skeleton.Frames, {4}, 4, 2, 1, {0.125f * i, 0, 0});
        },
        "Rotation X", "rotation 2 x"));
  const std::string end = Describe(doc.actor);
  EXPECT_EQ(history.StepCount(), 1);
  history.Undo(doc.actor);
  EXPECT_EQ(Describe(doc.actor), start);
  EXPECT_FALSE(history.CanUndo());
  history.Redo(doc.actor);
  EXPECT_EQ(Describe(doc.actor), end);
}

// One rotation edit of frame `frame`, a step of its own.
void Edit(EditHistory& history, Document& doc, int frame, const std::string& label = "step") {
  // The value 0.1 × (frame+1) + 1 changes the frame's rotation, and every such step stores one
  // frame of one joint, so all steps have the same size.
  ASSERT_TRUE(Record(history, doc, EditScope::EntryOf({frame}, 1),
                     RotateBone1({frame}, 0.1f * (frame + 1) + 1), label));
}

TEST(Modified, FollowsTheSavedStateThroughEditsUndoAndRedo) {
  Document doc(Source::kBuilt);
  EditHistory history;
  EXPECT_FALSE(history.Modified()) << "a fresh document";
  // Modified follows the history's position against the saved mark, starting unmodified for a
  // fresh document.
  Edit(history, doc, 0);
  EXPECT_TRUE(history.Modified()) << "after a change";
  history.MarkSaved();
  EXPECT_FALSE(history.Modified()) << "after saving";
  Edit(history, doc, 1);
  EXPECT_TRUE(history.Modified()) << "a change after saving";
  history.Undo(doc.actor);
  EXPECT_FALSE(history.Modified()) << "undone back to the saved state";
  history.Undo(doc.actor);
  EXPECT_TRUE(history.Modified()) << "undone below the saved state";
  // Moving frame 3 onto itself changes nothing, so no step is added and Modified does not change.
  EXPECT_FALSE(Record(history, doc, EditScope::Frames(3, 1), [](TGLActor& a, EditSession& s) {
    static_cast<void>(MoveFrame(a, s, 3, 3));
  }));
  EXPECT_TRUE(history.Modified()) << "a command that changed nothing";
  history.Redo(doc.actor);
  EXPECT_FALSE(history.Modified()) << "redone to the saved state";
  history.Redo(doc.actor);
  EXPECT_TRUE(history.Modified()) << "redone past the saved state";

  // Saving a state reached by undo, then a new step from there.
  history.Undo(doc.actor);
  history.Undo(doc.actor);
  history.MarkSaved();
  Edit(history, doc, 2);
  EXPECT_TRUE(history.Modified());
  history.Undo(doc.actor);
  // One undo returns to the state saved after the undos.
  EXPECT_FALSE(history.Modified()) << "the state saved after undo";

  // Clear empties the history and counts the current document as saved.
  history.Clear();
  EXPECT_FALSE(history.Modified()) << "a cleared history";
}

// Saved after two edits; after two undos a new edit drops both steps, so the saved document cannot
// be reached again.
TEST(Modified, ASavedStateThatANewStepReplacedStaysModifiedForEver) {
  Document doc(Source::kBuilt);
  EditHistory history;
  Edit(history, doc, 0);
  Edit(history, doc, 1);
  history.MarkSaved();
  history.Undo(doc.actor);
  history.Undo(doc.actor);
  Edit(history, doc, 2);  // the saved document can no longer be reached
  EXPECT_TRUE(history.Modified());
  history.Undo(doc.actor);
  EXPECT_TRUE(history.Modified());
  history.Redo(doc.actor);
  EXPECT_TRUE(history.Modified());
  Edit(history, doc, 3);
  Edit(history, doc, 4);
  // Edits 2, 3 and 4 remain; undoing all three never reaches the saved state.
  for (int i = 0; i < 3; ++i) {
    history.Undo(doc.actor);
    EXPECT_TRUE(history.Modified()) << "after undo " << i + 1;
  }
}

// Step bytes of one edit on the built document: every edit of one frame holds the same.
std::size_t OneEditBytes() {
  // One edit's step size, the unit in which the byte limits below are set.
  Document doc(Source::kBuilt);
  EditHistory history;
  Edit(history, doc, 0);
  return history.StepBytes(0);
}

TEST(ByteLimit, TheOldestStepsGoFirstAndTheNewestAlwaysStays) {
  const std::size_t step = OneEditBytes();
  Document doc(Source::kBuilt);
  EditHistory history;
  // A limit of two and a half steps: a third step would go over, so two steps stay after each
  // commit.
  history.SetByteLimit(step * 5 / 2);
  std::vector<std::string> states{Describe(doc.actor)};
  for (int i = 0; i < 5; ++i) {
    Edit(history, doc, i, "edit " + std::to_string(i));
    states.push_back(Describe(doc.actor));
    EXPECT_LE(history.Bytes(), history.ByteLimit());
  }
  // Of five edits, only "edit 3" and "edit 4" remain.
  ASSERT_EQ(history.StepCount(), 2);
  EXPECT_EQ(history.Bytes(), SumOfSteps(history));
  EXPECT_EQ(history.UndoLabel(), "edit 4");
  history.Undo(doc.actor);
  EXPECT_EQ(history.UndoLabel(), "edit 3");
  history.Undo(doc.actor);
  // Two undos reach states[3], the document after the edit labelled "edit 2", the oldest state
  // still kept.
  EXPECT_EQ(Describe(doc.actor), states[3]);
  EXPECT_FALSE(history.CanUndo());
  history.Redo(doc.actor);
  history.Redo(doc.actor);
  EXPECT_EQ(Describe(doc.actor), states[5]);

  // A limit of 0 keeps only the newest step.
  history.SetByteLimit(0);
  ASSERT_EQ(history.StepCount(), 1);
  EXPECT_EQ(history.UndoLabel(), "edit 4");
  Edit(history, doc, 6, "edit 6");
  // The new step alone is over the limit, yet it replaces the old one instead of being refused.
  ASSERT_EQ(history.StepCount(), 1) << "a step over the limit replaces the last";
  EXPECT_EQ(history.UndoLabel(), "edit 6");
  EXPECT_EQ(history.Bytes(), SumOfSteps(history));
  history.Undo(doc.actor);
  // Undoing "edit 6" returns the document after "edit 4", so the dropped step's change is kept in
  // the document.
  EXPECT_EQ(Describe(doc.actor), states[5]);
}

TEST(ByteLimit, LoweringItKeepsTheStepsThatCanBeRedone) {
  Document doc(Source::kBuilt);
  EditHistory history;
  std::vector<std::string> states{Describe(doc.actor)};
  for (int i = 0; i < 3; ++i) {
    Edit(history, doc, i);
    states.push_back(Describe(doc.actor));
  }
  // After three edits and one undo, one step can be undone and one redone.
  history.Undo(doc.actor);
  // Lowering the limit to 0 drops older undo steps but keeps the current undo step and the redo
  // step.
  history.SetByteLimit(0);
  EXPECT_TRUE(history.CanRedo());
  EXPECT_TRUE(history.CanUndo());
  history.Redo(doc.actor);
  EXPECT_EQ(Describe(doc.actor), states[3]);
  history.Undo(doc.actor);
  EXPECT_EQ(Describe(doc.actor), states[2]);
}

TEST(ByteLimit, TheSavedStateSurvivesDroppedStepsBelowItButNotItsOwnDrop) {
  const std::size_t step = OneEditBytes();
  {
    SCOPED_TRACE("saved after the first step");
    Document doc(Source::kBuilt);
    EditHistory history;
    // Two and a half steps, so a third edit drops the oldest step.
    history.SetByteLimit(step * 5 / 2);
    Edit(history, doc, 0);
    history.MarkSaved();
    Edit(history, doc, 1);
    // The dropped step led to the saved state, which is now the oldest state kept and can still be
    // reached.
    Edit(history, doc, 2);  // the first step goes: the oldest kept state is the saved one
    ASSERT_EQ(history.StepCount(), 2);
    history.Undo(doc.actor);
    history.Undo(doc.actor);
    EXPECT_FALSE(history.Modified());
    history.Redo(doc.actor);
    history.Redo(doc.actor);
    // This drop takes the step that began at the saved state, so the saved document is gone for
    // good.
    Edit(history, doc, 3);  // now the saved state goes too
    while (history.CanUndo()) {
      history.Undo(doc.actor);
      EXPECT_TRUE(history.Modified());
    }
  }
  {
    SCOPED_TRACE("saved when opened");
    // The opened document counts as saved, and the third edit drops the step that began there.
    Document doc(Source::kBuilt);
    EditHistory history;
    history.SetByteLimit(step * 5 / 2);
    for (int i = 0; i < 3; ++i) Edit(history, doc, i);
    while (history.CanUndo()) {
      history.Undo(doc.actor);
      EXPECT_TRUE(history.Modified());
    }
  }
}

// The heap in use, as the allocator counts it: its blocks in arenas and those mapped alone.
std::size_t HeapInUse() {
  // mallinfo2 is glibc's; uordblks counts bytes in use in the arenas and hblkhd those in blocks
  // mapped on their own.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// kLines selected lines, every stride-th from first, on both sides of a step.
EditView SelectionView(int first, int stride, int lines) {
  // The current frame and the current line are both set to first.
  EditView view{first, first, {}};
  view.SelectedLines.reserve(static_cast<size_t>(lines));
  for (int k = 0; k < lines; ++k) view.SelectedLines.push_back(first + k * stride);
  return view;
}

// 200 one-frame steps with 200 000 lines selected: the bytes counted hold at least what the
// history keeps, so its limit bounds the memory it takes and the oldest steps go when over it.
TEST(ByteLimit, CountsTheSelectedLinesEveryStepKeeps) {
  // 200 000 ints take 800 000 bytes per selection when stored as ints.
  constexpr int kLines = 200000;
  constexpr int kSteps = 200;
  struct Case {
    const char* what;
    int stride;
    bool moves;  // the selection starts a line further in every step
    std::size_t limit;
    bool allKept;
  };
  // The same stride-1 selection in every step with a 16 KiB limit, the same stride-2 selection
  // with a 1 MiB limit that must keep all 200 steps, and a stride-2 selection that changes in
  // every step with a 4 MiB limit.
  const Case cases[] = {
      {"every line, as in every step", 1, false, 16 << 10, false},
      // Kept once for all steps: 800 000 bytes.
      {"every other line, as in every step", 2, false, 1 << 20, true},
      {"every other line, another in every step", 2, true, 4 << 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc(Source::kBuilt);
    // Held through a pointer so the history can be destroyed mid-test, with the heap measured
    // before and after.
    auto history = std::make_unique<EditHistory>();
    history->SetByteLimit(c.limit);
    for (int i = 0; i < kSteps; ++i) {
      // A command that leaves the selection as it was: the same view on both sides.
      const EditView view = SelectionView(c.moves ? i : 0, c.stride, kLines);
      // Cycles through the eight frames with a value that changes each step, so every Record adds
      // a step.
      ASSERT_TRUE(Record(*history, doc, EditScope::EntryOf({i % 8}, 1),
                         RotateBone1({i % 8}, 1 + 0.01f * static_cast<float>(i)), "step", "", view,
                         view))
          << "step " << i;
    }
    // Counted while the history still exists, so the comparison with the heap measured after reset
    // is fair.
    const std::size_t counted = history->Bytes();
    EXPECT_EQ(counted, SumOfSteps(*history));
    EXPECT_LE(counted, c.limit);
    if (c.allKept) {
      EXPECT_EQ(history->StepCount(), kSteps);
    } else {
      EXPECT_LT(history->StepCount(), kSteps);
      EXPECT_GT(history->StepCount(), 0);
    }
    // What the history holds is what goes with it.
    const std::size_t withHistory = HeapInUse();
    history.reset();
    const std::size_t without = HeapInUse();
    // The heap can measure larger after reset, so the difference is clamped at zero instead of
    // wrapping around as an unsigned value.
    const std::size_t held = withHistory > without ? withHistory - without : 0;
    // The counted bytes must be at least what destroying the history freed, or the limit would not
    // bound its memory.
    EXPECT_GE(counted, held) << "holds " << held << " bytes, counted " << counted;
  }
}

// Whatever lines a view selects, in whatever order, undo and redo give them back as they came.
TEST(History, UndoAndRedoGiveBackTheSelectedLinesAsTheyCame) {
  // Empty, descending, duplicate, negative and extreme selections, so any sorting, merging of
  // duplicates or overflowing arithmetic between neighbouring values would change what comes back.
  const std::vector<std::vector<int>> selections = {
      {},
      {7},
      {3, 4, 5, 6, 7, 8},
      {9, 8, 7, 6},
      {1, 2, 3, 10, 11, 12, 12, 13, 14, 15},
      {-3, -2, -1, 0, 1},
      {INT_MAX - 3, INT_MAX - 2, INT_MAX - 1, INT_MAX},
      {INT_MIN, INT_MIN + 1, INT_MIN + 2},
      {0, 2, 4, 6},
  };
  Document doc(Source::kBuilt);
  EditHistory history;
  for (size_t k = 0; k < selections.size(); ++k) {
    const EditView before{1, 2, selections[k]};
    // The after view takes the next selection, wrapping to the first, so before and after always
    // differ.
    const EditView after{3, 4, selections[(k + 1) % selections.size()]};
    ASSERT_TRUE(Record(history, doc, EditScope::EntryOf({1}, 1),
                       RotateBone1({1}, 0.5f + static_cast<float>(k)), "step", "", before, after));
    // Each step is undone and redone right away; all steps stay in the history for the final walk
    // back.
    EXPECT_EQ(history.Undo(doc.actor), before) << k;
    EXPECT_EQ(history.Redo(doc.actor), after) << k;
  }
  EXPECT_EQ(history.Bytes(), SumOfSteps(history));
  // k-- > 0 runs from the last index down to 0 without wrapping the unsigned counter; each undo
  // must return its step's before view.
  for (size_t k = selections.size(); k-- > 0;)
    EXPECT_EQ(history.Undo(doc.actor), (EditView{1, 2, selections[k]})) << k;
}

// 2 000 frames of 60 joints: a step holds what its command changed, not a copy of the frames.
class LongDocument : public testing::Test {
 protected:
  static constexpr int kFrames = 2000;
  void SetUp() override {
    std::vector<int> parents{-1};
    // Parent (b-1)/2 builds a binary tree: bones 1 and 2 under 0, 3 and 4 under 1, and so on.
    for (int b = 1; b < 60; ++b) parents.push_back((b - 1) / 2);
    BuildActor(actor_, parents, FrameNames(kFrames));
    SetUpOpenedState(actor_, state_);
    // The total ByteSize of all frames, the reference against which step sizes are measured.
    for (int k = 0; k < kFrames; ++k) documentBytes_ += actor_.Skeleton.Frames[k].ByteSize();
  }
  // A new history for each call; the document keeps the edits made by earlier calls in the same
  // test.
  std::size_t StepBytes(const EditScope& scope, const Body& body) {
    EditHistory history;
    history.Begin(actor_, scope, {});
    body(actor_, state_);
    EXPECT_TRUE(history.Commit(actor_, "step", "", {}));
    return history.StepBytes(0);
  }
  TGLActor actor_;
  EditSession state_;
  std::size_t documentBytes_ = 0;
};

TEST_F(LongDocument, AOneFrameStepHoldsASmallFractionOfTheDocument) {
  const std::size_t rotation =
      StepBytes(EditScope::EntryOf({1000}, 7), [](TGLActor& a, EditSession&) {
        ApplyRotationEdit(a.Skeleton.Frames, {1000}, 1000, 7, 2, {0, 0.5f, 0});
      });
  EXPECT_LT(rotation, documentBytes_ / 100) << rotation << " of " << documentBytes_;
  const std::size_t deletion =
      StepBytes(EditScope::AroundLine(actor_, 1000),
                [](TGLActor& a, EditSession& s) { static_cast<void>(DeleteFrame(a, s, 1000)); });
  EXPECT_LT(deletion, documentBytes_ / 100) << deletion << " of " << documentBytes_;
}

TEST_F(LongDocument, AnEditOfEveryFrameHoldsInProportionToTheFrames) {
  std::vector<int> all(kFrames);
  for (int k = 0; k < kFrames; ++k) all[k] = k;
  // The one-frame step, so the difference to the every-frame step is the cost of the other 1999
  // frames.
  const std::size_t one = StepBytes(EditScope::EntryOf({1000}, 7), [](TGLActor& a, EditSession&) {
    ApplyRotationEdit(a.Skeleton.Frames, {1000}, 1000, 7, 2, {0, 0.5f, 0});
  });
  const std::size_t every = StepBytes(EditScope::EntryOf(all, 7), [&](TGLActor& a, EditSession&) {
    ApplyRotationEdit(a.Skeleton.Frames, all, 1000, 7, 2, {0, 0.25f, 0});
  });
  // A position, a rotation and a frame index per frame; lists may hold up to twice their size.
  const std::size_t perFrame = 2 * sizeof(TAffineVector) + sizeof(int);
  EXPECT_GE(every - one, (kFrames - 1) * perFrame);
  EXPECT_LE(every - one, 2 * kFrames * perFrame);
  // A step that copied whole frames of 60 joints would come near the document's size, far beyond a
  // tenth of it.
  EXPECT_LT(every, documentBytes_ / 10) << "a copy of whole frames";
}

}  // namespace
