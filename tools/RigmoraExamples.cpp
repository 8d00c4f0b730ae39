// rigmora-examples: writes the example model, its animations and its textures into a folder.
#include <cstdio>
#include <exception>

#include "tools/ExampleModel.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs(
        "usage: rigmora-examples FOLDER\n"
        "Writes humanoid.smd, walk.smd, idle.smd, skin.bmp and clothes.bmp into FOLDER.\n",
        stderr);
    return 2;
  }
  try {
    rigmora_examples::WriteExamples(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
