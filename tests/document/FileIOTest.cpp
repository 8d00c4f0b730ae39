#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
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

}  // namespace
