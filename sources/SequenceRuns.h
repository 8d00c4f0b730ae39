#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sources/QcReader.h"

class TSkeletonFrameList;

// Which of the document's frames play which of a script's sequences. Frames carry the name of
// the file they were read from ("walk.smd time 3", and frames made from them keep it), so an
// animation added from a script is still known as its sequence after frames were inserted,
// deleted or moved around it.

// The file a frame was read from: its name before the last " time "; empty when it has none.
std::string_view FrameFile(std::string_view frameName);
// The file's time the frame carries: its name after the last " time "; empty when it has none.
std::string_view FrameTime(std::string_view frameName);
// A file's bare name in lower case, as frames and sequences are matched by it.
std::string BareLowerName(std::string_view path);

// A run of frames of the document that plays a sequence: frames First..Last. Adding a sequence's
// file keeps only the part its "frame A B" range plays (PlayedRange), so a run is all of them.
struct SequenceRun {
  int First = 0;
  int Last = 0;
  int Sequence = -1;  // index into the script's sequences
  friend bool operator==(const SequenceRun&, const SequenceRun&) = default;
};

// The runs of frames whose file is the first SMD of a sequence (bare names compared ignoring
// letter case; the first sequence naming a file wins). A run ends where the file changes or a
// frame named "... time 0" starts the file again.
std::vector<SequenceRun> SequenceRuns(const TSkeletonFrameList& frames,
                                      const std::vector<QcSequence>& sequences);

// The frames read from the same file as frame, around it (Sequence -1); frame alone when its
// name names no file. frame must be one of frames.
SequenceRun FileRunAt(const TSkeletonFrameList& frames, int frame);

// The run holding frame, or nullptr.
const SequenceRun* RunAt(const std::vector<SequenceRun>& runs, int frame);

// The first sequence whose first SMD is the file named file (a bare name or a path), or -1.
int SequenceOfFile(const std::vector<QcSequence>& sequences, std::string_view file);
