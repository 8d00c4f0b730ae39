#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rigmora_examples {

// One generated file: its name inside the examples folder and its exact bytes.
struct ExampleFile {
  std::string name;
  std::string bytes;
};

// A small textured humanoid for trying the editor, built the same way on every call: the
// reference model humanoid.smd (22 bones, standing on z = 0 with z up, facing +x, left side
// towards +y), the animations walk.smd and idle.smd, and the textures skin.bmp and clothes.bmp.
std::vector<ExampleFile> ExampleFiles();

// Writes every ExampleFiles() entry into folder, creating the folder when needed; throws
// std::runtime_error naming the file that could not be written.
void WriteExamples(const std::filesystem::path& folder);

}  // namespace rigmora_examples
