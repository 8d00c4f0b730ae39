// libFuzzer target: any bytes read as a model, and as an animation onto a small loaded model,
// must give a document or an EDocumentError, never a crash, hang or out-of-bounds access.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/fuzz/FuzzActor.h"

namespace {

constexpr std::string_view kModel =
    "version 1\nnodes\n0 \"root\" -1\n1 \"a\" 0\n2 \"b\" 1\nend\nskeleton\ntime 0\n"
    "0 0 0 1 0 0 0\n1 0 1 0 0 0 0.5\n2 1 0 0 0.5 0 0\nend\ntriangles\nskin.bmp\n"
    "0 0 0 0 0 0 1 0 0\n1 1 0 0 0 0 1 1 0\n2 0 1 0 0 0 1 0 1\nend\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    TGLActor actor;
    try {
      TGLSMDVectorFile(actor, "fuzz.smd").LoadFromBuffer(bytes);
    } catch (const EDocumentError&) {
    }
    Exercise(actor);
  }
  ReadOntoModel(kModel, bytes, false);
  return 0;
}
