// The kind table's flags and the lists the rules derive from them. The lists
// below are the ones the game kept by hand before the flags existed; a flag
// moved onto the wrong row changes what pauses, what takes taps or what a
// game start makes, so each derived list must stay exactly these kinds.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/kinds.hpp"
#include "core/routines.hpp"

namespace cl::test {
namespace {

template <std::size_t N>
std::vector<Kind> as_vector(const std::array<Kind, N>& a) {
  return {a.begin(), a.end()};
}

std::string names(const std::vector<Kind>& ks) {
  std::string out;
  for (Kind k : ks) out += std::string(kind_name(id(k))) + " ";
  return out;
}

std::set<Kind> as_set(const std::vector<Kind>& ks) { return {ks.begin(), ks.end()}; }

struct ListCase {
  const char* what;
  KindFlags flag;
  std::vector<Kind> derived;
  std::vector<Kind> expected;
};

TEST(KindFlags, EachDerivedListHoldsExactlyTheKindsTheGameListed) {
  using namespace kind_flag;
  const ListCase cases[] = {
      {"left out of taps", no_taps, as_vector(kinds_with<no_taps>()),
       {Kind::explosion, Kind::debris, Kind::points, Kind::negpoints, Kind::fade,
        Kind::fade_rainbow, Kind::fade_reverse_end, Kind::scrnflash_intro, Kind::shake,
        Kind::glitter, Kind::glitter1, Kind::glitter2, Kind::shader}},
      {"active in a pause", keep_active, as_vector(kinds_with<keep_active>()),
       {Kind::controllers, Kind::button_pause_small, Kind::parallax, Kind::grid_r, Kind::grid_l,
        Kind::shader, Kind::ads_init, Kind::ads_banner, Kind::glitterspawner, Kind::glitter,
        Kind::glitter1, Kind::glitter2, Kind::videoad}},
      {"top row", top_row, as_vector(kinds_with<top_row>()),
       {Kind::button_rate_small, Kind::button_vibration_small, Kind::button_music_small,
        Kind::button_sound_small, Kind::button_currency, Kind::button_colourblind_small,
        Kind::button_quit_small, Kind::button_comfort_small}},
      {"store page", store_page, as_vector(kinds_with<store_page>()),
       {Kind::button_buy, Kind::button_close, Kind::button_arrow_left, Kind::button_arrow_right}},
      {"comfort page", comfort_page, as_vector(kinds_with<comfort_page>()),
       {Kind::comfort_flash, Kind::comfort_shake, Kind::comfort_fullscreen, Kind::comfort_language,
        Kind::comfort_close}},
      {"play objects", play_object, as_vector(kinds_with<play_object>()),
       {Kind::button_shoot_1, Kind::button_shoot_2, Kind::button_shoot_3, Kind::spawner}},
      {"start of game", start_of_game, as_vector(kinds_with<start_of_game>()),
       {Kind::spawner, Kind::button_shoot_1, Kind::button_shoot_2, Kind::button_shoot_3,
        Kind::grid_l, Kind::grid_r}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(as_set(c.derived), as_set(c.expected)) << "derived: " << names(c.derived);
    EXPECT_EQ(c.derived.size(), c.expected.size()) << "a kind listed twice: " << names(c.derived);
    // The derived list and the flag test agree on every kind.
    for (KindId k = 0; k < KindId(Kind::kCount); ++k)
      EXPECT_EQ(kind_has(k, c.flag), as_set(c.expected).count(Kind(k)) == 1) << kind_name(k);
  }
}

TEST(KindFlags, TheStartOfAGameMakesItsObjectsInTheOrderItAlwaysHas) {
  // The order of creation is the order of drawing at equal depth and of the
  // steps, so it is part of the behaviour.
  const std::vector<Kind> expected = {Kind::spawner,        Kind::button_shoot_1,
                                      Kind::button_shoot_2, Kind::button_shoot_3,
                                      Kind::grid_l,         Kind::grid_r};
  EXPECT_EQ(as_vector(kinds_with<kind_flag::start_of_game>()), expected);
}

TEST(KindFlags, KindsOnSeveralListsOrOnNoneHaveExactlyTheirFlags) {
  using namespace kind_flag;
  struct Row {
    Kind kind;
    KindFlags flags;
  };
  const Row rows[] = {
      {Kind::shader, no_taps | keep_active},
      {Kind::glitter2, no_taps | keep_active},
      {Kind::grid_l, keep_active | start_of_game},
      {Kind::spawner, start_of_game | play_object},
      {Kind::button_shoot_2, start_of_game | play_object},
      // Made when a game starts too, but on its own, before the others.
      {Kind::button_pause_small, keep_active},
      {Kind::videoad, keep_active},
      {Kind::button_quit_small, top_row},
      {Kind::controllers, keep_active},
      {Kind::enemy, none},
      {Kind::camera, none},
      {Kind::count, none},
  };
  for (const Row& r : rows) EXPECT_EQ(kind_flags(id(r.kind)), r.flags) << kind_name(id(r.kind));
}

TEST(KindFlags, TheKeepActiveRuleIsTheFlagAndKnowsNothingOutsideTheTable) {
  for (KindId k = 0; k < KindId(Kind::kCount); ++k)
    EXPECT_EQ(keeps_active_in_pause(k), kind_has(k, kind_flag::keep_active)) << kind_name(k);
  EXPECT_TRUE(keeps_active_in_pause(id(Kind::videoad)));
  EXPECT_FALSE(keeps_active_in_pause(id(Kind::enemy)));
  for (KindId k : {KindId(Kind::kCount), KindId(kMaxKinds - 1)}) {
    EXPECT_EQ(kind_flags(k), KindFlags(kind_flag::none)) << k;
    EXPECT_FALSE(keeps_active_in_pause(k)) << k;
  }
}

}  // namespace
}  // namespace cl::test
