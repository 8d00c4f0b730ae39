#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "document/Actor.h"
#include "document/GLFileSMD_My.h"
#include "document/MaterialLibrary.h"
#include "support/Errors.h"

// Reads SMD text into the actor as a file named resourceName; returns the failure message, or an
// empty text when the read succeeded.
inline std::string ReadSmd(TGLActor& actor, const std::string& text,
                           const std::string& resourceName = "model.smd") {
  try {
    TGLSMDVectorFile(actor, resourceName).LoadFromBuffer(text);
    return {};
  } catch (const EDocumentError& e) {
    return e.what();
  }
}

// Records the materials the reader creates; an image path that does not exist fails the way an
// image library does.
class RecordingMaterialLibrary : public TGLMaterialLibrary {
 public:
  bool HasMaterial(const std::string& name) const override {
    for (const auto& [material, path] : added)
      if (material == name) return true;
    return false;
  }
  void AddTextureMaterial(const std::string& name, const std::string& imagePath) override {
    if (!imagePath.empty() && !std::filesystem::exists(imagePath))
      throw EDocumentError("Could not open file: " + name);
    added.emplace_back(name, imagePath);
  }

  std::vector<std::pair<std::string, std::string>> added;
};

// Makes a folder the working folder for one scope.
class ScopedWorkingFolder {
 public:
  explicit ScopedWorkingFolder(const std::filesystem::path& folder)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~ScopedWorkingFolder() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

// The whole content of a file; empty when it cannot be read.
inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// Reads the pipe at path to its end as a slow reader does, chunk bytes at a time with a pause
// after each, and returns what it read.
inline std::string ReadPipeSlowly(const std::filesystem::path& path, size_t chunk,
                                  std::chrono::milliseconds pause) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> piece(chunk);
  std::string received;
  while (in.read(piece.data(), static_cast<std::streamsize>(chunk)) || in.gcount() > 0) {
    received.append(piece.data(), static_cast<size_t>(in.gcount()));
    std::this_thread::sleep_for(pause);
  }
  return received;
}

// A fresh, empty temporary folder for one test; test programs run side by side, so the folder
// carries the process id.
inline std::filesystem::path FreshTempFolder(const std::string& name) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("rigmora-test-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}
