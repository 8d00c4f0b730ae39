#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "support/StrMan.h"  // LowerAscii

// File names as model sources use them: scripts and models come from a platform whose file names
// ignore letter case and whose separator is a backslash, and they rely on both.

// text (a path as a script writes it, "\" or "/" separated) joined to folder when relative, with
// "." and ".." worked out and no trailing separator.
std::string JoinPath(const std::string& folder, std::string_view text);

// path made absolute against the working folder, in the form JoinPath gives.
std::string AbsolutePath(const std::string& path);

// The names in each folder listed so far, by their lower case: a script naming thousands of
// missing files then lists each folder once.
using TFolderNames = std::unordered_map<std::string, std::unordered_map<std::string, std::string>>;

// The existing file or folder that path names under any letter case of its parts, the exact
// spelling first; empty when there is none. Lists a folder only when the exact name is missing,
// keeping the listing in listed when given.
std::string FindPathIgnoringCase(const std::string& path, TFolderNames* listed = nullptr);
