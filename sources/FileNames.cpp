/*
 * Turns paths as scripts write them into one normalized form, and finds files whose letter case
 * differs from the name given. AbsolutePath goes through JoinPath. FindPathIgnoringCase walks a
 * path part by part and matches each missing part against a lower-cased listing of the folder
 * reached so far. A caller's TFolderNames lets repeated lookups reuse those listings.
 */
#include "sources/FileNames.h"

#include <filesystem>

#include "support/StrMan.h"

namespace fs = std::filesystem;

std::string JoinPath(const std::string& folder, std::string_view text) {
  std::string written(text);
  for (char& c : written)
    if (c == '\\') c = '/';
  const fs::path path(written);
  fs::path joined = (path.is_absolute() ? path : fs::path(folder) / path).lexically_normal();
  // lexically_normal keeps a trailing separator, leaving an empty filename, and parent_path drops
  // it: "x/a/b/" becomes "x/a/b". A bare root such as "/" has no relative path and stays as it is.
  if (!joined.has_filename() && joined.has_relative_path()) joined = joined.parent_path();
  return joined.string();
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  // When the working folder cannot be read, the path is only normalized, not made absolute.
  return JoinPath({}, ec ? path : absolute.string());
}

namespace {

// The names in folder by their lower case, the first spelling met of each.
std::unordered_map<std::string, std::string> ListFolder(const fs::path& folder) {
  std::unordered_map<std::string, std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    names.emplace(LowerAscii(name), name);
  }
  return names;
}

}  // namespace

std::string FindPathIgnoringCase(const std::string& path, TFolderNames* listed) {
  std::error_code ec;
  if (fs::exists(path, ec)) return path;
  const fs::path wanted(path);
  fs::path found = wanted.root_path();
  for (const fs::path& part : wanted.relative_path()) {
    fs::path next = found / part;
    if (!fs::exists(next, ec)) {
      // A relative path's first part is looked up in the working folder, since found then starts
      // empty.
      const fs::path folder = found.empty() ? fs::path(".") : found;
      std::unordered_map<std::string, std::string> own;
      const std::unordered_map<std::string, std::string>* names = &own;
      if (listed) {
        // try_emplace adds an entry only for a folder not yet seen, so each folder is listed at
        // most once per listed map.
        auto [kept, added] = listed->try_emplace(folder.string());
        if (added) kept->second = ListFolder(folder);
        names = &kept->second;
      } else {
        own = ListFolder(folder);
      }
      const auto it = names->find(LowerAscii(part.string()));
      if (it == names->end()) return {};
      next = found / it->second;
    }
    found = std::move(next);
  }
  return found.string();
}
