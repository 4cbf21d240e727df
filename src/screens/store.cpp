#include "screens/store.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/legible.hpp"
#include "core/settings.hpp"
#include "effects/particles.hpp"
#include "gameplay/skin.hpp"
#include "engine/real.hpp"
#include "platform/storage.hpp"
#include "screens/menu_buttons.hpp"
#include "screens/menu_title.hpp"
#include "text/language.hpp"

namespace cl {

namespace {

constexpr double kArrowReach = 400;  // the arrows' distance from the page's centre
constexpr int kBuzz = 250;           // ms, the store's controls when pressed
constexpr int kCelebrationDebris = 30;
constexpr double kCelebrationDebrisScale = 0.3;
constexpr double kPriceDx = 55, kPriceDy = 192, kGemDy = 149, kGemScale = 2.0 / 3.0;
// The refusal: red on for 6 frames, off for 3 (steady red with the reduced
// flash); a shake of 14 pixels either way that dies out over the refusal,
// a swing every 6 frames (a quarter of it with the reduced shake).
constexpr double kRefusalOn = 6, kRefusalCycle = 9;
constexpr double kRefusalShift = 14, kRefusalSwing = 6;

// The skin number in 1..13 that a slot field holds (the carousel keeps them
// whole; anything else reads as skin 1).
int slot_skin(double v) {
  const double r = std::round(v);
  return r >= 1 && r <= 13 ? int(r) : 1;
}

SpriteId slot_image(double v) {
  const int n = slot_skin(v);
  return n == 13 ? spr_skin13 : skin_image(n);
}

Instance* title_of(World& w) { return w.first(id(Kind::title)); }

// Switches the title group, and with it the store page, between its two
// places: the store page, or back to the title page. From the comfort page
// the counter goes on to the store.
void switch_page(Game& g) {
  show_page(g.world, menu_page(g.world) == MenuPage::store ? MenuPage::title : MenuPage::store);
}

double wrap13(double v) {
  if (v > 13) return 1;
  if (v < 1) return 13;
  return v;
}

}  // namespace

double skin_price(int n) {
  if (n >= 2 && n <= 5) return 3;
  if (n >= 6 && n <= 9) return 5;
  if (n >= 10 && n <= 12) return 10;
  return 0;
}

// ---- the glintra counter ------------------------------------------------------------

void ButtonCurrency::on_create() {
  sprite = spr_button_currency;
  frame = 0;
  frame_speed = 0;
  roompos(*this);
  buttondepth(*this);
  alpha = 0;
}

void ButtonCurrency::on_step() { cl::alpha(*this); }

void ButtonCurrency::on_pointer_release(int) {
  Game& g = game();
  World& w = g.world;
  // The store page is laid out from the play button; once it is gone (a game
  // starting) or while a game runs, the counter opens nothing.
  const Instance* start = w.first(id(Kind::button_start));
  if (!start || !req(st().play, 0)) return;
  g.vibrate_if_on(kBuzz);
  const double yp = start->y;
  g.create_if_missing(Kind::button_arrow_right, 2 * W - 250, yp, depth::menu);
  g.create_if_missing(Kind::button_arrow_left, W + 250, yp, depth::menu);
  g.create_if_missing(Kind::button_close, 1.5 * W, yp + ButtonClose::kDrop, depth::menu);
  if (auto* b = dynamic_cast<ButtonBuy*>(g.create_if_missing(Kind::button_buy, 1.5 * W, yp, depth::menu)))
    b->move = tween_phase::grow;
  switch_page(g);
  save_settings(g);
}

void ButtonCurrency::on_draw(DrawList& out) {
  const Colour c = st().colour;
  legible_sprite(out, sprite, frame, x, y, xscale, yscale, angle, c, alpha);
  const double shown = std::min(st().glintras, kShownMax);
  const std::string text = "x " + format_real(shown);
  legible_text(out, fnt_score_menu, text, x + sprite_width() / 3, y + sprite_height() / 3, c, alpha, 1, 1, 0,
               HAlign::left, VAlign::middle);
}

// ---- the buy button and its carousel ------------------------------------------------

void ButtonBuy::on_create() {
  sprite = spr_button_buy;
  frame = 0;
  frame_speed = 0;
  roompos(*this);
  buttondepth(*this);
  tween_create(*this);
  spr_1 = 13;
  spr_2 = 1;
  spr_3 = 2;
  price = 0;
  bought = 0;
  audio_played = 0;
  refused = 0;
  str = " ";
  str2 = " ";
}

void store(ButtonBuy& b) { game_of(b).state.skin = b.spr_2; }

void ButtonBuy::follow_centre() {
  const GameState& s = st();
  const int n = slot_skin(spr_2);
  const bool owned = n <= 12 && req(s.sbuy_of(n), 1);
  if (!owned) price = skin_price(n);
  bought = owned || n == 13 ? 1 : 0;
}

void ButtonBuy::on_step() {
  if (!step_large_button(*this)) return;
  if (refused > 0) refused -= 1;
  if (const Instance* p = world().first(id(Kind::button_start))) {
    x = p->x + W;
    y = p->y;
  }
  follow_centre();
  language(game(), *this);
}

void ButtonBuy::on_timer(int n) {
  if (n == 0) audio_played = 0;
}

void ButtonBuy::turn(int by) {
  refused = 0;  // the refusal was the price the carousel turns away from
  spr_1 = wrap13(spr_1 + by);
  spr_2 = wrap13(spr_2 + by);
  spr_3 = wrap13(spr_3 + by);
}

void buy(ButtonBuy& b) {
  Game& g = game_of(b);
  GameState& s = g.state;
  const int n = slot_skin(b.spr_2);
  if (n <= 12 && !req(s.sbuy_of(n), 1) && rge(s.glintras, skin_price(n))) {
    s.glintras -= skin_price(n);
    s.sbuy(n) = 1;
    g.audio.play(snd_buy, 0, false);
  }
  bool all = true;
  for (int k = 1; k <= 12; ++k) all = all && req(s.sbuy_of(k), 1);
  if (all && !req(s.sbuy13, 1)) {
    s.sbuy13 = 1;
    g.audio.play(snd_unlockall, 0, false);
  }
  save_settings(g);
}

void ButtonBuy::on_pointer_release(int) {
  Game& g = game();
  const GameState& s = g.state;
  buy(*this);
  const int n = slot_skin(spr_2);
  const bool owned = n <= 12 ? req(s.sbuy_of(n), 1) : req(s.sbuy13, 1);
  if (rge(s.glintras, price) || owned) {
    celebrate();
  } else if (req(audio_played, 0)) {
    g.audio.play(snd_error, 0, false);
    audio_played = 1;
    set_timer(0, kErrorHold);
    refused = kRefusalFrames;
  }
}

Colour ButtonBuy::price_colour(Colour normal) const {
  if (!(refused > 0)) return normal;
  if (req(st().reduce_flash, 1)) return c_red;
  const double shown = kRefusalFrames - refused;  // frames since the refusal
  return std::fmod(shown, kRefusalCycle) < kRefusalOn ? c_red : normal;
}

double ButtonBuy::price_shift() const {
  if (!(refused > 0)) return 0;
  const double shown = kRefusalFrames - refused;
  const double reach = kRefusalShift * (req(st().reduce_shake, 1) ? 0.25 : 1) * refused / kRefusalFrames;
  return reach * std::sin(2 * std::acos(-1.0) * shown / kRefusalSwing);
}

void ButtonBuy::celebrate() {
  Game& g = game();
  button_bang(g, x, y);
  // Each piece is dressed on its own, so the random mode mixes the images.
  const int before = g.world.count(id(Kind::debris));
  spawn_debris(g, x, y, kCelebrationDebris, st().colour, depth, spr_debris, kCelebrationDebrisScale);
  int seen = 0;
  g.world.each(id(Kind::debris), [&](Instance& d) {
    if (seen++ >= before) skin(d);
  });
}

void ButtonBuy::on_draw(DrawList& out) {
  // The selection runs first, so the caption drawn below already names the
  // skin in the centre on the frame the carousel turns.
  store(*this);
  follow_centre();
  language(game(), *this);
  const GameState& s = st();
  const Colour c = s.colour;
  const double lift = sprite_height() * yscale / 2;
  auto caption = [&](const std::string& text, double rise) {
    legible_caption(out, fnt_menu, text, x + 1, y + 1 - rise, c, alpha, xscale, yscale, angle);
  };
  caption(str, lift);
  if (req(s.skin, 13)) caption(str2, kHeaderRise);
  const double sy = y - kSlotGap;
  out.sprite(slot_image(spr_1), 0, x - kSlotGap, sy, 1, 1, 0, c, 1);
  out.sprite(slot_image(spr_2), 0, x, sy, 1, 1, 0, c, 1);
  out.sprite(slot_image(spr_3), 0, x + kSlotGap, sy, 1, 1, 0, c, 1);
  if (req(bought, 0)) {
    const Colour pc = price_colour(c);
    const double dx = price_shift();
    legible_text(out, fnt_menu, format_real(price), x - kPriceDx + dx, y - kPriceDy, pc, 1, 1, 1, 0, HAlign::centre,
                 VAlign::top);
    legible_sprite(out, spr_currency, 0, x + kPriceDx + dx, y - kGemDy, kGemScale, kGemScale, 0, pc, 1);
  }
}

// ---- the arrows -------------------------------------------------------------------------

void ArrowBase::setup(int dir) {
  dir_ = dir;
  sprite = spr_button_arrow;
  frame = 0;
  frame_speed = 0;
  const double keep_y = y;
  roompos(*this);
  y = keep_y;
  buttondepth(*this);
  alpha = 0;
}

void ArrowBase::on_step() {
  cl::alpha(*this);
  if (const Instance* t = title_of(world())) x = t->x + W + dir_ * kArrowReach;
}

void ArrowBase::on_pointer_release(int) {
  Game& g = game_of(*this);
  g.vibrate_if_on(kBuzz);
  if (auto* b = world().first<ButtonBuy>()) b->turn(dir_);
  save_settings(g);
}

void ArrowBase::on_draw(DrawList& out) {
  // One image pointing right; the left arrow is its mirror.
  legible_sprite(out, sprite, frame, x, y, dir_ * xscale, yscale, angle, game_of(*this).state.colour, alpha);
}

// ---- the close button -------------------------------------------------------------------

void ButtonClose::on_create() {
  sprite = spr_button_close;
  frame = 0;
  frame_speed = 0;
  roompos(*this);
  buttondepth(*this);
  alpha = 0;
}

void ButtonClose::on_step() {
  cl::alpha(*this);
  if (const Instance* p = world().first(id(Kind::button_start))) {
    x = p->x + W;
    y = p->y + kDrop;
  }
}

void ButtonClose::on_pointer_release(int) {
  Game& g = game();
  g.vibrate_if_on(kBuzz);
  switch_page(g);
  save_settings(g);
}

void ButtonClose::on_draw(DrawList& out) {
  legible_sprite(out, sprite, frame, x, y, xscale, yscale, angle, st().colour, alpha);
}

}  // namespace cl
