#include "sources/ModelOpening.h"

#include "document/Actor.h"
#include "document/Errors.h"
#include "document/FileIO.h"
#include "document/SmdForm.h"

std::string OtherToolsForm(const std::string& path, const std::vector<std::string>& missingImages) {
  try {
    const TFileBytes bytes = ReadFileBytes(path);
    return UseFileBytes(bytes,
                        [&](std::string_view text) { return SmdFormName(text, missingImages); });
  } catch (const EDocumentError&) {
    return {};
  }
}

ModelReading ReadForOpening(TGLActor& strict, TGLActor& tolerant, const ModelSource& source,
                            const std::vector<std::string>& userTextureFolders) {
  ModelReading reading;
  try {
    PrepareReading(strict, source, userTextureFolders, false);
    ReadModelSource(strict, source);
    return reading;
  } catch (const EReadCancelled&) {
    throw;
  } catch (const EDocumentError& e) {
    reading.Refusal = e.what();
  }
  try {
    PrepareReading(tolerant, source, userTextureFolders, true);
    ReadModelSource(tolerant, source);
    reading.FormName = OtherToolsForm(source.SmdPath, tolerant.MissingImages);
  } catch (const EReadCancelled&) {
    throw;
  } catch (const EDocumentError&) {
    // Refused both ways: the strict reader's message is the one to show.
  }
  return reading;
}
