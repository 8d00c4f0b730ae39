#include "sources/ModelSource.h"

#include <filesystem>

#include "document/Actor.h"
#include "document/Errors.h"
#include "document/FileIO.h"
#include "sources/FileNames.h"
#include "sources/TextureSearch.h"

namespace fs = std::filesystem;

std::vector<std::string> BodyChoices(const QcProject& project) {
  std::vector<std::string> choices;
  for (const QcBody& body : project.Bodies) choices.push_back(body.Name + " (" + body.Source + ")");
  return choices;
}

ModelSource ResolveModelSource(const std::string& path, int body) {
  if (!IsQcPath(path)) return {AbsolutePath(path), std::nullopt, -1};
  // Read here rather than through ReadQcFile, so a script that cannot be opened is refused with
  // the reason the system gave.
  const TFileBytes bytes = ReadFileBytes(path);
  ModelSource source;
  source.Qc = UseFileBytes(bytes, [&](std::string_view text) { return ParseQcText(text, path); });
  if (source.Qc->Bodies.empty())
    throw EDocumentError("The script names no reference model ($body or $bodygroup).");
  TakeBody(source, body);
  return source;
}

void TakeBody(ModelSource& source, int body) {
  const std::vector<QcBody>& bodies = source.Qc->Bodies;
  if (body < -1 || body >= static_cast<int>(bodies.size()))
    throw EDocumentError("The script names " + std::to_string(bodies.size()) +
                         " reference models; there is no model number " + std::to_string(body) +
                         ".");
  source.Body = body < 0 ? 0 : body;
  source.SmdPath = bodies[source.Body].Path;
}

void PrepareReading(TGLActor& actor, const ModelSource& source,
                    const std::vector<std::string>& userTextureFolders, bool tolerant) {
  TextureSearchPlan plan;
  plan.SmdPath = source.SmdPath;
  plan.QcOpened = source.Qc.has_value();
  if (source.Qc) plan.QcTextureFolders = source.Qc->TextureFolders;
  plan.UserFolders = userTextureFolders;
  actor.Reading.Folder = fs::path(source.SmdPath).parent_path().string();
  actor.Reading.FindTexture = TextureFinder(plan);
  actor.Reading.Tolerant = tolerant;
}

void ReadModelSource(TGLActor& actor, const ModelSource& source) {
  const fs::path smd(source.SmdPath);
  actor.Reading.Folder = smd.parent_path().string();
  actor.LoadFile(smd.filename().string());
}
