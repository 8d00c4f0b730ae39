#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "document/ReadSettings.h"

class TSkeleton;

// Writing an animation back into the SMD it was read from, so the file stays a drop-in for the
// script that names it: its nodes, the joints the document dropped or never had, its frames
// outside what was read, its comments and its line endings stay as they were, and every line
// whose values the document did not change stays byte for byte.

// How the document's frames were read from their file.
struct SequenceSource {
  std::string Path;     // the file, absolute
  bool ByName = false;  // its joints were bound to the model's by name
  // Which of the file's count frames ("time" sections, counted from 0) the document holds, as
  // the add kept them (see FramesKept); unset: every frame.
  std::function<std::pair<int, int>(int count)> Read;
};

// The text of the SMD original with the frames source.Read names replaced by
// skeleton's frames first..last (as many as the document now has, in order):
// - each document frame is written over the file's frame its name names ("walk.smd time 7"),
//   else the one at its place, else the last one read, for the joints the file lists there;
// - a bone line keeps its text when the document holds the same values for it (as the reader
//   bound it: by id, or by name through the model's joints), and is written as "%3d" and six
//   values with six decimals otherwise; lines of joints the model lacks keep their text;
// - the frames written are numbered on from the first one's "time"; frames after them move by
//   as many as the document added or removed;
// - new lines end as the file's first line does.
// Throws EDocumentError when original has no skeleton block or no frames there, or names
// (reading's form) nodes that cannot be read.
std::string SequenceFileText(const TSkeleton& skeleton, int first, int last,
                             std::string_view original, const SequenceSource& source,
                             const TReadSettings& reading);

// Reads the file at source.Path, merges frames first..last into it (SequenceFileText) and writes
// the result to target through a temporary file. When target is the file itself and keepBackup
// is set, the old file is first copied to "<target>.bak" (replacing an older copy). Throws
// EDocumentError when the file cannot be read or the result or the copy cannot be written; the
// target is then as it was.
void SaveSequenceFile(const TSkeleton& skeleton, int first, int last, const SequenceSource& source,
                      const TReadSettings& reading, const std::string& target, bool keepBackup);

// The status bar's word after a save: "Saved frames 12 to 41 to walk.smd".
std::string SequenceSavedText(const std::string& target, int first, int last);
