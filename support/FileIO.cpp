#include "support/FileIO.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include "support/BigAllocator.h"
#include "support/Errors.h"
#include "support/MappedFileGuard.h"

namespace {

[[noreturn]] void FailToOpen(const std::string& fileName, int error) {
  throw EDocumentError("Cannot open file \"" + fileName + "\". " + std::strerror(error));
}

}  // namespace

TFileBytes::TFileBytes(TFileBytes&& other) noexcept { *this = std::move(other); }

TFileBytes& TFileBytes::operator=(TFileBytes&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, "");
    size_ = std::exchange(other.size_, 0);
    name_ = std::move(other.name_);
    mapping_ = std::exchange(other.mapping_, nullptr);
    guard_ = std::exchange(other.guard_, -1);
    file_ = std::exchange(other.file_, -1);
    writtenAt_ = other.writtenAt_;
    buffer_ = std::exchange(other.buffer_, nullptr);
  }
  return *this;
}

TFileBytes::~TFileBytes() { Release(); }

void TFileBytes::Release() noexcept {
  ReleaseMappingGuard(guard_);
  if (mapping_) munmap(mapping_, size_);
  if (file_ >= 0) close(file_);
  file_ = -1;
  if (buffer_) FreeBig(buffer_, size_);
  mapping_ = nullptr;
  buffer_ = nullptr;
  guard_ = -1;
  data_ = "";
  size_ = 0;
}

namespace {

long long ModifiedAt(const struct stat& info) {
  return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
}

}  // namespace

bool TFileBytes::Changed() const {
  if (MappingWasCut(guard_)) return true;
  // Written over in place: the mapping shows the new bytes beside the old ones.
  struct stat now {};
  return file_ >= 0 && fstat(file_, &now) == 0 &&
         (static_cast<size_t>(now.st_size) != size_ || ModifiedAt(now) != writtenAt_);
}

void TFileBytes::ThrowIfChanged() const {
  if (Changed()) throw EDocumentError(ChangedWhileReadMessage(name_));
}

std::string ChangedWhileReadMessage(const std::string& fileName) {
  return "Cannot read file \"" + fileName + "\". The file changed while it was read.";
}

std::string NotRegularFileMessage(const std::string& fileName) {
  return "\"" + fileName + "\" is not a regular file.";
}

namespace {

struct FdCloser {
  int fd;
  ~FdCloser() { close(fd); }
};

// Opens fileName for reading if it is a regular file, and tells its size and time through info.
// The caller closes the descriptor.
int OpenRegularFile(const std::string& fileName, struct stat& info) {
  // Opening without waiting: a pipe with no writer would otherwise block here for good.
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) FailToOpen(fileName, errno);
  int error = 0;
  if (fstat(fd, &info) != 0) {
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
  }
  if (error != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    if (error != 0) FailToOpen(fileName, error);
    throw EDocumentError(NotRegularFileMessage(fileName));
  }
  return fd;
}

}  // namespace

void CheckReadableFile(const std::string& fileName) {
  struct stat info {};
  close(OpenRegularFile(fileName, info));
}

TFileBytes ReadFileBytes(const std::string& fileName, const std::atomic<bool>* cancel) {
  struct stat info {};
  const FdCloser closer{OpenRegularFile(fileName, info)};
  const int fd = closer.fd;
  const size_t size = static_cast<size_t>(info.st_size);
  TFileBytes bytes;
  bytes.name_ = fileName;
  if (size == 0) return bytes;
  // Mapping reads the file straight from the system's cache: a big model then costs no fresh
  // buffer of its size, which on some machines costs more than parsing it. The guard turns a
  // cut file's missing pages into zeros instead of SIGBUS.
  void* mapping = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapping != MAP_FAILED) {
    bytes.guard_ = GuardMapping(mapping, size);
    if (bytes.guard_ >= 0) {
      madvise(mapping, size, MADV_SEQUENTIAL);
      bytes.file_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
      bytes.writtenAt_ = ModifiedAt(info);
      bytes.mapping_ = mapping;
      bytes.data_ = static_cast<const char*>(mapping);
      bytes.size_ = size;
      return bytes;
    }
    munmap(mapping, size);
  }
  bytes.buffer_ = static_cast<char*>(AllocateBig(size));
  bytes.data_ = bytes.buffer_;
  bytes.size_ = size;
  // In pieces, so a cancel is heard within a fraction of a second even on a slow disk.
  constexpr size_t kPiece = size_t(8) << 20;
  size_t read = 0;
  while (read < size) {
    if (cancel && cancel->load(std::memory_order_relaxed)) throw EReadCancelled();
    const ssize_t n = ::read(fd, bytes.buffer_ + read, std::min(kPiece, size - read));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EDocumentError("Cannot read file \"" + fileName + "\". " + std::strerror(errno));
    }
    if (n == 0) throw EDocumentError(ChangedWhileReadMessage(fileName));
    read += static_cast<size_t>(n);
  }
  return bytes;
}

