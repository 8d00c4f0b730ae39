#pragma once

#include <functional>
#include <string>
#include <vector>

#include "document/ReadSettings.h"

// Where a model's texture images are looked for when they are not beside its SMD, in order:
//   1. the $cdtexture folders of the script that was opened (QcTextureFolders), or, when the
//      SMD was opened directly, of every .qc of at most 1 MiB in the SMD's folder and its two
//      parent folders (their $cdtexture lines only, see ReadQcTextureFolders);
//   2. textures/<name>/ for each folder name on the SMD's path, in the SMD's folder and each of
//      its three parent folders;
//   3. the user's own folders (Options > "Texture folders...").
// Beside the SMD (under any letter case) is the reader's own first look.
struct TextureSearchPlan {
  std::string SmdPath;                        // the SMD being read (absolute)
  std::vector<std::string> QcTextureFolders;  // set when a .qc was opened; else found on disk
  bool QcOpened = false;                      // QcTextureFolders came from an opened script
  std::vector<std::string> UserFolders;
};

// The folders of the plan in search order (beside the SMD not included), each once, only
// those that exist as folders.
std::vector<std::string> TextureSearchFolders(const TextureSearchPlan& plan);

// Looks for the image of a material in folders, in order, under any letter case; a material
// named without an extension (as Source tools name them) is also looked for as .bmp, .tga and
// .png. Tried lists every folder looked in.
TTextureLookup FindTextureIn(const std::string& material, const std::vector<std::string>& folders);

// The lookup a read uses (TReadSettings::FindTexture): the folders are worked out once, here.
std::function<TTextureLookup(const std::string&)> TextureFinder(const TextureSearchPlan& plan);
