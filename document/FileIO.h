#pragma once

#include <atomic>
#include <string>
#include <string_view>

// A whole file's bytes, read into one buffer of their own, so another program cutting or
// rewriting the file afterwards cannot reach them. Movable, not copyable.
class TFileBytes {
 public:
  TFileBytes() = default;
  TFileBytes(TFileBytes&& other) noexcept;
  TFileBytes& operator=(TFileBytes&& other) noexcept;
  TFileBytes(const TFileBytes&) = delete;
  TFileBytes& operator=(const TFileBytes&) = delete;
  ~TFileBytes();

  std::string_view View() const { return {data_ ? data_ : "", size_}; }
  size_t Size() const { return size_; }

 private:
  friend TFileBytes ReadFileBytes(const std::string& fileName, const std::atomic<bool>* cancel);
  void Release() noexcept;

  char* data_ = nullptr;  // from AllocateBig, capacity_ bytes
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// Reads a regular file whole. Anything else (a pipe, a device, a socket) is refused at once,
// before a byte is read: it may never end, and opening a pipe would wait for a writer. Throws
// EDocumentError: "\"<name>\" is not a regular file.", "Cannot open file \"<name>\". <reason>",
// or "Cannot read file \"<name>\". The file changed while it was read." when another program
// shortened or rewrote it during the read. cancel, when given and set, stops the read between
// pieces of a few MiB with EReadCancelled.
TFileBytes ReadFileBytes(const std::string& fileName, const std::atomic<bool>* cancel = nullptr);

// Opens fileName as ReadFileBytes would, reading nothing: throws its messages for a file that
// cannot be opened or is no regular file.
void CheckReadableFile(const std::string& fileName);

// The message ReadFileBytes gives for a path that names no regular file.
std::string NotRegularFileMessage(const std::string& fileName);

// Writes text to a temporary file beside fileName and renames it over fileName, so the old file
// stays intact unless the new one was written completely. A file that may not be written is
// refused; a link is written through to its target; a writable file in a folder that takes no
// new files, or that may not be replaced (another user's file in a sticky folder), is rewritten
// in place (room reserved first); a pipe or a device is written whole, waiting for its reader.
// The rename gives a hard-linked file a new inode, so its other names keep the old content. No
// temporary file outlives a failure.
// Throws EDocumentError("Cannot create file \"<name>\". <reason>") on failure.
void WriteFileAtomically(const std::string& fileName, std::string_view text);
