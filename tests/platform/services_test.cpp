// Services: number formatting, the INI store and its atomic writes, input
// scripts, input edges and the null audio backend's recorded state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/colour.hpp"
#include "platform/headless/null_audio.hpp"
#include "runner/options.hpp"
#include "runner/script.hpp"
#include "engine/input.hpp"
#include "platform/files/file_storage.hpp"
#include "platform/files/folder_lock.hpp"
#include "platform/printable.hpp"
#include "platform/whole_file.hpp"

namespace cl {
namespace {

namespace fs = std::filesystem;

TEST(Numbers, FormatInTheShortestFormThatReadsBackExactly) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"}, {1, "1"}, {9.5, "9.5"}, {0.1, "0.1"}, {-10, "-10"}, {16711680, "16711680"},
      {1.0 / 3, "0.3333333333333333"},
  };
  for (auto [v, text] : cases) {
    EXPECT_EQ(format_real(v), text);
    double back;
    ASSERT_TRUE(parse_real(format_real(v), back));
    EXPECT_EQ(back, v);
  }
}

TEST(Numbers, ParseRejectsWhatIsNotAFiniteNumber) {
  for (const char* bad : {"", "abc", "1x", "nan", "inf", "-inf", "1e999", "  ", "1 2"}) {
    double v = 42;
    EXPECT_FALSE(parse_real(bad, v)) << bad;
    EXPECT_EQ(v, 42);
  }
  double v;
  EXPECT_TRUE(parse_real(" 7 ", v));
  EXPECT_EQ(v, 7);
  EXPECT_TRUE(parse_real("\"3.5\"", v)) << "quoted values, as INI writers often leave them";
  EXPECT_EQ(v, 3.5);
  EXPECT_TRUE(parse_real("+2", v));
  EXPECT_EQ(v, 2);
}

// The C library's versions (the browser build's) give what the standard
// library's give: the same text for every number, the same reading or
// refusal of every text.
TEST(Numbers, TheCLibraryVersionsAgreeWithTheStandardOnes) {
  std::vector<double> values = {0.0, -0.0, 1, -1, 9.5, 0.1, 0.0001, 0.001, 100, 1e15, 1e16, 1e17, 1e21, 1e22, 1e23,
                                123456789012345680000.0, 1.0 / 3, 2.0 / 3, 5e-324, 2.2250738585072014e-308,
                                1.7976931348623157e308, 16711680, 0.3, 12.625, -0.045, 4.35, 1e-7, 123.456e-10};
  for (int p = -1074; p <= 1023; ++p) values.push_back(std::ldexp(1.0, p));
  std::uint64_t x = 0x9E3779B97F4A7C15u;  // a fixed sweep over every magnitude
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    double v;
    std::memcpy(&v, &x, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
    values.push_back(double(x % 100000) / 100);  // scores, prices and gains
  }
  for (double v : values) {
    ASSERT_EQ(format_real_c(v), format_real(v)) << v;
    double back = 0;
    ASSERT_TRUE(parse_real_c(format_real(v), back)) << format_real(v);
    ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << format_real(v);
  }
  for (const char* text :
       {"", "+", "-", ".", "-.", "1.", ".5", "-.5", "1e", "1e+", "1e-3", "1E3", "0x10", "0x1p3", " 7 ", "\"3.5\"",
        "+2", "++2", "+-2", "1e999", "-1e999", "1e-400", "0e-400", "0.0e999999", "4e-320", "nan", "inf", "-inf",
        "infinity", "nan(1)", "1,5", "1 2", "1x", "abc", "\t-0\r", "007", "1e0001", "1.5e+308", "2e308"}) {
    double a = 42, b = 42;
    const bool ra = parse_real(text, a), rb = parse_real_c(text, b);
    EXPECT_EQ(rb, ra) << text;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << text;
  }
}

class FileStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("cl_storage_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }
  std::string slurp(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // The names a store of this process tries first for its temporary file,
  // and the one stores used to write.
  static std::vector<fs::path> first_temporary_names(const fs::path& target) {
    std::vector<fs::path> names{target.string() + ".tmp"};
    for (const fs::path& p : next_temporary_paths(target, 4)) names.push_back(p);
    return names;
  }
  fs::path dir;
};

TEST_F(FileStorageTest, RoundTripsValuesAndKeepsOtherKeys) {
  {
    std::ofstream f(dir / "s.ini");
    f << "[mydata]\nglobal.keep=\"5\"\nglobal.bad=abc\nglobal.inf=inf\n[other]\nx=1\n";
  }
  FileStorage st(dir.string());
  st.open("s.ini");
  EXPECT_EQ(st.read("mydata", "global.keep", 0), 5);
  EXPECT_EQ(st.read("mydata", "global.bad", 7), 7) << "not a number: the default";
  EXPECT_EQ(st.read("mydata", "global.inf", 8), 8) << "not finite: the default";
  EXPECT_EQ(st.read("mydata", "global.missing", 9), 9);
  st.write("mydata", "global.score", 1230);
  st.write("mydata", "global.volume", 0.1);
  EXPECT_TRUE(st.close());

  FileStorage again(dir.string());
  again.open("s.ini");
  EXPECT_EQ(again.read("mydata", "global.score", 0), 1230);
  EXPECT_EQ(again.read("mydata", "global.volume", 0), 0.1);
  EXPECT_EQ(again.read("mydata", "global.keep", 0), 5);
  EXPECT_EQ(again.read("other", "x", 0), 1);
  EXPECT_FALSE(fs::exists(dir / "s.ini.tmp")) << "no temporary file left behind";
}

TEST_F(FileStorageTest, AnUnwritableFolderFailsWithoutTouchingTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  {
    std::ofstream f(dir / "s.ini");
    f << "[mydata]\nglobal.a=1\n";
  }
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  FileStorage st(dir.string());
  st.open("s.ini");
  st.write("mydata", "global.a", 2);
  EXPECT_FALSE(st.close());
  EXPECT_EQ(slurp(dir / "s.ini"), "[mydata]\nglobal.a=1\n");
}

TEST_F(FileStorageTest, AFolderThatCannotBeCreatedFailsQuietly) {
  std::ofstream(dir / "file") << "x";
  FileStorage st((dir / "file" / "sub").string());  // a file stands in the way
  st.open("s.ini");
  EXPECT_EQ(st.read("mydata", "k", 3), 3);
  st.write("mydata", "k", 1);
  EXPECT_FALSE(st.close());
}

TEST_F(FileStorageTest, AStaleTemporaryFileDoesNotBreakTheNextWrite) {
  std::ofstream(dir / "s.ini.tmp") << "half-written garbage";
  FileStorage st(dir.string());
  st.open("s.ini");
  st.write("mydata", "k", 4);
  ASSERT_TRUE(st.close());
  EXPECT_EQ(slurp(dir / "s.ini"), "[mydata]\nk=4\n");
}

// A settings file that exists but cannot be read is the player's scores and
// skins, not a fresh install: defaults in memory, a word on stderr once, and
// no store over it for the rest of the run.
TEST_F(FileStorageTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;  // makes dir/s.ini unreadable
    bool needs_non_root;
  };
  const Case cases[] = {
      {"no permission", [](const fs::path& p) {
         std::ofstream(p) << "[mydata]\nglobal.glintras=40\n";
         fs::permissions(p, fs::perms::none);
       }, true},
      {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, false},
      {"larger than a settings file can be", [](const fs::path& p) {
         std::ofstream(p) << "[mydata]\nglobal.glintras=40\n";
         fs::resize_file(p, (1 << 20) + 1);  // a megabyte and a byte
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_non_root && ::geteuid() == 0) continue;  // root reads anything
    const fs::path file = dir / "s.ini";
    fs::remove_all(file);
    c.spoil(file);
    const bool regular = fs::is_regular_file(file);
    fs::permissions(file, fs::perms::owner_read, fs::perm_options::add);
    const std::string before = regular ? slurp(file) : "";
    if (c.needs_non_root) fs::permissions(file, fs::perms::none);
    FileStorage st(dir.string());
    ::testing::internal::CaptureStderr();
    st.open("s.ini");
    EXPECT_EQ(st.read("mydata", "global.glintras", 0), 0) << "the defaults, in memory";
    st.write("mydata", "global.glintras", 0);
    EXPECT_FALSE(st.close()) << "nothing is stored over it";
    st.open("s.ini");  // every later save of the run leaves it too
    st.write("mydata", "global.glintras", 1);
    EXPECT_FALSE(st.close());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("s.ini"), std::string::npos) << log;
    EXPECT_EQ(log.find("s.ini"), log.rfind("s.ini")) << "said once: " << log;
    fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
    if (fs::is_directory(file)) {
      EXPECT_TRUE(fs::exists(file / "inside"));
    } else {
      EXPECT_TRUE(slurp(file) == before) << "the file is as it was";
      EXPECT_TRUE(before.starts_with("[mydata]\nglobal.glintras=40\n"));
    }
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_TRUE(e.path() == file) << "left beside it: " << e.path();
  }
}

