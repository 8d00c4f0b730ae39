#pragma once

// What the editing benchmarks share: a generated document opened as the editor opens one, and
// timing a body by hand.
#include <chrono>

#include "bench/SmdGenerator.h"
#include "document/Actor.h"
#include "editing/EditSession.h"
#include "exchange/OpenedState.h"

namespace rigmora_bench {

// The generated 1 000-triangle model with a generated animation of animationFrames frames added
// (60 bones), and the edit session set up as opening a model does.
struct OpenedDocument {
  TGLActor actor;
  EditSession state;

  explicit OpenedDocument(int animationFrames) {
    actor.LoadFile(EnsureModelFile(1000));
    actor.AddFile(EnsureAnimationFile(animationFrames));
    SetUpOpenedState(actor, state);
  }
};

// Seconds body takes, for manual timing.
template <typename Body>
double Seconds(Body body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace rigmora_bench
