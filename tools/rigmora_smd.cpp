// rigmora-smd: the editor's SMD reading and writing, for scripts and build pipelines.
#include <QtGlobal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "document/Actor.h"
#include "scene/ImageMaterialLibrary.h"
#include "tools/SmdInfo.h"

namespace {

constexpr const char* kUsage =
    "usage: rigmora-smd [--textures] info MODEL [ANIM...]\n"
    "       rigmora-smd [--textures] write OUT MODEL [ANIM...]\n"
    "\n"
    "Opens MODEL as the editor's File > Open does and adds each ANIM as Add animation does.\n"
    "info   prints a JSON summary of the document.\n"
    "write  saves the whole document (triangles included, frame 0 shown) to OUT.\n"
    "--textures  also opens the texture images the triangles name.\n";

// Image plugins report details on their own; the reader's message is what scripts get to read.
void DropQtMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool textures = false;
  std::erase_if(args, [&](const std::string& a) {
    if (a != "--textures") return false;
    textures = true;
    return true;
  });
  if (args.empty()) return Usage();
  const std::string command = args[0];
  const bool write = command == "write";
  if ((command != "info" && !write) || args.size() < (write ? 3u : 2u)) return Usage();
  const std::string out = write ? std::filesystem::absolute(args[1]).string() : std::string();
  const size_t firstModel = write ? 2 : 1;

  qInstallMessageHandler(DropQtMessages);
  TGLActor actor;
  ImageMaterialLibrary materials;
  if (textures) actor.MaterialLibrary = &materials;
  try {
    ReadLikeEditor(actor, args[firstModel], false);
    for (size_t i = firstModel + 1; i < args.size(); ++i) ReadLikeEditor(actor, args[i], true);
    if (write) {
      actor.SaveFile(out);
    } else {
      const std::string json = DocumentSummaryJson(actor);
      std::fwrite(json.data(), 1, json.size(), stdout);
    }
  } catch (const std::exception& e) {  // the reader's and writer's messages, and any other
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
