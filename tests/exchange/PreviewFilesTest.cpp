// Which files the preview lists, and how little of them the scan reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "exchange/PreviewFiles.h"
#include "tests/document/SmdTestSupport.h"

namespace fs = std::filesystem;

namespace {

TEST(IsPreviewAnimation, WantsVersionOneFirstAndNoTrianglesLine) {
  using namespace std::string_literals;
  // A text is listed only when its first line is exactly "version 1", ended by \n, \r\n, \r, a NUL
  // or the end of the text. It is rejected by a later line that is exactly "triangles" in any
  // letter case, with no spaces around it.
  const std::pair<std::string, bool> cases[] = {
      {"version 1\r\nnodes\r\nend\r\n", true},
      {"version 1", true},
      {"version 1\rskeleton\rend", true},
      {"version 1 \nnodes\n", false},
      {"Version 1\nnodes\n", false},
      {"version 10\nnodes\n", false},
      {"", false},
      {"\nversion 1\n", false},
      {"version 1\nTRIANGLES\nend\n", false},
      {"version 1\nend\ntriangles", false},
      {"version 1\r\rtriangles\r", false},
      {"version 1\ntriangles \n", true},
      {"version 1\n triangles\n", true},
      {"version 1\ntrianglesX\n", true},
      {"version 1\n" + std::string(200000, 'a') + "\ntriangles\n", false},
      {"version 1\nend\n\0triangles\n"s, true},  // the text ends at a NUL byte
      {"version 1\0\n"s, true},
      // Lines across the first block boundaries, 4 107 and 12 299 bytes in.
      {"version 1\n" + std::string(4093, 'a') + "\ntriangles\n", false},
      {"version 1\n" + std::string(4096, 'a') + "\r\ntriangles\r\n", false},
      {"version 1\n" + std::string(12285, 'a') + "\ntriangles", false},
      {"version 1\n" + std::string(4093, 'a') + "\ntriangle\ns\n", true},
  };
  // The text is printed on failure so the failing case can be seen, including control bytes.
  for (const auto& [text, listed] : cases) {
    std::istringstream in(text);
    EXPECT_EQ(IsPreviewAnimation(in), listed) << testing::PrintToString(text);
  }
}

TEST(IsPreviewAnimation, ReadsOnlyTheFirstBytesOfAFileThatIsNoSmd) {
  // Each 8 MiB text fails early: one has no "version 1" at all, one starts with a line break, and
  // one has spaces after "version 1".
  const std::string texts[] = {std::string(8 << 20, 'x'), std::string(8 << 20, '\n'),
                               "version 1" + std::string(8 << 20, ' ')};
  for (const std::string& text : texts) {
    std::istringstream in(text);
    std::uint64_t read = 0;
    EXPECT_FALSE(IsPreviewAnimation(in, &read));
    // The read counter shows the scan gives up within the first 16 bytes instead of going through
    // 8 MiB.
    EXPECT_LE(read, 16u);
  }
}

TEST(IsPreviewAnimation, StopsAtTheTrianglesLine) {
  std::istringstream in("version 1\nnodes\nend\ntriangles\n" + std::string(1 << 20, 'x'));
  std::uint64_t read = 0;
  EXPECT_FALSE(IsPreviewAnimation(in, &read));
  // The bound allows one 4 KiB block beyond the first 16 bytes, so the scan stops soon after the
  // triangles line rather than reading the 1 MiB that follows.
  EXPECT_LE(read, 4u * 1024u + 16u);
}

TEST(ScanPreviewFolder, ReportsProgressAndCountsBytes) {
  const fs::path folder = FreshTempFolder("preview-scan");
  std::ofstream(folder / "b.smd") << "version 1\nnodes\nend\n";
  std::ofstream(folder / "A.smd") << "version 1\nnodes\nend\n";
  std::ofstream(folder / "a.smd") << "version 1\n";
  // The 4 MiB file of 'z' bytes is counted on disk but rejected after 11 bytes are read.
  std::ofstream(folder / "huge.smd") << std::string(4 << 20, 'z');
  std::ofstream(folder / "skip.txt") << "version 1\n";
  std::vector<std::pair<int, int>> steps;
  PreviewScanCount count;
  const std::vector<std::string> names = ScanPreviewFolder(
      folder.string(), [&](int done, int total) { steps.emplace_back(done, total); }, &count);
  // skip.txt is not considered, and the names come back sorted, with "A.smd" before "a.smd".
  EXPECT_EQ(names, (std::vector<std::string>{"A.smd", "a.smd", "b.smd"}));
  // Progress is reported once before any file and once after each of the four .smd files.
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
  EXPECT_EQ(count.BytesOnDisk, 20u + 20u + 10u + (4u << 20));
  // 20 is the length of "version 1\nnodes\nend\n", which is read through to its end. The 10-byte
  // "version 1\n" is read whole.
  EXPECT_EQ(count.BytesRead, 20u + 20u + 10u + 11u);
}

// A folder that cannot be listed yields an empty list rather than an exception.
TEST(ScanPreviewFolder, AFolderThatCannotBeListedGivesNoNames) {
  EXPECT_TRUE(ScanPreviewFolder("/nonexistent/rigmora/preview").empty());
}

}  // namespace
