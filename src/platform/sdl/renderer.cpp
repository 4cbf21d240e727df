// Drawing a frame's draw list: each kind of command on the target, with the
// images of the sprite store, the text cache and the circles' discs; and the
// offscreen canvas the headless runner takes its PNG frames from.
#include "platform/sdl/renderer.hpp"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numbers>
#include <tuple>
#include <stdexcept>
#include <string>

#include "platform/sdl/images.hpp"
#include "platform/sdl/pixels.hpp"
#include "platform/sdl/sprite_store.hpp"
#include "platform/sdl/text_cache.hpp"
#include "platform/whole_file.hpp"

namespace cl {

namespace {

// Pre-rendered discs for circles, from 16 to 512 pixels across, close
// enough in size that one is always within a factor 1.5 of the circle. Each
// is made when a circle first needs it and goes when no circle has used it
// for kDiscIdleDraws draws (only the splash draws circles: 2 MB of discs
// otherwise held for nothing).
constexpr std::array<int, 11> kDiscSizes = {16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512};
constexpr std::uint64_t kDiscIdleDraws = 120;

// The kept background's picture (the target's size: 2 MB at 540 x 960) goes
// when it has not been drawn from for this many draws: in play the layers
// drift every frame and it would be held for nothing. Made again when the
// background stands still again.
constexpr std::uint64_t kKeptIdleDraws = 120;

// stb's writer hands the PNG's bytes to a file sink.
struct PngOut {
  const FileSink& sink;
  bool ok = true;
};

// Whether two commands draw the same.
bool same(const DrawCommand& a, const DrawCommand& b) {
  return a.kind == b.kind && a.space == b.space && a.sprite == b.sprite && a.font == b.font && a.halign == b.halign &&
         a.valign == b.valign && a.filled == b.filled && a.frame == b.frame && a.x == b.x && a.y == b.y &&
         a.x2 == b.x2 && a.y2 == b.y2 && a.xscale == b.xscale && a.yscale == b.yscale && a.angle == b.angle &&
         a.radius == b.radius && a.line_sep == b.line_sep && a.wrap == b.wrap && a.outline == b.outline &&
         a.repeat_y == b.repeat_y && a.colour == b.colour && a.alpha == b.alpha && a.text == b.text;
}

// A kept background is worth its copy once it spares this many screens of
// drawing.
constexpr double kKeptMinScreens = 2;

void png_write(void* ctx, void* data, int size) {
  auto* out = static_cast<PngOut*>(ctx);
  if (out->ok && size > 0 && !out->sink(data, std::size_t(size))) out->ok = false;
}

}  // namespace

// ---------------------------------------------------------------------------

struct Renderer::Impl {
  SDL_Renderer* r;
  RoomSize room;
  Colour backdrop = c_black;
  Images images;
  SpriteStore sprites;
  TextCache texts;
  std::array<Image, kDiscSizes.size()> discs{};
  std::array<std::uint64_t, kDiscSizes.size()> disc_used{};
  // Tiled images drawn in white at a steady opacity (the overlay), with that
  // opacity baked into their pixels: SDL's software blending of a texture at
  // a modulated opacity is several times slower than of a plain one, and the
  // overlay covers the whole screen every frame.
  struct Baked {
    SpriteId sprite;
    int frame;
    std::uint8_t alpha;
    Image image;
  };
  std::vector<Baked> baked;
  std::uint64_t draws = 0;
  float scale = 1;  // target pixels per room pixel in this draw
  bool plain = false;
  RenderStats stats;
  // Rows of a texture by what they hold, top to bottom: a tile is drawn
  // band by band, leaving out clear rows and copying opaque ones without
  // blending. Known per picture, size and mirroring, read back once.
  enum class Rows : std::uint8_t { clear, mixed, opaque };
  struct RowRun {
    int y0, y1;
    Rows kind;
  };
  std::map<std::tuple<std::uint32_t, int, int, int>, std::vector<RowRun>> row_runs;
  // The background kept between draws: the leading boxes and tiled images
  // of the list, drawn into a picture of the room's size on the target
  // while they stay as they were, and copied without blending.
  struct Kept {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    std::vector<DrawCommand> cmds;
    double vx = 0, vy = 0;
    float sx = 0, sy = 0;
    std::uint64_t used = 0;  // the draw that last copied it
  };
  Kept kept;
  std::vector<DrawCommand> last_lead;  // the leading boxes and tiled images of the last draw
  double last_vx = 0, last_vy = 0;
  // On an accelerated target, a tiled image one texel wide (the overlay's
  // scan lines) is the same in every column of the target: its tiles are
  // drawn into a picture one target pixel wide and as tall as the target,
  // redrawn whenever the command or its offset changes (a few hundred
  // pixels), and that column is stretched over the room unfiltered, which
  // gives each row the value the tiles would have given it at a fraction of
  // the cost of filtering them over the whole screen.
  struct Strip {
    SDL_Texture* tex = nullptr;
    int h = 0;
    DrawCommand cmd;
    double dx = 0, dy = 0;
    float sx = 0, sy = 0;
    bool valid = false;
  };
  Strip strip;
  bool strip_only = false;  // making the strip ahead of the frame, drawing nothing
  // On an accelerated target, the layer drawn straight onto the room's clear
  // (the far sky), where nearly every texel and its neighbours are the
  // value their row holds all along (between the stars), so that filtering
  // gives that row's value whatever the offset across: its rows' values
  // blended over the clear's colour, as they land on the target's rows, are
  // made ahead of the frame into a column (Sky::tex), which is copied over
  // the layer unfiltered and unblended; the few boxes of other texels (the
  // spots: the stars) are then put back to the clear's colour and drawn
  // from the picture. On Mesa's software GL, which shades whole 64-pixel
  // tiles faster than parts of them, that is a third of the cost of
  // blending the layer filtered; splitting a layer into many runs is not.
  struct Spots {
    std::vector<SDL_Rect> boxes;     // texels; none where the layer is not drawn so
    SDL_Texture* values = nullptr;  // 1 x the texture's height: each row's value
  };
  std::map<std::tuple<std::uint32_t, int, int>, Spots> spots;
  static constexpr std::size_t kMostSpots = 512;
  struct Sky {
    SDL_Texture* tex = nullptr;  // 2 x the target's rows: the column over the clear, and as it is
    int h = 0;
    DrawCommand cmd;  // the layer, its place across aside
    double dy = 0;
    float sx = 0, sy = 0;
    Colour under = c_black;
    bool valid = false;
  };
  Sky sky;
  // The index of the layer drawn straight onto the clear in this draw, or
  // none, and the room's box in target pixels (left, top, right, bottom).
  std::size_t sky_index = std::size_t(-1);
  std::size_t drawing_index = std::size_t(-1);
  float sky_box[4] = {};
  // On an accelerated target, the target rows [covered_from, covered_to)
  // of the command being drawn that a later background layer's opaque rows
  // will cover whatever is there: a tile leaves them out.
  int covered_from = 0, covered_to = 0;
  std::vector<std::pair<int, int>> covered_rows;  // by leading command, for this draw
  SDL_Texture* into = nullptr;  // the kept picture being drawn, or none
  float into_sx = 1, into_sy = 1;
  std::vector<PixelBox> within;  // when not empty, only what meets these is drawn

  // Whether anything drawn in the box from (x0, y0) to (x1, y1), in room
  // pixels, can reach the boxes drawn within (a pixel's margin for rounding).
  bool wanted(double x0, double y0, double x1, double y1) const {
    if (within.empty()) return true;
    for (const PixelBox& b : within)
      if (x1 >= b.x - 1 && x0 <= b.x + b.w + 1 && y1 >= b.y - 1 && y0 <= b.y + b.h + 1) return true;
    return false;
  }

  Impl(SDL_Renderer* target, RoomSize room_size) : r(target), room(room_size), images(target, room_size) {}

