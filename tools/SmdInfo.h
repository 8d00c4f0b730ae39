#pragma once

#include <string>
#include <vector>

class TGLActor;

// Reads path into the actor the way the editor's File > Open (add = false) or Add animation
// (add = true) does: the file's folder is the working folder during the read and the bare file
// name is the resource name. The previous working folder is restored afterwards, also on failure.
void ReadLikeEditor(TGLActor& actor, const std::string& path, bool add);

// The document summary printed by `rigmora-smd info`, as one JSON object and a newline.
std::string DocumentSummaryJson(const TGLActor& actor);

// Escapes 8-bit text for a JSON string: every byte is the character of the same code.
std::string JsonString(const std::string& latin1);
