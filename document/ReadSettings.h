#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// Where a material's image was looked for: the file found, or none and every folder tried.
struct TTextureLookup {
  std::string Path;                // the image file found; empty when none was
  std::vector<std::string> Tried;  // the folders looked in, in order
};

// How a read opens its file and what the file names, and which forms of SMD it accepts.
struct TReadSettings {
  // The folder a bare file name, and the textures beside the file, are relative to. Empty: the
  // working folder.
  std::string Folder;
  // Also accept the forms of SMD other tools write: comment and blank lines, indented lines,
  // text after "time N", runs of blanks, vertex animation blocks, and materials whose image is
  // found nowhere (drawn plain and listed in TGLActor::MissingImages).
  bool Tolerant = false;
  // Looks for the image of a material that is not beside the file. Unset: only beside it. Runs
  // on the reading thread, so it must only look at files.
  std::function<TTextureLookup(const std::string& material)> FindTexture;
  // Reading an animation onto a loaded model: bind the file's joints to the model's by name
  // (ignoring ASCII case) instead of by id. Joints the model lacks are dropped; joints the file
  // lacks take the model's rest pose (frame 0). Its triangles are passed over, as the compiler
  // passes over a sequence's. See document/JointBinding.h.
  bool BindByName = false;
  // With BindByName: joints the file lacks get zeros instead of the rest pose, for a delta file
  // (whose frames after the first are differences, so zero leaves a joint unchanged).
  bool BindLackingAsZero = false;
  // Set from another thread to stop the read: the reader then throws EReadCancelled.
  const std::atomic<bool>* Cancel = nullptr;
  // The part of the file read so far, in thousandths, for a progress bar.
  std::atomic<int>* Progress = nullptr;
};
