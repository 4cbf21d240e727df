// config.ini: the store page and the advertising keys, the defaults when the
// file or a key is missing, and the check of web addresses.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "control/registry.hpp"
#include "core/config.hpp"
#include "screens/menu_game.hpp"
#include "platform/web_address.hpp"

namespace cl::test {
namespace {

namespace fs = std::filesystem;

TEST(Config, ReadsEveryKey) {
  const Config c = parse_config(
      "; comment\n[ads]\nprovider = simulated\napp_id=a\nbanner_id=b\ninterstitial_id=c\nrewarded_id=d\n"
      "[store]\npage=https://example.com/game?id=1\n");
  EXPECT_EQ(c.ads_provider, "simulated");
  EXPECT_EQ(c.app_id, "a");
  EXPECT_EQ(c.banner_id, "b");
  EXPECT_EQ(c.interstitial_id, "c");
  EXPECT_EQ(c.rewarded_id, "d");
  EXPECT_EQ(c.store_page, "https://example.com/game?id=1");
}

TEST(Config, MissingKeysKeepTheirDefaults) {
  const Config c = parse_config("[store]\nother=1\n[elsewhere]\npage=https://wrong.example\n");
  EXPECT_EQ(c.ads_provider, "none");
  EXPECT_TRUE(c.app_id.empty());
  EXPECT_TRUE(c.store_page.empty());
}

TEST(Config, AMissingFileYieldsTheDefaultsAndSaysWhy) {
  const fs::path dir = fs::temp_directory_path() / "chromalane-config-missing";
  fs::create_directories(dir);
  fs::remove(dir / kConfigFile);
  std::string problem;
  const Config c = load_config(dir.string(), &problem);
  EXPECT_TRUE(c.store_page.empty());
  EXPECT_EQ(c.ads_provider, "none");
  EXPECT_NE(problem.find("config.ini"), std::string::npos) << problem;
  // No folder at all is quiet: the game was given none.
  problem.clear();
  load_config("", &problem);
  EXPECT_TRUE(problem.empty());
}

TEST(Config, TheGameReadsItFromTheFolderItIsGiven) {
  const fs::path dir = fs::temp_directory_path() / "chromalane-config-game";
  fs::create_directories(dir);
  std::ofstream(dir / kConfigFile) << "[store]\npage=https://example.com/rate\n";
  NullAudio audio;
  MemoryStorage storage;
  HeadlessSystem system;
  Game g(register_kinds, audio, storage, system, dir.string());
  EXPECT_EQ(g.config.store_page, "https://example.com/rate");
  fs::remove_all(dir);
}

// The file the game ships names a page the rating button opens.
TEST(Config, TheShippedFileNamesAWebStorePage) {
  std::string problem;
  const Config c = load_config(CL_SOURCE_DIR, &problem);
  EXPECT_TRUE(problem.empty()) << problem;
  EXPECT_TRUE(is_web_address(c.store_page)) << c.store_page;
}

}  // namespace
}  // namespace cl::test
