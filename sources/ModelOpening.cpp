#include "sources/ModelOpening.h"

#include "document/Actor.h"
#include "document/Errors.h"
#include "document/FileIO.h"
#include "document/SmdForm.h"

ModelReading ReadForOpening(TGLActor& strict, TGLActor& tolerant, const ModelSource& source,
                            const std::vector<std::string>& userTextureFolders) {
  ModelReading reading;
  try {
    PrepareReading(strict, source, userTextureFolders, false);
    ReadModelSource(strict);
    return reading;
  } catch (const EReadCancelled&) {
    throw;
  } catch (const EDocumentError& e) {
    reading.Refusal = e.what();
  }
  try {
    PrepareReading(tolerant, source, userTextureFolders, true);
    ReadModelSource(tolerant);
    const TFileBytes bytes = ReadFileBytes(source.SmdPath);
    reading.FormName = SmdFormName(bytes.View(), tolerant.MissingImages);
  } catch (const EReadCancelled&) {
    throw;
  } catch (const EDocumentError&) {
    // Refused both ways: the strict reader's message is the one to show.
  }
  return reading;
}