// A store keeps what the file had besides the values it changes: the file's
// permissions, its comment lines where they stood, blank lines, keys and
// sections the game does not know, and the line endings.
TEST_F(FileStorageTest, AStoreKeepsTheFilesModeCommentsAndLayout) {
  struct Case {
    const char* name;
    fs::perms mode;
    std::string before, after;
  };
  const Case cases[] = {
      {"private, with comments", fs::perms::owner_read | fs::perms::owner_write,
       "; my saves\n[mydata]\n# keep this\nglobal.glintras=40\n\nglobal.odd = \"x\"\n[other]\nz=1\n",
       "; my saves\n[mydata]\n# keep this\nglobal.glintras=41\n\nglobal.odd = \"x\"\nglobal.vibrate=0\n[other]\nz=1\n"},
      {"group-readable, spaced", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
       "[mydata]\nglobal.glintras = 40 \n  ; indented note\n",
       "[mydata]\nglobal.glintras = 41\nglobal.vibrate=0\n  ; indented note\n"},
      {"windows line ends", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read,
       "[mydata]\r\n;c\r\nglobal.glintras=40\r\n",
       "[mydata]\r\n;c\r\nglobal.glintras=41\r\nglobal.vibrate=0\r\n"},
      {"no section of ours yet", fs::perms::owner_read | fs::perms::owner_write,
       "# only a comment",
       "# only a comment\n[mydata]\nglobal.glintras=41\nglobal.vibrate=0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / "s.ini";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.before;
    fs::permissions(file, c.mode);
    FileStorage st(dir.string());
    st.open("s.ini");
    st.write("mydata", "global.glintras", 41);
    st.write("mydata", "global.vibrate", 0);
    ASSERT_TRUE(st.close());
    std::ifstream f(file, std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_EQ(text.str(), c.after);
    EXPECT_EQ(fs::status(file).permissions(), c.mode);
  }
}

// Whatever stands at the name a store would write first (a file someone else
// is writing, a link planted there) is neither truncated nor followed.
TEST_F(FileStorageTest, AStoreNeverWritesIntoAFileOrLinkAtItsTemporaryName) {
  std::ofstream(dir / "victim") << "not yours";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> plant;
  };
  const Case cases[] = {
      {"a link", [&](const fs::path& at) { fs::create_symlink(dir / "victim", at); }},
      {"a file being written", [](const fs::path& at) { std::ofstream(at) << "half of another store"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir / "s.ini", std::ios::trunc) << "[mydata]\nk=1\n";
    FileStorage st(dir.string());
    st.open("s.ini");  // the first open clears what crashes left
    const std::vector<fs::path> planted = first_temporary_names(dir / "s.ini");
    for (const fs::path& p : planted) c.plant(p);
    st.write("mydata", "k", 2);
    ASSERT_TRUE(st.close());
    EXPECT_EQ(slurp(dir / "s.ini"), "[mydata]\nk=2\n");
    EXPECT_EQ(slurp(dir / "victim"), "not yours");
    for (const fs::path& p : planted) {
      EXPECT_TRUE(fs::exists(fs::symlink_status(p))) << p;
      if (!fs::is_symlink(p)) {
        EXPECT_EQ(slurp(p), "half of another store");
      }
      fs::remove(p);
    }
  }
}

// Editors save with a byte-order mark; the section behind it is still found,
// and a store writes the file without one.
TEST_F(FileStorageTest, AByteOrderMarkIsSkippedAndNotWritten) {
  std::ofstream(dir / "s.ini", std::ios::binary) << "\xEF\xBB\xBF[mydata]\nglobal.glintras=40\n";
  FileStorage st(dir.string());
  st.open("s.ini");
  EXPECT_EQ(st.read("mydata", "global.glintras", 0), 40);
  st.write("mydata", "global.vibrate", 0);
  ASSERT_TRUE(st.close());
  EXPECT_EQ(slurp(dir / "s.ini"), "[mydata]\nglobal.glintras=40\nglobal.vibrate=0\n");

  // A second mark is part of the first line, and stays behind one mark.
  const std::string twice = "\xEF\xBB\xBF\xEF\xBB\xBF[mydata]\nk=1\n[mydata]\nj=2\n";
  std::ofstream(dir / "s.ini", std::ios::binary | std::ios::trunc) << twice;
  st.open("s.ini");
  st.write("mydata", "j", 3);
  ASSERT_TRUE(st.close());
  EXPECT_EQ(slurp(dir / "s.ini"), "\xEF\xBB\xBF\xEF\xBB\xBF[mydata]\nk=1\n[mydata]\nj=3\n");
  EXPECT_EQ(parse_ini(slurp(dir / "s.ini")), parse_ini(twice + "j=3\n"));
}

// A settings file that is a symbolic link (kept in a synced folder, say) is
// written through: the link stays, its target gets the new values.
TEST_F(FileStorageTest, ALinkIsWrittenThroughToItsTarget) {
  fs::create_directories(dir / "elsewhere");
  std::ofstream(dir / "elsewhere" / "real.ini") << "[mydata]\nglobal.glintras=40\n";
  fs::create_symlink("elsewhere/real.ini", dir / "s.ini");
  FileStorage st(dir.string());
  st.open("s.ini");
  EXPECT_EQ(st.read("mydata", "global.glintras", 0), 40);
  st.write("mydata", "global.glintras", 41);
  ASSERT_TRUE(st.close());
  EXPECT_TRUE(fs::is_symlink(dir / "s.ini"));
  EXPECT_EQ(slurp(dir / "elsewhere" / "real.ini"), "[mydata]\nglobal.glintras=41\n");
  EXPECT_FALSE(fs::exists(dir / "elsewhere" / "real.ini.tmp"));
}

// The temporary files left by stores that a crash cut short go at the next
// start, even when the run never saves; whatever else lies beside the file
// stays.
TEST_F(FileStorageTest, AStaleTemporaryFileIsRemovedOnTheFirstOpen) {
  const char* leftovers[] = {"s.ini.tmp", "s.ini.4242-0.tmp", "s.ini.1-17.tmp"};
  const char* others[] = {"s.ini.bak", "s.ini.tmp.keep", "s.ini.x-1.tmp", "s.ini.12.tmp", "s.ini.-.tmp",
                          "t.ini.1-0.tmp", "s.ini..tmp"};
  for (const char* n : leftovers) std::ofstream(dir / n) << "half-written";
  for (const char* n : others) std::ofstream(dir / n) << "someone's";
  std::ofstream(dir / "s.ini") << "[mydata]\nk=1\n";
  FileStorage st(dir.string());
  st.open("s.ini");
  for (const char* n : leftovers) EXPECT_FALSE(fs::exists(dir / n)) << n;
  for (const char* n : others) EXPECT_TRUE(fs::exists(dir / n)) << n;
  EXPECT_EQ(st.read("mydata", "k", 0), 1);
}

// One holder per settings folder until it lets go; other folders are free.
// (Between processes the runner's test starts two copies at once.)
TEST_F(FileStorageTest, AFolderLockHasOneHolderUntilItLetsGo) {
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  std::string why;
  auto first = std::make_unique<FolderLock>();
  ASSERT_TRUE(first->take((dir / "a").string(), why)) << why;
  FolderLock second, elsewhere;
  EXPECT_FALSE(second.take((dir / "a").string(), why));
  EXPECT_NE(why.find("Another copy"), std::string::npos) << why;
  EXPECT_NE(why.find((dir / "a").string()), std::string::npos) << why;
  EXPECT_TRUE(elsewhere.take((dir / "b").string(), why)) << why;
  first.reset();
  EXPECT_TRUE(second.take((dir / "a").string(), why)) << "free once the first let go: " << why;

  // A link planted at the lock's name is not followed: nothing is made
  // where it points.
  fs::create_directories(dir / "c");
  fs::create_symlink(dir / "made_through_the_link", dir / "c" / FolderLock::kFileName);
  FolderLock planted;
  planted.take((dir / "c").string(), why);
  EXPECT_FALSE(fs::exists(dir / "made_through_the_link"));
}

TEST(Script, ParsesEveryEventAndExpandsTapsAndKeys) {
  Script s;
  std::string err;
  ASSERT_TRUE(parse_script("# a comment\n\n"
                           "5 tap 100 200\n"
                           "3 press 1 2 4\n"
                           "7 key 27\n"
                           "8 focus 0\n"
                           "9 start\n"
                           "10 keydown 65\n10 keyup 65\n",
                           s, err))
      << err;
  ASSERT_EQ(s.events.size(), 9u);
  EXPECT_EQ(s.events[0].frame, 3);
  EXPECT_EQ(s.events[0].device, 4);
  EXPECT_EQ(s.events[1].frame, 5);
  EXPECT_EQ(s.events[2].frame, 6);
  EXPECT_EQ(s.events[2].type, ScriptEvent::Type::release);
  EXPECT_EQ(s.events[4].type, ScriptEvent::Type::keyup);
  EXPECT_EQ(s.events[4].frame, 8);
}

TEST(Script, RejectsBadLinesNamingThem) {
  for (const char* bad : {"x tap 1 2", "1 tap 1", "1 tap 1 2 6", "1 key 300", "1 focus 2",
                          "1 jump", "-1 start", "1.5 start", "1 start now", "1 press a b"}) {
    Script s;
    std::string err;
    EXPECT_FALSE(parse_script(std::string("0 start\n") + bad + "\n", s, err)) << bad;
    EXPECT_NE(err.find("line 2"), std::string::npos) << err;
  }
}

// Frame numbers near 2^63: the largest real below it is taken, 2^63 and
// beyond are refused, by the scripts and the runner's options alike.
TEST(Script, FrameNumbersFrom2To63OnAreRefused) {
  const std::string top = "9223372036854774784";  // 2^63 - 1024, the largest real below 2^63
  for (const char* bad : {"9223372036854775808", "9.3e18", "1e300", "-9.3e18"}) {
    Script s;
    std::string err;
    EXPECT_FALSE(parse_script(std::string(bad) + " start\n", s, err)) << bad;
    RunOptions o;
    EXPECT_FALSE(parse_run_options({"--frames", "10", "--state", bad}, o, err)) << bad;
    EXPECT_FALSE(parse_run_options({"--frames", bad}, o, err)) << bad;
  }
  Script s;
  std::string err;
  ASSERT_TRUE(parse_script(top + " tap 1 2\n", s, err)) << err;
  ASSERT_EQ(s.events.size(), 2u);
  EXPECT_EQ(s.events[0].frame, 9223372036854774784);
  EXPECT_EQ(s.events[1].frame, 9223372036854774785);
  RunOptions o;
  ASSERT_TRUE(parse_run_options({"--frames", "10", "--seed", top}, o, err)) << err;
  EXPECT_EQ(o.seed, 9223372036854774784ull);
}

TEST(Script, FeedsTheEventsOfAFrameIntoTheInput) {
  Script s;
  std::string err;
  ASSERT_TRUE(parse_script("2 tap 10 20 1\n2 key 65\n4 start\n", s, err));
  Input in;
  std::size_t cursor = 0;
  EXPECT_FALSE(feed_script(s, 1, in, cursor).start);
  EXPECT_TRUE(in.events().empty());
  EXPECT_FALSE(feed_script(s, 2, in, cursor).start);
  EXPECT_TRUE(in.device(1).pressed);
  EXPECT_TRUE(in.key_pressed(65));
  in.end_frame();
  feed_script(s, 3, in, cursor);
  EXPECT_TRUE(in.device(1).released);
  EXPECT_FALSE(in.key_held(65));
  in.end_frame();
  EXPECT_TRUE(feed_script(s, 4, in, cursor).start);
}

TEST(InputEdges, HoldingDoesNotRepeatAndFocusLossCancelsWithoutARelease) {
  Input in;
  in.key_down(65);
  in.key_down(65);
  EXPECT_EQ(in.events().size(), 1u);
  in.end_frame();
  in.key_down(65);  // still held
  EXPECT_FALSE(in.key_pressed(65));
  in.press(2, 5, 5);
  in.end_frame();
  in.lose_focus();
  EXPECT_FALSE(in.focus());
  EXPECT_FALSE(in.key_held(65));
  EXPECT_FALSE(in.key_released(65));
  EXPECT_FALSE(in.device(2).down);
  EXPECT_FALSE(in.device(2).released);
  EXPECT_TRUE(in.events().empty());
  // The key and the finger coming up later, elsewhere, are no releases either.
  in.key_up(65);
  in.release(2, 5, 5);
  EXPECT_TRUE(in.events().empty());
  // A new press after that is a press again.
  in.press(2, 6, 6);
  EXPECT_TRUE(in.device(2).pressed);
}

TEST(Script, FocusZeroCancelsHeldPressesAndTheMouseCountsAsOverFromItsFirstEvent) {
  Script s;
  std::string err;
  ASSERT_TRUE(parse_script("1 press 540 1420 1\n1 keydown 27\n2 focus 0\n3 release 540 1420 1\n"
                           "4 focus 1\n5 press 10 20\n",
                           s, err))
      << err;
  Input in;
  std::size_t cursor = 0;
  for (int f = 1; f <= 5; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    feed_script(s, f, in, cursor);
    switch (f) {
      case 1:
        EXPECT_TRUE(in.device(1).down);
        EXPECT_FALSE(in.pointer_over()) << "a finger is no mouse pointer";
        break;
      case 2:
      case 3:
        EXPECT_FALSE(in.focus());
        EXPECT_FALSE(in.device(1).down);
        EXPECT_FALSE(in.key_held(27));
        EXPECT_TRUE(in.events().empty()) << "no release, no key release";
        break;
      case 4: EXPECT_TRUE(in.focus()); break;
      case 5:
        EXPECT_TRUE(in.pointer_over());
        EXPECT_EQ(in.device(0).x, 10);
        break;
    }
    in.end_frame();
  }
}

// The runner and the game without a device play on this backend for
// millions of frames: it keeps a log only when asked for one, and counts
// plays either way.
TEST(NullAudio, KeepsALogOnlyWhenAskedAndCountsPlaysEitherWay) {
  NullAudio quiet, logged(NullAudio::Log::on);
  for (NullAudio* a : {&quiet, &logged})
    for (int i = 0; i < 1000; ++i) {
      const Playback p = a->play(snd_laser, 0, false);
      a->set_gain(p, 0.5, 0);
      a->update(1.0 / 60);
    }
  EXPECT_TRUE(quiet.calls.empty());
  EXPECT_EQ(quiet.plays_of(snd_laser), 1000);
  EXPECT_EQ(logged.calls.size(), 2000u);
  EXPECT_EQ(logged.plays_of(snd_laser), 1000);
  EXPECT_EQ(logged.plays_of(snd_tick), 0);
}

TEST(NullAudio, RampsGainsLinearlyAndEndsOneShots) {
  NullAudio a;
  const Playback p = a.play(bgm_menu, 0, true);
  a.set_gain(p, 0, 0);
  a.set_gain(p, 1, 3000);
  for (int i = 0; i < 90; ++i) a.update(1.0 / 60);
  EXPECT_NEAR(a.gain(p), 0.5, 1e-9);
  for (int i = 0; i < 200; ++i) a.update(1.0 / 60);
  EXPECT_DOUBLE_EQ(a.gain(p), 1);
  EXPECT_TRUE(a.is_playing(p)) << "looping";

  a.set_group_gain(kGroupMusic, 0.5, 0);
  a.set_sound_gain(bgm_menu, 0.5, 0);
  EXPECT_DOUBLE_EQ(a.heard_gain(p), 0.25);

  const Playback s = a.play(snd_siren, 0, false);
  a.set_sound_pitch(snd_siren, 2);  // plays twice as fast: over in 1.25 s
  for (int i = 0; i < 74; ++i) a.update(1.0 / 60);
  EXPECT_TRUE(a.is_playing(s));
  a.update(1.0 / 60);
  EXPECT_FALSE(a.is_playing(s));
  EXPECT_FALSE(a.is_playing(snd_siren));
}

TEST(NullAudio, PositionsAndStopping) {
  NullAudio a;
  const Playback p = a.play(bgm_game90, 100, true);
  a.set_position(p, 30);
  EXPECT_DOUBLE_EQ(a.sound_position(bgm_game90), 30);
  EXPECT_DOUBLE_EQ(a.sound_position(bgm_game95), 0) << "not playing";
  a.stop_sound(bgm_game90);
  EXPECT_FALSE(a.is_playing(p));
  EXPECT_DOUBLE_EQ(a.sound_position(bgm_game90), 0);
}

TEST(Colours, HueWheelOfTwoHundredFiftySixSteps) {
  EXPECT_EQ(colour_hsv(0, 255, 255), c_red);
  EXPECT_EQ(colour_hsv(256, 255, 255), c_red);
  EXPECT_EQ(colour_hsv(85, 255, 255), c_green);
  EXPECT_EQ(colour_hsv(170, 255, 255), c_blue);
  EXPECT_EQ(colour_hsv(42.5, 255, 255), rgb(255, 255, 0));
  EXPECT_EQ(colour_hsv(100, 0, 255), c_white);
  EXPECT_EQ(colour_hsv(100, 255, 0), c_black);
}

}  // namespace
}  // namespace cl

