#include <gtest/gtest.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "document/FileIO.h"
#include "tests/document/SmdTestSupport.h"

namespace {

TEST(FileBytes, ReadsFilesWhetherMappedOrNot) {
  const auto folder = FreshTempFolder("file-bytes");
  const std::string big(100000, 'x');
  std::ofstream(folder / "big.smd", std::ios::binary) << big;
  std::ofstream(folder / "small.smd", std::ios::binary) << "ab";
  std::ofstream(folder / "empty.smd", std::ios::binary);
  EXPECT_EQ(ReadFileBytes((folder / "big.smd").string()).View(), big);
  EXPECT_EQ(ReadFileBytes((folder / "empty.smd").string()).View(), "");
  // Moving keeps the bytes reachable, mapped or copied.
  TFileBytes moved = ReadFileBytes((folder / "small.smd").string());
  TFileBytes target = std::move(moved);
  EXPECT_EQ(target.View(), "ab");
  // A pipe cannot be mapped: it is read in pieces.
  const auto fifo = folder / "pipe.smd";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << big; });
  EXPECT_EQ(ReadFileBytes(fifo.string()).View(), big);
  writer.join();
}

TEST(FileBytes, NamesTheFileThatCannotBeOpened) {
  const auto folder = FreshTempFolder("file-bytes-missing");
  try {
    ReadFileBytes((folder / "absent.smd").string());
    FAIL();
  } catch (const EDocumentError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot open file \""), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("absent.smd"), std::string::npos);
  }
  EXPECT_THROW(ReadFileBytes(folder.string()), EDocumentError);  // a folder is no file
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs body in a child process as an unprivileged user (root passes every permission check, so
// the permission cases mean nothing as root). Returns the message body threw, or "" on success.
// Empty optional: there is no unprivileged user to become.
std::optional<std::string> WriteAsUser(const std::function<void()>& body) {
  int channel[2];
  if (pipe(channel) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(3);
    std::string message;
    try {
      body();
    } catch (const EDocumentError& e) {
      message = e.what();
      if (message.empty()) message = "?";
    }
    (void)!write(channel[1], message.data(), message.size());
    _exit(0);
  }
  close(channel[1]);
  std::string message;
  char buffer[512];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) message.append(buffer, n);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) != 0) return std::nullopt;
  return message;
}

struct PermissionCase {
  const char* name;
  mode_t folderMode;
  mode_t fileMode;
  bool refused;  // else the file holds the new text
};

TEST(WriteFileAtomically, TheFilesOwnPermissionDecides) {
  const PermissionCase cases[] = {
      {"read-only file in a writable folder", 0777, 0444, true},
      {"writable file in a read-only folder", 0555, 0666, false},
      {"read-only file in a read-only folder", 0555, 0444, true},
      {"writable file in a writable folder", 0777, 0666, false},
  };
  for (const PermissionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = FreshTempFolder("save-permission");
    const auto file = folder / "walk.smd";
    std::ofstream(file, std::ios::binary) << "old content that is longer than the new";
    chmod(file.c_str(), c.fileMode);
    chmod(folder.c_str(), c.folderMode);
    const auto message = WriteAsUser([&] { WriteFileAtomically(file.string(), "new"); });
    chmod(folder.c_str(), 0755);
    if (!message) GTEST_SKIP() << "no unprivileged user to run the permission cases as";
    if (c.refused) {
      EXPECT_EQ(*message, "Cannot create file \"" + file.string() + "\". Permission denied");
      EXPECT_EQ(Slurp(file), "old content that is longer than the new");
    } else {
      EXPECT_EQ(*message, "");
      EXPECT_EQ(Slurp(file), "new");
    }
    struct stat info {};
    stat(file.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, c.fileMode);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1)
        << "a temporary file was left";
  }
}

TEST(WriteFileAtomically, WritesThroughLinksAndNamesLoops) {
  const auto folder = FreshTempFolder("save-links");
  // A dangling link: the file it names is made, the link stays a link.
  std::filesystem::create_symlink("target.smd", folder / "dangling.smd");
  WriteFileAtomically((folder / "dangling.smd").string(), "made");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "dangling.smd"));
  EXPECT_EQ(Slurp(folder / "target.smd"), "made");
  // A chain of links ends at the real file.
  std::filesystem::create_symlink("dangling.smd", folder / "chain.smd");
  WriteFileAtomically((folder / "chain.smd").string(), "again");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "chain.smd"));
  EXPECT_EQ(Slurp(folder / "target.smd"), "again");
  // A loop gets the system's own reason.
  std::filesystem::create_symlink("loop-b.smd", folder / "loop-a.smd");
  std::filesystem::create_symlink("loop-a.smd", folder / "loop-b.smd");
  try {
    WriteFileAtomically((folder / "loop-a.smd").string(), "x");
    FAIL();
  } catch (const EDocumentError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + (folder / "loop-a.smd").string() +
                                         "\". Too many levels of symbolic links");
  }
}

TEST(WriteFileAtomically, AHardLinkKeepsTheOldContentUnderItsOtherName) {
  const auto folder = FreshTempFolder("save-hard-link");
  std::ofstream(folder / "walk.smd", std::ios::binary) << "old";
  std::filesystem::create_hard_link(folder / "walk.smd", folder / "backup.smd");
  WriteFileAtomically((folder / "walk.smd").string(), "new");
  EXPECT_EQ(Slurp(folder / "walk.smd"), "new");
  EXPECT_EQ(Slurp(folder / "backup.smd"), "old");
}

// The file-size limit ends a save with EFBIG and no leftovers, where it used to kill the
// program and leave the temporary file beside the target; written in place, the old content
// survives because the room is reserved before the first byte is written.
TEST(WriteFileAtomically, TheFileSizeLimitFailsTheSaveCleanly) {
  for (const mode_t folderMode : {0777, 0555}) {
    SCOPED_TRACE(folderMode == 0777 ? "replaced" : "written in place");
    const auto folder = FreshTempFolder("save-size-limit");
    const auto file = folder / "walk.smd";
    std::ofstream(file, std::ios::binary) << "old";
    chmod(file.c_str(), 0666);
    chmod(folder.c_str(), folderMode);
    const auto message = WriteAsUser([&] {
      rlimit limit{4096, 4096};
      setrlimit(RLIMIT_FSIZE, &limit);
      WriteFileAtomically(file.string(), std::string(100000, 'x'));
    });
    chmod(folder.c_str(), 0755);
    if (!message) GTEST_SKIP() << "no unprivileged user to run the size limit case as";
    EXPECT_EQ(*message, "Cannot create file \"" + file.string() + "\". File too large");
    EXPECT_EQ(Slurp(file), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  }
}

}  // namespace
