#include "document/FileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "document/Errors.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

TFileBytes ReadFileBytes(const std::string& fileName) {
  const auto fail = [&](int error) {
    throw EDocumentError("Cannot open file \"" + fileName + "\". " + std::strerror(error));
  };
  std::error_code ec;
  if (std::filesystem::is_directory(fileName, ec)) fail(EISDIR);
  FilePtr file(std::fopen(fileName.c_str(), "rb"));
  if (!file) fail(errno);
  if (std::fseek(file.get(), 0, SEEK_END) != 0) fail(errno);
  const long size = std::ftell(file.get());
  if (size < 0) fail(errno);
  std::rewind(file.get());
  TFileBytes bytes;
  // Left uninitialised on purpose: the read touches every byte once.
  bytes.data.reset(new char[static_cast<size_t>(size) + 1]);
  bytes.size = std::fread(bytes.data.get(), 1, static_cast<size_t>(size), file.get());
  if (bytes.size != static_cast<size_t>(size) && std::ferror(file.get())) fail(errno);
  return bytes;
}

void WriteFileAtomically(const std::string& fileName, std::string_view text) {
  const auto fail = [&](int error) {
    throw EDocumentError("Cannot create file \"" + fileName + "\". " + std::strerror(error));
  };
  std::random_device random;
  const std::string temporary = fileName + ".~" + std::to_string(random() % 1000000) + ".tmp";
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
  std::error_code ec;
  std::filesystem::rename(temporary, fileName, ec);
  if (ec) {
    std::remove(temporary.c_str());
    fail(ec.value());
  }
}
