/*
 * Tests for ChooseJointBinding. When binding by name is wanted and the file's joint numbering
 * differs from the model's, it returns a numbering. It sets Reading.BindByName and
 * BindLackingAsZero for the next read. A boneless model reads nothing, and a file it cannot open
 * throws EDocumentError with the flags cleared.
 */
#include "exchange/JointBindingChoice.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "document/Actor.h"
#include "support/Errors.h"

namespace {

const std::string kFolder = std::string(RIGMORA_FIXTURES) + "/binding/";

// Each choice sets both flags for the one read that follows, whatever the read before left.
TEST(ChooseJointBinding, BindsByNameOnlyWhenWantedAndTheNumberingDiffers) {
  struct Case {
    const char* file;
    bool wanted;
    bool lackingAsZero;
    bool binds;
  };
  const Case cases[] = {
      {"swapped.smd", true, false, true}, {"missing.smd", true, true, true},
      {"swapped.smd", false, false, false}, {"subset.smd", true, false, false},
      {"case.smd", true, true, false},
  };
  TGLActor actor;
  actor.LoadFile(kFolder + "model.smd");
  for (const Case& c : cases) {
    // Both flags start as the opposite of the expected outcome, so passing shows the call wrote
    // them rather than left them.
    actor.Reading.BindByName = actor.Reading.BindLackingAsZero = !c.binds;
    const std::optional<TJointNumbering> numbering =
        ChooseJointBinding(actor, kFolder + c.file, c.wanted, c.lackingAsZero);
    EXPECT_EQ(numbering.has_value(), c.binds) << c.file;
    EXPECT_EQ(actor.Reading.BindByName, c.binds) << c.file;
    // BindLackingAsZero is set only when binding happens and lackingAsZero was asked. For example,
    // case.smd asks for it but does not bind, so the flag is false.
    EXPECT_EQ(actor.Reading.BindLackingAsZero, c.binds && c.lackingAsZero) << c.file;
  }
}

TEST(ChooseJointBinding, AModelWithoutBonesReadsNothing) {
  TGLActor actor;
  EXPECT_FALSE(ChooseJointBinding(actor, kFolder + "absent.smd", true));
  EXPECT_FALSE(actor.Reading.BindByName);
}

TEST(ChooseJointBinding, AFileThatCannotBeOpenedThrowsWithTheFlagsCleared) {
  TGLActor actor;
  actor.LoadFile(kFolder + "model.smd");
  actor.Reading.BindByName = true;
  EXPECT_THROW(ChooseJointBinding(actor, kFolder + "absent.smd", true), EDocumentError);
  EXPECT_FALSE(actor.Reading.BindByName);
}

}  // namespace
