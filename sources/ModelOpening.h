#pragma once

#include <string>
#include <vector>

#include "sources/ModelSource.h"

class TGLActor;

// How reading a model for opening went.
struct ModelReading {
  std::string Refusal;   // the strict reader's message; empty when it read the file
  std::string FormName;  // set when the tolerant reading accepted what the strict one refused
};

// The form of SMD other tools write that the file at path is in ("comment lines, ...", with
// "materials without image files" when missingImages has any), or empty when it is in the plain
// form or cannot be read.
std::string OtherToolsForm(const std::string& path,
                           const std::vector<std::string>& missingImages = {});

// Reads source as File > Open does, its reference model and the other body parts it shows
// (ReadBodyParts): strictly into strict; when that refuses a file, tolerantly into tolerant, so
// the user can be asked whether to open it anyway (FormName then names the refused file's form).
// Both are fresh actors with their material libraries and Cancel/Progress set. Throws
// EReadCancelled when cancelled.
ModelReading ReadForOpening(TGLActor& strict, TGLActor& tolerant, const ModelSource& source,
                            const std::vector<std::string>& userTextureFolders);
