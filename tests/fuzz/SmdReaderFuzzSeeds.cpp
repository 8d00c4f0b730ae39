// An SMD fuzz target as a plain test in every build: every fixture SMD scripts/fuzz starts it
// from (the node shapes of repeated ids and long chains among them) goes through the target.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

TEST(SmdFuzzSeeds, EveryFixtureSmdPassesTheTarget) {
  std::vector<fs::path> seeds;
  for (const auto& entry : fs::recursive_directory_iterator(RIGMORA_FIXTURES))
    if (entry.is_regular_file() && entry.path().extension() == ".smd") seeds.push_back(entry);
  ASSERT_GT(seeds.size(), 10u);
  for (const fs::path& seed : seeds) {
    SCOPED_TRACE(seed.string());
    std::ifstream in(seed, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
              0);
  }
}

}  // namespace