namespace {

// Writes all of text to fd from its current offset; false with errno set on failure.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The file a save replaces: the end of the chain of symbolic links starting at name (which need
// not exist). A chain longer than the system allows fails with ELOOP, as opening it would.
std::string FollowLinks(std::string name, int& error) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return name;
    std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = readlink(name.c_str(), link.data(), link.size());
    if (length < 0) {
      error = errno;
      return {};
    }
    link.resize(static_cast<size_t>(length));
    if (link.empty() || link.front() != '/') {
      const size_t slash = name.rfind('/');
      link = (slash == std::string::npos ? std::string() : name.substr(0, slash + 1)) + link;
    }
    name = std::move(link);
  }
  error = ELOOP;
  return {};
}

// A save that runs past the file-size limit must fail with EFBIG and clean up, not kill the
// program with SIGXFSZ before it can.
void IgnoreFileSizeSignal() {
  static const bool ignored = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)ignored;
}

// Rewrites the file behind fd with text when its folder cannot take a temporary file. Room is
// reserved first, so a full disk or the size limit fails before the old content is touched.
int WriteInPlace(int fd, std::string_view text) {
  const off_t size = static_cast<off_t>(text.size());
  if (size > 0) {
    const int reserved = posix_fallocate(fd, 0, size);
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) return reserved;
  }
  if (lseek(fd, 0, SEEK_SET) != 0 || !WriteAll(fd, text) || ftruncate(fd, size) != 0 ||
      fsync(fd) != 0)
    return errno;
  return 0;
}

}  // namespace

void WriteFileAtomically(const std::string& fileName, std::string_view text) {
  const auto fail = [&](int error) {
    throw EDocumentError("Cannot create file \"" + fileName + "\". " + std::strerror(error));
  };
  IgnoreFileSizeSignal();
  // Saving through a link writes the file it points to (made if missing), not the link.
  int error = 0;
  const std::string target = FollowLinks(fileName, error);
  if (error) fail(error);
  // The file's own permission decides: a file that may not be written is refused, never
  // replaced, even when its folder would allow the replacement.
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  int oldFd = -1;
  if (exists) {
    if (S_ISDIR(old.st_mode)) fail(EISDIR);
    oldFd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (oldFd < 0) fail(errno);
  }
  struct FdCloser {
    int fd;
    ~FdCloser() {
      if (fd >= 0) close(fd);
    }
  } oldCloser{oldFd};
  // Only a regular file is replaced by renaming; a device or a pipe is written as it is, whole:
  // the descriptor was opened without waiting (a pipe without a reader fails at once), but a
  // slow reader must be waited for rather than cut off with EAGAIN.
  if (exists && !S_ISREG(old.st_mode)) {
    const int flags = fcntl(oldFd, F_GETFL);
    if (flags < 0 || fcntl(oldFd, F_SETFL, flags & ~O_NONBLOCK) < 0 || !WriteAll(oldFd, text))
      fail(errno);
    return;
  }
  std::random_device random;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = target + ".~" + std::to_string(random() % 1000000) + ".tmp";
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int createError = errno;
    // A writable file in a folder that takes no new files is written where it is.
    if (exists && (createError == EACCES || createError == EPERM || createError == EROFS)) {
      if (const int inPlace = WriteInPlace(oldFd, text)) fail(inPlace);
      return;
    }
    fail(createError);
  }
  // The new file keeps the permissions of the one it replaces (best effort: the content matters).
  if (exists) (void)fchmod(fd, old.st_mode & 07777);
  bool written = WriteAll(fd, text) && fsync(fd) == 0;
  int writeError = errno;
  if (close(fd) != 0 && written) {
    written = false;
    writeError = errno;
  }
  if (written && rename(temporary.c_str(), target.c_str()) != 0) {
    written = false;
    writeError = errno;
    // Another user's file in a sticky folder may be written but not replaced.
    if (exists && (writeError == EPERM || writeError == EACCES)) {
      unlink(temporary.c_str());
      if (const int inPlace = WriteInPlace(oldFd, text)) fail(inPlace);
      return;
    }
  }
  if (!written) {
    unlink(temporary.c_str());
    fail(writeError);
  }
}
