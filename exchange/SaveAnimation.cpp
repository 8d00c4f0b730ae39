#include "exchange/SaveAnimation.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "document/Actor.h"
#include "document/TextBuffer.h"
#include "document/VectorFile.h"
#include "sources/SequenceRuns.h"
#include "support/FileIO.h"

std::string UnsavedAnimationText(const TSkeletonFrameList& frames) {
  std::vector<std::string> files;
  for (int k = 0; k < frames.Count(); ++k) {
    std::string file(FrameFile(frames[k].Name));
    if (file.empty()) file = "new frames";
    if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
  }
  constexpr size_t kNamed = 3;
  std::string text = "the animation (";
  for (size_t k = 0; k < files.size() && k < kNamed; ++k) text += (k ? ", " : "") + files[k];
  if (files.size() > kNamed) text += " and " + std::to_string(files.size() - kNamed) + " more";
  return text + ")";
}

void AnimationText(TGLActor& actor, const std::string& fileName, bool withModel, TTextBuffer& out) {
  const TVectorFileFormat& format = VectorFileFormatFor(fileName);
  std::unique_ptr<TVectorFile> writer = format.Create(actor, fileName);
  if (withModel) {
    writer->SaveToBuffer(out);
    return;
  }
  // The writer leaves out the triangles block of a document without meshes, so setting the
  // meshes aside cuts the triangles without a second pass over the text.
  struct SetAside {
    TGLActor& actor;
    std::vector<std::unique_ptr<TSkeletonMeshObject>> meshes = std::move(actor.MeshObjects);
    ~SetAside() { actor.MeshObjects = std::move(meshes); }
  } setAside{actor};
  actor.MeshObjects.clear();
  writer->SaveToBuffer(out);
}

void SaveAnimation(TGLActor& actor, const std::string& fileName, bool withModel) {
  // A document saved again and again keeps its buffer, unless the buffer is big.
  static thread_local TTextBuffer text;
  struct Keep {
    ~Keep() { text.ClearKeepingUpTo(kKeptTextBuffer); }
  } keep;
  text.Clear();
  AnimationText(actor, fileName, withModel, text);
  WriteFileAtomically(fileName, text.View());
}