  ~Impl() {
    for (Image& d : discs) d.destroy();
    for (Baked& b : baked) b.image.destroy();
    if (kept.tex) SDL_DestroyTexture(kept.tex);
    if (strip.tex) SDL_DestroyTexture(strip.tex);
    for (auto& [key, f] : spots)
      if (f.values) SDL_DestroyTexture(f.values);
    if (sky.tex) SDL_DestroyTexture(sky.tex);
  }

  // Target pixels of a box in room pixels, within the room.
  std::int64_t area(const SDL_FRect& b) const {
    const double x0 = std::max<double>(b.x, 0), y0 = std::max<double>(b.y, 0);
    const double x1 = std::min<double>(double(b.x) + b.w, room.width), y1 = std::min<double>(double(b.y) + b.h, room.height);
    return x1 > x0 && y1 > y0 ? std::int64_t((x1 - x0) * (y1 - y0) * scale * scale + 0.5) : 0;
  }
  void count(const SDL_FRect& b, bool blended) {
    ++stats.draw_calls;
    (blended ? stats.blended_px : stats.copied_px) += area(b);
  }
  // A texture copied to dst (room pixels), counted by its blend mode.
  void copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(t, &mode);
    SDL_RenderCopyF(r, t, src, &dst);
    count(dst, mode != SDL_BLENDMODE_NONE);
  }

  // Draws into a kept picture (or, with none, onto the target again), at
  // the target's scale.
  void draw_into(SDL_Texture* t, float sx, float sy) {
    SDL_SetRenderTarget(r, t);
    into = t;
    into_sx = sx;
    into_sy = sy;
    if (t) SDL_RenderSetScale(r, sx, sy);
  }

  // A picture of the target's pixels over the room, or none.
  SDL_Texture* room_picture(SDL_Texture* t, int& tw, int& th, float sx, float sy) {
    const int w = int(std::ceil(room.width * double(sx) - 1e-3)), h = int(std::ceil(room.height * double(sy) - 1e-3));
    if (t && tw == w && th == h) return t;
    images.destroy_target(t);
    t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    tw = t ? w : 0;
    th = t ? h : 0;
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
  }
  // Copies such a picture over the room, pixel for pixel.
  void copy_room_picture(SDL_Texture* t, int w, int h, float sx, float sy) {
    // On a software target SDL truncates the box's size: half a pixel more
    // lands on the picture's own size.
    const float pad = images.software() ? 0.5f : 0.f;
    copy(t, nullptr, SDL_FRect{0, 0, (float(w) + pad) / sx, (float(h) + pad) / sy});
  }

  void load(const std::string& asset_dir, const std::string& cache_dir) {
    SDL_RenderSetLogicalSize(r, room.width, room.height);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // The fonts load while the sprites decode.
    sprites.load(asset_dir, images, [&] { texts.load_fonts(asset_dir); }, texture_res(), cache_dir);
  }

  Image* disc_image(std::size_t k) {
    if (discs[k].levels == 0) discs[k] = images.make(disc(kDiscSizes[k]), true);
    disc_used[k] = draws;
    return discs[k].levels ? &discs[k] : nullptr;
  }

  void evict_discs() {
    for (std::size_t k = 0; k < discs.size(); ++k)
      if (discs[k].levels && disc_used[k] + kDiscIdleDraws < draws) discs[k].destroy();
  }

  void evict_kept() {
    if (!kept.tex || kept.used + kKeptIdleDraws >= draws) return;
    images.destroy_target(kept.tex);
    kept.tex = nullptr;
    kept.w = kept.h = 0;
    kept.cmds.clear();
  }

