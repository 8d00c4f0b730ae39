/*
 * Shared setup for the exchange tests. OpenDocument loads the add fixture's model into an actor
 * and runs SetUpOpenedState with an EditSession. Tests can then compare frame names, or the
 * document's whole saved text before and after an operation.
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "document/Actor.h"
#include "exchange/OpenedState.h"
#include "tests/document/SmdTestSupport.h"
#include "editing/EditSession.h"

namespace exchange_test {

inline const std::filesystem::path kFixtures = RIGMORA_FIXTURES;

// A document opened from the add fixture's model, as the window holds it.
struct OpenDocument {
  TGLActor actor;
  EditSession state;
  OpenDocument() {
    actor.LoadFile((kFixtures / "add/fix/model.smd").string());
    SetUpOpenedState(actor, state);
  }
  std::vector<std::string> FrameNames() const {
    std::vector<std::string> names;
    for (int k = 0; k < actor.Skeleton.Frames.Count(); ++k)
      names.push_back(actor.Skeleton.Frames[k].Name);
    return names;
  }
  std::string Text() {
    // Each call saves into a freshly made temp folder and reads the file back, so earlier calls
    // leave nothing behind.
    const std::filesystem::path file = FreshTempFolder("exchange-text") / "document.smd";
    actor.SaveFile(file.string());
    return Slurp(file);
  }
};

}  // namespace exchange_test
