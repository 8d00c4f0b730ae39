#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <type_traits>

#include "support/Errors.h"

// A whole file's bytes: mapped read-only from the file system cache where the platform allows,
// otherwise read into one buffer. Movable, not copyable. Another program may cut a mapped file
// short while it is in use: the cut bytes then read as NUL and Changed() tells, so a reader that
// used the bytes calls ThrowIfChanged() before trusting what it made of them.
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
  // True when the file was cut short, or written over in place, while its bytes were mapped.
  bool Changed() const;
  // Throws EDocumentError("Cannot read file \"<name>\". The file changed while it was read.")
  // when Changed().
  void ThrowIfChanged() const;

 private:
  friend TFileBytes ReadFileBytes(const std::string& fileName, const std::atomic<bool>* cancel);
  void Release() noexcept;

  const char* data_ = "";
  size_t size_ = 0;
  std::string name_;
  void* mapping_ = nullptr;  // non-null when data_ is a mapping of size_ bytes
  int guard_ = -1;           // the mapping's guard slot
  int file_ = -1;            // the mapped file, open to tell whether it was written meanwhile
  long long writtenAt_ = 0;  // its modification time when mapped, in nanoseconds
  char* buffer_ = nullptr;   // from AllocateBig, size_ bytes, when the bytes were read instead
};

// Reads a regular file whole. Anything else (a pipe, a device, a socket) is refused at once,
// before a byte is read: it may never end, and opening a pipe would wait for a writer. Throws
// EDocumentError: "\"<name>\" is not a regular file.", "Cannot open file \"<name>\". <reason>",
// or the changed-file message when another program shortened the file while it was copied.
// cancel, when given and set, stops a copy between pieces of a few MiB with EReadCancelled.
TFileBytes ReadFileBytes(const std::string& fileName, const std::atomic<bool>* cancel = nullptr);

// Opens fileName as ReadFileBytes would, reading nothing: throws its messages for a file that
// cannot be opened or is no regular file.
void CheckReadableFile(const std::string& fileName);

// Runs use on bytes' text and returns what it returns; when the file was cut short meanwhile,
// throws the changed-file message instead, also in place of what use threw over the cut text.
template <class Use>
decltype(auto) UseFileBytes(const TFileBytes& bytes, Use&& use) {
  try {
    if constexpr (std::is_void_v<decltype(use(bytes.View()))>) {
      use(bytes.View());
      bytes.ThrowIfChanged();
    } else {
      decltype(auto) result = use(bytes.View());
      bytes.ThrowIfChanged();
      return result;
    }
  } catch (const EDocumentError&) {
    bytes.ThrowIfChanged();
    throw;
  }
}

// The message for a file another program cut short while it was read.
std::string ChangedWhileReadMessage(const std::string& fileName);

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
