// The folder the .qc fuzz target reads its scripts in, shared with its run as a plain test.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sources/QcReader.h"

// The lines of the project's big include.
inline constexpr int kQcFuzzBigLines = 100;

// Bounds far below the reader's own, so that inputs which reach them (the seeds of many
// includes) still run fast enough to fuzz.
inline constexpr QcLimits kQcFuzzLimits{4000, size_t{64} << 10};

// A folder with files a script may name: models, an include, one that includes itself, a big
// include and one of many short lines (which the seeds include hundreds of times, to reach the
// bounds on bytes and on lines) and a texture folder, so the fuzzer reaches the paths that find
// something and the reader's bounds.
inline std::string QcFuzzProjectFolder() {
  namespace fs = std::filesystem;
  static const std::string folder = [] {
    const fs::path path =
        fs::temp_directory_path() / ("rigmora-qc-fuzz-" + std::to_string(getpid()));
    fs::create_directories(path / "sub" / "textures");
    std::ofstream(path / "a.smd") << "version 1\n";
    std::ofstream(path / "sub" / "B.smd") << "version 1\n";
    std::ofstream(path / "inc.qci") << "$body inc a\n$cd sub\n";
    std::ofstream(path / "self.qci") << "$include self.qci\n";
    std::ofstream big(path / "big.qci");
    for (int i = 0; i < kQcFuzzBigLines; ++i)
      big << "$hbox 0 \"bone " << i << "\" -1 -2 -3 1 2 3\n";
    std::ofstream lines(path / "lines.qci");
    for (int i = 0; i < 1000; ++i) lines << "$x\n";
    return path.string();
  }();
  return folder;
}
