#include "images/ImageMaterialLibrary.h"

#include <QFile>
#include <filesystem>

#include "images/TgaImage.h"
#include "support/Errors.h"
#include "support/FileIO.h"

bool ImageMaterialLibrary::HasMaterial(const std::string& name) const {
  return Find(name) != nullptr;
}

const ImageMaterial* ImageMaterialLibrary::Find(const std::string& name) const {
  for (const ImageMaterial& material : materials_)
    if (material.name == name) return &material;
  return nullptr;
}

void ImageMaterialLibrary::AddTextureMaterial(const std::string& name,
                                              const std::string& imagePath) {
  ImageMaterial material;
  material.name = name;
  if (!imagePath.empty()) {
    // File names are the SMD's bytes; decode them the way the file system does.
    const QString path = QFile::decodeName(QByteArray::fromStdString(imagePath));
    // A pipe or a device named like an image would never end loading.
    std::error_code ec;
    if (std::filesystem::exists(imagePath, ec) && !std::filesystem::is_regular_file(imagePath, ec))
      throw EDocumentError(NotRegularFileMessage(imagePath));
    if (!material.image.load(path)) {
      // Qt reads only TGA files that carry the 2.0 footer; model textures often lack it.
      QFile file(path);
      if (file.open(QIODevice::ReadOnly)) material.image = DecodeTga(file.readAll());
      if (material.image.isNull()) throw EDocumentError("Could not open file: " + name);
    }
  }
  materials_.push_back(std::move(material));
}
