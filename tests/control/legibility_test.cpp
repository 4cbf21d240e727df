// Texts and icons drawn in the rainbow colour read at every colour it takes,
// measured on the rendered pixels of real screens: the menu with a caption,
// the store, the lane with a points pop-up, the paused game with its
// countdown, the paused game with what the next key does, the menu's focus
// on a toggle and on PLAY, the comfort page with the focus on a row, and the
// tally paying
// out and offering the rewarded video. (The keys shown under the shoot
// buttons early in a game are faint on purpose, under the share of light
// this counts as a letter's, and are not measured.)
//
// How it measures. Each screen is a moment of a headless game, held still and
// drawn once for every colour the rainbow takes: all 256 steps of the hue
// counter, the colour being the only thing that changes between drawings. In
// each drawing every text and icon drawn in that colour is an element (the
// rules draw some captions twice, a pixel apart: those copies make one).
//
// The letters and their ground come from the share of the element's light in
// each pixel of the whole picture: the picture drawn with the element in
// white, less the same with it in black, so that whatever is drawn over it
// (the overlay, a rim laid over its glow) counts, and whatever lies under it
// does not. A pixel with at least 4/5 of the element's light is the letter's;
// one with at most 1/8 is ground, even where a dark part of the element's
// image (a plate, a face) covers it; the pixels between are the antialiased
// edge, a soft glow or shading inside an image, and are never measured. From
// every letter pixel, in each of the 8 directions, the first ground pixel
// within 6 pixels touches the letter, and the pair is one sample: the WCAG
// contrast ratio of the two pixels as the whole screen shows them. The share
// of the element's edge pixels that find ground is counted too: letters whose
// own colour runs on round them (a glow as bright as the line, a plate in a
// shade of the colour) have nothing to read them by, and at least half of an
// element's edge must meet ground.
//
// An element's figure at a colour is the 12.5th percentile of its samples: a
// star or a glitter over a few pixels of its edge, or the overlay's darkest
// scanline crossing it, does not decide it alone; a weak side of its letters
// does. Each element's lowest figure over the 256 colours must be at least
// 3 : 1, WCAG's contrast for large text and graphics.
//
// The drawing is made fast without changing what is measured: the start of
// the list that every colour draws alike (the sky, the background layers) is
// drawn once and kept, and only the boxes round the elements are drawn again
// over it with the rest of the list (the renderer's drawing within boxes,
// tested on its own).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/legible.hpp"
#include "core/routines.hpp"
#include "effects/popups.hpp"
#include "gameover/glintra.hpp"
#include "gameover/tally.hpp"
#include "engine/real.hpp"
#include "platform/sdl/renderer.hpp"
#include "runner/bot.hpp"
#include "screens/pause_button.hpp"
#include "support/harness.hpp"

