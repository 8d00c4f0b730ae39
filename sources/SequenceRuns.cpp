/*
 * Splits a frame's name at its last " time " into the SMD it came from and its time in that file.
 * It then groups consecutive frames of one file into runs tied to the first sequence whose first
 * SMD bears that bare name. FileRunEnd is shared by both walks. It extends a run forward while the
 * file stays the same and no frame restarts at "time 0", so two adds of one file back to back
 * become two runs. FileRunAt first walks backward to the run's start.
 */
#include "sources/SequenceRuns.h"

#include <algorithm>
#include <filesystem>

#include "document/Skeleton.h"
#include "sources/FileNames.h"

namespace {

// Taking the last match keeps a file name holding the word intact: "my time x.smd time 3" gives
// file "my time x.smd" and time "3".
constexpr std::string_view kTimeWord = " time ";

// The frame a file starts with: "time 0".
bool StartsFile(std::string_view frameName) { return FrameTime(frameName) == "0"; }

}  // namespace

std::string BareLowerName(std::string_view path) {
  return LowerAscii(std::filesystem::path(path).filename().string());
}

std::string_view FrameTime(std::string_view frameName) {
  const size_t at = frameName.rfind(kTimeWord);
  return at == std::string_view::npos ? std::string_view()
                                      : frameName.substr(at + kTimeWord.size());
}

std::string_view FrameFile(std::string_view frameName) {
  const size_t at = frameName.rfind(kTimeWord);
  return at == std::string_view::npos ? std::string_view() : frameName.substr(0, at);
}

int SequenceOfFile(const std::vector<QcSequence>& sequences, std::string_view file) {
  // Bare lower-case names make "C:/m/Walk.SMD" match a sequence written "walk.smd"; only each
  // sequence's first path is compared.
  const std::string name = BareLowerName(file);
  for (size_t i = 0; i < sequences.size(); ++i)
    if (!sequences[i].Paths.empty() && BareLowerName(sequences[i].Paths.front()) == name)
      return static_cast<int>(i);
  return -1;
}

namespace {

// The last frame of the run of frames from first's file that starts at first.
int FileRunEnd(const TSkeletonFrameList& frames, int first) {
  const std::string_view file = FrameFile(frames[first].Name);
  int last = first;
  while (last + 1 < frames.Count() && FrameFile(frames[last + 1].Name) == file &&
         !StartsFile(frames[last + 1].Name))
    ++last;
  return last;
}

}  // namespace

SequenceRun FileRunAt(const TSkeletonFrameList& frames, int frame) {
  const std::string_view file = FrameFile(frames[frame].Name);
  if (file.empty()) return {frame, frame, -1};
  int first = frame;
  // The walk stops at frame 0, at a frame that itself reads "time 0", or where the previous frame
  // came from another file.
  while (first > 0 && !StartsFile(frames[first].Name) && FrameFile(frames[first - 1].Name) == file)
    --first;
  return {first, FileRunEnd(frames, first), -1};
}

std::vector<SequenceRun> SequenceRuns(const TSkeletonFrameList& frames,
                                      const std::vector<QcSequence>& sequences) {
  std::vector<SequenceRun> runs;
  if (sequences.empty()) return runs;
  for (int first = 0; first < frames.Count();) {
    const int last = FileRunEnd(frames, first);
    const std::string_view file = FrameFile(frames[first].Name);
    const int sequence = file.empty() ? -1 : SequenceOfFile(sequences, file);
    if (sequence >= 0) runs.push_back({first, last, sequence});
    // Each pass jumps past a whole run, so every frame is visited once; runs of nameless frames or
    // of files no sequence names are skipped.
    first = last + 1;
  }
  return runs;
}

const SequenceRun* RunAt(const std::vector<SequenceRun>& runs, int frame) {
  const auto it = std::find_if(runs.begin(), runs.end(), [frame](const SequenceRun& run) {
    return run.First <= frame && frame <= run.Last;
  });
  return it == runs.end() ? nullptr : &*it;
}
