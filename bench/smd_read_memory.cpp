// Reports how much the resident memory peak rises while one SMD file is read, relative to the
// file's size: with our reader (TGLActor::LoadFile) or, given --assimp, with assimp's importer.
//
//   smd_read_memory [--assimp] FILE.smd

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/Actor.h"

#ifdef RIGMORA_HAVE_ASSIMP
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#endif

namespace {

// A "Vm...:" figure of /proc/self/status in kB, or -1 when the line is missing.
long StatusKilobytes(const char* key) {
  // Each status line reads like "VmHWM:   1234 kB": std::stol skips the blanks after the key and
  // stops at " kB", so only the number is returned.
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t keyLength = std::strlen(key);
  while (std::getline(status, line))
    if (line.compare(0, keyLength, key) == 0) return std::stol(line.substr(keyLength));
  return -1;
}

int Report(const char* reader, const std::string& file, long before, long after,
           const std::string& contents) {
  const double fileBytes = static_cast<double>(std::filesystem::file_size(file));
  // Both figures are in kB, so the rise is converted to bytes. VmHWM is a peak and never falls, so
  // memory freed before the second figure still counts.
  const double increase = static_cast<double>(after - before) * 1024.0;
  std::printf("reader: %s\n", reader);
  std::printf("file: %s\n", file.c_str());
  std::printf("file_bytes: %.0f\n", fileBytes);
  std::printf("contents: %s\n", contents.c_str());
  std::printf("vmhwm_before_kb: %ld\n", before);
  std::printf("vmhwm_after_kb: %ld\n", after);
  std::printf("peak_increase_bytes: %.0f\n", increase);
  std::printf("peak_increase_per_file_byte: %.3f\n", increase / fileBytes);
  return 0;
}

int ReadOurs(const std::string& file) {
  // The actor is built before the first figure, like the importer below, so only the reading
  // itself is counted.
  TGLActor actor;
  const long before = StatusKilobytes("VmHWM:");
  try {
    actor.LoadFile(file);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  const long after = StatusKilobytes("VmHWM:");
  size_t vertices = 0;
  int triangles = 0;
  // The counts are taken after the second figure, so summing them does not add to the measured
  // peak.
  for (const auto& mesh : actor.MeshObjects) {
    vertices += mesh->Vertices.size();
    triangles += mesh->TriangleCount();
  }
  return Report("rigmora", file, before, after,
                std::to_string(triangles) + " triangles, " + std::to_string(vertices) +
                    " vertices, " + std::to_string(actor.FrameCount()) + " frames");
}

int ReadAssimp(const std::string& file) {
#ifdef RIGMORA_HAVE_ASSIMP
  Assimp::Importer importer;  // built before the first figure: only the reading is counted
  const long before = StatusKilobytes("VmHWM:");
  // Flags 0 ask for no post-processing steps, so assimp's figure covers only the import.
  const aiScene* scene = importer.ReadFile(file, 0);
  if (!scene) {
    std::fprintf(stderr, "%s\n", importer.GetErrorString());
    return 1;
  }
  const long after = StatusKilobytes("VmHWM:");
  size_t vertices = 0;
  size_t faces = 0;
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
    vertices += scene->mMeshes[i]->mNumVertices;
    faces += scene->mMeshes[i]->mNumFaces;
  }
  return Report("assimp", file, before, after,
                std::to_string(faces) + " faces, " + std::to_string(vertices) + " vertices, " +
                    std::to_string(scene->mNumMeshes) + " meshes");
#else
  // Exit code 2, the same as the usage error, tells a missing reader apart from a failed read (1).
  std::fprintf(stderr, "built without assimp: %s not read\n", file.c_str());
  return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  bool assimp = false;
  std::string file;
  // Any argument other than --assimp is taken as the file, and a later one replaces an earlier
  // one. For example, "a.smd --assimp b.smd" reads b.smd with assimp.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--assimp") == 0) {
      assimp = true;
    } else {
      file = argv[i];
    }
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: %s [--assimp] FILE.smd\n", argv[0]);
    return 2;
  }
  return assimp ? ReadAssimp(file) : ReadOurs(file);
}
