#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "document/MaterialLibrary.h"

// One texture material: the image it samples (null for "null.bmp") and how it is drawn.
struct ImageMaterial {
  std::string name;
  QImage image;
  bool enabled = true;
  bool modulate = true;         // the texture modulates the lit surface colour
  bool linearMipmapped = true;  // linear magnification, linear-between-mipmaps minification
};

// The material library that decodes texture images with QImage; the images stay in memory.
class ImageMaterialLibrary : public TGLMaterialLibrary {
 public:
  bool HasMaterial(const std::string& name) const override;
  // Throws EDocumentError("Could not open file: <name>") when the image cannot be decoded.
  void AddTextureMaterial(const std::string& name, const std::string& imagePath) override;

  // The material with exactly this name, or nullptr.
  const ImageMaterial* Find(const std::string& name) const;
  void Clear() { materials_.clear(); }

 private:
  std::vector<ImageMaterial> materials_;
};
