#include "document/SmdForm.h"

#include "document/SmdText.h"

namespace {

enum TFormFeature {
  ffCommentLines,
  ffBlankLines,
  ffIndentedLines,
  ffTrailingBlanks,
  ffSeveralBlanks,
  ffTextAfterTime,
  ffVertexAnimation,
  ffMissingImages,
  ffCount
};

constexpr const char* kFeatureNames[ffCount] = {
    "comment lines",
    "blank lines",
    "indented lines",
    "blanks at line ends",
    "several blanks between fields",
    "text after frame numbers",
    "vertex animation",
    "materials without image files",
};

// Where a line stands, as far as the strict reading goes: the blocks it reads, the line right
// after the skeleton that decides whether triangles follow, and the rest it never looks at.
enum class TBlock {
  Header,
  Nodes,
  BeforeSkeleton,
  Skeleton,
  AfterSkeleton,
  Triangles,
  Vertex,
  Done
};

class TFormScanner {
 public:
  void Line(std::string_view raw) {
    const std::string_view line = TrimBlanks(raw);
    if (line.empty()) {
      pendingBlank_ = true;
      return;
    }
    if (line.substr(0, 2) == "//") {
      pendingComment_ = true;
      return;
    }
    if (block_ == TBlock::Done) return;
    if (block_ == TBlock::AfterSkeleton && line != "triangles" && line != "vertexanimation") {
      // The strict reading stops here: nothing further changes what it reads.
      block_ = TBlock::Done;
      return;
    }
    // Blank and comment lines matter only where the strict reading still reads.
    found_[ffBlankLines] |= pendingBlank_;
    found_[ffCommentLines] |= pendingComment_;
    pendingBlank_ = pendingComment_ = false;
    const bool indented = line.data() != raw.data();
    const bool trailing = line.data() + line.size() != raw.data() + raw.size();
    // Lines whose blanks the strict reading takes as they stand: keywords, frame starts and
    // material names.
    const auto exactLine = [&] {
      found_[ffIndentedLines] |= indented;
      found_[ffTrailingBlanks] |= trailing;
    };
    switch (block_) {
      case TBlock::Header:
        if (line.substr(0, 7) == "version") {
          exactLine();
          found_[ffSeveralBlanks] |= line != "version 1";
        } else if (line == "nodes") {
          exactLine();
          block_ = TBlock::Nodes;
        }
        break;
      case TBlock::Nodes:
        if (line == "end") {
          exactLine();
          block_ = TBlock::BeforeSkeleton;
        }
        break;
      case TBlock::BeforeSkeleton:
        exactLine();
        block_ = line == "skeleton" ? TBlock::Skeleton : TBlock::Done;
        break;
      case TBlock::Skeleton:
        if (line == "end") {
          exactLine();
          block_ = TBlock::AfterSkeleton;
        } else if (line.substr(0, 4) == "time") {
          exactLine();
          TimeLine(line.substr(4));
        } else {
          // A bone line may start with spaces, but not with other blanks.
          found_[ffIndentedLines] |= indented && raw[0] != ' ';
        }
        break;
      case TBlock::AfterSkeleton:
        exactLine();
        if (line == "vertexanimation") {
          found_[ffVertexAnimation] = true;
          block_ = TBlock::Vertex;
        } else {
          block_ = TBlock::Triangles;
          corner_ = 0;
        }
        break;
      case TBlock::Triangles:
        if (corner_ == 0) {
          exactLine();
          if (line == "end") block_ = TBlock::Done;
        }
        corner_ = (corner_ + 1) % 4;
        break;
      case TBlock::Vertex:
        if (line == "end") {
          exactLine();
          block_ = TBlock::AfterSkeleton;
        }
        break;
      case TBlock::Done:
        break;
    }
  }

  std::string Name(bool missingImages) {
    found_[ffMissingImages] = missingImages;
    std::string name;
    for (int k = 0; k < ffCount; ++k)
      if (found_[k]) name.append(name.empty() ? "" : ", ").append(kFeatureNames[k]);
    return name;
  }

 private:
  // rest: what follows "time" on a trimmed frame line.
  void TimeLine(std::string_view rest) {
    if (rest.empty() || !IsSmdBlank(rest[0])) return;  // no frame line in either form
    const std::string_view number = TrimBlanks(rest);
    found_[ffSeveralBlanks] |= rest.size() > number.size() + 1 || rest[0] != ' ';
    size_t length = 0;
    while (length < number.size() && !IsSmdBlank(number[length])) ++length;
    found_[ffTextAfterTime] |= length < number.size();
  }

  bool found_[ffCount] = {};
  bool pendingBlank_ = false;
  bool pendingComment_ = false;
  TBlock block_ = TBlock::Header;
  int corner_ = 0;
};

}  // namespace

std::string SmdFormName(std::string_view text, const std::vector<std::string>& missingImages) {
  TFormScanner scanner;
  for (TLineCursor lines(text); lines.Valid(); lines.Advance()) scanner.Line(lines.Current());
  return scanner.Name(!missingImages.empty());
}
