#pragma once

// The parts of the SMD reader that more than one read uses: the line walk, the header and the
// nodes block. Private to the document library.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/Errors.h"
#include "document/JointBinding.h"
#include "document/ReadSettings.h"
#include "document/Skeleton.h"
#include "document/SmdText.h"

// The lines the reader walks. The strict form takes each line as it stands. The tolerant form
// passes over blank lines and "//" comment lines and sets aside the blanks around the others, so
// the rest of the reader sees indented and padded lines as plain ones; being a template argument,
// the strict form pays nothing for it. Every few thousand lines it publishes the share read and
// honours a request to stop.
template <bool Tolerant>
class TReaderLines {
 public:
  TReaderLines(std::string_view text, const TReadSettings& reading)
      : cursor_(text), cancel_(reading.Cancel), progress_(reading.Progress) {
    Settle();
  }

  bool Valid() const { return cursor_.Valid(); }
  // Throws the list index error past the last line, as TLineCursor does.
  std::string_view Current() const {
    if constexpr (Tolerant) {
      if (!cursor_.Valid()) ThrowListIndexError(cursor_.Index());
      return current_;
    } else {
      return cursor_.Current();
    }
  }
  void Advance() {
    cursor_.Advance();
    Count();
    Settle();
  }
  // The line's index counts every line of the text, skipped ones too, so messages name the line
  // an editor shows.
  int Index() const { return cursor_.Index(); }
  size_t Offset() const { return cursor_.Offset(); }
  size_t TextSize() const { return cursor_.TextSize(); }

  // Throws EReadCancelled when asked to stop; otherwise publishes the share read so far.
  void Checkpoint() {
    untilCheckpoint_ = kLinesPerCheckpoint;
    if (cancel_ && cancel_->load(std::memory_order_relaxed)) throw EReadCancelled();
    if (progress_) {
      const size_t size = TextSize();
      progress_->store(size == 0 ? 1000 : static_cast<int>(uint64_t(Offset()) * 1000 / size),
                       std::memory_order_relaxed);
    }
  }
  void Finish() {
    if (progress_) progress_->store(1000, std::memory_order_relaxed);
  }

 private:
  // Often enough for a prompt cancel (a few milliseconds of reading), rarely enough to cost
  // nothing.
  static constexpr int kLinesPerCheckpoint = 4096;

  void Count() {
    if (--untilCheckpoint_ == 0) Checkpoint();
  }

  void Settle() {
    if constexpr (Tolerant) {
      for (; cursor_.Valid(); cursor_.Advance(), Count()) {
        current_ = TrimBlanks(cursor_.Current());
        if (!current_.empty() && current_.substr(0, 2) != "//") return;
      }
    }
  }

  TLineCursor cursor_;
  std::string_view current_;  // the tolerant form's trimmed line
  const std::atomic<bool>* cancel_;
  std::atomic<int>* progress_;
  int untilCheckpoint_ = kLinesPerCheckpoint;
};

// True for the "version 1" line in the form asked for.
template <bool Tolerant>
bool IsSmdVersionLine(std::string_view line) {
  if constexpr (Tolerant) {
    return line.substr(0, 7) == "version" && line.size() > 7 && IsSmdBlank(line[7]) &&
           TrimBlanks(line.substr(7)) == "1";
  } else {
    return line == "version 1";
  }
}

// Checks the "version 1" and "nodes" lines and leaves lines on the "nodes" line. Throws
// EDocumentError("SMD version 1 required") or ("nodes not found").
template <bool Tolerant>
void ReadSmdHeader(TReaderLines<Tolerant>& lines) {
  if (!lines.Valid() || !IsSmdVersionLine<Tolerant>(lines.Current()))
    throw EDocumentError("SMD version 1 required");
  lines.Advance();
  if (!lines.Valid() || lines.Current() != "nodes") throw EDocumentError("nodes not found");
}

// Reads the node lines from the current line up to the "end" line (left current) into skeleton's
// bones, each under the node its parent id names; when inFileOrder is given, also lists the
// nodes there in the order of the file. Throws EDocumentError for a parent not listed before its
// node, for a bone id outside 0..count-1, for a field that is not an integer, and the list index
// error for a missing field or a file that ends first; the bones read so far stay.
template <bool Tolerant>
void ReadSmdNodesInto(TReaderLines<Tolerant>& lines, TSmdFields& fields, TSkeleton& skeleton,
                      std::vector<TSmdNode>* inFileOrder) {
  // Parent look-up by id; ids seen twice fall back to the depth-first search, whose first
  // match depends on where the duplicates sit in the tree.
  std::unordered_map<int, TSkeletonBone*> byId;
  bool duplicateIds = false;
  for (std::string_view line = lines.Current(); line != "end"; line = lines.Current()) {
    fields.Split(line);
    TSkeletonBoneList* parent = &skeleton.RootBones;
    int parentId = -1;
    if (fields.View(2) != "-1") {
      parentId = fields.Integer(2);
      const auto it = byId.find(parentId);
      TSkeletonBone* bone =
          duplicateIds ? skeleton.FindBone(parentId) : (it == byId.end() ? nullptr : it->second);
      if (!bone)
        throw EDocumentError("Node " + fields.Text(0) + " names parent " +
                             std::to_string(parentId) + ", which is not a node listed before it");
      parent = bone;
    }
    const int id = fields.Integer(0);
    std::string name = fields.Text(1);
    if (inFileOrder) inFileOrder->push_back({id, name, parentId});
    TSkeletonBone& bone = parent->Add();
    bone.BoneId = id;
    bone.Name = std::move(name);
    if (!byId.emplace(id, &bone).second) duplicateIds = true;
    lines.Advance();
  }
  // Every bone's id must name an entry of the frames, or nothing could pose or show it.
  const int bones = skeleton.RootBones.BoneCount();
  ForEachBonePreOrder(skeleton.RootBones, [&](TSkeletonBone& bone) {
    if (bone.BoneId < 0 || bone.BoneId >= bones)
      throw EDocumentError("Node " + std::to_string(bone.BoneId) + " \"" + bone.Name +
                           "\" has an id outside 0.." + std::to_string(bones - 1));
  });
}
