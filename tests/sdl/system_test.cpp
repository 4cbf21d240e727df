// The SDL system service: which addresses reach the browser and how, the save
// dialog through zenity or kdialog (stand-ins on a private PATH), the
// pictures-folder answer without either, screenshots and the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/save_dialog.hpp"
#include "platform/sdl/sdl_system.hpp"
#include "test_assets.hpp"

#include <stb/stb_image.h>

namespace cl::test {
namespace {

// Splits at newlines, which getline drops: a final newline adds no empty entry, and an empty text
// gives an empty list. An argument that itself held a newline would show up as two entries.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// A private PATH and HOME: only the stand-in programs written here exist.
class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is passed on so that each test asks for a folder of its own.
    root = temp_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    bin = root / "bin";
    home = root / "home";
    fs::create_directories(bin);
    fs::create_directories(home);
    // Both values are kept before either is overwritten; saved later, TearDown would put the
    // private ones back.
    save("PATH", old_path);
    save("HOME", old_home);
    setenv("PATH", bin.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so whatever is left changed here would reach
    // the tests that run afterwards.
    restore("PATH", old_path);
    restore("HOME", old_home);
    fs::remove_all(root);
  }
  // The value is copied because a later setenv may invalidate the pointer getenv returned. Null is
  // turned into an empty text first, since a std::string can't be made from a null pointer.
  static void save(const char* name, std::string& into) {
    const char* v = std::getenv(name);
    into = v ? v : "";
  }
  static void restore(const char* name, const std::string& v) { setenv(name, v.c_str(), 1); }

  // A stand-in program: a shell script that records each argument on its
  // own line in <root>/<name>.args and then runs `body`.
  void stand_in(const std::string& name, const std::string& body) {
    const fs::path file = bin / name;
    // The stream is a temporary, closed at the end of this statement, so the script is complete
    // before anything can run it. Opening it truncates, which lets a test call stand_in again for
    // the same name to change the answer. The single quotes keep a root path with spaces in one
    // piece, and the > starts the list afresh on each run, so it holds the last call only.
    std::ofstream(file) << "#!/bin/sh\n"
                        << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (root / (name + ".args")).string()
                        << "'\n"
                        << body << "\n";
    // A new file has no execute permission, and without it the script could not be started by
    // name.
    fs::permissions(file, fs::perms::owner_all);
  }
  std::vector<std::string> args_of(const std::string& name) { return lines_of(read_all(root / (name + ".args"))); }
  // The redirection creates the list even when the program got no arguments, so its existence
  // alone tells that the program ran.
  bool ran(const std::string& name) { return fs::exists(root / (name + ".args")); }

