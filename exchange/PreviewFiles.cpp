#include "exchange/PreviewFiles.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "support/StrMan.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kVersionLine = "version 1";
constexpr std::string_view kTrianglesLine = "triangles";
constexpr size_t kBlock = 64 * 1024;

// Feeds a text block by block and tells when a whole line equals a word ignoring case. Only the
// first word-length bytes of a line are kept, so a line of any length costs no memory.
class LineMatcher {
 public:
  explicit LineMatcher(std::string_view word) : word_(word) {}

  // Takes the next bytes; true once a line equal to the word has ended in them.
  bool Feed(std::string_view bytes) {
    for (const char c : bytes) {
      if (c == '\r' || c == '\n') {
        // CR LF is one break: the LF ends an empty "line" that can never match.
        if (EndLine()) return true;
        continue;
      }
      if (length_ < word_.size()) line_[length_] = c;
      ++length_;
    }
    return false;
  }
  // The text has ended: true when its last line, without a break after it, matches.
  bool Finish() { return EndLine(); }

 private:
  bool EndLine() {
    const bool match = length_ == word_.size() &&
                       SameTextIgnoringCase(std::string_view(line_.data(), length_), word_);
    length_ = 0;
    return match;
  }

  std::string_view word_;
  std::array<char, 16> line_{};
  size_t length_ = 0;
};

// Reads up to size bytes; stops at a NUL byte, which ends the text. Returns the bytes before it.
std::string_view ReadBlock(std::istream& in, char* buffer, size_t size, bool& ended,
                           std::uint64_t* bytesRead) {
  in.read(buffer, static_cast<std::streamsize>(size));
  const size_t got = static_cast<size_t>(in.gcount());
  if (bytesRead) *bytesRead += got;
  const void* nul = std::memchr(buffer, '\0', got);
  ended = got < size || nul != nullptr;
  return {buffer, nul ? static_cast<size_t>(static_cast<const char*>(nul) - buffer) : got};
}

// Orders names by their upper-case form, then byte by byte.
bool NameBefore(const std::string& a, const std::string& b) {
  const auto upper = [](char c) { return UpperCaseTable[static_cast<unsigned char>(c)]; };
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char x, char y) { return upper(x) == upper(y); });
  if (ia != a.end() && ib != b.end())
    return static_cast<unsigned char>(upper(*ia)) < static_cast<unsigned char>(upper(*ib));
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace

bool IsPreviewAnimation(std::istream& in, std::uint64_t* bytesRead) {
  // The first line: "version 1" and its line break fit in a few bytes; more is not that line.
  std::array<char, kVersionLine.size() + 2> head{};
  bool ended = false;
  std::string_view start = ReadBlock(in, head.data(), head.size(), ended, bytesRead);
  const size_t lineEnd = start.find_first_of("\r\n");
  const std::string_view first = start.substr(0, lineEnd);
  if (first != kVersionLine || (lineEnd == std::string_view::npos && !ended)) return false;
  LineMatcher triangles(kTrianglesLine);
  // The rest of the head block, from the first line's break on.
  if (triangles.Feed(start.substr(lineEnd == std::string_view::npos ? start.size() : lineEnd)))
    return false;
  std::vector<char> block(kBlock);
  while (!ended) {
    const std::string_view bytes = ReadBlock(in, block.data(), block.size(), ended, bytesRead);
    if (triangles.Feed(bytes)) return false;
  }
  return !triangles.Finish();
}

std::vector<std::string> ScanPreviewFolder(const std::string& folder,
                                           const PreviewScanProgress& progress,
                                           PreviewScanCount* count) {
  std::vector<fs::path> candidates;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() >= 4 &&
        SameTextIgnoringCase(std::string_view(name).substr(name.size() - 4), ".smd"))
      candidates.push_back(it->path());
  }
  std::vector<std::string> names;
  const int total = static_cast<int>(candidates.size());
  for (int i = 0; i < total; ++i) {
    if (progress) progress(i, total);
    std::ifstream in(candidates[i], std::ios::binary);
    if (!in) continue;
    std::uint64_t read = 0;
    const bool listed = IsPreviewAnimation(in, &read);
    if (count) {
      count->BytesRead += read;
      std::error_code sizeError;
      const std::uintmax_t size = fs::file_size(candidates[i], sizeError);
      if (!sizeError) count->BytesOnDisk += size;
    }
    if (listed) names.push_back(candidates[i].filename().string());
  }
  if (progress) progress(total, total);
  std::sort(names.begin(), names.end(), NameBefore);
  return names;
}
