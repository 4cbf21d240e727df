// The named draw depths keep the order the picture needs: a lower depth
// draws in front.
#include <gtest/gtest.h>

#include "core/depths.hpp"
#include "core/game.hpp"

namespace cl {
namespace {

// Checks pairs of named depths against each other instead of against fixed numbers, so the values
// may be retuned as long as the layering holds. A table covers the relations between different
// objects, and a loop then covers the background layers among themselves.
TEST(Depths, LayersStandInTheOrderThePictureNeeds) {
  struct Relation {
    const char* what;
    double behind, in_front;
  };
  const Relation relations[] = {
      {"the scene behind every instance", depth::background(1), depth::kill_zone},
      {"the blocks fall in front of the lane's walls", depth::lane_walls, depth::blocks},
      {"the far twinkles behind the middle ones", depth::glitter_far, depth::glitter_mid},
      {"the middle twinkles behind the near ones", depth::glitter_mid, depth::glitter_near},
      {"the sun behind the logo", depth::title_sun, depth::menu},
      {"the blocks pass behind the cannon and the shoot buttons", depth::blocks, depth::shooters},
      {"a hit's burst over the shoot buttons", depth::shooters, depth::explosion},
      {"a hit's points over its burst", depth::explosion, depth::popups},
      {"the overlay over the buttons and the cursor", depth::controls, depth::overlay},
      {"the overlay over every pop-up", depth::popups, depth::overlay},
      {"the overlay over a paid glintra", depth::glintra, depth::overlay},
      {"the overlay over a caption", depth::caption, depth::overlay},
  };
  // The comparison is strict, so two layers sharing a depth fail too.
  for (const Relation& r : relations) EXPECT_GT(r.behind, r.in_front) << r.what;

  // Starts at 2 because each layer is compared with the one before it. The table puts layer 1
  // behind kill_zone, and this chain carries that to the farther layers.
  for (int n = 2; n <= kBackgroundLayers; ++n)
    EXPECT_GT(depth::background(n), depth::background(n - 1)) << "Backgrounds_" << n << " behind the nearer one";
}

}  // namespace
}  // namespace cl
