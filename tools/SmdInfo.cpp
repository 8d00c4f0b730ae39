/*
 * Reads SMD files into an actor from inside the file's own folder, and renders text and document
 * summaries as JSON. JsonString turns arbitrary bytes into a valid JSON string, checking UTF-8
 * byte by byte, and DocumentSummaryJson adds up the actor's skeleton, animations, meshes and face
 * groups into one summary object.
 */
#include "tools/SmdInfo.h"

#include <cstdio>
#include <filesystem>

#include "document/Actor.h"
#include "document/WorkingFolder.h"
#include "support/Errors.h"

namespace fs = std::filesystem;

void ReadLikeEditor(TGLActor& actor, const std::string& path, bool add) {
  // The path is made absolute before the working folder changes, because a relative path would
  // afterwards resolve against the file's folder instead of the caller's.
  const fs::path file = fs::absolute(path);
  // The guard is created before current_path changes, so the old folder returns when the function
  // leaves, by return or by throw.
  WorkingFolderGuard guard;
  std::error_code ec;
  fs::current_path(file.parent_path(), ec);
  // Reading the bare name from any other folder could open another file of the same name.
  if (ec) throw EDocumentError("Cannot open file \"" + path + "\". " + ec.message());
  const std::string bareName = file.filename().string();
  if (add) {
    actor.AddFile(bareName);
  } else {
    actor.LoadFile(bareName);
  }
}

namespace {

// The length of the well-formed UTF-8 sequence that starts text[i], or 0 when none does
// (a stray continuation byte, a cut or overlong sequence, a surrogate, beyond U+10FFFF).
size_t Utf8SequenceLength(const std::string& text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  // The second-byte limits keep out what UTF-8 forbids: E0 needs A0..BF (no overlong form), ED
  // 80..9F (no surrogates), F0 90..BF (no overlong form), F4 80..8F (nothing past U+10FFFF); C0,
  // C1 and F5..FF never lead.
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // JsonString calls this only with i inside the text, so the subtraction cannot wrap; a sequence
  // cut off by the end of the text gives 0.
  if (text.size() - i < length) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return length;
}

}  // namespace

std::string JsonString(const std::string& bytes) {
  std::string out = "\"";
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else if (c < 0x80) {
      // Bytes 0x20..0x7F pass unchanged; 0x7F is allowed raw in JSON.
      out += static_cast<char>(c);
    } else if (const size_t length = Utf8SequenceLength(bytes, i)) {
      out.append(bytes, i, length);
      // Skips the continuation bytes just copied; the loop's ++i passes the lead byte.
      i += length - 1;
    } else {  // a byte outside UTF-8 text: U+0080..U+00FF, the character of its code
      // The two-byte UTF-8 form of code c: a lone 0xE9 gives C3 A9, which reads as U+00E9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out + "\"";
}

std::string DocumentSummaryJson(const TGLActor& actor) {
  const TSkeleton& skeleton = actor.Skeleton;
  size_t vertices = 0, texCoords = 0, triangles = 0;
  std::string groups;
  for (const auto& mesh : actor.MeshObjects) {
    vertices += mesh->Vertices.size();
    texCoords += mesh->TexCoords.size();
    for (const auto& group : mesh->FaceGroups) {
      triangles += static_cast<size_t>(group.TriangleCount());
      // Groups come from several meshes, so the comma is decided by the text built so far and not
      // by a loop index.
      if (!groups.empty()) groups += ",";
      groups += "{\"material\":" + JsonString(group.MaterialName) +
                ",\"triangles\":" + std::to_string(group.TriangleCount()) + "}";
    }
  }
  std::string frameNames;
  for (int i = 0; i < skeleton.Frames.Count(); ++i)
    frameNames += (i ? "," : "") + JsonString(skeleton.Frames[i].Name);
  std::string animations;
  for (int i = 0; i < actor.Animations.Count(); ++i) {
    const TActorAnimation& a = actor.Animations[i];
    animations += std::string(i ? "," : "") + "{\"name\":" + JsonString(a.Name) +
                  ",\"start\":" + std::to_string(a.StartFrame()) +
                  ",\"end\":" + std::to_string(a.EndFrame()) + "}";
  }
  // triangles is the sum over every face group of every mesh, the same counts that faceGroups
  // lists one by one.
  return "{\"bones\":" + std::to_string(skeleton.RootBones.BoneCount()) +
         ",\"roots\":" + std::to_string(skeleton.RootBones.Count()) +
         ",\"entryCount\":" + std::to_string(skeleton.EntryCount()) +
         ",\"frames\":" + std::to_string(skeleton.Frames.Count()) + ",\"frameNames\":[" +
         frameNames + "]" + ",\"animations\":[" + animations + "]" +
         ",\"meshes\":" + std::to_string(actor.MeshObjects.size()) +
         ",\"vertices\":" + std::to_string(vertices) +
         ",\"texCoords\":" + std::to_string(texCoords) + ",\"faceGroups\":[" + groups + "]" +
         ",\"triangles\":" + std::to_string(triangles) + "}\n";
}
