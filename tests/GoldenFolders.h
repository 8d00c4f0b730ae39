#pragma once

// Golden folders: tests/fixtures/<command>/<case>/ holds a case's inputs and expected results,
// so a new case is a folder. RIGMORA_UPDATE_GOLDEN=1 rewrites the expected files instead of
// comparing; check them by hand before keeping them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "document/Actor.h"

namespace golden {

namespace fs = std::filesystem;

// One case: the command it runs and its folder.
struct Case {
  std::string command;
  fs::path folder;
};

inline void PrintTo(const Case& golden, std::ostream* os) { *os << golden.folder; }

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteAll(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// The case folders of a command, sorted; none when the command has no folder.
inline std::vector<fs::path> CaseFolders(const std::string& command) {
  std::vector<fs::path> folders;
  const fs::path root = fs::path(RIGMORA_FIXTURES) / command;
  if (!fs::is_directory(root)) return folders;
  for (const auto& entry : fs::directory_iterator(root))
    if (entry.is_directory()) folders.push_back(entry.path());
  std::sort(folders.begin(), folders.end());
  return folders;
}

// Every case of the commands (a map keyed by command name), in order.
template <class Commands>
std::vector<Case> FindCases(const Commands& commands) {
  std::vector<Case> cases;
  for (const auto& entry : commands)
    for (const fs::path& folder : CaseFolders(entry.first)) cases.push_back({entry.first, folder});
  return cases;
}

// "<command>_<case>" with every other character than letters and digits made "_".
inline std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.command + "_" + info.param.folder.filename().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// The animation ranges and the frame names, a line each, for a case's expected summary.
inline void DescribeDocument(const TGLActor& actor, std::ostream& out) {
  for (int i = 0; i < actor.Animations.Count(); ++i)
    out << "animation " << i << " " << actor.Animations[i].StartFrame() << ".."
        << actor.Animations[i].EndFrame() << "\n";
  for (int k = 0; k < actor.Skeleton.Frames.Count(); ++k)
    out << "frame " << k << " " << actor.Skeleton.Frames[k].Name << "\n";
}

inline bool Updating() { return std::getenv("RIGMORA_UPDATE_GOLDEN") != nullptr; }

// Compares each (file name, text) with that expected file of the case's folder. When updating it
// rewrites them instead and returns true, so the caller can skip the case.
inline bool CompareWithExpected(
    const fs::path& folder, std::initializer_list<std::pair<const char*, std::string>> files) {
  for (const auto& [name, text] : files) {
    if (Updating()) {
      WriteAll(folder / name, text);
    } else {
      EXPECT_EQ(text, ReadAll(folder / name)) << folder / name;
    }
  }
  return Updating();
}

}  // namespace golden
