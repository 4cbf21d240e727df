// Reading the files of the assets folder: a file is read whole, and what is
// no readable regular file of a sane size is refused before anything reads
// it, with a message that names it (absolute, printable) and says why.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/asset_files/asset_error.hpp"
#include "platform/asset_files/asset_file.hpp"

namespace cl::test {
namespace {

namespace fs = std::filesystem;

class AssetFileTest : public ::testing::Test {
 protected:
  AssetFileTest() {
    std::string pattern = (fs::temp_directory_path() / "cl-asset-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    dir = pattern;
  }
  ~AssetFileTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  fs::path dir;
};

TEST_F(AssetFileTest, AFileIsReadWhole) {
  const std::string bytes("PNG\0\x01\xff and the rest", 20);
  EXPECT_EQ(read_asset("read sprite", write("a.png", bytes).string()),
            std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  EXPECT_TRUE(read_asset("read sprite", write("empty.png", "").string()).empty());
  // At the limit is still an asset.
  EXPECT_EQ(read_asset("read sprite", write("ten.png", "0123456789").string(), 10).size(), 10u);
  SDL_RWops* rw = open_asset("read font", write("f.otf", "OTTO").string());
  ASSERT_NE(rw, nullptr);
  EXPECT_EQ(SDL_RWsize(rw), 4);
  SDL_RWclose(rw);
}

TEST_F(AssetFileTest, WhatIsNoAssetIsRefusedByName) {
  fs::create_directory(dir / "folder.png");
  fs::create_symlink("/dev/zero", dir / "device.png");
  write("eleven.png", "01234567890");
  const struct {
    const char* what;
    fs::path path;
    std::string why;
  } cases[] = {
      {"missing", dir / "missing.png", "No such file"},
      {"a folder", dir / "folder.png", "it is a folder, not a file"},
      {"a device", dir / "device.png", "it is not a regular file"},
      {"too large", dir / "eleven.png", "it is 11 bytes, more than the 10 bytes an asset may be"},
  };
  for (const auto& c : cases)
    for (const bool whole : {true, false}) {
      try {
        if (whole) read_asset("read sprite", c.path.string(), 10);
        else SDL_RWclose(open_asset("read sprite", c.path.string(), 10));
        ADD_FAILURE() << c.what << ": read";
      } catch (const AssetError& e) {
        const std::string m = e.what();
        EXPECT_EQ(m.rfind("cannot read sprite " + c.path.string() + ": ", 0), 0u) << c.what << ": " << m;
        EXPECT_NE(m.find(c.why), std::string::npos) << c.what << ": " << m;
      }
    }
}

// The path as the player can find it: absolute and without its detours, and
// a damaged folder's bytes shown as escapes, not as they are.
TEST_F(AssetFileTest, TheMessageNamesThePathPlainly) {
  fs::create_directory(dir / "sub");
  const fs::path detour = dir / "sub" / ".." / "gone.wav";
  EXPECT_EQ(asset_error("read sound", detour.string(), "no such file").what(),
            "cannot read sound " + (dir / "gone.wav").string() + ": no such file");
  const std::string odd = (dir / "bell\x07.wav").string();
  const std::string m = asset_error("read sound", odd, "why").what();
  EXPECT_NE(m.find("bell\\x07.wav"), std::string::npos) << m;
  EXPECT_EQ(m.find('\x07'), std::string::npos) << m;
}

}  // namespace
}  // namespace cl::test
