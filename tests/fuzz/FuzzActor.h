#pragma once

#include <string>
#include <string_view>

#include "document/Actor.h"
#include "document/GLFileSMD_My.h"
#include "document/SmdWriter.h"
#include "support/Errors.h"

// Whatever was read, posing and writing it must be safe too.
inline void Exercise(TGLActor& actor) {
  actor.NotifyChanged();
  actor.PrepareForDrawing();
  std::string out;
  WriteSmd(actor, out);
}

// Reads bytes as an animation onto model (read first, in the same form), then poses the last
// frame and writes the document.
inline void ReadOntoModel(std::string_view model, std::string_view bytes, bool tolerant) {
  TGLActor actor;
  actor.Reading.Tolerant = tolerant;
  TGLSMDVectorFile(actor, "model.smd").LoadFromBuffer(model);
  try {
    TGLSMDVectorFile(actor, "anim.smd").LoadFromBuffer(bytes);
  } catch (const EDocumentError&) {
  }
  actor.SetCurrentFrame(actor.FrameCount() - 1);
  Exercise(actor);
}
