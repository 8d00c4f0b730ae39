#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sources/QcReader.h"

// A sequence named name playing the one SMD at path, which exists.
inline QcSequence Sequence(const std::string& name, const std::string& path) {
  QcSequence sequence;
  sequence.Name = name;
  sequence.Paths = {path};
  sequence.Exists = {true};
  return sequence;
}

// The .qc fixtures: tests/fixtures/qc/<case>/.
inline std::filesystem::path QcFixtures() { return std::filesystem::path(RIGMORA_FIXTURES) / "qc"; }

// A path under the fixtures as the reader resolves it.
inline std::string QcFixture(const std::string& relative) {
  return (QcFixtures() / relative).lexically_normal().string();
}

// Every problem as "file:line: message", one a line, for failure messages.
inline std::string DescribeProblems(const std::vector<QcProblem>& problems) {
  std::string text;
  for (const QcProblem& p : problems)
    text += p.File + ":" + std::to_string(p.Line) + ": " + p.Message + "\n";
  return text;
}

// Writes text to path, making its folders.
inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}