  // On an accelerated target, sprites are kept at the largest scale at which
  // a display here can show the room (a whole display, the letterbox of
  // fullscreen): 0.5625 on a 1920 x 1080 screen. A sprite drawn larger than
  // that holds is read again at its full size (sprite_image).
  double texture_res() const {
    if (images.software() || SDL_WasInit(SDL_INIT_VIDEO) == 0) return 1;
    double best = 0;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect b{};
      if (SDL_GetDisplayBounds(i, &b) == 0)
        best = std::max(best, std::min(double(b.w) / room.width, double(b.h) / room.height));
    }
    // Where it is not worth it, or nothing is known, the full size.
    return best > 0 && best < 0.9 ? best : 1;
  }

  // The image of a sprite's frame drawn at (xs, ys), read again at its full
  // width or height first when the texture it has holds less than the
  // drawing shows along that axis.
  Image* sprite_image(SpriteId id, double frame, double xs, double ys) {
    Image* img = sprites.frame(id, frame);
    if (!img) return img;
    const SharperAxes more = sharper_axes(img->res_x, img->res_y, xs, ys, scale);
    if (!more.x && !more.y) return img;
    sprites.make_sharper(id, xs, ys, more);
    return sprites.frame(id, frame);
  }

  // Draws a w x h image with its origin (ox, oy) at (x, y), scaled (negative
  // mirrors about the origin) and turned counter-clockwise about the origin.
  void image(Image* img, double ox, double oy, double x, double y, double xs, double ys, double angle,
             Colour c, double alpha) {
    const std::uint8_t a = alpha8(alpha);
    if (!img || a == 0 || xs == 0 || ys == 0 || !std::isfinite(xs) || !std::isfinite(ys)) return;
    const int w = img->w, h = img->h;
    const double turn = std::isfinite(angle) ? std::fmod(angle, 360.0) : 0;
    const double axs = std::abs(xs), ays = std::abs(ys);
    int flip = SDL_FLIP_NONE;
    if (xs < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (ys < 0) flip |= SDL_FLIP_VERTICAL;
    int exact_w = 0, exact_h = 0;
    SDL_Texture* t = images.pick(*img, axs, ays, flip, exact_w, exact_h);
    if (!t) return;
    // Where the origin sits inside the (possibly mirrored) destination.
    const double cx = (xs < 0 ? w - ox : ox) * axs;
    const double cy = (ys < 0 ? h - oy : oy) * ays;
    SDL_FRect dst{float(x - cx), float(y - cy), float(w * axs), float(h * ays)};
    if (exact_w > 0) {
      // Sized so that SDL's rounding lands on the copy's own size.
      dst.w = float((exact_w + 0.5) / scale);
      dst.h = float((exact_h + 0.5) / scale);
    }
    if (turn == 0 ? !wanted(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h) : !wanted_turned(dst, cx, cy)) return;
    SDL_SetTextureColorMod(t, Uint8(red_of(c)), Uint8(green_of(c)), Uint8(blue_of(c)));
    SDL_SetTextureAlphaMod(t, a);
    if (turn == 0 && flip == SDL_FLIP_NONE) {
      copy(t, nullptr, dst);
    } else if (images.software()) {
      quad(t, dst, cx, cy, turn, flip, c, a);
      count(dst, true);
    } else {
      const SDL_FPoint centre{float(cx), float(cy)};
      // SDL turns clockwise on screen; the game's angles turn counter-clockwise.
      SDL_RenderCopyExF(r, t, nullptr, &dst, -turn, &centre, SDL_RendererFlip(flip));
      count(dst, true);
    }
  }

  // Whether an image turned about its origin (cx, cy inside dst) can reach
  // the boxes: the circle its corners turn on.
  bool wanted_turned(const SDL_FRect& dst, double cx, double cy) const {
    const double ox = dst.x + cx, oy = dst.y + cy;
    const double dx = std::max(cx, dst.w - cx), dy = std::max(cy, dst.h - cy);
    const double reach = std::hypot(dx, dy);
    return wanted(ox - reach, oy - reach, ox + reach, oy + reach);
  }

  // A turned image as two textured triangles: SDL's software renderer
  // draws those straight into the target, where turning a copy would make
  // two scratch images first.
  void quad(SDL_Texture* t, const SDL_FRect& dst, double cx, double cy, double turn, int flip, Colour c,
            std::uint8_t a) {
    const double rad = turn * std::numbers::pi / 180.0, cs = std::cos(rad), sn = std::sin(rad);
    const double ox = dst.x + cx, oy = dst.y + cy;
    const SDL_Color col{Uint8(red_of(c)), Uint8(green_of(c)), Uint8(blue_of(c)), a};
    const float u0 = (flip & SDL_FLIP_HORIZONTAL) ? 1.f : 0.f, u1 = 1.f - u0;
    const float v0 = (flip & SDL_FLIP_VERTICAL) ? 1.f : 0.f, v1 = 1.f - v0;
    const double px[4] = {-cx, dst.w - cx, dst.w - cx, -cx};
    const double py[4] = {-cy, -cy, dst.h - cy, dst.h - cy};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
      // Counter-clockwise on screen, where y runs down.
      v[i].position = {float(ox + px[i] * cs + py[i] * sn), float(oy - px[i] * sn + py[i] * cs)};
      v[i].color = col;
      v[i].tex_coord = {us[i], vs[i]};
    }
    static const int order[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_RenderGeometry(r, t, v, 4, order, 6);
  }

  void sprite(const DrawCommand& d, double dx, double dy) {
    const SpriteInfo& info = sprite_info(d.sprite);
    image(sprite_image(d.sprite, d.frame, d.xscale, d.yscale), info.xorigin, info.yorigin, d.x + dx, d.y + dy, d.xscale, d.yscale,
          d.angle, d.colour, d.alpha);
  }

  Image* baked_copy(Image* img, SpriteId s, int frame, std::uint8_t a) {
    for (Baked& b : baked)
      if (b.sprite == s && b.frame == frame && b.alpha == a) return b.image.levels ? &b.image : img;
    if (baked.size() >= 8 || img->pixels.rgba.empty()) return img;
    Pixels px = img->pixels;
    for (std::size_t i = 3; i < px.rgba.size(); i += 4) px.rgba[i] = std::uint8_t((px.rgba[i] * a + 127) / 255);
    baked.push_back({s, frame, a, images.make(std::move(px), img->smooth)});
    return baked.back().image.levels ? &baked.back().image : img;
  }

  void tiled(const DrawCommand& d, double dx, double dy) {
    Image* img = sprite_image(d.sprite, d.frame, d.xscale, d.yscale);
    std::uint8_t a = alpha8(d.alpha);
    if (!img || a == 0) return;
    if (images.software() && a < 255 && d.colour == c_white) {
      Image* b = baked_copy(img, d.sprite, int(d.frame), a);
      if (b != img) {
        img = b;
        a = 255;
      }
    }
    const SpriteInfo& info = sprite_info(d.sprite);
    const double axs = std::abs(d.xscale), ays = std::abs(d.yscale);
    int flip = SDL_FLIP_NONE;
    if (d.xscale < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (d.yscale < 0) flip |= SDL_FLIP_VERTICAL;
    const int mirrored = flip;
    int exact_w = 0, exact_h = 0;
    SDL_Texture* t = images.pick(*img, axs, ays, flip, exact_w, exact_h);
    if (!t) return;
    const double tw = info.width * axs, th = info.height * ays;
    if (!(tw >= 0.5) || !(th >= 0.5) || !std::isfinite(tw) || !std::isfinite(th)) return;
    // One tile has its origin at (x, y); the others repeat it in every
    // direction over the room as it is seen (the view in room space).
    const double left = d.x - (d.xscale < 0 ? info.width - info.xorigin : info.xorigin) * axs + dx;
    const double top = d.y - (d.yscale < 0 ? info.height - info.yorigin : info.yorigin) * ays + dy;
    const double x0 = left - std::ceil(left / tw) * tw;
    const double y0 = d.repeat_y ? top - std::ceil(top / th) * th : top;
    const double y_end = d.repeat_y ? room.height : std::min<double>(room.height, top + th / 2);
    const double cols = std::ceil((room.width - x0) / tw), rows = d.repeat_y ? std::ceil((room.height - y0) / th) : 1;
    if (cols * rows > 20000) return;  // a degenerate scale; nothing sensible to show
    const bool fast = !plain && within.empty();
    if (fast && d.repeat_y && strip_drawn(d, t, dx, dy, y0, th)) return;
    if (strip_only) return;
    if (fast && a == alpha8(d.alpha) && sky_drawn(d, x0, dy, tw)) return;
    const std::vector<RowRun>* runs = fast && flip == SDL_FLIP_NONE ? rows_of(*img, t, mirrored) : nullptr;
    int tex_w = 0, tex_h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tex_w, &tex_h);
    // Rows covered later are left out band-wise too, of a tile of any rows.
    std::vector<RowRun> whole;
    if (!runs && fast && flip == SDL_FLIP_NONE && covered_to > covered_from && !images.software()) {
      whole.push_back({0, tex_h, Rows::mixed});
      runs = &whole;
    }
    SDL_SetTextureColorMod(t, Uint8(red_of(d.colour)), Uint8(green_of(d.colour)), Uint8(blue_of(d.colour)));
    SDL_SetTextureAlphaMod(t, a);
    for (double y = y0; y < y_end; y += th)
      for (double x = x0; x < room.width; x += tw) {
        SDL_FRect dst{float(x), float(y), float(tw), float(th)};
        if (exact_w > 0) {
          dst.w = float((exact_w + 0.5) / scale);
          dst.h = float((exact_h + 0.5) / scale);
        }
        if (!wanted(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h)) continue;
        if (runs && banded(t, dst, tex_w, tex_h, *runs, a == 255)) continue;
        if (flip == SDL_FLIP_NONE) {
          copy(t, nullptr, dst);
        } else {
          SDL_RenderCopyExF(r, t, nullptr, &dst, 0, nullptr, SDL_RendererFlip(flip));
          count(dst, true);
        }
      }
  }

  // The rows of a texture of the image, read back from the target once:
  // runs of clear, mixed and opaque rows. On an accelerated target, where
  // drawing filters across a row's neighbours, a clear or opaque run keeps
  // off the rows next to a run of another kind.
  // Textures of one picture at one size and mirroring hold the same pixels.
  const std::vector<RowRun>* rows_of(const Image& img, SDL_Texture* t, int mirrored) {
    int w = 0, h = 0;
    if (SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    const auto key = std::make_tuple(img.id, w, h, mirrored);
    auto found = row_runs.find(key);
    if (found != row_runs.end()) return found->second.empty() ? nullptr : &found->second;
    std::vector<RowRun>& runs = row_runs[key];
    std::vector<std::uint32_t> px;
    if (!read_back(t, w, h, px)) return nullptr;
    std::vector<Rows> kinds(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
      bool all_clear = true, all_opaque = true;
      for (int x = 0; x < w; ++x) {
        const std::uint32_t alpha = px[std::size_t(y) * std::size_t(w) + std::size_t(x)] >> 24;
        all_clear = all_clear && alpha == 0;
        all_opaque = all_opaque && alpha == 255;
      }
      kinds[std::size_t(y)] = all_clear ? Rows::clear : all_opaque ? Rows::opaque : Rows::mixed;
    }
    if (!images.software()) {
      std::vector<Rows> near = kinds;
      for (int y = 0; y < h; ++y)
        for (int n : {y - 1, y + 1})
          if (n >= 0 && n < h && kinds[std::size_t(n)] != kinds[std::size_t(y)]) near[std::size_t(y)] = Rows::mixed;
      kinds = near;
    }
    for (int y = 0; y < h; ++y) {
      if (runs.empty() || runs.back().kind != kinds[std::size_t(y)]) runs.push_back({y, y + 1, kinds[std::size_t(y)]});
      else runs.back().y1 = y + 1;
    }
    // Only mixed rows: nothing to gain.
    if (runs.size() == 1 && runs[0].kind == Rows::mixed) runs.clear();
    return runs.empty() ? nullptr : &runs;
  }

  // A w x h texture's pixels, ARGB, read back from a picture it is copied
  // into.
  bool read_back(SDL_Texture* t, int w, int h, std::vector<std::uint32_t>& px) {
    px.assign(std::size_t(w) * std::size_t(h), 0);
    SDL_Texture* back = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!back) return false;
    SDL_Texture* was = into;
    const float was_sx = into_sx, was_sy = into_sy;
    SDL_SetRenderTarget(r, back);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_RenderCopy(r, t, nullptr, nullptr);
    const bool read = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) == 0;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    draw_into(was, was_sx, was_sy);
    images.destroy_target(back);
    return read;
  }

  // A layer's rows' values and its spots (above), read back once. A row's
  // value is the one it holds most often; a texel is a spot's where it or
  // one of the eight round it (which filtering may read) is not its row's
  // value. Boxes that meet are one, so that no pixel is drawn twice. None
  // where there are too many, or they cover an eighth of the layer.
  const Spots* spots_of(const Image& img, SDL_Texture* t) {
    int w = 0, h = 0;
    if (SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    const auto key = std::make_tuple(img.id, w, h);
    auto found = spots.find(key);
    if (found != spots.end()) return found->second.values ? &found->second : nullptr;
    Spots& f = spots[key];
    std::vector<std::uint32_t> px;
    if (!read_back(t, w, h, px)) return nullptr;
    const std::size_t W = std::size_t(w), H = std::size_t(h);
    std::vector<std::uint32_t> value(H), row(W);
    for (std::size_t y = 0; y < H; ++y) {
      std::copy_n(px.begin() + std::ptrdiff_t(y * W), W, row.begin());
      std::sort(row.begin(), row.end());
      std::size_t best = 0, best_n = 0;
      for (std::size_t i = 0; i < W;) {
        std::size_t j = i;
        while (j < W && row[j] == row[i]) ++j;
        if (j - i > best_n) {
          best_n = j - i;
          best = i;
        }
        i = j;
      }
      value[y] = row[best];
    }
    std::vector<std::uint8_t> spot(W * H, 0);
    for (std::size_t y = 0; y < H; ++y)
      for (std::size_t x = 0; x < W; ++x) {
        if (px[y * W + x] == value[y]) continue;
        for (std::size_t yy = y ? y - 1 : 0; yy <= std::min(H - 1, y + 1); ++yy)
          for (std::size_t xx = x ? x - 1 : 0; xx <= std::min(W - 1, x + 1); ++xx) spot[yy * W + xx] = 1;
      }
    std::vector<SDL_Rect> boxes;
    std::vector<std::size_t> stack;
    for (std::size_t i = 0; i < W * H && boxes.size() <= kMostSpots; ++i) {
      if (spot[i] != 1) continue;
      std::size_t x0 = i % W, x1 = x0, y0 = i / W, y1 = y0;
      stack.assign(1, i);
      spot[i] = 2;
      while (!stack.empty()) {
        const std::size_t j = stack.back(), x = j % W, y = j / W;
        stack.pop_back();
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
        for (std::size_t yy = y ? y - 1 : 0; yy <= std::min(H - 1, y + 1); ++yy)
          for (std::size_t xx = x ? x - 1 : 0; xx <= std::min(W - 1, x + 1); ++xx)
            if (spot[yy * W + xx] == 1) {
              spot[yy * W + xx] = 2;
              stack.push_back(yy * W + xx);
            }
      }
      boxes.push_back({int(x0), int(y0), int(x1 - x0 + 1), int(y1 - y0 + 1)});
    }
    for (bool merged = true; merged && boxes.size() <= kMostSpots;) {
      merged = false;
      for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
        for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j)
          if (SDL_HasIntersection(&boxes[i], &boxes[j])) {
            SDL_UnionRect(&boxes[i], &boxes[j], &boxes[i]);
            boxes.erase(boxes.begin() + std::ptrdiff_t(j));
            merged = true;
          }
    }
    std::size_t area = 0;
    for (const SDL_Rect& b : boxes) area += std::size_t(b.w) * std::size_t(b.h);
    if (boxes.size() > kMostSpots || area * 8 > W * H) return nullptr;
    f.values = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, h);
    if (f.values && SDL_UpdateTexture(f.values, nullptr, value.data(), 4) != 0) {
      SDL_DestroyTexture(f.values);
      f.values = nullptr;
    }
    if (!f.values) return nullptr;
    SDL_SetTextureBlendMode(f.values, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(f.values, SDL_ScaleModeLinear);
    f.boxes = std::move(boxes);
    return &f;
  }

  // Whether a target edge lies on a pixel's centre, where the window and a
  // picture (drawn upside down from each other by GL), or two ways of
  // working out the same edge, may give the pixel to different sides.
  static bool on_centre(double edge) { return std::abs(edge - std::floor(edge) - 0.5) < 1.0 / 64; }

  // The sky's texture and its spots, with its tile's top and height in room
  // pixels, where the command is one to draw as the sky.
  SDL_Texture* sky_texture(const DrawCommand& d, double dy, const Spots*& sp, Image*& img, double& top, double& th) {
    sp = nullptr;
    if (plain || !within.empty() || into || images.software() || d.kind != DrawKind::tiled || d.repeat_y ||
        !(d.xscale > 0) || !(d.yscale > 0) || alpha8(d.alpha) == 0)
      return nullptr;
    img = sprite_image(d.sprite, d.frame, d.xscale, d.yscale);
    if (!img) return nullptr;
    int flip = 0, ew = 0, eh = 0;
    SDL_Texture* t = images.pick(*img, d.xscale, d.yscale, flip, ew, eh);
    if (!t || flip != 0 || ew > 0) return nullptr;
    sp = spots_of(*img, t);
    const SpriteInfo& info = sprite_info(d.sprite);
    th = info.height * d.yscale;
    top = d.y - info.yorigin * d.yscale + dy;
    return sp ? t : nullptr;
  }

  // Makes the sky's column (above) ahead of the frame, where it has
  // changed: the layer's rows' values at its rows on the target, tinted and
  // faded as the layer, over the clear's colour (column 0) and as they are
  // (column 1, for what a shake shows beside the room's box).
  void prepare_sky(const DrawList& list, double view_x, double view_y, bool first_clears) {
    sky_index = std::size_t(-1);
    const std::vector<DrawCommand>& c = list.commands();
    if (!first_clears || c.size() < 2) return;
    const DrawCommand& box = c[0];
    const DrawCommand& d = c[1];
    const double dy = d.space == Space::room ? -view_y : 0;
    const Spots* sp = nullptr;
    Image* img = nullptr;
    double top = 0, th = 0;
    if (!sky_texture(d, dy, sp, img, top, th)) return;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(r, &sx, &sy);
    // The box as the strips beside it meet it.
    const auto [x1, y1, x2, y2] = box_edges(box, view_x, view_y);
    const float edges[4] = {x1 * sx, y1 * sy, x2 * sx, y2 * sy};
    for (float e : edges)
      if (on_centre(e)) return;
    if (on_centre(top * sy) || on_centre((top + th) * sy)) return;
    std::copy(std::begin(edges), std::end(edges), sky_box);
    DrawCommand key = d;
    key.x = 0;
    const int h = int(std::ceil(room.height * double(sy) - 1e-3));
    if (!(sky.valid && sky.h == h && same(sky.cmd, key) && sky.dy == dy && sky.sx == sx && sky.sy == sy &&
          sky.under == box.colour)) {
      if (!sky.tex || sky.h != h) {
        if (sky.tex) images.destroy_target(sky.tex);
        sky.tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 2, h);
        sky.h = sky.tex ? h : 0;
        sky.valid = false;
        if (!sky.tex) return;
        SDL_SetTextureScaleMode(sky.tex, SDL_ScaleModeNearest);
      }
      draw_into(sky.tex, sx, sy);
      SDL_SetRenderDrawColor(r, Uint8(red_of(box.colour)), Uint8(green_of(box.colour)), Uint8(blue_of(box.colour)), 255);
      SDL_RenderClear(r);
      SDL_SetTextureColorMod(sp->values, Uint8(red_of(d.colour)), Uint8(green_of(d.colour)), Uint8(blue_of(d.colour)));
      SDL_SetTextureAlphaMod(sp->values, alpha8(d.alpha));
      for (int k = 0; k < 2; ++k) {
        const SDL_FRect dst{float(k) / sx, float(top), 1 / sx, float(th)};
        SDL_SetTextureBlendMode(sp->values, k == 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_RenderCopyF(r, sp->values, nullptr, &dst);
      }
      SDL_SetTextureBlendMode(sp->values, SDL_BLENDMODE_BLEND);
      draw_into(nullptr, 1, 1);
      sky.cmd = key;
      sky.dy = dy;
      sky.sx = sx;
      sky.sy = sy;
      sky.under = box.colour;
      sky.valid = true;
    }
    sky_index = 1;
  }

  // Draws the sky (above), every tile of it, in the target's pixels, its
  // tiles' edges where copying them would put them. False, having drawn
  // nothing, where it is not to be drawn so.
  bool sky_drawn(const DrawCommand& d, double x0, double dy, double tw) {
    if (drawing_index != sky_index || !sky.valid) return false;
    DrawCommand key = d;
    key.x = 0;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(r, &sx, &sy);
    if (!same(sky.cmd, key) || sky.dy != dy || sky.sx != sx || sky.sy != sy) return false;
    const Spots* sp = nullptr;
    Image* img = nullptr;
    double top = 0, th = 0;
    SDL_Texture* t = sky_texture(d, dy, sp, img, top, th);
    if (!t) return false;
    int tex_w = 0, tex_h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tex_w, &tex_h);
    const float top_px = float(top) * sy, h_px = float(th) * sy, w_px = float(tw) * sx;
    const float room_w = float(room.width) * sx;
    // The tiles' seams as SDL would place them: each tile's edges its place
    // scaled and that plus its width scaled.
    for (double x = x0; x < room.width; x += tw) {
      const float right = float(x) * sx + w_px;
      if (right > 0 && right < room_w && on_centre(right)) return false;
    }
    // Target rows: the layer's, and those later layers cover.
    const int row0 = std::max(0, int(std::ceil(top_px - 0.5f))), row1 = std::min(sky.h, int(std::ceil(top_px + h_px - 0.5f)));
    const int box0 = int(std::ceil(sky_box[1] - 0.5f)), box1 = int(std::ceil(sky_box[3] - 0.5f));
    std::pair<int, int> spans[2] = {{row0, row1}, {0, 0}};
    if (covered_to > covered_from) {
      spans[0] = {row0, std::min(row1, covered_from)};
      spans[1] = {std::max(row0, covered_to), row1};
    }
    SDL_RenderSetScale(r, 1, 1);
    const SDL_Color tint{Uint8(red_of(d.colour)), Uint8(green_of(d.colour)), Uint8(blue_of(d.colour)), alpha8(d.alpha)};
    // The column over [a, b) x rows [y0, y1): within the box over the
    // clear, copied; beside it as it is, blended over the backdrop.
    auto column = [&](float a, float b, int y0, int y1) {
      auto put = [&](int k, float p, float q, int u, int v) {
        // Past the room's sides nothing shows.
        p = std::max(p, 0.f);
        q = std::min(q, room_w);
        if (q <= p || v <= u) return;
        const SDL_Rect src{k, u, 1, v - u};
        const SDL_FRect dst{p, float(u), q - p, float(v - u)};
        SDL_SetTextureBlendMode(sky.tex, k == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(r, sky.tex, &src, &dst);
        ++stats.draw_calls;
        (k == 0 ? stats.copied_px : stats.blended_px) += std::int64_t(double(q - p) * (v - u) + 0.5);
      };
      const float ba = std::clamp(sky_box[0], a, b), bb = std::clamp(sky_box[2], a, b);
      const int ya = std::clamp(box0, y0, y1), yb = std::clamp(box1, y0, y1);
      put(0, ba, bb, ya, yb);
      put(1, a, ba, y0, y1);
      put(1, bb, b, y0, y1);
      put(1, ba, bb, y0, ya);
      put(1, ba, bb, yb, y1);
    };
    struct Batch {
      std::vector<SDL_Vertex> v;
      std::vector<int> i;
    } fills, stars;
    auto quad = [](Batch& b, SDL_Color c, float a, float bb, float y0, float y1, float u0, float u1, float v0, float v1) {
      if (bb <= a || y1 <= y0) return;
      const int n = int(b.v.size());
      b.v.push_back({{a, y0}, c, {u0, v0}});
      b.v.push_back({{bb, y0}, c, {u1, v0}});
      b.v.push_back({{bb, y1}, c, {u1, v1}});
      b.v.push_back({{a, y1}, c, {u0, v1}});
      for (int k : {0, 1, 2, 0, 2, 3}) b.i.push_back(n + k);
    };
    const SDL_Color in{Uint8(red_of(sky.under)), Uint8(green_of(sky.under)), Uint8(blue_of(sky.under)), 255};
    const SDL_Color out{Uint8(red_of(backdrop)), Uint8(green_of(backdrop)), Uint8(blue_of(backdrop)), 255};
    for (double x = x0; x < room.width; x += tw) {
      const float left = float(x) * sx;
      if (left + w_px <= 0) continue;
      for (const auto& [y0, y1] : spans)
        if (y0 < y1) column(left, left + w_px, y0, y1);
      auto at_x = [&](int u) { return u == 0 ? left : u == tex_w ? left + w_px : left + w_px * float(u) / float(tex_w); };
      auto at_y = [&](int v) { return v == 0 ? top_px : v == tex_h ? top_px + h_px : top_px + h_px * float(v) / float(tex_h); };
      for (const SDL_Rect& b : sp->boxes) {
        const float a = at_x(b.x), bb = at_x(b.x + b.w), y0 = at_y(b.y), y1 = at_y(b.y + b.h);
        if (bb <= 0 || a >= room_w || y1 <= 0 || y0 >= float(sky.h)) continue;
        // Put back what was under the layer, then the spot from the picture.
        const float ba = std::clamp(sky_box[0], a, bb), bz = std::clamp(sky_box[2], a, bb);
        const float ya = std::clamp(sky_box[1], y0, y1), yz = std::clamp(sky_box[3], y0, y1);
        quad(fills, in, ba, bz, ya, yz, 0, 0, 0, 0);
        quad(fills, out, a, ba, y0, y1, 0, 0, 0, 0);
        quad(fills, out, bz, bb, y0, y1, 0, 0, 0, 0);
        quad(fills, out, ba, bz, y0, ya, 0, 0, 0, 0);
        quad(fills, out, ba, bz, yz, y1, 0, 0, 0, 0);
        quad(stars, tint, a, bb, y0, y1, float(b.x) / float(tex_w), float(b.x + b.w) / float(tex_w),
             float(b.y) / float(tex_h), float(b.y + b.h) / float(tex_h));
        stats.blended_px += std::int64_t(double(bb - a) * double(y1 - y0) + 0.5);
      }
    }
    SDL_SetTextureBlendMode(sky.tex, SDL_BLENDMODE_BLEND);
    if (!fills.v.empty()) {
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_RenderGeometry(r, nullptr, fills.v.data(), int(fills.v.size()), fills.i.data(), int(fills.i.size()));
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      SDL_SetTextureColorMod(t, 255, 255, 255);
      SDL_SetTextureAlphaMod(t, 255);
      SDL_RenderGeometry(r, t, stars.v.data(), int(stars.v.size()), stars.i.data(), int(stars.i.size()));
      stats.draw_calls += 2;
    }
    SDL_RenderSetScale(r, sx, sy);
    return true;
  }

  // Draws a tile band by band: clear rows left out, opaque ones copied
  // without blending when the tile is drawn at full opacity. False, having
  // drawn nothing, where that would not give the tile's own pixels: on a
  // software target, one not drawn pixel for pixel.
  bool banded(SDL_Texture* t, const SDL_FRect& dst, int tex_w, int tex_h, const std::vector<RowRun>& runs,
              bool opaque_ok) {
    // SDL's software renderer truncates a box to whole pixels.
    const float sy = scale;
    const int top = int(dst.y * sy);
    if (images.software() &&
        (std::max(int(dst.w * scale), 1) != tex_w || std::max(int(dst.h * sy), 1) != tex_h))
      return false;
    // The texture rows whose target rows all lie within the covered ones.
    int skip_from = 0, skip_to = 0;
    if (!images.software() && covered_to > covered_from && dst.h > 0) {
      const double per_row = double(dst.h) / tex_h;  // room pixels
      skip_from = int(std::ceil((covered_from / double(sy) - dst.y) / per_row));
      skip_to = int(std::floor((covered_to / double(sy) - dst.y) / per_row));
    }
    std::vector<RowRun> split;
    for (const RowRun& run : runs) {
      if (skip_to <= run.y0 || skip_from >= run.y1 || skip_from >= skip_to) {
        split.push_back(run);
        continue;
      }
      if (skip_from > run.y0) split.push_back({run.y0, skip_from, run.kind});
      if (skip_to < run.y1) split.push_back({skip_to, run.y1, run.kind});
    }
    for (const RowRun& run : split) {
      if (run.kind == Rows::clear) continue;
      SDL_FRect band{dst.x, 0, dst.w, 0};
      if (images.software()) {
        const int y = top + run.y0;
        band.y = (float(y) + (y >= 0 ? 0.5f : -0.5f)) / sy;
        band.h = (float(run.y1 - run.y0) + 0.5f) / sy;
      } else {
        band.y = dst.y + dst.h * float(run.y0) / float(tex_h);
        band.h = dst.h * float(run.y1 - run.y0) / float(tex_h);
      }
      const SDL_Rect src{0, run.y0, tex_w, run.y1 - run.y0};
      const bool plain_copy = opaque_ok && run.kind == Rows::opaque;
      if (plain_copy) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
      copy(t, &src, band);
      if (plain_copy) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    return true;
  }

  // A tiled image one texel wide on an accelerated target, from its strip
  // (above). False where it is to be drawn tile by tile.
  // The tiles' rows begin at y0 and every th room pixels after.
  bool strip_drawn(const DrawCommand& d, SDL_Texture* t, double dx, double dy, double y0, double th) {
    if (images.software() || into || !(scale > 0)) return false;
    int tex_w = 0;
    if (SDL_QueryTexture(t, nullptr, nullptr, &tex_w, nullptr) != 0 || tex_w != 1) return false;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(r, &sx, &sy);
    const int h = int(std::ceil(room.height * double(sy) - 1e-3));
    // A row whose centre lies on the edge between two tiles goes to one or
    // the other by the rasteriser's rule, which the window (drawn upside
    // down by GL) and a picture apply the other way round: near such an
    // edge the tiles are drawn as they are.
    for (double y = y0; y < room.height; y += th)
      if (on_centre(y * double(sy))) return false;
    if (!strip.tex || strip.h != h) {
      if (strip.tex) images.destroy_target(strip.tex);
      strip.tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1, h);
      strip.h = strip.tex ? h : 0;
      strip.valid = false;
      if (!strip.tex) return false;
      SDL_SetTextureScaleMode(strip.tex, SDL_ScaleModeNearest);
    }
    if (!(strip.valid && same(strip.cmd, d) && strip.dx == dx && strip.dy == dy && strip.sx == sx && strip.sy == sy)) {
      const RenderStats counted = stats;
      draw_into(strip.tex, sx, sy);
      SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
      SDL_RenderClear(r);
      // The tiles themselves, written as they are, tinted and faded.
      plain = true;
      const bool ahead = strip_only;
      strip_only = false;
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
      tiled(d, dx, dy);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      strip_only = ahead;
      plain = false;
      draw_into(nullptr, 1, 1);
      stats = counted;
      strip.cmd = d;
      strip.dx = dx;
      strip.dy = dy;
      strip.sx = sx;
      strip.sy = sy;
      strip.valid = true;
    }
    if (strip_only) return true;
    SDL_SetTextureBlendMode(strip.tex, SDL_BLENDMODE_BLEND);
    copy(strip.tex, nullptr, SDL_FRect{0, 0, float(room.width), float(strip.h) / sy});
    return true;
  }

  void rect(const DrawCommand& d, double dx, double dy) {
    const std::uint8_t a = alpha8(d.alpha);
    if (a == 0) return;
    const double x1 = std::min(d.x, d.x2) + dx, x2 = std::max(d.x, d.x2) + dx;
    const double y1 = std::min(d.y, d.y2) + dy, y2 = std::max(d.y, d.y2) + dy;
    if (!wanted(x1, y1, x2, y2)) return;
    SDL_SetRenderDrawColor(r, Uint8(red_of(d.colour)), Uint8(green_of(d.colour)), Uint8(blue_of(d.colour)), a);
    if (d.filled) {
      const SDL_FRect box{float(x1), float(y1), float(x2 - x1), float(y2 - y1)};
      // Opaque boxes replace what is below: the same picture, and in
      // software a plain fill instead of a blend.
      if (a == 255) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_RenderFillRectF(r, &box);
      count(box, a != 255);
      if (a == 255) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      return;
    }
    // An outline one room pixel thick, and never thinner than a target pixel.
    const double t = std::max(1.0, 1.0 / scale);
    const double w = x2 - x1, h = y2 - y1;
    if (w <= 2 * t || h <= 2 * t) {
      const SDL_FRect box{float(x1), float(y1), float(std::max(w, t)), float(std::max(h, t))};
      SDL_RenderFillRectF(r, &box);
      count(box, true);
      return;
    }
    const SDL_FRect edges[4] = {
        {float(x1), float(y1), float(w), float(t)},
        {float(x1), float(y2 - t), float(w), float(t)},
        {float(x1), float(y1 + t), float(t), float(h - 2 * t)},
        {float(x2 - t), float(y1 + t), float(t), float(h - 2 * t)},
    };
    SDL_RenderFillRectsF(r, edges, 4);
    for (const SDL_FRect& e : edges) count(e, true);
    stats.draw_calls -= 3;
  }

  void circle(const DrawCommand& d, double dx, double dy) {
    if (!(d.radius > 0) || !std::isfinite(d.radius)) return;
    const double across = 2 * d.radius * scale;  // in target pixels
    std::size_t k = 0;
    while (k + 1 < kDiscSizes.size() && kDiscSizes[k] < across) ++k;
    const int n = kDiscSizes[k];
    // The disc's edge lies one texel inside its texture.
    const double half = d.radius * (n / 2.0) / (n / 2.0 - 1);
    image(disc_image(k), n / 2.0, n / 2.0, d.x + dx, d.y + dy, 2 * half / n, 2 * half / n, 0, d.colour, d.alpha);
  }

  void text(const DrawCommand& d, double dx, double dy) {
    if (d.text.empty() || alpha8(d.alpha) == 0) return;
    const double on_target = std::max(std::abs(d.xscale), std::abs(d.yscale)) * scale;
    int factor = TextCache::size_factor(on_target), pad = 0;
    Image* t = texts.image(d, factor, pad, images, draws);
    if (!t) return;
    Image& img = *t;
    // Aligned by the text itself: an outline's margin lies round it.
    const int tw = img.w - 2 * pad, th = img.h - 2 * pad;
    double ax = pad, ay = pad;
    if (d.halign == HAlign::centre) ax += tw / 2.0;
    else if (d.halign == HAlign::right) ax += tw;
    if (d.valign == VAlign::middle) ay += th / 2.0;
    else if (d.valign == VAlign::bottom) ay += th;
    image(&img, ax, ay, d.x + dx, d.y + dy, d.xscale / factor, d.yscale / factor, d.angle, d.colour, d.alpha);
  }

  // On an accelerated target, the target rows [from, to) that a background
  // layer (a tiled image in one row of tiles, unmirrored, at full opacity)
  // writes opaque over the whole width: its longest run of opaque rows
  // (which keeps off rows of other kinds, so no filtering reaches them), a
  // row short at either end. Nothing (from == to) otherwise.
  void opaque_rows(const DrawCommand& d, double view_y, int& from, int& to) {
    from = to = 0;
    if (images.software() || d.kind != DrawKind::tiled || d.repeat_y || alpha8(d.alpha) != 255 || !(d.xscale > 0) ||
        !(d.yscale > 0))
      return;
    Image* img = sprite_image(d.sprite, d.frame, d.xscale, d.yscale);
    if (!img) return;
    int flip = 0, ew = 0, eh = 0;
    SDL_Texture* t = images.pick(*img, d.xscale, d.yscale, flip, ew, eh);
    int tex_h = 0;
    if (!t || flip != 0 || SDL_QueryTexture(t, nullptr, nullptr, nullptr, &tex_h) != 0 || tex_h <= 0) return;
    const std::vector<RowRun>* runs = rows_of(*img, t, 0);
    if (!runs) return;
    const SpriteInfo& info = sprite_info(d.sprite);
    const double th = info.height * d.yscale;
    const double top = d.y - info.yorigin * d.yscale - (d.space == Space::room ? view_y : 0);
    for (const RowRun& run : *runs) {
      if (run.kind != Rows::opaque) continue;
      // Target rows whose centres lie within the run.
      const double y0 = (top + th * run.y0 / tex_h) * scale, y1 = (top + th * run.y1 / tex_h) * scale;
      const int a = int(std::ceil(y0 - 0.5)) + 1, b = int(std::ceil(y1 - 0.5)) - 1;
      if (b - a > to - from) {
        from = a;
        to = b;
      }
    }
  }

  // For each of the list's leading commands from `first` on, the rows the
  // later ones cover (above), by command.
  void find_covered(const DrawList& list, std::size_t first, double view_y, std::vector<std::pair<int, int>>& covers) {
    const std::size_t n = lead(list);
    covers.assign(n, {0, 0});
    if (images.software() || first >= n) return;
    int from = 0, to = 0;
    for (std::size_t i = n; i-- > first + 1;) {
      int a = 0, b = 0;
      opaque_rows(list.commands()[i], view_y, a, b);
      if (b > a) {
        if (to <= from) {
          from = a;
          to = b;
        } else if (a <= to && b >= from) {
          from = std::min(from, a);
          to = std::max(to, b);
        } else if (b - a > to - from) {
          from = a;
          to = b;
        }
      }
      covers[i - 1] = {from, to};
    }
  }

  // Commands at the start of the list that may be kept: boxes and tiled
  // images (the room's background).
  static std::size_t lead(const DrawList& list) {
    std::size_t n = 0;
    for (const DrawCommand& d : list.commands()) {
      if (d.kind != DrawKind::rect && d.kind != DrawKind::tiled) break;
      ++n;
    }
    return n;
  }

  // Screens of pixels the first n commands cover.
  double screens(const std::vector<DrawCommand>& c, std::size_t n, double view_x, double view_y) const {
    double px = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const DrawCommand& d = c[i];
      if (alpha8(d.alpha) == 0) continue;
      const double dx = d.space == Space::room ? -view_x : 0, dy = d.space == Space::room ? -view_y : 0;
      if (d.kind == DrawKind::rect) {
        px += double(area(SDL_FRect{float(std::min(d.x, d.x2) + dx), float(std::min(d.y, d.y2) + dy),
                                    float(std::abs(d.x2 - d.x)), float(std::abs(d.y2 - d.y))}));
      } else {
        const SpriteInfo& info = sprite_info(d.sprite);
        const double h = d.repeat_y ? room.height : info.height * std::abs(d.yscale);
        px += double(area(SDL_FRect{0, float(d.repeat_y ? 0 : d.y + dy - info.yorigin * std::abs(d.yscale)),
                                    float(room.width), float(h)}));
      }
    }
    return px / (double(room.width) * room.height * scale * scale);
  }

  // Draws the kept background in place of the list's first commands where
  // they are as it was drawn from, making it anew from them once they have
  // stayed the same for two draws. The commands it stands for: none when
  // there is nothing worth keeping.
  std::size_t kept_background(const DrawList& list, double view_x, double view_y) {
    const std::vector<DrawCommand>& c = list.commands();
    const std::size_t n = lead(list);
    std::size_t steady = 0;
    if (view_x == last_vx && view_y == last_vy)
      while (steady < n && steady < last_lead.size() && same(c[steady], last_lead[steady])) ++steady;
    last_lead.assign(c.begin(), c.begin() + long(n));
    last_vx = view_x;
    last_vy = view_y;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(r, &sx, &sy);
    const bool fits = kept.tex && !kept.cmds.empty() && kept.cmds.size() <= n && kept.vx == view_x &&
                      kept.vy == view_y && kept.sx == sx && kept.sy == sy &&
                      std::equal(kept.cmds.begin(), kept.cmds.end(), c.begin(), same);
    if (!fits || steady > kept.cmds.size()) {
      if (steady < 2 || screens(c, steady, view_x, view_y) < kKeptMinScreens) {
        if (!fits) kept.cmds.clear();
        if (!fits) return 0;
      } else {
        kept.tex = room_picture(kept.tex, kept.w, kept.h, sx, sy);
        if (!kept.tex) return 0;
        SDL_SetTextureBlendMode(kept.tex, SDL_BLENDMODE_NONE);
        draw_into(kept.tex, sx, sy);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (std::size_t i = 0; i < steady; ++i) command(c[i], view_x, view_y);
        draw_into(nullptr, 1, 1);
        kept.cmds.assign(c.begin(), c.begin() + long(steady));
        kept.vx = view_x;
        kept.vy = view_y;
        kept.sx = sx;
        kept.sy = sy;
      }
    }
    copy_room_picture(kept.tex, kept.w, kept.h, sx, sy);
    kept.used = draws;
    stats.kept_background = true;
    return kept.cmds.size();
  }

  void command(const DrawCommand& d, double view_x, double view_y) {
    const double dx = d.space == Space::room ? -view_x : 0;
    const double dy = d.space == Space::room ? -view_y : 0;
    switch (d.kind) {
      case DrawKind::sprite: sprite(d, dx, dy); break;
      case DrawKind::text: text(d, dx, dy); break;
      case DrawKind::rect: rect(d, dx, dy); break;
      case DrawKind::circle: circle(d, dx, dy); break;
      case DrawKind::tiled: tiled(d, dx, dy); break;
    }
  }

  // On an accelerated target, whether the frame may start from the colour
  // of the list's first command, an opaque box, instead of drawing it: the
  // clear costs next to nothing where a box over the screen costs a fill.
  // Only where nothing beside the room shows the clear (the room fills the
  // target, or the bars take the box's own colour anyway), and not while
  // the box is kept in the background's picture.
  bool clears_as_first(const DrawList& list) const {
    if (images.software() || plain || !within.empty() || list.commands().empty()) return false;
    const DrawCommand& d = list.commands().front();
    if (d.kind != DrawKind::rect || !d.filled || alpha8(d.alpha) != 255) return false;
    if (d.colour == backdrop) return true;
    int ow = 0, oh = 0;
    return SDL_GetRendererOutputSize(r, &ow, &oh) == 0 && std::int64_t(ow) * room.height == std::int64_t(oh) * room.width;
  }
  // A box's edges in room pixels as seen (left, top, right, bottom), where
  // the strips beside the first box meet it.
  static std::array<float, 4> box_edges(const DrawCommand& d, double view_x, double view_y) {
    const double dx = d.space == Space::room ? -view_x : 0, dy = d.space == Space::room ? -view_y : 0;
    const float x1 = float(std::min(d.x, d.x2) + dx), y1 = float(std::min(d.y, d.y2) + dy);
    return {x1, y1, x1 + float(std::abs(d.x2 - d.x)), y1 + float(std::abs(d.y2 - d.y))};
  }
  // What of the room the first box, drawn as the clear, does not cover (a
  // view moved by a shake): filled with the backdrop, as the clear under
  // the box would have left it. The strips overlap at the corners in the
  // one colour, and each meets the box along the box's own edge.
  void fill_beside_first(const DrawCommand& d, double view_x, double view_y) {
    const auto [x1, y1, x2, y2] = box_edges(d, view_x, view_y);
    const float w = float(room.width), h = float(room.height);
    SDL_SetRenderDrawColor(r, Uint8(red_of(backdrop)), Uint8(green_of(backdrop)), Uint8(blue_of(backdrop)), 255);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    auto fill = [&](float x, float y, float fw, float fh) {
      const SDL_FRect b{x, y, fw, fh};
      SDL_RenderFillRectF(r, &b);
      count(b, false);
    };
    if (x1 > 0) fill(-1, -1, x1 + 1, h + 2);
    if (x2 < w) fill(x2, -1, w - x2 + 1, h + 2);
    if (y1 > 0) fill(-1, -1, w + 2, y1 + 1);
    if (y2 < h) fill(-1, y2, w + 2, h - y2 + 1);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  }

  // Whether the list starts with an opaque box over the whole of a software
  // target, which makes clearing it first wasted work. (A window is always
  // cleared: its letterbox bars lie outside the room.)
  bool covers(const DrawList& list, double view_x, double view_y) const {
    if (!images.software() || list.commands().empty()) return false;
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(r, &ow, &oh) != 0 || std::int64_t(ow) * room.height != std::int64_t(oh) * room.width)
      return false;
    const DrawCommand& d = list.commands().front();
    if (d.kind != DrawKind::rect || !d.filled || alpha8(d.alpha) != 255) return false;
    const double dx = d.space == Space::room ? -view_x : 0, dy = d.space == Space::room ? -view_y : 0;
    return std::min(d.x, d.x2) + dx <= 0 && std::min(d.y, d.y2) + dy <= 0 && std::max(d.x, d.x2) + dx >= room.width &&
           std::max(d.y, d.y2) + dy >= room.height;
  }
};

