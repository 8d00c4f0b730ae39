/*
 * Checks that AllocateBig hands back writable, aligned blocks that FreeBig takes back along with
 * the same size. It also checks that TBigAllocator can back a std::vector growing to millions of
 * elements, and that TTextBuffer keeps its text across growth and clearing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "document/TextBuffer.h"
#include "support/BigAllocator.h"

namespace {

TEST(BigAllocator, GivesWritableBlocksOfEverySize) {
  // Sizes run from a single byte to 3 MiB plus 5, so both small blocks and blocks at or past the 1
  // MiB line are covered.
  for (const std::size_t bytes :
       {std::size_t(1), std::size_t(4096), std::size_t(1) << 20, (std::size_t(3) << 20) + 5}) {
    auto* block = static_cast<unsigned char*>(AllocateBig(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
    if (bytes >= (std::size_t(1) << 20)) {  // big blocks start on a huge page
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (std::size_t(2) << 20), 0u);
    }
    // Writing every byte and reading the last one shows the whole requested length is usable.
    std::memset(block, 0xAB, bytes);
    EXPECT_EQ(block[bytes - 1], 0xAB);
    FreeBig(block, bytes);
  }
}

TEST(BigAllocator, BacksVectorsThatGrowPastTheThreshold) {
  std::vector<int, TBigAllocator<int>> values;
  for (int i = 0; i < 3000000; ++i) values.push_back(i);
  long long sum = 0;
  for (int v : values) sum += v;
  // The sum of 0 through 2999999 is 4,499,998,500,000, far past 32 bits, hence long long.
  EXPECT_EQ(sum, 3000000LL * 2999999 / 2);
  values.clear();
  values.shrink_to_fit();
}

TEST(TextBuffer, GrowsKeepingWhatWasWritten) {
  TTextBuffer buffer;
  std::string expected;
  for (int i = 0; i < 200000; ++i) {
    const std::string line = std::to_string(i) + "\r\n";
    buffer.Append(line);
    expected += line;
  }
  EXPECT_EQ(buffer.View(), expected);
  // After Clear the buffer must still accept appends and show only the new text.
  buffer.Clear();
  EXPECT_EQ(buffer.View(), "");
  buffer.Append("again");
  EXPECT_EQ(buffer.View(), "again");
  buffer.ClearKeepingUpTo(0);  // gives the memory back
  EXPECT_EQ(buffer.View(), "");
  buffer.Append("and again");
  EXPECT_EQ(buffer.View(), "and again");
}

}  // namespace
