#pragma once

#include <string>

// Where the reader puts the materials its face groups name. The document never decodes images:
// a library that shows textures implements this (the window's is Qt based).
class TGLMaterialLibrary {
 public:
  virtual ~TGLMaterialLibrary() = default;
  // True when a material with exactly this name exists.
  virtual bool HasMaterial(const std::string& name) const = 0;
  // Adds an enabled texture material named name that modulates the lit colour and samples with
  // linear, mipmapped filtering. An empty imagePath adds it without an image. Throws
  // EDocumentError("Could not open file: " + name) when the image cannot be opened.
  virtual void AddTextureMaterial(const std::string& name, const std::string& imagePath) = 0;
};