Renderer::Renderer(SDL_Renderer* target, const std::string& asset_dir, RoomSize room, const std::string& cache_dir) {
  if (!target) throw std::runtime_error("no SDL renderer to draw with");
  impl_ = std::make_unique<Impl>(target, room);
  impl_->load(asset_dir, cache_dir);
}

Renderer::~Renderer() = default;

std::size_t Renderer::cached_texts() const { return impl_->texts.size(); }

std::size_t Renderer::held_discs() const {
  return std::size_t(std::count_if(impl_->discs.begin(), impl_->discs.end(), [](const Image& d) { return d.levels > 0; }));
}

bool Renderer::holds_kept_background() const { return impl_->kept.tex != nullptr; }

void Renderer::set_backdrop(Colour c) { impl_->backdrop = c; }
void Renderer::set_plain(bool plain) {
  impl_->plain = plain;
  impl_->kept.cmds.clear();
  impl_->strip.valid = false;
  impl_->sky.valid = false;
  impl_->last_lead.clear();
}
bool Renderer::plain() const { return impl_->plain; }
const RenderStats& Renderer::last_frame_stats() const { return impl_->stats; }

void Renderer::release(SpriteId id) {
  impl_->sprites.release(id);
  // Pictures made from it are made again.
  impl_->kept.cmds.clear();
  impl_->strip.valid = false;
  impl_->sky.valid = false;
}
bool Renderer::sprite_loaded(SpriteId id) const { return impl_->sprites.loaded(id); }

