// The shoot buttons, their three ways of firing, the bullets and the cannon.
#include <gtest/gtest.h>

#include "effects/particles.hpp"
#include "effects/popups.hpp"
#include "gameplay/skin.hpp"
#include "engine/real.hpp"
#include "play.hpp"

namespace cl::test {
namespace {

// Every test starts from a running game whose lane is empty and stays so, and a test that needs
// blocks places its own. The harness is built per test, so input, counters and saved state do not
// carry over.
class Shooting : public ::testing::Test {
 protected:
  // The platform has to be fixed when the harness is constructed, before SetUp starts the game, so
  // it comes in as a constructor argument.
  explicit Shooting(Platform p = Platform::desktop) : h(p) {}
  void SetUp() override {
    start_game(h);
    Spawner* sp = spawner(h);
    sp->tt_bl = 0;  // an empty lane
    // Timer 1 puts next_wave back to 0. Holding it at 1 and pushing the timer far away keeps the
    // spawner from moving on to wave 2 once the lane is empty, which would send new blocks into
    // the test.
    sp->next_wave = 1;
    sp->set_timer(1, 1e9);
    for (Enemy* e : blocks(h)) e->destroy();
    // The step after the removal lets each test begin with no block left in the world.
    h.tick();
  }
  std::vector<Bullet*> bullets() {
    std::vector<Bullet*> out;
    h.w().each_of<Bullet>([&](Bullet& b) { out.push_back(&b); });
    return out;
  }
  Instance* button(Kind k) { return h.w().first(id(k)); }
  Box bounding(Kind k) { return h.w().bounding_box(*h.w().first(id(k))); }
  Harness h;
};

// TEST_F builds its fixture without arguments, so another platform needs a class of its own.
class ShootingAndroid : public Shooting {
 protected:
  ShootingAndroid() : Shooting(Platform::android) {}
};

TEST(ShootButtons, StandInARowUnderTheLaneAndWearTheChosenSkin) {
  struct Case {
    double skin, owned13, owned5;
    SpriteId image;
  };
  // A skin shows only while it is owned: skin 5 with owned5 at 1 gives spr_enemy5, but with 0 it
  // falls back to spr_enemy1. Skin 13 follows owned13 in the same way.
  const Case cases[] = {{0, 0, 0, spr_enemy1}, {5, 0, 1, spr_enemy5}, {5, 0, 0, spr_enemy1},
                        {13, 0, 0, spr_enemy1}, {13, 1, 0, spr_button}};
  for (const Case& c : cases) {
    SCOPED_TRACE("skin " + std::to_string(c.skin));
    // A new harness per case, because the skin has to be set before the buttons are created.
    Harness h;
    h.s().skin = c.skin;
    h.s().sbuy13 = c.owned13;
    h.s().sbuy5 = c.owned5;
    const struct {
      Kind kind;
      double x;
      Colour clr;
    } row[] = {{Kind::button_shoot_1, 252, c_green},
               {Kind::button_shoot_2, 540, c_red},
               {Kind::button_shoot_3, 828, c_blue}};
    for (const auto& r : row) {
      // Created in the middle of the screen on purpose: the button must move itself to its place.
      // The middle one stands at 540 and its neighbours one sw of 288 to either side, so 540 - 288
      // = 252 and 540 + 288 = 828.
      auto* b = static_cast<ShootButtonBase*>(h.w().create_kind(id(r.kind), W / 2, H / 2, -1));
      ASSERT_NE(b, nullptr);
      EXPECT_DOUBLE_EQ(b->sw, 288);
      EXPECT_DOUBLE_EQ(b->x, r.x);
      EXPECT_DOUBLE_EQ(b->y, H - 300);
      EXPECT_DOUBLE_EQ(b->rh, H);
      EXPECT_EQ(b->clr, r.clr);
      EXPECT_EQ(b->tint, r.clr);
      EXPECT_DOUBLE_EQ(b->alpha, 0);
      EXPECT_DOUBLE_EQ(b->xscale, 1.5);
      EXPECT_DOUBLE_EQ(b->yscale, 1.5);
      EXPECT_DOUBLE_EQ(b->frame_speed, 0);
      EXPECT_EQ(b->sprite, c.image);
      EXPECT_EQ(b->p, id(Kind::player));
    }
  }
}

struct KeyCase {
  int code;
  Colour colour;
};

TEST_F(Shooting, EachKeyFiresItsColourOnce) {
  const KeyCase keys[] = {{65, c_green}, {37, c_green}, {83, c_red},
                          {40, c_red},   {68, c_blue},  {39, c_blue}};
  for (const KeyCase& k : keys) {
    SCOPED_TRACE("key " + std::to_string(k.code));
    h.w().destroy_all(id(Kind::bullet));
    // This step also takes in the key_up that ends the previous round, so no two keys are down
    // together.
    h.tick();
    // The play count runs on through all six keys, so each round compares with its own starting
    // value.
    const int lasers = h.audio.plays_of(snd_laser);
    h.in().key_down(k.code);
    h.tick();
    auto shot = bullets();
    ASSERT_EQ(shot.size(), 1u);
    EXPECT_EQ(shot[0]->tint, k.colour);
    EXPECT_DOUBLE_EQ(shot[0]->x, W / 2);
    EXPECT_DOUBLE_EQ(shot[0]->y, H - 120);  // from the bottom edge, one move up
    EXPECT_DOUBLE_EQ(shot[0]->depth, 0);    // behind the buttons
    EXPECT_EQ(h.audio.plays_of(snd_laser), lasers + 1);
    h.run(5);  // holding the key fires nothing more
    EXPECT_EQ(bullets().size(), 1u);
    h.in().key_up(k.code);
    // The release needs a frame of its own, or the second key_down could not be told from a key
    // still held. The first bullet is only in its eighth frame by then, far from its end, hence
    // two bullets.
    h.tick();
    h.in().key_down(k.code);
    h.tick();
    EXPECT_EQ(bullets().size(), 2u);
    h.in().key_up(k.code);
  }
}

TEST_F(Shooting, OneDesktopClickFiresOneBullet) {
  const int lasers = h.audio.plays_of(snd_laser);
  h.in().press(0, 540, H - 300);
  h.tick();
  const auto shot = bullets();
  ASSERT_EQ(shot.size(), 1u);
  EXPECT_EQ(shot[0]->tint, c_red);
  EXPECT_DOUBLE_EQ(shot[0]->y, H - 120);
  EXPECT_EQ(h.audio.plays_of(snd_laser), lasers + 1);
  h.in().release(0, 540, H - 300);
  h.tick();
  EXPECT_EQ(bullets().size(), 1u);
  // The next click is a shot of its own.
  h.in().press(0, 252, H - 300);
  h.tick();
  EXPECT_EQ(bullets().size(), 2u);
}

TEST_F(Shooting, OneClickDestroysTheLowBlockAndNothingFliesOnToTheNext) {
  // A red block low in the lane and a green one half above the screen: the
  // click's one bullet takes the red block and is gone with it.
  Enemy& low = h.w().create<Enemy>(W / 2, 1200, 0);
  Enemy& high = h.w().create<Enemy>(W / 2, -40, 0);
  low.vspd = high.vspd = 0;
  low.tint = c_red;
  high.tint = c_green;
  h.tick();
  // A handle can still be asked after its block is destroyed, when a reference would dangle.
  const Handle high_h = high.handle();
  const double lives = h.s().lives, score = h.s().gamescore;
  h.in().press(0, 540, H - 300);
  h.tick();
  h.in().release(0, 540, H - 300);
  h.run(30);
  EXPECT_TRUE(bullets().empty());
  EXPECT_NE(h.w().get(high_h), nullptr) << "the block above was not hit";
  // A second bullet of the wrong colour would show here as a lost life, and a second hit as more
  // than 10 points.
  EXPECT_EQ(h.s().lives, lives);
  EXPECT_EQ(h.s().gamescore, score + 10);
}

TEST_F(ShootingAndroid, ATapFiresOneBulletAndTwoFingersTwo) {
  h.in().press(1, 252, H - 300);
  h.tick();
  ASSERT_EQ(bullets().size(), 1u);
  EXPECT_EQ(bullets()[0]->tint, c_green);
  h.in().release(1, 252, H - 300);
  h.w().destroy_all(id(Kind::bullet));
  h.tick();
  // Two fingers on one button in the same frame, a third on another.
  h.in().press(2, 800, H - 300);
  h.in().press(3, 850, H - 250);
  h.in().press(4, 540, H - 300);
  h.tick();
  int blue = 0, red = 0;
  for (const Bullet* b : bullets()) {
    blue += b->tint == c_blue;
    red += b->tint == c_red;
  }
  EXPECT_EQ(blue, 2);
  EXPECT_EQ(red, 1);
}

TEST_F(ShootingAndroid, APressThatFindsAnotherInstanceOnTopDoesNotCount) {
  Player& cover = h.w().create<Player>(0, 0, 0);
  cover.x = 252;
  cover.y = H - 300;
  // A lower depth is nearer the front, so -5 puts the cover over the button at -1 and the press
  // finds the cover first.
  cover.depth = -5;
  h.in().press(0, 252, H - 300);
  h.tick();
  EXPECT_TRUE(bullets().empty());
}

TEST_F(Shooting, ButtonsFireWhileStillInvisible) {
  // Guards the premise: with a fade of 200 frames, an alpha under 0.05 means fewer than ten frames
  // have passed.
  ASSERT_LT(button(Kind::button_shoot_3)->alpha, 0.05);
  h.in().press(0, 828, H - 300);
  h.tick();
  EXPECT_EQ(bullets().size(), 1u);
}

TEST_F(ShootingAndroid, EffectsOverTheButtonsDoNotSwallowTaps) {
  // The burst of a hit low in the lane lies over the red button (depth -9 in
  // front of its -1) for 17 frames, and debris and a pop-up with it.
  spawn_explosion(h.g(), 540, H - 300);
  spawn_debris(h.g(), 540, H - 300, 20, c_red, -30);
  spawn_points(h.g(), 540, H - 300, 10, c_white);
  h.tick();
  ASSERT_TRUE(h.w().exists(id(Kind::explosion)));
  // Makes sure the burst really reaches down to the point of the tap; otherwise the test would
  // pass without anything in the way.
  ASSERT_GE(bounding(Kind::explosion).bottom, H - 300);
  h.in().press(1, 540, H - 300);
  h.tick();
  ASSERT_EQ(bullets().size(), 1u);
  EXPECT_EQ(bullets()[0]->tint, c_red);
  EXPECT_EQ(h.w().instance_at(540, H - 300), button(Kind::button_shoot_2));
}

TEST_F(Shooting, NothingFiresOnceTheGameIsOver) {
  // Set before the step that reads the input, so the click and the key arrive in a game that is
  // already over.
  h.s().gameover = 1;
  h.in().press(0, 540, H - 300);
  h.in().key_down(key::a);
  h.tick();
  EXPECT_TRUE(bullets().empty());
}

TEST_F(Shooting, NothingFiresWithoutTheCannon) {
  h.w().destroy_all(id(Kind::player));
  h.in().key_down(key::d);
  h.tick();
  EXPECT_TRUE(bullets().empty());
}

TEST(ShootButtons, NothingFiresDuringTheLeadIn) {
  Harness h;
  // start_game is not used here, as it would run on until the play objects exist.
  h.run(kMenuBuilt);
  press_play(h.g());
  h.run(10);
  h.in().key_down(key::s);
  h.tick();
  h.in().key_up(key::s);
  h.in().press(0, 540, H - 300);
  h.tick();
  EXPECT_EQ(h.count(Kind::bullet), 0);
}

TEST_F(Shooting, ButtonsFadeInOverTwoHundredFramesAndOutAtGameOver) {
  Instance* b = button(Kind::button_shoot_1);
  // The button is destroyed at the end of its fade, so the loop asks the handle and leaves the
  // pointer alone.
  const Handle bh = b->handle();
  h.run(250);
  EXPECT_NEAR(b->alpha, 1, 1e-9);
  h.s().gameover = 1;
  h.s().lives = 0;
  int frames = 0;
  while (h.w().get(bh)) {
    h.tick();
    ASSERT_LT(++frames, 200);
  }
  // About 50 frames from alpha 1 to 0 is roughly 0.02 a frame, four times as fast as the fade in.
  EXPECT_GE(frames, 48);
  EXPECT_LE(frames, 52);
}

TEST_F(Shooting, DrawsTheRingTheUpsideDownImageAndTheMarker) {
  h.s().colourblind = 1;
  h.tick();
  const Instance* b = button(Kind::button_shoot_2);
  const auto rings = drawn(h, spr_button_circle);
  ASSERT_EQ(rings.size(), 3u);
  bool found = false;
  for (const DrawCommand& c : rings) {
    // The three buttons each draw a ring; x picks out the one of the red button.
    if (c.x != b->x) continue;
    found = true;
    EXPECT_DOUBLE_EQ(c.xscale, 1.5);
    EXPECT_EQ(c.colour, h.s().colour);
    EXPECT_DOUBLE_EQ(c.alpha, b->alpha);
  }
  EXPECT_TRUE(found);
  int images = 0;
  for (const DrawCommand& c : drawn(h, spr_enemy1)) {
    if (c.x != b->x || c.y != b->y) continue;
    ++images;
    EXPECT_DOUBLE_EQ(c.xscale, 0.75);
    // The image is drawn at half the button's scale of 1.5, and the negative sign turns it upside
    // down.
    EXPECT_DOUBLE_EQ(c.yscale, -0.75);
    EXPECT_EQ(c.colour, c_red);
  }
  EXPECT_EQ(images, 1);
}

TEST_F(Shooting, HardcoreButtonsDrawTheirOwnImageUpright) {
  h.s().skin = 13;
  h.s().sbuy13 = 1;
  // The image is chosen at creation, so the button must be made again to take the new skin. The
  // other two keep the old one, which is why just one spr_button is drawn.
  h.w().destroy_all(id(Kind::button_shoot_2));
  h.tick();
  Instance* b = h.w().create_kind(id(Kind::button_shoot_2), 0, 0, -1);
  h.tick();
  const auto images = drawn(h, spr_button);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_DOUBLE_EQ(images[0].x, b->x);
  EXPECT_DOUBLE_EQ(images[0].xscale, 1.5);
  EXPECT_DOUBLE_EQ(images[0].yscale, 1.5);
  EXPECT_EQ(images[0].colour, c_red);
}

// ---- bullets ----------------------------------------------------------------------

TEST(Bullets, ClimbInTheLaneAndFadeOutOnTheir201stFrame) {
  Harness h;  // the menu: no spawner to stop it
  Bullet& b = h.w().create<Bullet>(W / 2, H, 0);
  b.tint = c_blue;
  const Handle bh = b.handle();
  // Pushed out of the lane to show that the bullet's step puts it back to the middle.
  b.x = 100;
  h.tick();
  EXPECT_DOUBLE_EQ(b.x, W / 2);
  EXPECT_DOUBLE_EQ(b.y, H - 120);
  EXPECT_DOUBLE_EQ(b.xscale, 1.35);
  EXPECT_DOUBLE_EQ(b.yscale, 1);
  // Starts at 1 because one frame has already run above.
  int frame = 1;
  while (h.w().get(bh)) {
    h.tick();
    ++frame;
    ASSERT_LT(frame, 400);
  }
  EXPECT_EQ(frame, 201);
}

TEST(Bullets, DrawFourCopiesBelowAtFixedOpacities) {
  Harness h;
  Bullet& b = h.w().create<Bullet>(W / 2, 1000, 0);
  b.tint = c_green;
  b.alpha = 0.5;
  h.tick();
  const auto shots = drawn(h, spr_bullet);
  ASSERT_EQ(shots.size(), 5u);
  // Only the first value follows the bullet: 0.5 less one frame's 0.005. The four copies keep
  // their opacities whatever the bullet's alpha is. At 0.005 a frame, an alpha of 1 lasts 200
  // frames.
  const double alphas[] = {0.495, 0.35, 0.25, 0.15, 0.1};
  for (int k = 0; k < 5; ++k) {
    EXPECT_DOUBLE_EQ(shots[k].y, b.y + k);
    EXPECT_NEAR(shots[k].alpha, alphas[k], 1e-12);
    EXPECT_EQ(shots[k].colour, c_green);
    EXPECT_DOUBLE_EQ(shots[k].xscale, 1.35);
  }
}

// ---- the cannon --------------------------------------------------------------------

TEST(Cannon, StandsBelowTheBottomEdgeFadesInOnTheMenuAndRunsInPlay) {
  Harness h;
  h.run(kMenuBuilt);
  Player* p = h.w().first<Player>();
  ASSERT_NE(p, nullptr);
  EXPECT_DOUBLE_EQ(p->x, W / 2);
  EXPECT_DOUBLE_EQ(p->y, H + sprite_info(spr_player).height);
  EXPECT_DOUBLE_EQ(p->angle, 90);
  // The fade has already begun when the menu stands, so the gain is measured from here: 10 frames
  // at 0.04 make 0.4. The 30 frames after that would add 1.2, so the check for 1 also shows that
  // the alpha stops there.
  const double a0 = p->alpha;
  h.run(10);
  EXPECT_NEAR(p->alpha, a0 + 0.4, 1e-9);
  EXPECT_DOUBLE_EQ(p->frame, 0);
  h.run(30);
  EXPECT_NEAR(p->alpha, 1, 1e-9);
  const auto drawn_now = drawn(h, spr_player);
  ASSERT_EQ(drawn_now.size(), 1u);
  EXPECT_DOUBLE_EQ(drawn_now[0].angle, 90);
  EXPECT_EQ(drawn_now[0].colour, h.s().colour);
  press_play(h.g());
  h.tick();
  EXPECT_DOUBLE_EQ(p->frame_speed, 10);
  h.s().gameover = 1;
  // Longer than the 48 to 52 frames in which the shoot buttons fade away, so a cannon fading with
  // them would be gone by now.
  h.run(60);
  EXPECT_EQ(h.w().first<Player>(), p);  // it never fades out
  EXPECT_NEAR(p->alpha, 1, 1e-9);
}

}  // namespace
}  // namespace cl::test
