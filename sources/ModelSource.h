#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sources/QcReader.h"
#include "support/Errors.h"

class TGLActor;

// A body part's SMD that could not be read: what() is the file's name, then the reader's message.
class EBodyPartError : public EDocumentError {
 public:
  EBodyPartError(const std::string& path, const std::string& message);
  std::string Path;  // the SMD, as the script resolves it
};

// A body part of a script's model as the window shows it, and the submodel it shows.
struct BodyPartShown {
  std::string Name;            // the part's name in the script
  std::vector<int> Submodels;  // indices into the script's Bodies; -1 for "blank"
  int Chosen = 0;              // the submodel shown: an index into Submodels
  int Mesh = 0;                // the index of its mesh in the document's MeshObjects
};

// What opening a path reads: the path itself when it is an SMD, or the reference model a .qc
// script names, with the script kept for its sequences and texture folders.
struct ModelSource {
  std::string SmdPath;          // the reference SMD to read, absolute
  std::optional<QcProject> Qc;  // the script, when a .qc was opened
  int Body = -1;                // the index in Qc->Bodies that was taken
  // Every body part of the script when the model is shown as the game shows it (see
  // ShowEveryBodyPart); empty when only SmdPath's model is read.
  std::vector<BodyPartShown> Parts;
};

// An SMD path as it is; for a .qc, the script read and its body number `body` (-1: the first in
// script order). Throws EDocumentError with a clear message when the script cannot be read or
// names no reference model, or `body` is out of range. A body whose SMD is missing is still
// returned: reading it gives the reader's own message.
ModelSource ResolveModelSource(const std::string& path, int body = -1);

// The same script's body number `body` (-1: the first) instead, without reading it again. Throws
// EDocumentError as ResolveModelSource does when `body` is out of range.
void TakeBody(ModelSource& source, int body);

// Makes a script's source show every body part together, each with its first submodel, as the
// game shows body number 0. The skeleton comes from the first part that shows a model (when
// none does, from the first reference model): that body becomes Body and SmdPath, its part gets
// mesh 0, and the other parts get meshes 1, 2, ... in script order. Nothing changes for an SMD.
void ShowEveryBodyPart(ModelSource& source);

// What File > Open in the window reads: ResolveModelSource(path) showing every body part.
// Throws as ResolveModelSource does.
ModelSource ResolveShownModel(const std::string& path);

// The script body part shows now: an index into the script's Bodies, or -1 for none (blank).
int ShownBody(const BodyPartShown& part);

// A submodel as a menu names it: the SMD as the script writes it, or "(none)" for blank.
std::string SubmodelText(const QcProject& project, int body);

// Reads the shown submodel of every body part of source but the skeleton's into actor, which
// holds source's reference model as just read (ReadModelSource): each becomes its part's mesh,
// bound to the skeleton by joint name (ReadMeshBoundByName) and marked as another body part, with
// the texture search and the form of actor.Reading; a blank part gets an empty mesh. Throws
// EBodyPartError naming the file, and EReadCancelled.
void ReadBodyParts(TGLActor& actor, const ModelSource& source);

// Shows submodel choice of parts[part] in place of the one shown: reads it as ReadBodyParts
// does, puts it in the place of the part's mesh and marks the actor changed. The skeleton's part
// keeps its place among the meshes that are written with the model. A part or choice out of
// range throws EDocumentError, a read that fails EBodyPartError; either changes nothing.
void ChooseSubmodel(TGLActor& actor, const QcProject& project, std::vector<BodyPartShown>& parts,
                    int part, int choice);

// Prepares actor.Reading for source: the SMD's folder, the texture search (the script's
// $cdtexture folders, or the scripts found near the SMD, then the user's folders) and whether
// the read is tolerant. Cancel and Progress are left as they are.
void PrepareReading(TGLActor& actor, const ModelSource& source,
                    const std::vector<std::string>& userTextureFolders, bool tolerant);

// Empties actor and reads source's reference SMD into it, frames named after the bare file name,
// as File > Open does. Throws EDocumentError as the reader does.
void ReadModelSource(TGLActor& actor, const ModelSource& source);
