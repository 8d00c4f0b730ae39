#pragma once

#include <string>
#include <string_view>

// A whole file's bytes: mapped read-only from the file system cache where the platform allows,
// otherwise read into one buffer. Movable, not copyable.
class TFileBytes {
 public:
  TFileBytes() = default;
  TFileBytes(TFileBytes&& other) noexcept;
  TFileBytes& operator=(TFileBytes&& other) noexcept;
  TFileBytes(const TFileBytes&) = delete;
  TFileBytes& operator=(const TFileBytes&) = delete;
  ~TFileBytes();

  std::string_view View() const { return {data_, size_}; }
  size_t Size() const { return size_; }

 private:
  friend TFileBytes ReadFileBytes(const std::string& fileName);
  void Unmap();

  const char* data_ = "";
  size_t size_ = 0;
  void* mapping_ = nullptr;  // non-null when data_ is a mapping of size_ bytes
  std::string buffer_;       // the bytes when they were read rather than mapped
};

// Reads a file whole. Throws EDocumentError("Cannot open file \"<name>\". <reason>").
TFileBytes ReadFileBytes(const std::string& fileName);

// Writes text to a temporary file beside fileName and renames it over fileName, so the old file
// stays intact unless the new one was written completely. A file that may not be written is
// refused; a link is written through to its target; a writable file in a folder that takes no
// new files is rewritten in place (room reserved first). The rename gives a hard-linked file a
// new inode, so its other names keep the old content. No temporary file outlives a failure.
// Throws EDocumentError("Cannot create file \"<name>\". <reason>") on failure.
void WriteFileAtomically(const std::string& fileName, std::string_view text);
