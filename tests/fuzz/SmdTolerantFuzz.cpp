// libFuzzer target: any bytes read in the tolerant form, as a model and as an animation onto a
// small loaded model, must give a document or an EDocumentError, never a crash, hang or
// out-of-bounds access; a text the strict form reads, and in which SmdFormName finds nothing of
// other forms, the tolerant form reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/SmdForm.h"
#include "tests/fuzz/FuzzActor.h"

namespace {

constexpr std::string_view kModel =
    "// a model\nversion 1\nnodes\n  0 \"root\" -1\n\t1 \"a\" 0\n2 \"b\" 1\n  end\nskeleton\n"
    "  time 0\n0 0 0 1 0 0 0\n1 0 1 0 0 0 0.5\n2 1 0 0 0.5 0 0\nend\ntriangles\nskin.bmp\n"
    "0 0 0 0 0 0 1 0 0 1 2 1\n1 1 0 0 0 0 1 1 0\n2 0 1 0 0 0 1 0 1\nend\n";

// Reads bytes; true with the written document and its frame names in out when the read
// succeeded.
bool Read(TGLActor& actor, std::string_view bytes, std::string& out) {
  try {
    TGLSMDVectorFile(actor, "fuzz.smd").LoadFromBuffer(bytes);
  } catch (const EDocumentError&) {
    return false;
  }
  WriteSmd(actor, out);
  for (int f = 0; f < actor.Skeleton.Frames.Count(); ++f)
    out.append(actor.Skeleton.Frames[f].Name).append("\n");
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    TGLActor strict, tolerant;
    tolerant.Reading.Tolerant = true;
    std::string strictDocument, tolerantDocument;
    const bool strictRead = Read(strict, bytes, strictDocument);
    const bool tolerantRead = Read(tolerant, bytes, tolerantDocument);
    // A text the strict form reads and that SmdFormName finds in no other form is read alike.
    if (strictRead && (!tolerantRead || tolerantDocument != strictDocument) &&
        SmdFormName(bytes, {}).empty())
      std::abort();
    Exercise(tolerant);
  }
  ReadOntoModel(kModel, bytes, true);
  return 0;
}
