#pragma once

#include <filesystem>
#include <system_error>

// Restores the process's working folder when it goes out of scope, also when a read fails; the
// reader opens bare file names relative to it.
class WorkingFolderGuard {
 public:
  WorkingFolderGuard() : saved_(std::filesystem::current_path()) {}
  WorkingFolderGuard(const WorkingFolderGuard&) = delete;
  WorkingFolderGuard& operator=(const WorkingFolderGuard&) = delete;
  ~WorkingFolderGuard() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }

 private:
  std::filesystem::path saved_;
};
