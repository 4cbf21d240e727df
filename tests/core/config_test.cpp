// config.ini: the store page and the advertising keys, the defaults when the
// file or a key is missing, and the check of web addresses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "control/registry.hpp"
#include "core/config.hpp"
#include "screens/menu_game.hpp"
#include "platform/web_address.hpp"

namespace cl::test {
namespace {

namespace fs = std::filesystem;

// Checks both ways settings reach a Config: parse_config reads text already in memory, while
// load_config reads the file in a folder and can also describe what went wrong through a string.
// Input that cannot be used is expected to leave the defaults in place, with provider "none" and
// an empty store page. Constructing a Game reads its folder the same way, keeping the result in
// g.config and sending any complaint to stderr. Most file tests build their own folder under the
// temp directory; the last reads the source tree.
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
  // Both near misses must be ignored: an unknown key in the right section, and the right key in
  // the wrong section. Matching on the key name alone would take the page from [elsewhere].
  const Config c = parse_config("[store]\nother=1\n[elsewhere]\npage=https://wrong.example\n");
  EXPECT_EQ(c.ads_provider, "none");
  EXPECT_TRUE(c.app_id.empty());
  EXPECT_TRUE(c.store_page.empty());
}

TEST(Config, AMissingFileYieldsTheDefaultsAndSaysWhy) {
  const fs::path dir = fs::temp_directory_path() / "chromalane-config-missing";
  fs::create_directories(dir);
  // The folder has to exist without the file, so a copy left by an earlier run is removed first.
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

// A config.ini that is no config.ini is said so in one line naming it, its
// bytes shown printable, and the defaults are used.
TEST(Config, ABadFileYieldsTheDefaultsAndIsNamed) {
  // The process id keeps runs going on at the same time from emptying each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("chromalane-config-bad-" + std::to_string(getpid()));
  const fs::path file = dir / kConfigFile;
  // `make` runs inside the emptied folder and puts something at the config path. `said` is matched
  // as a substring, so a case may give only the telling part of the message.
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string said;
  };
  const std::string garbage = std::string("\x1b[2J\x07\x00\xff\xfe[ads]\x9b", 14) + "provider=simulated\n";
  // The cases pin limits as well as wording: 5000 z's are quoted as 80 and an ellipsis, and the
  // last file exceeds kMaxConfigBytes by nine bytes. The split literal before "6n" stops the hex
  // escape from taking in the 6.
  const Case cases[] = {
      {"a folder", [&] { fs::create_directories(file / "inside"); }, "is not a regular file"},
      {"garbage", [&] { std::ofstream(file, std::ios::binary) << garbage; },
       "is damaged (line 1 is not text: \\x1B[2J\\x07\\x00\\xFF\\xFE[ads]\\x9Bprovider=simulated)"},
      {"empty", [&] { std::ofstream(file, std::ios::binary); }, "is empty"},
      {"comments alone", [&] { std::ofstream(file) << "; nothing\n[ads]\n\n"; }, "holds no settings"},
      {"a stray line", [&] { std::ofstream(file) << "[ads]\nprovider=simulated\nprovider simulated\n"; },
       "is damaged (line 3 is not a setting: provider simulated)"},
      {"a C1 control", [&] { std::ofstream(file) << "[store]\npage=https://x.example/\xc2\x9b" "6n\n"; },
       "line 2 is not text: page=https://x.example/\\xC2\\x9B6n"},
      {"a carriage return inside a line", [&] { std::ofstream(file) << "[store]\r\npage = https://x.example\rrdi\n"; },
       "line 2 is not text: page = https://x.example\\x0Drdi)"},
      {"a long stray line", [&] { std::ofstream(file) << "[ads]\n" << std::string(5000, 'z') << "\n"; },
       "is damaged (line 2 is not a setting: " + std::string(80, 'z') + "...)"},
      {"too large", [&] { std::ofstream(file) << "[ads]\n; " << std::string(kMaxConfigBytes, 'x') << "\n"; },
       "is larger than a config.ini can be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case leaves a folder where config.ini belongs, and the next could not open a file
    // there unless it were cleared.
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make();
    std::string problem;
    const Config got = load_config(dir.string(), &problem);
    EXPECT_EQ(got.ads_provider, "none");
    EXPECT_TRUE(got.store_page.empty());
    // Searching backwards from position 0 can match only at the start, so the message must begin
    // with the full path.
    EXPECT_EQ(problem.rfind(file.string() + " ", 0), 0u) << problem;
    EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
    EXPECT_NE(problem.find("the defaults are used"), std::string::npos) << problem;
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise compare as
    // negative and fail.
    for (char ch : problem) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos);
  }
  // A file that holds settings as it should, tabs, a Windows line end, a
  // byte-order mark and text in any language included, is said nothing of.
  std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF; caf\xc3\xa9\r\n[ads]\r\n\tprovider =\tsimulated\r\n";
  std::string problem;
  EXPECT_EQ(load_config(dir.string(), &problem).ads_provider, "simulated");
  EXPECT_EQ(problem, "");
  fs::remove_all(dir);
}

// The game says it once, whatever reads the file besides.
TEST(Config, TheGameSaysOnceThatItsFileIsBad) {
  const fs::path dir = fs::temp_directory_path() / ("chromalane-config-once-" + std::to_string(getpid()));
  fs::remove_all(dir);
  // This makes config.ini itself a folder, which gives the "not a regular file" complaint.
  fs::create_directories(dir / kConfigFile);
  NullAudio audio;
  MemoryStorage storage;
  HeadlessSystem system;
  ::testing::internal::CaptureStderr();
  Game g(register_kinds, audio, storage, system, dir.string());
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Counting newlines over all the captured output also catches a second message with different
  // wording.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find((dir / kConfigFile).string() + " is not a regular file"), std::string::npos) << err;
  EXPECT_EQ(g.config.ads_provider, "none");
  fs::remove_all(dir);
}

TEST(Config, TheGameReadsItFromTheFolderItIsGiven) {
  const fs::path dir = fs::temp_directory_path() / "chromalane-config-game";
  fs::create_directories(dir);
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // Game reads it.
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
