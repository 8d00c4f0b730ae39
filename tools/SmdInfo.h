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

// Escapes names for a JSON string: well-formed UTF-8 sequences stay the characters they encode;
// every other byte becomes the character of the same code (U+0080..U+00FF), so any bytes give
// valid JSON.
std::string JsonString(const std::string& bytes);