  // Built with the fixture, before SetUp changes PATH and HOME, so the tests rely on both being
  // looked up when a call needs them.
  SdlSystem system{nullptr, Platform::desktop, ""};
  fs::path root, bin, home;
  std::string old_path, old_home;
};

TEST(WebAddress, OnlyHttpAndHttpsAddressesWithAHost) {
  struct Case {
    const char* url;
    bool ok;
  };
  // The scheme matches in any case, and a host must follow the two slashes. Shell characters such
  // as $( ) ; & are allowed, while a space or a newline is refused.
  const Case cases[] = {
      {"https://example.com/store?id=1", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/a", true},
      {"https://example.com/?q=$(touch%20x);a&b", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"mailto:a@example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"http:example.com", false},
      {"https://exa mple.com", false},
      {"https://example.com/\n--help", false},
      {"-https://example.com", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_web_address(c.url), c.ok) << c.url;
}

TEST_F(SystemTest, AWebAddressReachesTheBrowserAsOneArgument) {
  stand_in("xdg-open", "exit 0");
  // The refused address goes first, while no list exists yet: ran could not tell it from the
  // accepted one afterwards.
  EXPECT_FALSE(system.open_url("file:///etc/passwd"));
  EXPECT_FALSE(ran("xdg-open")) << "a refused address never reaches the opener";

  const std::string url = "https://example.com/?q=$(touch%20x);a&b";
  EXPECT_TRUE(system.open_url(url));
  // SDL hands the address over and does not wait for the browser.
  for (int i = 0; i < 200 && args_of("xdg-open").empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The wait above ends after 200 rounds of 10 ms, about two seconds, and an opener that never ran
  // then fails here. Equality with a one-element list also shows that no shell split the address
  // at ; or & or expanded the $( ).
  EXPECT_EQ(args_of("xdg-open"), std::vector<std::string>{url});
}

TEST_F(SystemTest, TheSaveDialogIsZenityStartedWithoutAShell) {
  stand_in("zenity", "echo '/chosen/place/shot 1.png'");
  EXPECT_EQ(system.save_dialog("screenshot|*.png", "Screen 0"), "/chosen/place/shot 1.png");
  const auto args = args_of("zenity");
  EXPECT_TRUE(contains(args, "--file-selection"));
  EXPECT_TRUE(contains(args, "--save"));
  EXPECT_TRUE(contains(args, "--confirm-overwrite"));
  // The filter's label and pattern come in as "screenshot|*.png"; zenity gets them with spaces
  // round the bar.
  EXPECT_TRUE(contains(args, "--file-filter=screenshot | *.png"));
  EXPECT_TRUE(contains(args, "--filename=" + (home / "Pictures" / "Screen 0.png").string()));

  // Names are data, never commands, and never leave the folder.
  system.save_dialog("screenshot|*.png", "$(touch pwned); ../../x");
  // Each slash in the name becomes an underscore, so "../../x" ends as ".._.._x" inside Pictures,
  // while the $( ) stays as plain text.
  EXPECT_TRUE(contains(args_of("zenity"), "--filename=" + (home / "Pictures" / "$(touch pwned); .._.._x.png").string()));
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(root / "pwned"));
}

TEST_F(SystemTest, TheDialogsAnswerIsTakenAsItIs) {
  struct Case {
    std::string script;
    std::string answer;
  };
  const Case cases[] = {
      {"exit 1", ""},                                            // cancelled
      {"echo /tmp/pics/mine", "/tmp/pics/mine.png"},             // the type's extension is added
      {"echo /tmp/pics/mine.PNG", "/tmp/pics/mine.PNG"},         // one given stays
      {"printf '/tmp/a b/c.png\\n'", "/tmp/a b/c.png"},
  };
  for (const Case& c : cases) {
    stand_in("zenity", c.script);
    EXPECT_EQ(system.save_dialog("screenshot|*.png", "Screen 3"), c.answer) << c.script;
  }
}

TEST_F(SystemTest, KdialogServesWhereZenityIsMissing) {
  stand_in("kdialog", "echo /home/me/shot.png");
  EXPECT_EQ(system.save_dialog("screenshot|*.png", "Screen 2"), "/home/me/shot.png");
  const auto args = args_of("kdialog");
  ASSERT_TRUE(contains(args, "--getsavefilename"));
  EXPECT_TRUE(contains(args, (home / "Pictures" / "Screen 2.png").string()));
  // kdialog wants the pattern before the label, the reverse of zenity's order.
  EXPECT_TRUE(contains(args, "*.png|screenshot"));
  stand_in("kdialog", "exit 1");
  // A cancelled dialog gives an empty path and does not fall back to the pictures folder as a
  // missing one does.
  EXPECT_EQ(system.save_dialog("screenshot|*.png", "Screen 2"), "");
}

TEST_F(SystemTest, WithoutADialogTheFileGoesToThePicturesFolder) {
  EXPECT_EQ(system.save_dialog("screenshot|*.png", "Screen 5"), (home / "Pictures" / "Screen 5.png").string());
  // SetUp makes only the home folder, so Pictures was created by the call above.
  EXPECT_TRUE(fs::is_directory(home / "Pictures"));
  // The user's own pictures folder, where xdg-user-dir knows one.
  const fs::path mine = root / "My Pictures";
  stand_in("xdg-user-dir", "echo '" + mine.string() + "'");
  EXPECT_EQ(system.save_dialog("screenshot|*.png", "Screen 6"), (mine / "Screen 6.png").string());
  EXPECT_EQ(args_of("xdg-user-dir"), std::vector<std::string>{"PICTURES"});
  // It answers the home folder when none is set up.
  stand_in("xdg-user-dir", "echo '" + home.string() + "'");
  // Taken literally, the answer would put pictures straight into the home folder; it is read as
  // "none" and Pictures below it is used.
  EXPECT_EQ(pictures_dir(), (home / "Pictures").string());
}

TEST_F(SystemTest, WithoutADialogAnExistingPictureIsNeverReplaced) {
  fs::create_directories(home / "Pictures");
  std::ofstream(home / "Pictures" / "Screen 0.png") << "an older picture";
  std::ofstream(home / "Pictures" / "Screen 0 (2).png") << "and another";
  // Numbering starts at 2 and takes the first free name: the plain one and (2) exist, so (3) is
  // chosen.
  EXPECT_EQ(system.save_dialog("screenshot|*.png", "Screen 0"),
            (home / "Pictures" / "Screen 0 (3).png").string());
}

TEST_F(SystemTest, AScreenshotIsTheLastFrameAtFullSize) {
  const TestAssets assets = TestAssets::shared();
  // The fixture's system has an empty asset path; drawing a frame here uses one that is given the
  // test assets.
  SdlSystem sys(nullptr, Platform::desktop, assets.path());
  const fs::path file = root / "shot.png";
  EXPECT_FALSE(sys.save_screenshot(file.string())) << "no frame shown yet";
  sys.frame().list.rect(0, 0, 1080, 1920, rgb(13, 2, 33), 1);
  sys.frame().list.rect(200, 300, 400, 500, c_green, 1);
  // Shifts the picture left by 100, so the green rectangle's left edge moves from room x 200 to
  // 100 in the screenshot.
  sys.frame().view_x = 100;  // room space: seen 100 to the left
  sys.frame().valid = true;
  ASSERT_TRUE(sys.save_screenshot(file.string()));
  const std::string bytes = read_all(file);
  int w = 0, h = 0, n = 0;
  // The final 4 asks for four bytes a pixel whatever the file holds, which the index below depends
  // on.
  stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 1080);
  EXPECT_EQ(h, 1920);
  // Pixel (150, 400) shows room position (250, 400), inside the green rectangle. Without the view
  // shift, x 150 would lie left of its edge at 200 and show the background, whose green is 2. The
  // offset is (400 * 1080 + 150) * 4 = 1728600 bytes.
  const stbi_uc* p = px + (std::size_t(400) * w + 150) * 4;
  EXPECT_EQ(p[1], 255);
  EXPECT_EQ(p[0], 0);
  stbi_image_free(px);
  // The parent folder does not exist, and the save fails instead of creating it.
  EXPECT_FALSE(sys.save_screenshot((root / "missing" / "shot.png").string()));
  // A device chosen in the save dialog is refused and left where it is.
  fs::create_symlink("/dev/full", root / "full.png");
  EXPECT_FALSE(sys.save_screenshot((root / "full.png").string()));
  // The link itself has to survive: a save that removed or replaced the path would leave a plain
  // file or nothing here.
  EXPECT_TRUE(fs::is_symlink(root / "full.png"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(SystemTest, TheClockCarriesTheWallClockSoSeedsDiffer) {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const std::uint64_t a = system.clock_ms();
  // Five seconds of slack cover a slow machine, yet a clock counting from the program's start
  // would be far outside it.
  EXPECT_NEAR(double(a), double(now), 5000.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Asks for 15 of the 20 ms slept, leaving room for rounding and small clock corrections.
  EXPECT_GE(system.clock_ms(), a + 15);
}

TEST_F(SystemTest, CursorCodesAndTheQuitFlag) {
  struct Case {
    int code;
    bool shown;
  };
  // 54 names no standard cursor: the game draws its own there.
  const Case cases[] = {{0, true}, {-1, false}, {54, false}, {11, true}, {12, false}, {-2, false}};
  // One system takes all the codes in turn, so the cursor has to come back after being hidden (54,
  // then 11) and go again (12).
  for (const Case& c : cases) {
    system.set_cursor(c.code);
    EXPECT_EQ(system.cursor_shown(), c.shown) << c.code;
  }
  EXPECT_EQ(system.platform(), Platform::desktop);
  EXPECT_TRUE(system.network_connected());
  EXPECT_FALSE(system.quit_requested());
  system.quit();
  EXPECT_TRUE(system.quit_requested());
}

}  // namespace
}  // namespace cl::test
