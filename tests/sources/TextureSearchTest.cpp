// Where a model's texture images are looked for, on folders made for each test.
#include <gtest/gtest.h>

#include "sources/TextureSearch.h"
#include "tests/document/SmdTestSupport.h"
#include "tests/sources/QcTestSupport.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Strings(const fs::path& base, const std::vector<std::string>& relative) {
  std::vector<std::string> paths;
  for (const std::string& r : relative) paths.push_back((base / r).string());
  return paths;
}

// A project as modders keep one: scripts beside the models, textures in folders named after
// them, a "texture folder" that is a file, and a folder of the user's.
class TextureSearchFolders_ : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshTempFolder("texture-search");
    WriteText(root_ / "proj/models/crab/ref.smd", "version 1\n");
    WriteText(root_ / "proj/models/crab/crab.QC",
              "$cdtexture \"../../art\"\n$cdtexture \"../../skin.bmp\"\n");
    WriteText(root_ / "proj/skin.bmp", "");
    for (const char* folder : {"proj/art", "proj/models/crab/textures/crab", "proj/Textures/CRAB",
                               "proj/models/textures/models", "user", "proj/models/art"})
      fs::create_directories(root_ / folder);
  }
  void TearDown() override { fs::remove_all(root_); }

  TextureSearchPlan Plan(const std::string& smd) const {
    TextureSearchPlan plan;
    plan.SmdPath = (root_ / smd).string();
    plan.UserFolders = {(root_ / "user").string(), (root_ / "missing").string(),
                        (root_ / "proj/skin.bmp").string()};
    return plan;
  }

  fs::path root_;
};

TEST_F(TextureSearchFolders_, ScriptFoldersThenFoldersNamedAfterThePathThenTheUsers) {
  // Names nearest first (crab, then models), each in the SMD's folder and its parents; a
  // texture folder that is a file, and one that is missing, are left out.
  EXPECT_EQ(TextureSearchFolders(Plan("proj/models/crab/ref.smd")),
            Strings(root_, {"proj/art", "proj/models/crab/textures/crab", "proj/Textures/CRAB",
                            "proj/models/textures/models", "user"}));
}

TEST_F(TextureSearchFolders_, AnOpenedScriptsFoldersReplaceTheScriptsFoundOnDisk) {
  TextureSearchPlan plan = Plan("proj/models/crab/ref.smd");
  plan.QcOpened = true;
  EXPECT_EQ(TextureSearchFolders(plan),
            Strings(root_, {"proj/models/crab/textures/crab", "proj/Textures/CRAB",
                            "proj/models/textures/models", "user"}));
  plan.QcTextureFolders = {(root_ / "user").string(), (root_ / "proj/models/art").string()};
  EXPECT_EQ(TextureSearchFolders(plan),
            Strings(root_, {"user", "proj/models/art", "proj/models/crab/textures/crab",
                            "proj/Textures/CRAB", "proj/models/textures/models"}));
}

TEST_F(TextureSearchFolders_, ScriptsAreLookedForUpToTwoFoldersAbove) {
  const struct {
    const char* smd;
    bool findsScript;
  } cases[] = {
      {"proj/models/crab/meshes/ref.smd", true},
      {"proj/models/crab/meshes/ld/ref.smd", true},
      {"proj/models/crab/meshes/ld/deeper/ref.smd", false},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> folders = TextureSearchFolders(Plan(c.smd));
    ASSERT_FALSE(folders.empty()) << c.smd;
    EXPECT_EQ(folders.front() == (root_ / "proj/art").string(), c.findsScript) << c.smd;
  }
}

TEST(FindTextureIn, LooksInEachFolderUnderAnyLetterCaseAndGuessesMissingExtensions) {
  const fs::path root = FreshTempFolder("texture-find");
  for (const char* file : {"a/Skin.BMP", "b/skin.bmp", "b/face.tga", "a/eyes.png", "b/eyes.bmp",
                           "a/sub/Cloth.bmp", "b/belt.bmp", "a/hair.bmp", "a/Hair.bmp"})
    WriteText(root / file, "");
  fs::create_directories(root / "a/belt.bmp");
  const std::vector<std::string> folders = Strings(root, {"a", "b"});
  const struct {
    const char* material;
    const char* found;  // empty: none
    size_t tried;
  } cases[] = {
      {"skin.bmp", "a/Skin.BMP", 1},  // the first folder, under another letter case
      {"face", "b/face.tga", 2},      // no extension: .bmp, .tga, .png guessed
      {"face.bmp", "", 2},            // an extension is never replaced
      {"eyes", "a/eyes.png", 1},      // the folder order comes before the guesses
      {"sub\\cloth.bmp", "a/sub/Cloth.bmp", 1},
      {"belt.bmp", "b/belt.bmp", 2},  // a folder of that name is no image
      {"hair.bmp", "a/hair.bmp", 1},  // the exact spelling first
      {"Hair.bmp", "a/Hair.bmp", 1},
  };
  for (const auto& c : cases) {
    const TTextureLookup lookup = FindTextureIn(c.material, folders);
    EXPECT_EQ(lookup.Path, *c.found ? (root / c.found).string() : "") << c.material;
    EXPECT_EQ(lookup.Tried, std::vector<std::string>(folders.begin(), folders.begin() + c.tried))
        << c.material;
  }
  fs::remove_all(root);
}

TEST(TextureFinder, SearchesThePlansFolders) {
  const fs::path root = FreshTempFolder("texture-finder");
  WriteText(root / "models/crab/ref.smd", "version 1\n");
  WriteText(root / "textures/crab/Shell.bmp", "");
  TextureSearchPlan plan;
  plan.SmdPath = (root / "models/crab/ref.smd").string();
  const auto find = TextureFinder(plan);
  for (int twice = 0; twice < 2; ++twice) {  // the second time from the folder's listing
    const TTextureLookup lookup = find("shell.bmp");
    EXPECT_EQ(lookup.Path, (root / "textures/crab/Shell.bmp").string());
    EXPECT_EQ(lookup.Tried, std::vector<std::string>{(root / "textures/crab").string()});
  }
  EXPECT_EQ(find("none.bmp").Path, "");
  fs::remove_all(root);
}

}  // namespace

// Scripts near an SMD opened directly cost only their texture folders: one bigger than any real
// script is passed over, and one that includes a big file a thousand times is read within the
// reader's bounds.
TEST(TextureSearchFolders, ScriptsNearAnSmdCostOnlyTheirTextureFolders) {
  const fs::path root = FreshTempFolder("texture-search-near");
  WriteText(root / "model/ref.smd", "version 1\n");
  for (const char* folder : {"art", "big_art", "skins"}) fs::create_directories(root / folder);
  // Bigger than 1 MiB, its texture folder first.
  WriteText(root / "model/big.qc", "$cdtexture \"../big_art\"\n" + std::string(1 << 20, ' '));
  std::string included;
  for (int i = 0; i < 20000; ++i) included += "$sequence s s fps 30 loop\n";
  WriteText(root / "model/many.qci", included);
  std::string many = "$cdtexture \"../art\"\n";
  for (int i = 0; i < 1000; ++i) many += "$include \"many.qci\"\n";
  WriteText(root / "model/many.qc", many);
  WriteText(root / "skins.qc", "$cdtexture \"skins\"\n");
  TextureSearchPlan plan;
  plan.SmdPath = (root / "model/ref.smd").string();
  EXPECT_EQ(TextureSearchFolders(plan), Strings(root, {"art", "skins"}));
  fs::remove_all(root);
}
