// The browser build's choices that need no browser: the identity a device
// takes, the test flags of the page's address, the pace of the animation
// frames, the name a picture is offered under, and the settings store that
// syncs after each write.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/browser_page.hpp"
#include "platform/files/synced_storage.hpp"
#include "platform/sdl/frame_stats.hpp"

namespace cl {
namespace {

namespace fs = std::filesystem;

// The second flag of the facts decides first: a row with it set plays as the desktop, even beside
// the first flag and touch points. Without it, either the first flag or a touch point count above
// zero is enough for the phone, and with none of the three the desktop is the fallback.
TEST(BrowserIdentity, TouchFirstDevicesPlayAsThePhoneAndAnythingWithAMouseAsTheDesktop) {
  struct Case {
    const char* what;
    PointerFacts facts;
    const char* search;
    Platform want;
  };
  const Case cases[] = {
      {"a phone", {true, false, 5}, "", Platform::android},
      {"a phone whose browser reports no touch points", {true, false, 0}, "", Platform::android},
      {"touch points and no pointer query answered", {false, false, 10}, "", Platform::android},
      {"a desktop", {false, true, 0}, "", Platform::desktop},
      {"a laptop with a touch screen", {false, true, 10}, "", Platform::desktop},
      {"a tablet with a trackpad", {true, true, 5}, "", Platform::desktop},
      {"no pointer at all (a television)", {false, false, 0}, "", Platform::desktop},
      {"a desktop forced to the phone by a test", {false, true, 0}, "?test&identity=android", Platform::android},
      {"a phone forced to the desktop by a test", {true, false, 5}, "?identity=desktop&test", Platform::desktop},
      {"a forced identity without the test flag", {false, true, 0}, "?identity=android", Platform::desktop},
      {"an identity that is neither", {true, false, 5}, "?test&identity=ios", Platform::android},
  };
  // Parser and choice run as a chain here, so a forced identity has to survive parse_page_flags
  // before it can override the facts. "?identity=android" alone leaves the facts to decide.
  for (const Case& c : cases) EXPECT_EQ(choose_identity(c.facts, parse_page_flags(c.search)), c.want) << c.what;
}

TEST(BrowserFlags, OnlyTheTestFlagUnlocksTheTestHooksAndAForcedIdentity) {
  struct Case {
    const char* search;
    bool test;
    int identity;  // -1 none, else the Platform
    // Set when an identity is asked for but not granted: the test flag is missing, or the value is
    // empty or spelled with another case.
    bool problem;
  };
  const Case cases[] = {
      {"", false, -1, false},
      {"?", false, -1, false},
      {"?test", true, -1, false},
      {"test", true, -1, false},
      {"?test=1", true, -1, false},
      {"?utm=x&test", true, -1, false},
      {"?tests", false, -1, false},
      {"?contest", false, -1, false},
      {"?x=test", false, -1, false},
      {"?test&identity=android", true, int(Platform::android), false},
      {"?test&identity=desktop", true, int(Platform::desktop), false},
      {"?identity=android", false, -1, true},
      {"?test&identity=", true, -1, true},
      {"?test&identity=Android", true, -1, true},
  };
  for (const Case& c : cases) {
    const PageFlags f = parse_page_flags(c.search);
    EXPECT_EQ(f.test, c.test) << c.search;
    // An absent identity is folded to -1 so that one integer column covers both outcomes.
    EXPECT_EQ(f.identity ? int(*f.identity) : -1, c.identity) << c.search;
    EXPECT_EQ(!f.problem.empty(), c.problem) << c.search << ": " << f.problem;
  }
}

// The logic frames a run of animation frames makes, `hz` a second for
// `seconds`, through the clock and the pacer as the page's loop has them.
struct FrameRun {
  FrameClock clock;
  FramePacer pacer;
  double now_ms = 1000;
  long long logic = 0;
  int most_in_one = 0;
  // Time moves before each step, so a run continues from wherever the last one ended. At 144 Hz
  // for 20 seconds this makes 2880 steps of about 6.94 ms.
  void frames(double hz, double seconds) {
    const long long n = std::llround(hz * seconds);
    for (long long i = 0; i < n; ++i) {
      now_ms += 1000.0 / hz;
      step();
    }
  }
  int step() {
    const int due = pacer.advance(clock.elapsed_ns(now_ms));
    logic += due;
    // The peak covers the whole life of the run, including the first frame; resetting logic does
    // not clear it.
    most_in_one = std::max(most_in_one, due);
    return due;
  }
};

TEST(BrowserFrames, AFastDisplayDoesNotSpeedTheGameUp) {
  for (const double hz : {60.0, 75.0, 120.0, 144.0, 240.0, 30.0}) {
    FrameRun r;
    r.step();  // the first frame: a logic frame at once
    // The frame made at once belongs to no elapsed time, so it is left out of the count over the
    // 20 seconds.
    r.logic = 0;
    r.frames(hz, 20);
    // Twenty seconds at 60 logic frames a second make 1200 at every display rate; the tolerance of
    // 2 covers a fraction still held at either end.
    EXPECT_NEAR(double(r.logic), 20.0 * 60, 2) << hz << " Hz";
    // At 30 Hz each animation frame spans two logic frames, and rounding may push a third into one
    // step. From 60 Hz up, more than one in a step would mean uneven pacing.
    EXPECT_LE(r.most_in_one, hz < 60 ? 3 : 1) << hz << " Hz: frames bunched";
  }
}

TEST(BrowserFrames, AHiddenPageComesBackWithoutABurstOfFrames) {
  // The browser gives a hidden page no frames; the time it was hidden
  // arrives with the first frame after it.
  for (const bool paused : {false, true}) {
    FrameRun r;
    r.step();
    r.frames(144, 2);
    // The pause must come before the time jump: the clock's next reading is then 0 and the 30
    // seconds do not reach the pacer. Without it they amount to 1800 logic frames, which the pacer
    // cuts to kMaxCatchUp.
    if (paused) r.clock.pause();
    r.now_ms += 30'000;
    const int first = r.step();
    if (paused) {
      EXPECT_LE(first, 1) << "paused on hiding: nothing to catch up";
    } else {
      EXPECT_EQ(first, FramePacer::kMaxCatchUp) << "unpaused: the pacer's catch-up, the burst the pause avoids";
    }
    // Counting afresh from here shows that the time cut off is dropped, not paid back over the
    // following frames.
    const long long before = r.logic;
    r.frames(144, 1);
    EXPECT_NEAR(double(r.logic - before), 60, 2) << "the pace after coming back";
  }
}

TEST(BrowserFrames, TheClockCountsFromEachFrameAndNeverBackwards) {
  FrameClock c;
  EXPECT_EQ(c.elapsed_ns(500), 0) << "the first frame";
  EXPECT_EQ(c.elapsed_ns(516.5), 16'500'000);
  // The earlier time gives 0 but still becomes the new reference, so the next reading is 520 - 510
  // = 10 ms, not the 3.5 ms since 516.5.
  EXPECT_EQ(c.elapsed_ns(510), 0) << "a time that runs backwards";
  EXPECT_EQ(c.elapsed_ns(520), 10'000'000) << "counted from the last time given";
  c.pause();
  // The first reading after a pause only sets the reference again, as the very first one does; the
  // next counts 8.25 ms from it.
  EXPECT_EQ(c.elapsed_ns(90'000), 0);
  EXPECT_EQ(c.elapsed_ns(90'008.25), 8'250'000);
}

TEST(BrowserDownload, APictureIsOfferedAsAPngFile) {
  // The ending is matched by exact case, so "a.PNG" gains a second one, while a bare ".png"
  // already counts as having it. Only an empty name gets the fallback.
  const std::pair<const char*, const char*> cases[] = {
      {"Screen 3", "Screen 3.png"}, {"Screen 3.png", "Screen 3.png"}, {"", "screenshot.png"},
      {"a.PNG", "a.PNG.png"}, {".png", ".png"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(download_name(in), out) << in;
}

class SyncedStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run side by side out of each other's folder.
    dir = fs::temp_directory_path() / ("cl_synced_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string slurp(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  fs::path dir;
  // Counts calls of the sync callback. GoogleTest builds a new fixture for each test, so it starts
  // at 0.
  int syncs = 0;
};

TEST_F(SyncedStorageTest, EachStoreIsWrittenWholeThenSyncedAndAReadIsNot) {
  // The callback only counts and reports no outcome, so close() succeeds here on the file write
  // alone.
  SyncedStorage st(dir.string(), [&] { ++syncs; });
  st.open("s.ini");
  EXPECT_EQ(st.read("mydata", "global.glintras", 4), 4);
  EXPECT_TRUE(st.close());
  EXPECT_EQ(syncs, 0) << "nothing written, nothing to sync";
  st.open("s.ini");
  st.write("mydata", "global.glintras", 120);
  EXPECT_TRUE(st.close());
  EXPECT_EQ(syncs, 1);
  EXPECT_EQ(slurp(dir / "s.ini"), "[mydata]\nglobal.glintras=120\n") << "written before the sync";
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "s.ini") << "no temporary left";
}

TEST_F(SyncedStorageTest, ARefusedStoreFailsEveryStoreUntilASyncWorksAndIsToldOncePerRun) {
  SyncedStorage st(dir.string(), [&] { ++syncs; });
  EXPECT_FALSE(st.synced(true)) << "a working load starts no failure";
  // Returns what close() says, which reflects both this write and any refusal reported before it.
  auto store = [&](double v) {
    st.open("s.ini");
    st.write("mydata", "global.glintras", v);
    return st.close();
  };
  // The outcome of a sync arrives later through synced(), so this store succeeds even though its
  // sync is refused on the next line; the failure shows in the store after it.
  EXPECT_TRUE(store(1));
  EXPECT_TRUE(st.synced(false)) << "the first refusal starts a run";
  EXPECT_FALSE(st.synced(false)) << "and is not told again";
  EXPECT_FALSE(store(2)) << "refused meanwhile";
  EXPECT_EQ(slurp(dir / "s.ini"), "[mydata]\nglobal.glintras=2\n") << "still written to the page's memory";
  EXPECT_EQ(syncs, 2) << "and synced again, in case the store takes it now";
  // Success ends the run without being announced: synced() returns true only for the refusal that
  // starts a run.
  EXPECT_FALSE(st.synced(true));
  EXPECT_TRUE(store(3)) << "a sync that worked ends the run";
  EXPECT_TRUE(st.synced(false)) << "a new run is told again";
}

TEST_F(SyncedStorageTest, AStoreThatCouldNotBeWrittenIsNotSynced) {
  std::ofstream(dir / "file") << "x";
  // A regular file cannot hold a subfolder, so the write fails whatever the user's permissions,
  // root included.
  SyncedStorage st((dir / "file" / "sub").string(), [&] { ++syncs; });  // a file stands in the way
  st.open("s.ini");
  st.write("mydata", "global.glintras", 5);
  EXPECT_FALSE(st.close());
  EXPECT_EQ(syncs, 0);
}

}  // namespace
}  // namespace cl
