#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "document/VectorFile.h"

// Half-Life SMD ("version 1") text: reads a reference model into an emptied actor, or an
// animation onto a loaded one, and writes the whole document back.
class TGLSMDVectorFile : public TVectorFile {
 public:
  using TVectorFile::TVectorFile;

  unsigned Capabilities() const override { return dfcRead | dfcWrite; }
  // Throws EDocumentError with the user-facing message; what was read before stays.
  void LoadFromBuffer(std::string_view bytes) override;
  // Appends the node list, every frame and every triangle, each line ending in CR LF.
  void SaveToBuffer(TTextBuffer& out) override;
};

// The file to open for a material: the name itself when it exists, otherwise a file in the same
// folder whose name differs only in ASCII letter case, otherwise the name unchanged.
std::string ResolveTextureFile(const std::string& materialName);

// "Could not open file: NAME" and a second line naming every folder looked in, in order.
std::string TextureNotFoundMessage(const std::string& material,
                                   const std::vector<std::string>& tried);
