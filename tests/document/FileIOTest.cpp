#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "support/FileIO.h"
#include "tests/document/SmdTestSupport.h"

namespace {

TEST(FileBytes, ReadsFilesWhole) {
  const auto folder = FreshTempFolder("file-bytes");
  const std::string big(100000, 'x');
  std::ofstream(folder / "big.smd", std::ios::binary) << big;
  std::ofstream(folder / "small.smd", std::ios::binary) << "ab";
  std::ofstream(folder / "empty.smd", std::ios::binary);
  EXPECT_EQ(ReadFileBytes((folder / "big.smd").string()).View(), big);
  EXPECT_EQ(ReadFileBytes((folder / "empty.smd").string()).View(), "");
  TFileBytes moved = ReadFileBytes((folder / "small.smd").string());
  TFileBytes target = std::move(moved);
  EXPECT_EQ(target.View(), "ab");
  EXPECT_EQ(moved.View(), "");
}

// A pipe would wait for a writer and may never end; a device may never end either. Each is
// refused before a byte is read (a pipe without a writer used to block the reader for good).
TEST(FileBytes, RefusesWhatIsNotARegularFile) {
  const auto folder = FreshTempFolder("file-bytes-special");
  ASSERT_EQ(mkfifo((folder / "pipe.smd").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder / "zero.qc");
  const std::string paths[] = {(folder / "pipe.smd").string(), (folder / "zero.qc").string(),
                               "/dev/null"};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    try {
      ReadFileBytes(path);
      FAIL();
    } catch (const EDocumentError& e) {
      EXPECT_EQ(std::string(e.what()), "\"" + path + "\" is not a regular file.");
    }
  }
}

// Reads file, cuts it to 4096 bytes and touches every byte: exits 0 when the cut bytes read as
// NUL and the cut is reported.
[[noreturn]] void ReadCutAndTouch(const std::filesystem::path& file, size_t size) {
  const TFileBytes bytes = ReadFileBytes(file.string());
  std::filesystem::resize_file(file, 4096);
  size_t xs = 0;
  size_t zeros = 0;
  for (const char c : bytes.View()) (c == 'x' ? xs : zeros) += 1;
  std::string message;
  try {
    bytes.ThrowIfChanged();
  } catch (const EDocumentError& e) {
    message = e.what();
  }
  const bool reported = bytes.Changed() && message == ChangedWhileReadMessage(file.string());
  std::exit(reported && xs == 4096 && zeros == size - 4096 ? 0 : 1);
}

// Another program cutting the file short while its bytes are in use: the cut bytes read as NUL
// and the cut is reported, where touching them used to kill the program with SIGBUS.
TEST(FileBytes, AFileCutShortWhileInUseReadsAsZerosAndSaysSo) {
  const auto folder = FreshTempFolder("file-bytes-cut");
  const auto file = folder / "walk.smd";
  const size_t size = size_t(16) << 20;
  std::ofstream(file, std::ios::binary) << std::string(size, 'x');
  EXPECT_EXIT(ReadCutAndTouch(file, size), testing::ExitedWithCode(0), "");
}

// An exporter writing over the file in place while it is in use: the mapping would mix new bytes
// with old ones, so the bytes say they changed; a file replaced by a new one leaves them alone.
TEST(FileBytes, AFileWrittenOverInPlaceSaysSo) {
  const auto folder = FreshTempFolder("file-bytes-rewritten");
  const auto file = folder / "walk.smd";
  std::ofstream(file, std::ios::binary) << std::string(8192, 'x');
  const TFileBytes bytes = ReadFileBytes(file.string());
  EXPECT_FALSE(bytes.Changed());
  std::filesystem::rename(file, folder / "old.smd");
  std::ofstream(file, std::ios::binary) << std::string(8192, 'y');
  EXPECT_FALSE(bytes.Changed()) << "a new file in its place";
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::fstream(folder / "old.smd", std::ios::binary | std::ios::in | std::ios::out) << "zz";
  EXPECT_TRUE(bytes.Changed());
  EXPECT_THROW(bytes.ThrowIfChanged(), EDocumentError);
  EXPECT_EQ(bytes.View().substr(0, 3), "zzx");
}

// Maps file without the guard, cuts it and touches a cut page.
[[noreturn]] void TouchACutPageUnguarded(const std::filesystem::path& file,
                                         const std::filesystem::path& guardedFile) {
  const TFileBytes guarded = ReadFileBytes(guardedFile.string());
  const int fd = open(file.c_str(), O_RDONLY);
  const auto* mapped =
      static_cast<const volatile char*>(mmap(nullptr, 1 << 20, PROT_READ, MAP_PRIVATE, fd, 0));
  std::filesystem::resize_file(file, 0);
  std::exit(mapped[1 << 19] == 'x' ? 0 : 1);
}

// The guard takes only the faults of the mappings it guards: any other stays fatal.
TEST(FileBytes, OtherBusErrorsStillEndTheProgram) {
  const auto folder = FreshTempFolder("file-bytes-foreign");
  std::ofstream(folder / "other.bin", std::ios::binary) << std::string(1 << 20, 'x');
  std::ofstream(folder / "walk.smd", std::ios::binary) << "version 1\n";
  // SIGBUS, or the report and failure of a sanitizer that handled it before the guard did.
  const auto diedOfTheFault = [](int status) {
    return WIFSIGNALED(status) ? WTERMSIG(status) == SIGBUS : WEXITSTATUS(status) != 0;
  };
  EXPECT_EXIT(TouchACutPageUnguarded(folder / "other.bin", folder / "walk.smd"), diedOfTheFault,
              "");
}

// Cut while it is read and used: the whole old text or the changed-file message, never a part
// of it as if it were all, and never a signal.
TEST(FileBytes, AFileCutWhileItIsReadGivesAReadError) {
  const auto folder = FreshTempFolder("file-bytes-cut-during");
  const auto file = folder / "walk.smd";
  const std::string text(size_t(64) << 20, 'x');
  for (int round = 0; round < 4; ++round) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    std::thread cutter([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(2000 * round));
      std::filesystem::resize_file(file, 4096);
    });
    try {
      const TFileBytes bytes = ReadFileBytes(file.string());
      const size_t xs = UseFileBytes(bytes, [](std::string_view view) {
        return static_cast<size_t>(std::count(view.begin(), view.end(), 'x'));
      });
      EXPECT_TRUE(xs == text.size() || xs == 4096) << xs;  // before or after the cut
    } catch (const EDocumentError& e) {
      EXPECT_EQ(std::string(e.what()), ChangedWhileReadMessage(file.string()));
    }
    cutter.join();
  }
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
      // The folder lets only a file's owner replace it; writing it is still allowed.
      {"another user's writable file in a sticky folder", 01777, 0666, false},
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

// A pipe's reader may take its time: the save waits for it rather than stopping half-way with
// "Resource temporarily unavailable" and leaving the reader a cut file.
TEST(WriteFileAtomically, WritesAPipeWholeToASlowReader) {
  const auto folder = FreshTempFolder("save-pipe");
  const auto fifo = folder / "out.smd";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string text(size_t(1) << 20, 'x');
  text.back() = '\n';
  std::string received;
  std::thread reader([&] { received = ReadPipeSlowly(fifo, 16384, std::chrono::milliseconds(1)); });
  // The save opens without waiting for a reader, so let the reader open first.
  for (int tries = 0; tries < 2000; ++tries) {
    try {
      WriteFileAtomically(fifo.string(), text);
      break;
    } catch (const EDocumentError& e) {
      if (std::string(e.what()).find("No such device or address") == std::string::npos) {
        ADD_FAILURE() << e.what();
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  reader.join();
  EXPECT_EQ(received.size(), text.size());
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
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