// ---- files written whole or not at all ------------------------------------------

namespace cl {
namespace {

std::string whole_text(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(WholeFile, TheTargetChangesOnlyWhenTheWholeFileIsWritten) {
  const fs::path dir = fs::temp_directory_path() / ("cl_whole_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path target = dir / "picture.png";
  std::ofstream(target) << "older";
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  auto write = [&](const fs::path& p, std::vector<std::string> pieces, bool give_up) {
    std::string why;
    const bool ok = write_whole_file(
        p.string(),
        [&](const FileSink& sink) {
          for (const std::string& piece : pieces)
            if (!sink(piece.data(), piece.size())) return false;
          return !give_up;
        },
        why);
    return ok ? std::string() : why.empty() ? std::string("(no reason)") : why;
  };
  // A writer that gives up after some of the bytes: the older file stays.
  EXPECT_NE(write(target, {"new", "er"}, true), "");
  EXPECT_EQ(whole_text(target), "older");
  // Written whole: the new bytes, with the older file's permissions.
  EXPECT_EQ(write(target, {"new", "er"}, false), "");
  EXPECT_EQ(whole_text(target), "newer");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // Through a link: the link stays and the file it names changes.
  fs::create_symlink("picture.png", dir / "link.png");
  EXPECT_EQ(write(dir / "link.png", {"newest"}, false), "");
  EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
  EXPECT_EQ(whole_text(target), "newest");
  // A new file, and one in a folder that is not there.
  EXPECT_EQ(write(dir / "fresh.png", {"fresh"}, false), "");
  EXPECT_EQ(whole_text(dir / "fresh.png"), "fresh");
  EXPECT_NE(write(dir / "missing" / "x.png", {"x"}, false), "");
  // Nothing else is left in the folder.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"fresh.png", "link.png", "picture.png"}));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cl

namespace cl {
namespace {

TEST(WholeFile, AFileThatMayNotBeWrittenStaysAsItIs) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  const fs::path dir = fs::temp_directory_path() / ("cl_whole_ro_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "kept.png") << "kept";
  fs::permissions(dir / "kept.png", fs::perms::owner_read);
  std::string why;
  EXPECT_FALSE(write_whole_file((dir / "kept.png").string(), [](const FileSink& sink) { return sink("new", 3); }, why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(whole_text(dir / "kept.png"), "kept");
  fs::remove_all(dir);
}

TEST(Printable, TextStaysAndEveryControlOrBrokenByteIsEscaped) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain text = 1", "plain text = 1"},
      {"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xae \xc2\xa0", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xae \xc2\xa0"},
      {"C:\\Users\\x", "C:\\Users\\x"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\t\r\n\x1b[2J\x07", "\\x09\\x0D\\x0A\\x1B[2J\\x07"},
      {"\x7f", "\\x7F"},
      {"\xc2\x9b" "6n", "\\xC2\\x9B6n"},              // a C1 control (CSI)
      {"\xff\xfe", "\\xFF\\xFE"},                        // never in UTF-8
      {"\xc0\xaf", "\\xC0\\xAF"},                        // an overlong '/'
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},               // a surrogate
      {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},      // past U+10FFFF
      {"\xe6\x97", "\\xE6\\x97"},                        // cut short
      {"\xe6\x97" "a", "\\xE6\\x97a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printable(c.in), c.out) << c.in;
    EXPECT_EQ(printable(printable(c.in)), c.out) << "escaping twice changes nothing more";
  }
}

}  // namespace
}  // namespace cl
