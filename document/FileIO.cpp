#include "document/FileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define RIGMORA_HAVE_MMAP 1
#endif

#include "document/Errors.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void FailToOpen(const std::string& fileName, int error) {
  throw EDocumentError("Cannot open file \"" + fileName + "\". " + std::strerror(error));
}

}  // namespace

TFileBytes::TFileBytes(TFileBytes&& other) noexcept { *this = std::move(other); }

TFileBytes& TFileBytes::operator=(TFileBytes&& other) noexcept {
  if (this != &other) {
    Unmap();
    data_ = std::exchange(other.data_, "");
    size_ = std::exchange(other.size_, 0);
    mapping_ = std::exchange(other.mapping_, nullptr);
    buffer_ = std::move(other.buffer_);
    if (!mapping_ && size_) data_ = buffer_.data();  // a moved string may keep its bytes inline
  }
  return *this;
}

TFileBytes::~TFileBytes() { Unmap(); }

void TFileBytes::Unmap() {
#ifdef RIGMORA_HAVE_MMAP
  if (mapping_) munmap(mapping_, size_);
#endif
  mapping_ = nullptr;
}

TFileBytes ReadFileBytes(const std::string& fileName) {
  std::error_code ec;
  if (std::filesystem::is_directory(fileName, ec)) FailToOpen(fileName, EISDIR);
  TFileBytes bytes;
#ifdef RIGMORA_HAVE_MMAP
  // Mapping reads the file straight from the system's cache: a big model then costs no fresh
  // buffer of its size, which on some machines costs more than parsing it.
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FailToOpen(fileName, errno);
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    void* mapping = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapping != MAP_FAILED) {
      close(fd);
      madvise(mapping, static_cast<size_t>(info.st_size), MADV_SEQUENTIAL);
      bytes.mapping_ = mapping;
      bytes.data_ = static_cast<const char*>(mapping);
      bytes.size_ = static_cast<size_t>(info.st_size);
      return bytes;
    }
  }
  // Empty files, pipes and devices have nothing to map: read them in pieces from the same
  // descriptor (opening a pipe twice would lose what its writer sent in between).
  FilePtr file(fdopen(fd, "rb"));
  if (!file) {
    const int error = errno;
    close(fd);
    FailToOpen(fileName, error);
  }
#else
  FilePtr file(std::fopen(fileName.c_str(), "rb"));
  if (!file) FailToOpen(fileName, errno);
#endif
  char chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;)
    bytes.buffer_.append(chunk, n);
  if (std::ferror(file.get())) FailToOpen(fileName, errno);
  bytes.data_ = bytes.buffer_.data();
  bytes.size_ = bytes.buffer_.size();
  return bytes;
}

void WriteFileAtomically(const std::string& fileName, std::string_view text) {
  namespace fs = std::filesystem;
  const auto fail = [&](int error) {
    throw EDocumentError("Cannot create file \"" + fileName + "\". " + std::strerror(error));
  };
  // Saving through a link replaces the file it points to, not the link.
  std::error_code ec;
  const fs::path target =
      fs::is_symlink(fileName, ec) ? fs::weakly_canonical(fileName, ec) : fs::path(fileName);
  std::random_device random;
  const std::string temporary =
      target.string() + ".~" + std::to_string(random() % 1000000) + ".tmp";
  {
    FilePtr file(std::fopen(temporary.c_str(), "wb"));
    if (!file) fail(errno);
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size() &&
                         std::fflush(file.get()) == 0;
    const int error = errno;
    if (!written || std::fclose(file.release()) != 0) {
      std::remove(temporary.c_str());
      fail(written ? errno : error);
    }
  }
  // The new file keeps the permissions of the one it replaces.
  const fs::file_status old = fs::status(target, ec);
  if (!ec && fs::exists(old)) fs::permissions(temporary, old.permissions(), ec);
  fs::rename(temporary, target, ec);
  if (ec) {
    std::remove(temporary.c_str());
    fail(ec.value());
  }
}
