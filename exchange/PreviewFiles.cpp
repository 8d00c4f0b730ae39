#include "exchange/PreviewFiles.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "support/Errors.h"
#include "support/StrMan.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kVersionLine = "version 1";
constexpr std::string_view kTrianglesLine = "triangles";
// Blocks grow from kFirstBlock to kBlock: a reference model's "triangles" line usually comes
// within its first kilobytes, while an animation is read to its end in large blocks.
constexpr size_t kFirstBlock = 4 * 1024;
constexpr size_t kBlock = 64 * 1024;

// Feeds a text block by block and tells when a whole line equals a word ignoring case. Only the
// first word-length bytes of a line are kept, so a line of any length costs no memory.
class LineMatcher {
 public:
  explicit LineMatcher(std::string_view word) : word_(word) {}

  // Takes the next bytes; true once a line equal to the word has ended in them. Line breaks are
  // found with memchr, one search per break character, so long lines cost no per-byte work.
  bool Feed(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    const char* nextLf = Find(p, end, '\n');
    const char* nextCr = Find(p, end, '\r');
    while (true) {
      const char* const lineEnd = std::min(nextLf, nextCr);
      Keep(p, lineEnd);
      if (lineEnd == end) return false;
      // CR LF is one break: the LF ends an empty "line" that can never match.
      if (EndLine()) return true;
      p = lineEnd + 1;
      if (lineEnd == nextLf) nextLf = Find(p, end, '\n');
      if (lineEnd == nextCr) nextCr = Find(p, end, '\r');
    }
  }
  // The text has ended: true when its last line, without a break after it, matches.
  bool Finish() { return EndLine(); }

 private:
  static const char* Find(const char* from, const char* end, char c) {
    const void* found = std::memchr(from, c, static_cast<size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
  }
  // Adds a piece of the current line, keeping only its first word-length bytes.
  void Keep(const char* from, const char* to) {
    const size_t size = static_cast<size_t>(to - from);
    if (length_ < word_.size())
      std::memcpy(line_.data() + length_, from, std::min(size, word_.size() - length_));
    length_ += size;
  }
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
  for (size_t size = kFirstBlock; !ended; size = std::min(size * 2, kBlock)) {
    const std::string_view bytes = ReadBlock(in, block.data(), size, ended, bytesRead);
    if (triangles.Feed(bytes)) return false;
  }
  return !triangles.Finish();
}

std::vector<std::string> ScanPreviewFolder(const std::string& folder,
                                           const PreviewScanProgress& progress,
                                           PreviewScanCount* count,
                                           const std::atomic<bool>* cancel) {
  std::vector<fs::path> candidates;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Only regular files: opening a pipe would wait for a writer, a device may never end.
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;
    if (name.size() >= 4 &&
        SameTextIgnoringCase(std::string_view(name).substr(name.size() - 4), ".smd"))
      candidates.push_back(it->path());
  }
  std::vector<std::string> names;
  const int total = static_cast<int>(candidates.size());
  for (int i = 0; i < total; ++i) {
    if (cancel && cancel->load()) throw EReadCancelled();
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
