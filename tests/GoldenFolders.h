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
#include <map>
#include <optional>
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

// A case's args file: "key value ..." lines, values split at blanks, each key on one line at
// most (a key taking several values, such as files to add in order, lists them on its line).
// Blank lines and lines starting with "#" say nothing. A repeated key or a value that is no
// number where a number is asked for fails the test.
class Args {
 public:
  Args() = default;
  // The file's keys; none when there is no such file.
  static Args Read(const fs::path& file) {
    Args args;
    args.file_ = file.string();
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string key;
      if (!(fields >> key) || key[0] == '#') continue;
      std::vector<std::string> values;
      for (std::string value; fields >> value;) values.push_back(value);
      if (!args.values_.emplace(key, std::move(values)).second)
        ADD_FAILURE() << file << ": \"" << key << "\" on more than one line";
    }
    return args;
  }
  // The key's values as given; none when it is absent.
  std::vector<std::string> Texts(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::vector<std::string>{} : it->second;
  }
  // The key's first value; fallback when it has none.
  std::string Text(const std::string& key, const std::string& fallback = "") const {
    const std::vector<std::string> values = Texts(key);
    return values.empty() ? fallback : values[0];
  }
  // The key's values as numbers.
  std::vector<int> Ints(const std::string& key) const {
    std::vector<int> numbers;
    for (const std::string& value : Texts(key)) numbers.push_back(Number(key, value));
    return numbers;
  }
  // The key's first value as a number; none when it has none (a cancelled prompt, say).
  std::optional<int> OptionalInt(const std::string& key) const {
    const std::vector<std::string> values = Texts(key);
    if (values.empty()) return std::nullopt;
    return Number(key, values[0]);
  }
  int Int(const std::string& key, int fallback) const {
    return OptionalInt(key).value_or(fallback);
  }

 private:
  int Number(const std::string& key, const std::string& value) const {
    std::size_t used = 0;
    try {
      const int number = std::stoi(value, &used);
      if (used == value.size()) return number;
    } catch (const std::exception&) {
    }
    ADD_FAILURE() << file_ << ": \"" << key << "\" wants a number, not \"" << value << "\"";
    return 0;
  }

  std::string file_;
  std::map<std::string, std::vector<std::string>> values_;
};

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
