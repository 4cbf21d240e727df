#include "platform/sdl/paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A scratch prefix: <tmp>/bin/ for the program, with the assets folders a
// case asks for.
struct Prefix {
  fs::path root = fs::temp_directory_path() / ("cl_paths_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Prefix(bool beside, bool shared) {
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    if (beside) fs::create_directories(root / "bin" / "assets");
    if (shared) fs::create_directories(root / "share" / "chromalane" / "assets");
  }
  ~Prefix() { fs::remove_all(root); }
  std::string bin() const { return (root / "bin").string() + "/"; }
};

TEST(AssetDir, BesideTheProgramWinsThenThePrefixsShareFolder) {
  struct Case {
    bool beside, shared;
    const char* expected;  // relative to bin/
  };
  const Case cases[] = {
      {true, true, "assets"},                      // a build folder inside a prefix
      {true, false, "assets"},                     // a build folder, an unzipped Windows folder
      {false, true, "../share/chromalane/assets"},  // installed
      {false, false, "assets"},                    // nothing: the error names the usual place
  };
  for (const Case& c : cases) {
    Prefix p(c.beside, c.shared);
    EXPECT_EQ(cl::asset_dir_of(p.bin()), p.bin() + c.expected) << c.beside << c.shared;
  }
}

}  // namespace
