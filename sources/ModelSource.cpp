/*
 * Resolves what opening a path reads: an SMD, or the chosen reference model of a .qc script. It
 * also reads the script's other body parts into an actor as extra meshes. ResolveModelSource
 * parses the script and TakeBody picks the body. ShowEveryBodyPart then lays out one BodyPartShown
 * per script part and numbers their meshes, with the skeleton's part at 0. After PrepareReading
 * and ReadModelSource load the reference model, ReadBodyParts fills the other meshes through
 * PlaceMesh, and ChooseSubmodel later replaces one part's mesh in place.
 */
#include "sources/ModelSource.h"

#include <algorithm>
#include <filesystem>

#include "document/Actor.h"
#include "document/MeshBinding.h"
#include "sources/FileNames.h"
#include "sources/TextureSearch.h"
#include "support/Errors.h"
#include "support/FileIO.h"

namespace fs = std::filesystem;

EBodyPartError::EBodyPartError(const std::string& path, const std::string& message)
    : EDocumentError(fs::path(path).filename().string() + ": " + message), Path(path) {}

ModelSource ResolveModelSource(const std::string& path, int body) {
  // An SMD needs no parsing: it has no script, Body -1 and no parts.
  if (!IsQcPath(path)) return {AbsolutePath(path), std::nullopt, -1, {}};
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
  // -1 is accepted and taken as body 0.
  if (body < -1 || body >= static_cast<int>(bodies.size()))
    throw EDocumentError("The script names " + std::to_string(bodies.size()) +
                         " reference models; there is no model number " + std::to_string(body) +
                         ".");
  source.Body = body < 0 ? 0 : body;
  source.SmdPath = bodies[source.Body].Path;
}

void ShowEveryBodyPart(ModelSource& source) {
  if (!source.Qc) return;
  source.Parts.clear();
  int skeletonPart = -1;
  for (const QcBodyPart& part : source.Qc->BodyParts) {
    source.Parts.push_back({part.Name, part.Submodels, 0, 0});
    // Every Chosen is 0 here, so the skeleton comes from the first part whose first submodel is
    // not blank.
    if (skeletonPart < 0 && ShownBody(source.Parts.back()) >= 0)
      skeletonPart = static_cast<int>(source.Parts.size()) - 1;
  }
  // With every part blank, the first reference model still gives the skeleton, and its part
  // (the one holding body 0) the mesh read with it.
  TakeBody(source, skeletonPart < 0 ? 0 : ShownBody(source.Parts[skeletonPart]));
  const auto holdsBody = [&](const BodyPartShown& part) {
    return std::find(part.Submodels.begin(), part.Submodels.end(), source.Body) !=
           part.Submodels.end();
  };
  // With every part blank, the skeleton's part is the first whose submodels include the body
  // TakeBody chose.
  if (skeletonPart < 0)
    skeletonPart = static_cast<int>(
        std::find_if(source.Parts.begin(), source.Parts.end(), holdsBody) - source.Parts.begin());
  // Parts A (blank first), B (the skeleton's) and C get meshes A 1, B 0, C 2.
  int mesh = 1;
  for (size_t k = 0; k < source.Parts.size(); ++k)
    source.Parts[k].Mesh = static_cast<int>(k) == skeletonPart ? 0 : mesh++;
}

ModelSource ResolveShownModel(const std::string& path) {
  ModelSource source = ResolveModelSource(path);
  ShowEveryBodyPart(source);
  return source;
}

int ShownBody(const BodyPartShown& part) {
  // A Chosen outside Submodels counts as blank, like a -1 entry.
  return part.Chosen >= 0 && part.Chosen < static_cast<int>(part.Submodels.size())
             ? part.Submodels[part.Chosen]
             : -1;
}

std::string SubmodelText(const QcProject& project, int body) {
  return body >= 0 && body < static_cast<int>(project.Bodies.size()) ? project.Bodies[body].Source
                                                                     : "(none)";
}

namespace {

// The mesh body shows, bound to actor's skeleton: empty for none.
std::unique_ptr<TSkeletonMeshObject> ReadSubmodel(TGLActor& actor, const QcProject& project,
                                                  int body) {
  // A blank part, or an index outside Bodies, gives an empty mesh rather than an error.
  if (body < 0 || body >= static_cast<int>(project.Bodies.size()))
    return std::make_unique<TSkeletonMeshObject>();
  const std::string& path = project.Bodies[body].Path;
  try {
    return ReadMeshBoundByName(actor, path);
  } catch (const EReadCancelled&) {
    throw;
  } catch (const EDocumentError& e) {
    // The error is rethrown with the SMD's path so the caller knows which body part's file failed.
    // A cancel passes through unchanged.
    throw EBodyPartError(path, e.what());
  }
}

// Puts mesh in the place of the part's mesh: only the skeleton's part (mesh 0) is written with
// the model.
void PlaceMesh(TGLActor& actor, int index, std::unique_ptr<TSkeletonMeshObject> mesh) {
  mesh->ExtraBodyPart = index != 0;
  std::vector<std::unique_ptr<TSkeletonMeshObject>>& meshes = actor.MeshObjects;
  // Empty meshes fill any gap below index, so each mesh sits at its part's index. For example,
  // index 3 with one mesh present adds two empties and then appends.
  while (static_cast<int>(meshes.size()) < index)
    meshes.push_back(std::make_unique<TSkeletonMeshObject>());
  if (static_cast<int>(meshes.size()) == index) {
    meshes.push_back(std::move(mesh));
  } else {
    meshes[index] = std::move(mesh);
  }
  actor.NotifyChanged();
}

}  // namespace

void ReadBodyParts(TGLActor& actor, const ModelSource& source) {
  if (!source.Qc) return;
  for (const BodyPartShown& part : source.Parts) {
    const int body = ShownBody(part);
    // The skeleton's part already holds this body from ReadModelSource. Any other choice on mesh 0
    // is read and put in its place.
    if (part.Mesh == 0 && body == source.Body) continue;  // read with the skeleton
    PlaceMesh(actor, part.Mesh, ReadSubmodel(actor, *source.Qc, body));
  }
}

void ChooseSubmodel(TGLActor& actor, const QcProject& project, std::vector<BodyPartShown>& parts,
                    int part, int choice) {
  // Everything is checked before reading, so a bad index changes neither actor nor parts. The
  // part's mesh must already exist, as it does after ReadBodyParts.
  if (part < 0 || part >= static_cast<int>(parts.size()) || choice < 0 ||
      choice >= static_cast<int>(parts[part].Submodels.size()) ||
      parts[part].Mesh >= static_cast<int>(actor.MeshObjects.size()))
    throw EDocumentError("The model has no body part " + std::to_string(part) + " with submodel " +
                         std::to_string(choice) + ".");
  BodyPartShown& shown = parts[part];
  PlaceMesh(actor, shown.Mesh, ReadSubmodel(actor, project, shown.Submodels[choice]));
  // Chosen is set only after the read and placement succeed, so a thrown EBodyPartError leaves it
  // naming the mesh still shown.
  shown.Chosen = choice;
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
  // The folder is set again here, and LoadFile gets only the bare file name, relative to that
  // folder.
  actor.Reading.Folder = smd.parent_path().string();
  actor.LoadFile(smd.filename().string());
}
