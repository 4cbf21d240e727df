// The kind table and the registry made from it: every kind has a factory that
// makes that kind, the kinds left out of taps are exactly the table's, and
// creating one that is not registered is reported once.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "control/registry.hpp"
#include "support/harness.hpp"

namespace cl::test {
namespace {

TEST(KindTable, TheRegistryMakesEveryKind) {
  World w;
  register_kinds(w);
  for (KindId k = 0; k < KindId(Kind::kCount); ++k) EXPECT_TRUE(w.has_factory(k)) << kind_name(k);
  EXPECT_FALSE(w.has_factory(KindId(Kind::kCount)));
  // A kind made through its factory is of that kind.
  Harness h;
  for (KindId k = 0; k < KindId(Kind::kCount); ++k) {
    if (!h.w().has_factory(k) || k == id(Kind::controllers)) continue;
    Instance* i = h.w().create_kind(k, 100, 100, 0);
    ASSERT_NE(i, nullptr) << kind_name(k);
    EXPECT_EQ(i->kind(), k) << kind_name(k);
  }
}

TEST(KindTable, TheRegistryLeavesExactlyTheEffectsOutOfTaps) {
  // The effects drawn over the controls, as the game has always listed them.
  const std::set<Kind> no_taps = {
      Kind::explosion,    Kind::debris,        Kind::points,          Kind::negpoints,
      Kind::fade,         Kind::fade_rainbow,  Kind::fade_reverse_end, Kind::scrnflash_intro,
      Kind::shake,        Kind::glitter,       Kind::glitter1,        Kind::glitter2,
      Kind::shader,
  };
  World w;
  register_kinds(w);
  for (KindId k = 0; k < KindId(Kind::kCount); ++k)
    EXPECT_EQ(w.takes_point_queries(k), no_taps.count(Kind(k)) == 0) << kind_name(k);
}

// A registry that leaves the video object out, as a test's own may.
void all_but_the_video(World& w) {
  register_kinds(w);
  w.register_factory(id(Kind::videoad), nullptr);
}

TEST(KindTable, CreatingAKindThatIsNotRegisteredIsReportedOnce) {
  NullAudio audio;
  MemoryStorage storage;
  HeadlessSystem system;
  Game g(all_but_the_video, audio, storage, system);
  g.report_unregistered = true;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(g.world.create_kind(id(Kind::videoad), 0, 0, 0), nullptr);
  EXPECT_EQ(g.world.create_kind(id(Kind::videoad), 0, 0, 0), nullptr);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("videoad"), std::string::npos) << log;
  EXPECT_NE(log.find("not registered"), std::string::npos) << log;
  EXPECT_EQ(log.find("videoad"), log.rfind("videoad")) << "once per kind: " << log;

  g.report_unregistered = false;
  ::testing::internal::CaptureStderr();
  g.world.create_kind(id(Kind::videoad), 0, 0, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace cl::test