void Renderer::draw_within(const DrawList& list, double view_x, double view_y, const std::vector<PixelBox>& boxes) {
  if (boxes.empty()) return;
  impl_->within = boxes;
  draw(list, view_x, view_y);
  impl_->within.clear();
}

void Renderer::draw(const DrawList& list, double view_x, double view_y) {
  Impl& m = *impl_;
  ++m.draws;
  float sx = 1, sy = 1;
  SDL_RenderGetScale(m.r, &sx, &sy);
  m.scale = std::max(0.01f, std::min(sx, sy));
  m.images.begin_draw(m.draws, m.scale);
  SDL_SetRenderDrawBlendMode(m.r, SDL_BLENDMODE_BLEND);
  m.stats = {};
  // The overlay's column is drawn before anything of the frame: a picture
  // drawn into while the frame is half done makes the rasteriser put the
  // frame aside and take it up again (on llvmpipe, a store and a load of
  // the whole target).
  if (!m.plain && m.within.empty() && !m.images.software()) {
    m.strip_only = true;
    for (const DrawCommand& d : list.commands())
      if (d.kind == DrawKind::tiled && d.repeat_y) {
        m.command(d, view_x, view_y);
        break;
      }
    m.strip_only = false;
  }
  const bool first_clears = m.clears_as_first(list);
  if (!m.plain && m.within.empty() && !m.images.software()) m.prepare_sky(list, view_x, view_y, first_clears);
  else m.sky_index = std::size_t(-1);
  if (m.within.empty() && !m.covers(list, view_x, view_y)) {
    const Colour c = first_clears ? list.commands().front().colour : m.backdrop;
    SDL_SetRenderDrawColor(m.r, Uint8(red_of(c)), Uint8(green_of(c)), Uint8(blue_of(c)), 255);
    SDL_RenderClear(m.r);
  }
  std::size_t from = m.plain || !m.within.empty() ? 0 : m.kept_background(list, view_x, view_y);
  const std::vector<DrawCommand>& commands = list.commands();
  if (from == 0 && first_clears) {
    m.fill_beside_first(commands.front(), view_x, view_y);
    from = 1;
  }
  if (!m.plain && m.within.empty()) m.find_covered(list, from, view_y, m.covered_rows);
  else m.covered_rows.clear();
  // The sky goes straight on the clear only when drawn right after it.
  if (from != 1 || !first_clears) m.sky_index = std::size_t(-1);
  for (std::size_t i = from; i < commands.size(); ++i) {
    if (i < m.covered_rows.size()) std::tie(m.covered_from, m.covered_to) = m.covered_rows[i];
    m.drawing_index = i;
    m.command(commands[i], view_x, view_y);
    m.covered_from = m.covered_to = 0;
  }
  m.drawing_index = std::size_t(-1);
  m.texts.evict(m.draws);
  m.images.evict();
  m.evict_discs();
  m.evict_kept();
}

