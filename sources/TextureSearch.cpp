#include "sources/TextureSearch.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "sources/FileNames.h"
#include "sources/QcReader.h"

namespace fs = std::filesystem;

namespace {

// The files of each folder looked in, listed once: a model names dozens of materials and each
// would otherwise list every folder again. Shared by copies of one finder, so it locks.
class FolderListings {
 public:
  // The file in folder named name under any letter case, the exact spelling first; empty when
  // there is none.
  std::string Find(const std::string& folder, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto [it, added] = listings_.try_emplace(folder);
    Listing& listing = it->second;
    if (added) List(folder, listing);
    if (listing.exact.count(name)) return JoinPath(folder, name);
    const auto lower = listing.byLowerCase.find(LowerAscii(name));
    return lower == listing.byLowerCase.end() ? std::string() : JoinPath(folder, lower->second);
  }

 private:
  struct Listing {
    std::unordered_set<std::string> exact;
    std::unordered_map<std::string, std::string> byLowerCase;  // the first spelling met
  };

  static void List(const std::string& folder, Listing& listing) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code kind;
      if (it->is_directory(kind)) continue;
      const std::string name = it->path().filename().string();
      listing.exact.insert(name);
      listing.byLowerCase.emplace(LowerAscii(name), name);
    }
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Listing> listings_;
};

TTextureLookup Lookup(const std::string& material, const std::vector<std::string>& folders,
                      FolderListings& listings) {
  std::string written = material;
  std::replace(written.begin(), written.end(), '\\', '/');
  const size_t slash = written.rfind('/');
  const std::string subfolder = slash == std::string::npos ? "" : written.substr(0, slash);
  const std::string file = written.substr(slash == std::string::npos ? 0 : slash + 1);
  std::vector<std::string> names = {file};
  if (file.find('.') == std::string::npos)
    for (const char* extension : {".bmp", ".tga", ".png"}) names.push_back(file + extension);
  TTextureLookup lookup;
  for (const std::string& folder : folders) {
    lookup.Tried.push_back(folder);
    const std::string within = subfolder.empty() ? folder : JoinPath(folder, subfolder);
    for (const std::string& name : names) {
      lookup.Path = listings.Find(within, name);
      if (!lookup.Path.empty()) return lookup;
    }
  }
  return lookup;
}

// The folder and up to `parents` of its parents, nearest first.
std::vector<fs::path> FolderAndParents(fs::path folder, int parents) {
  std::vector<fs::path> folders = {folder};
  for (int i = 0; i < parents && folder.has_relative_path(); ++i) {
    folder = folder.parent_path();
    folders.push_back(folder);
  }
  return folders;
}

// A script near an SMD is looked at only for its texture folders, for an SMD that may have
// nothing to do with it: one bigger than any real script is passed over.
constexpr std::uintmax_t kMaxNearbyScriptBytes = std::uintmax_t{1} << 20;

// The scripts (*.qc under any letter case, no bigger than kMaxNearbyScriptBytes) of the folder
// and its two parents, nearest first, by name within a folder.
std::vector<std::string> ScriptsNear(const fs::path& folder) {
  std::vector<std::string> scripts;
  for (const fs::path& near : FolderAndParents(folder, 2)) {
    std::vector<std::string> here;
    std::error_code ec;
    for (fs::directory_iterator it(near, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code kind, size;
      if (IsQcPath(it->path().filename().string()) && it->is_regular_file(kind) &&
          it->file_size(size) <= kMaxNearbyScriptBytes && !size)
        here.push_back(it->path().string());
    }
    std::sort(here.begin(), here.end());
    scripts.insert(scripts.end(), here.begin(), here.end());
  }
  return scripts;
}

}  // namespace

std::vector<std::string> TextureSearchFolders(const TextureSearchPlan& plan) {
  std::vector<std::string> folders;
  std::set<std::string> seen;
  const auto add = [&](const std::string& path) {
    const std::string found = FindPathIgnoringCase(AbsolutePath(path));
    std::error_code ec;
    if (!found.empty() && fs::is_directory(found, ec) && seen.insert(found).second)
      folders.push_back(found);
  };
  const fs::path smdFolder = fs::path(AbsolutePath(plan.SmdPath)).parent_path();
  if (plan.QcOpened || !plan.QcTextureFolders.empty()) {
    for (const std::string& folder : plan.QcTextureFolders) add(folder);
  } else {
    for (const std::string& script : ScriptsNear(smdFolder))
      for (const std::string& folder : ReadQcTextureFolders(script)) add(folder);
  }
  // A model's folder is often named after it, and so is its folder under textures/.
  std::vector<std::string> names;
  for (const fs::path& part : smdFolder.relative_path()) names.insert(names.begin(), part.string());
  const std::vector<fs::path> bases = FolderAndParents(smdFolder, 3);
  for (const std::string& name : names)
    for (const fs::path& base : bases) add((base / "textures" / name).string());
  for (const std::string& folder : plan.UserFolders) add(folder);
  return folders;
}

TTextureLookup FindTextureIn(const std::string& material, const std::vector<std::string>& folders) {
  FolderListings listings;
  return Lookup(material, folders, listings);
}

std::function<TTextureLookup(const std::string&)> TextureFinder(const TextureSearchPlan& plan) {
  auto listings = std::make_shared<FolderListings>();
  return [folders = TextureSearchFolders(plan), listings](const std::string& material) {
    return Lookup(material, folders, *listings);
  };
}
