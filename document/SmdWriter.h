#pragma once

#include <string>

class TGLActor;
class TTextBuffer;

// Appends the actor's document to out as SMD text: nodes depth first, one bone line per bone
// for every frame (no skeleton block without frames), and every complete triangle of every mesh
// but the other body parts' (TSkeletonMeshObject::ExtraBodyPart; no triangles block when only
// those are left).
// Lines end in CR LF; numbers always use "." as the decimal point.
void WriteSmd(const TGLActor& actor, TTextBuffer& out);
// The same, appended to a string.
void WriteSmd(const TGLActor& actor, std::string& out);

// printf-style "%.<decimals>f" of a single, always with "."; writes at most 64 chars at out and
// returns the end.
char* FormatFixed(char* out, float value, int decimals);
// printf-style "%3d"; returns the end.
char* FormatInt3(char* out, int value);
