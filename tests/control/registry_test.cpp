// The kind table and the registry made from it: every kind the table calls
// built has a factory, every kind it calls planned has none, and creating one
// that is not registered is reported once.
#include <gtest/gtest.h>

#include <string>

#include "control/registry.hpp"
#include "support/harness.hpp"

namespace cl::test {
namespace {

TEST(KindTable, TheRegistryMakesExactlyTheBuiltKinds) {
  World w;
  register_kinds(w);
  int built = 0;
  for (KindId k = 0; k < KindId(Kind::kCount); ++k) {
    EXPECT_NE(w.has_factory(k), kind_is_planned(k)) << kind_name(k);
    built += w.has_factory(k);
  }
  EXPECT_GT(built, 0);
  // A kind made through its factory is of that kind.
  Harness h;
  for (KindId k = 0; k < KindId(Kind::kCount); ++k) {
    if (!h.w().has_factory(k) || k == id(Kind::controllers)) continue;
    Instance* i = h.w().create_kind(k, 100, 100, 0);
    ASSERT_NE(i, nullptr) << kind_name(k);
    EXPECT_EQ(i->kind(), k) << kind_name(k);
  }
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