// ---------------------------------------------------------------------------

OffscreenCanvas::OffscreenCanvas(int width, int height, const std::string& asset_dir, RoomSize room,
                                 const std::string& cache_dir) {
  // ARGB8888: the layout SDL's software blending is fastest on.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) throw std::runtime_error(std::string("cannot make the offscreen canvas: ") + SDL_GetError());
  sdl_ = SDL_CreateSoftwareRenderer(surface_);
  if (!sdl_) {
    const std::string why = SDL_GetError();
    SDL_FreeSurface(surface_);
    throw std::runtime_error("cannot make the software renderer: " + why);
  }
  try {
    renderer_ = std::make_unique<Renderer>(sdl_, asset_dir, room, cache_dir);
  } catch (...) {
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
    throw;
  }
}

OffscreenCanvas::~OffscreenCanvas() {
  renderer_.reset();
  SDL_DestroyRenderer(sdl_);
  SDL_FreeSurface(surface_);
}

void OffscreenCanvas::draw(const DrawList& list, double view_x, double view_y) {
  renderer_->draw(list, view_x, view_y);
  SDL_RenderFlush(sdl_);
}

void OffscreenCanvas::draw_within(const DrawList& list, double view_x, double view_y,
                                  const std::vector<PixelBox>& boxes) {
  renderer_->draw_within(list, view_x, view_y, boxes);
  SDL_RenderFlush(sdl_);
}

bool OffscreenCanvas::save_png(const std::string& path, std::string* why) const {
  return write_png(surface_, path, why);
}

bool write_png(SDL_Surface* surface, const std::string& path, std::string* why) {
  std::string problem;
  bool ok = false;
  if (!surface || path.empty()) {
    problem = "nothing to write";
  } else if (SDL_Surface* rgba =
                 surface->format->format == SDL_PIXELFORMAT_RGBA32 ? surface
                                                                    : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0)) {
    const bool locked = SDL_MUSTLOCK(rgba) && SDL_LockSurface(rgba) == 0;
    ok = write_whole_file(path, [&](const FileSink& sink) {
      PngOut out{sink};
      if (stbi_write_png_to_func(png_write, &out, rgba->w, rgba->h, 4, rgba->pixels, rgba->pitch) == 0) return false;
      return out.ok;
    }, problem);
    if (locked) SDL_UnlockSurface(rgba);
    if (rgba != surface) SDL_FreeSurface(rgba);
  } else {
    problem = SDL_GetError();
  }
  if (!ok && why) *why = problem;
  return ok;
}

}  // namespace cl
