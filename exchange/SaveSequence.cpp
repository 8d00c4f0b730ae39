#include "exchange/SaveSequence.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <vector>

#include "document/JointBinding.h"
#include "document/Skeleton.h"
#include "document/SmdText.h"
#include "document/SmdWriter.h"
#include "sources/SequenceRuns.h"
#include "support/Errors.h"
#include "support/FileIO.h"

namespace {

// A line of the file as it stands, its line break included.
struct FileLine {
  std::string_view Text;
  bool Bone = false;  // a bone line: Id and the values below are read
  int Id = 0;
  TAffineVector Position{}, Rotation{};
};

struct FileFrame {
  std::string_view TimeLine;
  std::string_view TimeText;  // the number after "time", as frame names carry it
  int Time = 0;
  bool TimeRead = false;
  std::vector<FileLine> Lines;
};

// The file cut at its skeleton block: what stands before its first frame, the frames, and what
// follows from the block's "end" on.
struct SkeletonBlock {
  std::string_view Before;
  std::vector<FileFrame> Frames;
  std::string_view After;
};

std::string_view TimeNumber(std::string_view trimmed) {
  const std::string_view rest = TrimBlanks(trimmed.substr(4));
  size_t length = 0;
  while (length < rest.size() && !IsSmdBlank(rest[length])) ++length;
  return rest.substr(0, length);
}

bool IsTimeLine(std::string_view trimmed) {
  return trimmed.substr(0, 4) == "time" && (trimmed.size() == 4 || IsSmdBlank(trimmed[4]));
}

// Reads a bone line's id and values as the reader does; anything else stays a plain line.
void ReadBoneLine(FileLine& line, std::string_view trimmed, TSmdFields& fields) {
  if (trimmed.empty() || trimmed.substr(0, 2) == "//") return;
  const char c = trimmed[0];
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return;
  fields.Split(trimmed);
  if (fields.Count() < 7 || !ParseInteger(fields.View(0), line.Id)) return;
  line.Bone = true;
  line.Position = {fields.Real(1), fields.Real(2), fields.Real(3)};
  line.Rotation = {fields.Real(4), fields.Real(5), fields.Real(6)};
}

SkeletonBlock CutAtSkeleton(std::string_view text, const std::string& path) {
  SkeletonBlock block;
  TSmdFields fields;
  TLineCursor lines(text);
  const auto slice = [&](size_t from, size_t to) { return text.substr(from, to - from); };
  bool inBlock = false;
  for (; lines.Valid(); lines.Advance()) {
    const size_t start = lines.Offset();
    const std::string_view trimmed = TrimBlanks(lines.Current());
    if (!inBlock) {
      if (trimmed == "skeleton") {
        inBlock = true;
        TLineCursor next = lines;
        next.Advance();
        block.Before = slice(0, next.Valid() ? next.Offset() : text.size());
      }
      continue;
    }
    if (trimmed == "end") {
      block.After = text.substr(start);
      break;
    }
    TLineCursor next = lines;
    next.Advance();
    const std::string_view whole = slice(start, next.Valid() ? next.Offset() : text.size());
    if (IsTimeLine(trimmed)) {
      FileFrame& frame = block.Frames.emplace_back();
      frame.TimeLine = whole;
      frame.TimeText = TimeNumber(trimmed);
      frame.TimeRead = ParseInteger(frame.TimeText, frame.Time);
      continue;
    }
    if (block.Frames.empty()) continue;  // nothing before the first frame but what the reader skips
    FileLine& line = block.Frames.back().Lines.emplace_back();
    line.Text = whole;
    ReadBoneLine(line, trimmed, fields);
  }
  if (!inBlock) throw EDocumentError("The file \"" + path + "\" has no skeleton block.");
  if (block.Frames.empty()) throw EDocumentError("The file \"" + path + "\" holds no frames.");
  return block;
}

// The line break the file's first line ends with; CR LF for a file of one line.
std::string_view LineBreakOf(std::string_view text) {
  const size_t at = text.find_first_of("\r\n");
  if (at == std::string_view::npos) return "\r\n";
  if (text[at] == '\r') return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
  return "\n";
}

// The model entry each bone line of a frame sets, or -1 when its values reach no entry.
class LineEntries {
 public:
  LineEntries(const TSkeleton& skeleton, std::string_view text, const SequenceSource& source,
              const TReadSettings& reading)
      : entries_(skeleton.EntryCount()), byName_(source.ByName) {
    if (!byName_) return;
    const std::vector<TSmdNode> nodes = ReadSmdNodes(text, reading);
    entryOfFileId_ = BindFileIds(nodes, MatchJointsByName(skeleton, nodes));
  }

  // One entry per line of frame, as the reader placed the values: by name through the joints'
  // names; by id at the next free entry from the id on.
  std::vector<int> Of(const FileFrame& frame) const {
    std::vector<int> entries;
    entries.reserve(frame.Lines.size());
    size_t filled = 0;
    for (const FileLine& line : frame.Lines) {
      int entry = -1;
      if (line.Bone && byName_) {
        if (line.Id >= 0 && static_cast<size_t>(line.Id) < entryOfFileId_.size())
          entry = entryOfFileId_[static_cast<size_t>(line.Id)];
      } else if (line.Bone) {
        const size_t id = static_cast<size_t>(std::max(line.Id, 0));
        const size_t needed = line.Id > 0 && id > filled ? id + 1 : filled + 1;
        filled = needed;
        if (needed <= static_cast<size_t>(entries_)) entry = static_cast<int>(needed - 1);
      }
      entries.push_back(entry);
    }
    // Of several lines for one entry the last one's values were kept: the others stay as written.
    std::vector<bool> seen(static_cast<size_t>(std::max(entries_, 0)), false);
    for (size_t k = entries.size(); k-- > 0;) {
      if (entries[k] < 0) continue;
      const auto entry = static_cast<size_t>(entries[k]);
      if (seen[entry]) {
        entries[k] = -1;
      } else {
        seen[entry] = true;
      }
    }
    return entries;
  }

