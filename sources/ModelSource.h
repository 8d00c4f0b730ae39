#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sources/QcReader.h"

class TGLActor;

// What opening a path reads: the path itself when it is an SMD, or the reference model a .qc
// script names, with the script kept for its sequences and texture folders.
struct ModelSource {
  std::string SmdPath;          // the reference SMD to read, absolute
  std::optional<QcProject> Qc;  // the script, when a .qc was opened
  int Body = -1;                // the index in Qc->Bodies that was taken
};

// The bodies a user may choose from when a script has several (every $body and every studio
// line of every $bodygroup, in script order); empty for an SMD.
std::vector<std::string> BodyChoices(const QcProject& project);

// An SMD path as it is; for a .qc, the script read and its body number `body` (-1: the first in
// script order). Throws EDocumentError with a clear message when the script cannot be read or
// names no reference model, or `body` is out of range. A body whose SMD is missing is still
// returned: reading it gives the reader's own message.
ModelSource ResolveModelSource(const std::string& path, int body = -1);

// The same script's body number `body` (-1: the first) instead, without reading it again. Throws
// EDocumentError as ResolveModelSource does when `body` is out of range.
void TakeBody(ModelSource& source, int body);

// Prepares actor.Reading for source: the SMD's folder, the texture search (the script's
// $cdtexture folders, or the scripts found near the SMD, then the user's folders) and whether
// the read is tolerant. Cancel and Progress are left as they are.
void PrepareReading(TGLActor& actor, const ModelSource& source,
                    const std::vector<std::string>& userTextureFolders, bool tolerant);

// Empties actor and reads source's reference SMD into it, frames named after the bare file name,
// as File > Open does. Throws EDocumentError as the reader does.
void ReadModelSource(TGLActor& actor, const ModelSource& source);
