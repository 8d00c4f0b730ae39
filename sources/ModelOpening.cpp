#include "sources/ModelOpening.h"

#include "document/Actor.h"
#include "document/SmdForm.h"
#include "support/Errors.h"
#include "support/FileIO.h"

std::string OtherToolsForm(const std::string& path, const std::vector<std::string>& missingImages) {
  try {
    const TFileBytes bytes = ReadFileBytes(path);
    return UseFileBytes(bytes,
                        [&](std::string_view text) { return SmdFormName(text, missingImages); });
  } catch (const EDocumentError&) {
    return {};
  }
}

namespace {

// The reference model, then the other body parts source shows.
void ReadShownModel(TGLActor& actor, const ModelSource& source) {
  ReadModelSource(actor, source);
  ReadBodyParts(actor, source);
}

}  // namespace

ModelReading ReadForOpening(TGLActor& strict, TGLActor& tolerant, const ModelSource& source,
                            const std::vector<std::string>& userTextureFolders) {
  ModelReading reading;
  // The file the strict reading refused, whose form the question names.
  std::string refused = source.SmdPath;
  try {
    PrepareReading(strict, source, userTextureFolders, false);
    ReadShownModel(strict, source);
    return reading;
  } catch (const EReadCancelled&) {
    throw;
  } catch (const EBodyPartError& e) {
    reading.Refusal = e.what();
    refused = e.Path;
  } catch (const EDocumentError& e) {
    reading.Refusal = e.what();
  }
  try {
    PrepareReading(tolerant, source, userTextureFolders, true);
    ReadShownModel(tolerant, source);
    reading.FormName = OtherToolsForm(refused, tolerant.MissingImages);
  } catch (const EReadCancelled&) {
    throw;
  } catch (const EDocumentError&) {
    // Refused both ways: the strict reader's message is the one to show.
  }
  return reading;
}