 private:
  int entries_;
  bool byName_;
  std::vector<int> entryOfFileId_;
};

void AppendTimeLine(std::string& out, long long time, std::string_view lineBreak) {
  char digits[32];
  out.append("time ").append(digits, std::to_chars(digits, digits + sizeof digits, time).ptr);
  out.append(lineBreak);
}

void AppendBoneLine(std::string& out, int id, const TAffineVector& position,
                    const TAffineVector& rotation, std::string_view lineBreak) {
  char line[16 + 6 * 66];
  char* p = FormatInt3(line, id);
  for (const TAffineVector* v : {&position, &rotation})
    for (const float value : {v->X, v->Y, v->Z}) {
      *p++ = ' ';
      p = FormatFixed(p, value, 6);
    }
  out.append(line, p).append(lineBreak);
}

bool SameValues(const FileLine& line, const TSkeletonFrame& frame, size_t entry) {
  if (entry >= frame.Position.size() || entry >= frame.Rotation.size()) return false;
  const TAffineVector& p = frame.Position[entry];
  const TAffineVector& r = frame.Rotation[entry];
  return p.X == line.Position.X && p.Y == line.Position.Y && p.Z == line.Position.Z &&
         r.X == line.Rotation.X && r.Y == line.Rotation.Y && r.Z == line.Rotation.Z;
}

// The file's frame (among first..last) a document frame is written over: the one whose time its
// name carries, else the one at its place, else the last.
const FileFrame& TemplateOf(const std::vector<FileFrame>& frames, int first, int last, int place,
                            std::string_view frameName) {
  const std::string_view time = FrameTime(frameName);
  if (!time.empty()) {
    for (int k = first; k <= last; ++k)
      if (frames[static_cast<size_t>(k)].TimeText == time) return frames[static_cast<size_t>(k)];
  }
  return frames[static_cast<size_t>(std::min(first + place, last))];
}

}  // namespace

std::string SequenceFileText(const TSkeleton& skeleton, int first, int last,
                             std::string_view original, const SequenceSource& source,
                             const TReadSettings& reading) {
  const SkeletonBlock block = CutAtSkeleton(original, source.Path);
  const std::vector<FileFrame>& frames = block.Frames;
  const int count = static_cast<int>(frames.size());
  auto [readFirst, readLast] = source.Read ? source.Read(count) : std::pair{0, count - 1};
  readFirst = std::clamp(readFirst, 0, count - 1);
  readLast = std::clamp(readLast, readFirst, count - 1);
  const LineEntries lineEntries(skeleton, original, source, reading);
  const std::string_view lineBreak = LineBreakOf(original);

  std::string out;
  out.reserve(original.size() + original.size() / 8);
  out.append(block.Before);
  for (int k = 0; k < readFirst; ++k) {
    out.append(frames[static_cast<size_t>(k)].TimeLine);
    for (const FileLine& line : frames[static_cast<size_t>(k)].Lines) out.append(line.Text);
  }
  const long long firstTime = frames[static_cast<size_t>(readFirst)].TimeRead
                                  ? frames[static_cast<size_t>(readFirst)].Time
                                  : readFirst;
  const int written = last - first + 1;
  for (int place = 0; place < written; ++place) {
    const TSkeletonFrame& frame = skeleton.Frames[first + place];
    const FileFrame& model = TemplateOf(frames, readFirst, readLast, place, frame.Name);
    const long long time = firstTime + place;
    if (model.TimeRead && model.Time == time) {
      out.append(model.TimeLine);
    } else {
      AppendTimeLine(out, time, lineBreak);
    }
    const std::vector<int> entries = lineEntries.Of(model);
    for (size_t k = 0; k < model.Lines.size(); ++k) {
      const FileLine& line = model.Lines[k];
      if (entries[k] < 0 || SameValues(line, frame, static_cast<size_t>(entries[k]))) {
        out.append(line.Text);
      } else {
        const size_t entry = static_cast<size_t>(entries[k]);
        AppendBoneLine(out, line.Id, frame.Position[entry], frame.Rotation[entry], lineBreak);
      }
    }
  }
  // The frames after the ones read keep their text; only their times move with the count.
  const long long shift = static_cast<long long>(written) - (readLast - readFirst + 1);
  for (int k = readLast + 1; k < count; ++k) {
    const FileFrame& kept = frames[static_cast<size_t>(k)];
    if (shift == 0 || !kept.TimeRead) {
      out.append(kept.TimeLine);
    } else {
      AppendTimeLine(out, kept.Time + shift, lineBreak);
    }
    for (const FileLine& line : kept.Lines) out.append(line.Text);
  }
  out.append(block.After);
  return out;
}

void SaveSequenceFile(const TSkeleton& skeleton, int first, int last, const SequenceSource& source,
                      const TReadSettings& reading, const std::string& target, bool keepBackup) {
  const TFileBytes bytes = ReadFileBytes(source.Path);
  const std::string text = UseFileBytes(bytes, [&](std::string_view original) {
    return SequenceFileText(skeleton, first, last, original, source, reading);
  });
  namespace fs = std::filesystem;
  std::error_code ec;
  if (keepBackup && fs::equivalent(source.Path, target, ec))
    WriteFileAtomically(target + ".bak", bytes.View());
  WriteFileAtomically(target, text);
}

std::string SequenceSavedText(const std::string& target, int first, int last) {
  return "Saved frames " + std::to_string(first) + " to " + std::to_string(last) + " to " +
         std::filesystem::path(target).filename().string();
}