namespace cl::test {
namespace {

constexpr int kLetter = 204;  // 4/5 of the colour's light, on 0..255
constexpr int kGround = 32;   // 1/8
constexpr int kReach = 6;     // pixels from a letter pixel to the ground touching it, at most
constexpr int kCopyApart = 2; // room pixels between two copies of one caption
constexpr double kPercentile = 0.125;
constexpr double kMinimum = 3.0;
constexpr int kSteps = 256;  // the hue counter's
const Colour kProbe = colour_hsv(170.5, 255, 255);

double linear(int v) {
  const double x = v / 255.0;
  return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

// Relative luminance plus WCAG's 0.05, of an ARGB8888 pixel.
class Luminance {
 public:
  Luminance() {
    for (int v = 0; v < 256; ++v) {
      r_[v] = 0.2126 * linear(v);
      g_[v] = 0.7152 * linear(v);
      b_[v] = 0.0722 * linear(v);
    }
  }
  double operator()(std::uint32_t p) const { return r_[(p >> 16) & 255] + g_[(p >> 8) & 255] + b_[p & 255] + 0.05; }

 private:
  std::array<double, 256> r_{}, g_{}, b_{};
};

// Sprites drawn in the rainbow colour that are no text's or icon's picture:
// the lane's frame and its glow, the cannon, the shards, and the blocks (the
// store shows the skins it sells).
bool is_picture(SpriteId s) {
  switch (s) {
    case spr_grid:
    case spr_glow:
    case spr_player:
    case spr_debris:
    case spr_skin13:
    case spr_button:
    case spr_comfort_row:  // the comfort page's plates: their words are measured
      return true;
    default:
      return s >= spr_enemy1 && s <= spr_enemy12;
  }
}

// The icons. A sprite drawn in the colour that is on neither list fails the
// test, so that a new one is measured too.
bool is_icon(SpriteId s) {
  switch (s) {
    case spr_title:
    case spr_title2:
    case spr_button_music:
    case spr_button_sound:
    case spr_button_vibration:
    case spr_button_colourblind:
    case spr_button_rate:
    case spr_button_quit:
    case spr_button_pause:
    case spr_button_currency:
    case spr_button_arrow:
    case spr_button_close:
    case spr_currency:
    case spr_glintra:
    case spr_video:
    case spr_live:
    case spr_button_circle:
    case spr_focus:
    case spr_keycap:
    case spr_button_comfort:
      return true;
    default:
      return false;
  }
}

bool invisible(const DrawCommand& c) { return !(c.alpha * 255 >= 0.5); }

bool same(const DrawCommand& a, const DrawCommand& b) {
  if (invisible(a) && invisible(b)) return true;
  return a.kind == b.kind && a.space == b.space && a.sprite == b.sprite && a.font == b.font && a.halign == b.halign &&
         a.valign == b.valign && a.filled == b.filled && a.frame == b.frame && a.x == b.x && a.y == b.y &&
         a.x2 == b.x2 && a.y2 == b.y2 && a.xscale == b.xscale && a.yscale == b.yscale && a.angle == b.angle &&
         a.radius == b.radius && a.line_sep == b.line_sep && a.wrap == b.wrap && a.repeat_y == b.repeat_y &&
         a.colour == b.colour && a.alpha == b.alpha && a.text == b.text;
}

// Two commands draw the same shape (the same text or image, the same size),
// perhaps a few pixels apart.
bool same_shape(const DrawCommand& a, const DrawCommand& b) {
  return a.kind == b.kind && a.space == b.space && a.sprite == b.sprite && a.font == b.font && a.text == b.text &&
         a.frame == b.frame && a.xscale == b.xscale && a.yscale == b.yscale && a.angle == b.angle &&
         std::abs(a.x - b.x) <= kCopyApart && std::abs(a.y - b.y) <= kCopyApart;
}

std::string name_of(const DrawCommand& c) {
  if (c.kind == DrawKind::text) return "\"" + c.text + "\"";
  return sprite_info(c.sprite).name;
}

// What makes one element the same from one colour to the next: its commands
// but their colour.
std::string key_of(const std::vector<const DrawCommand*>& cs) {
  std::ostringstream k;
  for (const DrawCommand* c : cs)
    k << int(c->kind) << ' ' << int(c->space) << ' ' << c->sprite << ' ' << c->font << ' ' << c->text << ' '
      << c->frame << ' ' << c->x << ' ' << c->y << ' ' << c->xscale << ' ' << c->yscale << ' ' << c->angle << ' '
      << c->alpha << ' ' << int(c->halign) << ' ' << int(c->valign) << ' ' << c->line_sep << ' ' << c->wrap << ';';
  return k.str();
}

struct Area {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive
  bool empty() const { return x1 < x0; }
  void add(int x, int y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  void add(const Area& b) {
    if (b.empty()) return;
    add(b.x0, b.y0);
    add(b.x1, b.y1);
  }
  bool meets(const Area& b) const { return !(b.x0 > x1 || b.x1 < x0 || b.y0 > y1 || b.y1 < y0); }
};

// An element: a letter pixel and a ground pixel touching it, pair by pair
// (indices into the canvas), and the box that holds them.
struct Element {
  std::string name;
  std::vector<std::pair<int, int>> pairs;
  Area box;
  int edge = 0;     // letter pixels beside a pixel that is not the letter's
  int touched = 0;  // of those, the ones with ground within reach
};

// The lowest figure of an element over the colours, and where.
struct Figure {
  double ratio = 1e9;
  int step = -1;
  int edge = 0, touched = 0;
};

// A moment of a game to measure.
struct Screen {
  std::unique_ptr<Harness> h;
  Bot bot{Bot::Aim::right};
  void tick() {
    bot.before_frame(h->g());
    h->tick();
  }
};

class Legibility : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { canvas_ = new OffscreenCanvas(kRoomWidth, kRoomHeight, CL_ASSET_DIR, kRoom); }
  static void TearDownTestSuite() {
    delete canvas_;
    canvas_ = nullptr;
  }
  static std::uint32_t* pixels() { return static_cast<std::uint32_t*>(canvas_->surface()->pixels); }
  static int pitch() { return canvas_->surface()->pitch / 4; }
  static int width() { return canvas_->surface()->w; }
  static int height() { return canvas_->surface()->h; }

  // The world held still, drawn again in any rainbow colour: what took the
  // frame's colour when it was held (pop-ups, captions) takes the new one.
  class Held {
   public:
    explicit Held(Harness& h) : h_(h), captured_(h.s().colour) {
      for (Instance* i : h.w().snapshot())
        if (i->tint == captured_) followers_.push_back(i);
    }
    Colour captured() const { return captured_; }
    void draw(Colour c, DrawList& out) {
      for (Instance* i : followers_) i->tint = c;
      h_.s().colour = c;
      out.clear();
      h_.w().run_draw(out);
      h_.w().run_draw_end(out);
      h_.w().run_draw_gui(out);
      h_.g().ads.draw_over(out);
    }

   private:
    Harness& h_;
    Colour captured_;
    std::vector<Instance*> followers_;
  };

  // The box of what the commands light, drawn alone, grown by the reach.
  static Area box_of(const std::vector<const DrawCommand*>& cs, double vx, double vy) {
    DrawList alone;
    alone.space = Space::screen;
    alone.rect(-1, -1, kRoomWidth + 1, kRoomHeight + 1, c_black, 1);
    for (const DrawCommand* c : cs) {
      alone.commands().push_back(*c);
      alone.commands().back().colour = c_white;
    }
    canvas_->draw(alone, vx, vy);
    Area box;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        if ((pixels()[y * pitch() + x] >> 8) & 255) box.add(x, y);
    if (box.empty()) return box;
    box.x0 = std::max(0, box.x0 - kReach);
    box.y0 = std::max(0, box.y0 - kReach);
    box.x1 = std::min(width() - 1, box.x1 + kReach);
    box.y1 = std::min(height() - 1, box.y1 + kReach);
    return box;
  }

  // An element's letter pixels and the ground touching them, from the share
  // of its light in each pixel of the whole picture.
  static Element element_of(const std::string& name, const std::vector<std::uint8_t>& share, const Area& box) {
    Element e{name, {}, box, 0, 0};
    const int p = pitch();
    auto at = [&](int x, int y) { return int(share[std::size_t(y * p + x)]); };
    static constexpr int kDirs[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (int y = box.y0; y <= box.y1; ++y)
      for (int x = box.x0; x <= box.x1; ++x) {
        if (at(x, y) < kLetter) continue;
        bool edge = false, touched = false;
        for (const auto& d : kDirs) {
          const int nx = x + d[0], ny = y + d[1];
          if (nx < box.x0 || ny < box.y0 || nx > box.x1 || ny > box.y1 || at(nx, ny) >= kLetter) continue;
          edge = true;
          for (int s = 1; s <= kReach; ++s) {
            const int qx = x + d[0] * s, qy = y + d[1] * s;
            if (qx < box.x0 || qy < box.y0 || qx > box.x1 || qy > box.y1) break;
            const int l = at(qx, qy);
            if (l >= kLetter) break;  // the letter again
            if (l <= kGround) {
              e.pairs.emplace_back(y * p + x, qy * p + qx);
              touched = true;
              break;
            }
          }
        }
        e.edge += edge;
        e.touched += touched;
      }
    return e;
  }

  // The elements of one drawing: its commands in the colour c after `from`,
  // copies of one shape together.
  static std::vector<std::vector<const DrawCommand*>> elements_in(const DrawList& list, std::size_t from, Colour c,
                                                                  const std::set<std::string>& rainbow) {
    std::vector<std::vector<const DrawCommand*>> out;
    for (std::size_t i = from; i < list.commands().size(); ++i) {
      const DrawCommand& d = list.commands()[i];
      if (d.colour != c || invisible(d) || !rainbow.count(key_of({&d}))) continue;
      if (d.kind == DrawKind::sprite) {
        if (is_picture(d.sprite)) continue;
        EXPECT_TRUE(is_icon(d.sprite)) << sprite_info(d.sprite).name << " is drawn in the rainbow colour";
      } else if (d.kind != DrawKind::text) {
        continue;
      }
      auto group = std::find_if(out.begin(), out.end(), [&](const auto& g) { return same_shape(*g.front(), d); });
      if (group == out.end()) out.push_back({&d});
      else group->push_back(&d);
    }
    return out;
  }

  // Measures every element of the screen at every colour; each element's
  // lowest figure goes into `figures` under "screen: name".
  static void measure(const std::string& screen, Harness& h, std::map<std::string, Figure>& figures) {
    Held held(h);
    // What the pop-ups and captions follow must be the rainbow's colour only.
    for (Colour other : {c_red, c_green, c_blue, c_white, c_black, rgb(0, 255, 255)})
      ASSERT_NE(held.captured(), other) << screen;
    const double vx = h.w().view_x, vy = h.w().view_y;
    // What follows the rainbow: the commands drawn in a colour it never takes
    // (half a step past pure blue), by all but their colour.
    DrawList probe;
    held.draw(kProbe, probe);
    std::set<std::string> rainbow;
    for (const DrawCommand& d : probe.commands())
      if (d.colour == kProbe) rainbow.insert(key_of({&d}));
    std::vector<DrawList> lists(kSteps);
    for (int step = 0; step < kSteps; ++step) held.draw(colour_hsv(step, 255, 255), lists[step]);
    // The start of the list that every colour draws alike.
    std::size_t common = probe.commands().size();
    for (const DrawList& l : lists) {
      std::size_t n = 0;
      while (n < common && n < l.commands().size() && same(l.commands()[n], probe.commands()[n])) ++n;
      common = n;
    }
    // The renderer makes its copies of the drawn sizes on the second draw
    // that asks for one; let it make them all first.
    for (int round = 0; round < 3; ++round)
      for (int step = 0; step < kSteps; step += 16) canvas_->draw(lists[step], vx, vy);
    DrawList start;
    start.commands().assign(probe.commands().begin(), probe.commands().begin() + std::ptrdiff_t(common));
    canvas_->draw(start, vx, vy);
    const std::vector<std::uint32_t> kept(pixels(), pixels() + std::size_t(pitch()) * std::size_t(height()));
    DrawList rest;
    auto draw_boxes = [&](const DrawList& l, const std::vector<Area>& boxes) {
      rest.commands().assign(l.commands().begin() + std::ptrdiff_t(common), l.commands().end());
      std::vector<PixelBox> within;
      for (const Area& b : boxes) {
        for (int y = b.y0; y <= b.y1; ++y)
          std::memcpy(pixels() + y * pitch() + b.x0, kept.data() + y * pitch() + b.x0, std::size_t(b.x1 - b.x0 + 1) * 4);
        within.push_back({b.x0, b.y0, b.x1 - b.x0 + 1, b.y1 - b.y0 + 1});
      }
      canvas_->draw_within(rest, vx, vy, within);
    };
    // Each element: the share of its light in every pixel of its box, from
    // the whole picture with the element in white and in black.
    std::map<std::string, Element> elements;
    std::vector<std::uint8_t> share(kept.size());
    for (const auto& cs : elements_in(probe, common, kProbe, rainbow)) {
      const Area box = box_of(cs, vx, vy);
      if (box.empty()) {  // off the screen
        elements.emplace(key_of(cs), Element{name_of(*cs.front()), {}, box});
        continue;
      }
      DrawList keyed = probe;
      std::vector<std::uint32_t> lit(kept.size());
      for (const Colour key : {c_white, c_black}) {
        for (const DrawCommand* c : cs) keyed.commands()[std::size_t(c - probe.commands().data())].colour = key;
        draw_boxes(keyed, {box});
        if (key == c_white) {
          std::copy(pixels(), pixels() + kept.size(), lit.begin());
          continue;
        }
        for (int y = box.y0; y <= box.y1; ++y)
          for (int x = box.x0; x <= box.x1; ++x) {
            const std::size_t i = std::size_t(y * pitch() + x);
            share[i] = std::uint8_t(std::max(0, int((lit[i] >> 8) & 255) - int((pixels()[i] >> 8) & 255)));
          }
      }
      elements.emplace(key_of(cs), element_of(name_of(*cs.front()), share, box));
    }
    ASSERT_FALSE(elements.empty()) << screen << ": nothing to measure";
    std::vector<Area> boxes;
    for (const auto& [k, e] : elements) {
      if (e.box.empty()) continue;
      Area b = e.box;
      for (auto m = boxes.begin(); m != boxes.end();)
        if (m->meets(b)) {
          b.add(*m);
          m = boxes.erase(m);
        } else {
          ++m;
        }
      boxes.push_back(b);
    }
    for (const auto& [k, e] : elements) {
      if (e.box.empty()) continue;
      Figure& f = figures[screen + ": " + e.name];
      f.edge += e.edge;
      f.touched += e.touched;
    }
    const Luminance lum;
    std::vector<double> ratios;
    for (int step = 0; step < kSteps; ++step) {
      draw_boxes(lists[step], boxes);
      const std::uint32_t* px = pixels();
      for (const auto& cs : elements_in(lists[step], common, colour_hsv(step, 255, 255), rainbow)) {
        const auto e = elements.find(key_of(cs));
        ASSERT_NE(e, elements.end()) << screen << ": " << name_of(*cs.front()) << " is drawn at step " << step
                                     << " only";
        if (e->second.pairs.empty()) continue;
        ratios.clear();
        for (const auto& [a, b] : e->second.pairs) {
          const double la = lum(px[a]), lb = lum(px[b]);
          ratios.push_back(la > lb ? la / lb : lb / la);
        }
        const auto nth = ratios.begin() + std::ptrdiff_t(double(ratios.size()) * kPercentile);
        std::nth_element(ratios.begin(), nth, ratios.end());
        Figure& f = figures[screen + ": " + e->second.name];
        if (*nth < f.ratio) {
          f.ratio = *nth;
          f.step = step;
        }
      }
    }
  }

  static OffscreenCanvas* canvas_;
};
OffscreenCanvas* Legibility::canvas_ = nullptr;

// ---- the screens ---------------------------------------------------------------------

constexpr int kSettled = 240;  // frames after the start: the menu built, popped in and faded in

// A tap in the middle of an instance's hit area.
void tap_on(Harness& h, Kind k) {
  const Instance* i = h.w().first(id(k));
  ASSERT_NE(i, nullptr) << kind_name(id(k));
  const cl::Box b = h.w().bounding_box(*i);
  h.tap((b.left + b.right) / 2, (b.top + b.bottom) / 2);
}

void run_until(Screen& s, const std::function<bool()>& cond, const char* what, int limit = 3000) {
  for (int i = 0; i < limit; ++i) {
    if (cond()) return;
    s.tick();
  }
  FAIL() << what << " within " << limit << " frames";
}

// The lane during a game, a points pop-up just risen from a hit.
void play(Screen& s) {
  Harness& h = *s.h;
  h.run(kSettled);
  press_play(h.g());
  run_until(s, [&] { return h.w().exists(id(Kind::spawner)); }, "the game");
  run_until(s, [&] {  // the play objects faded in
    const Instance* b = h.w().first(id(Kind::button_shoot_1));
    return b && b->alpha >= 1;
  }, "the shoot buttons");
  run_until(s, [&] {
    const Instance* p = h.w().first(id(Kind::points));
    return p && p->alpha > 0.9;
  }, "a hit");
}

struct ScreenCase {
  const char* name;
  std::function<void(Screen&)> setup;
};

const ScreenCase kScreens[] = {
    {"Menu",
     [](Screen& s) {
       s.h = std::make_unique<Harness>(Platform::android);  // its overlay is the stronger
       s.h->s().highscore = 12340;
       s.h->s().gamescore = 560;
       s.h->run(kSettled);
       tap_on(*s.h, Kind::button_music_small);  // its caption shows
     }},
    {"Store",
     [](Screen& s) {
       s.h = std::make_unique<Harness>(Platform::android);
       s.h->s().glintras = 7;
       s.h->run(kSettled);
       tap_on(*s.h, Kind::button_currency);
       s.h->run(150);
       tap_on(*s.h, Kind::button_arrow_right);  // a skin for sale: its price and the gem
       s.h->run(30);
     }},
    {"Lane",
     [](Screen& s) {
       s.h = std::make_unique<Harness>();  // the desktop's, with its fainter overlay
       play(s);
     }},
    {"Paused",
     [](Screen& s) {
       s.h = std::make_unique<Harness>(Platform::android);
       play(s);
       s.h->key(key::escape);
       s.h->run(10);
       tap_on(*s.h, Kind::button_pause_small);  // the countdown to play again
       s.h->run(2);
     }},
    {"PausedHint",
     [](Screen& s) {
       s.h = std::make_unique<Harness>();  // the desktop's keys
       play(s);
       s.h->key(key::escape);  // past its first 180 frames: what the next key does
       s.h->run(10);
     }},
    {"MenuFocus",
     [](Screen& s) {
       s.h = std::make_unique<Harness>();  // keys are a desktop's
       s.h->run(kSettled);
       s.h->key(key::up);  // the ring round the music toggle
     }},
    {"PlayFocus",
     [](Screen& s) {
       s.h = std::make_unique<Harness>();
       s.h->run(kSettled);
       s.h->key(key::down);  // the brackets round PLAY
     }},
    {"Comfort",
     [](Screen& s) {
       s.h = std::make_unique<Harness>();  // the desktop's, with the fullscreen row
       s.h->s().language = 3;              // the longest words, with an accent
       s.h->run(kSettled);
       tap_on(*s.h, Kind::button_comfort_small);
       s.h->run(150);
       s.h->key(key::down);  // the brackets round the second row
     }},
    {"TallyPayout",
     [](Screen& s) {
       s.h = std::make_unique<Harness>(Platform::android);
       Harness& h = *s.h;
       h.run(kSettled);
       press_play(h.g());
       run_until(s, [&] { return h.w().exists(id(Kind::spawner)); }, "the game");
       h.w().destroy_all(id(Kind::enemy));
       h.s().gamescore = 2500;
       h.s().lives = 0;
       setgameover(h.g());
       run_until(s, [&] {
         const Instance* g = h.w().first(id(Kind::glintra));
         return g && g->alpha > 0.9;
       }, "a glintra paid");
     }},
    {"TallyOffer",
     [](Screen& s) {
       s.h = std::make_unique<Harness>(Platform::android);
       Harness& h = *s.h;
       h.run(kSettled);
       press_play(h.g());
       run_until(s, [&] { return h.w().exists(id(Kind::spawner)); }, "the game");
       h.w().destroy_all(id(Kind::enemy));
       h.s().gamescore = 2500;
       h.s().lives = 0;
       h.s().ads = 1;
       h.s().adcount = 1;  // this game over is the second of the cycle
       setgameover(h.g());
       run_until(s, [&] {
         const Tally* t = h.w().first<Tally>();
         return t && t->can_change == 1 && h.w().exists(id(Kind::button_reward_tween));
       }, "the offer and the prompt");
       h.run(60);  // the offer pops in
     }},
};

class LegibilityOf : public Legibility, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(LegibilityOf, EveryLetterAndIconKeepsThreeToOneAtEveryColour) {
  Screen s;
  GetParam().setup(s);
  if (HasFatalFailure()) return;
  std::map<std::string, Figure> figures;
  measure(GetParam().name, *s.h, figures);
  ASSERT_FALSE(figures.empty());
  for (const auto& [name, f] : figures) {
    if (f.step < 0) {
      std::printf("%-40s no letters (fading, or off the screen)\n", name.c_str());
      continue;
    }
    std::printf("%-40s %5.2f : 1 at step %3d, ground beside %3.0f %% of its edge\n", name.c_str(), f.ratio, f.step,
                f.edge ? 100.0 * f.touched / f.edge : 0.0);
    EXPECT_GE(f.ratio, kMinimum) << name << " at step " << f.step << " (" << std::hex << colour_hsv(f.step, 255, 255)
                                 << ")";
    // Letters whose own colour runs on round them (a glow as bright as the
    // line, a shade of the colour as their plate) have no edge to read by.
    EXPECT_GE(2 * f.touched, f.edge) << name << ": ground within " << kReach << " pixels of only " << f.touched
                                     << " of its " << f.edge << " edge pixels";
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LegibilityOf, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cl::test
