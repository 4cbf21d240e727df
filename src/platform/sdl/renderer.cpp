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
#include <numbers>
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

// stb's writer hands the PNG's bytes to a file sink.
struct PngOut {
  const FileSink& sink;
  bool ok = true;
};

void png_write(void* ctx, void* data, int size) {
  auto* out = static_cast<PngOut*>(ctx);
  if (out->ok && size > 0 && !out->sink(data, std::size_t(size))) out->ok = false;
}

}  // namespace

// ---------------------------------------------------------------------------

struct Renderer::Impl {
  SDL_Renderer* r;
  RoomSize room;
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
      SDL_RenderCopyF(r, t, nullptr, &dst);
    } else if (images.software()) {
      quad(t, dst, cx, cy, turn, flip, c, a);
    } else {
      const SDL_FPoint centre{float(cx), float(cy)};
      // SDL turns clockwise on screen; the game's angles turn counter-clockwise.
      SDL_RenderCopyExF(r, t, nullptr, &dst, -turn, &centre, SDL_RendererFlip(flip));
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
        if (flip == SDL_FLIP_NONE) SDL_RenderCopyF(r, t, nullptr, &dst);
        else SDL_RenderCopyExF(r, t, nullptr, &dst, 0, nullptr, SDL_RendererFlip(flip));
      }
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
      if (a == 255) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      return;
    }
    // An outline one room pixel thick, and never thinner than a target pixel.
    const double t = std::max(1.0, 1.0 / scale);
    const double w = x2 - x1, h = y2 - y1;
    if (w <= 2 * t || h <= 2 * t) {
      const SDL_FRect box{float(x1), float(y1), float(std::max(w, t)), float(std::max(h, t))};
      SDL_RenderFillRectF(r, &box);
      return;
    }
    const SDL_FRect edges[4] = {
        {float(x1), float(y1), float(w), float(t)},
        {float(x1), float(y2 - t), float(w), float(t)},
        {float(x1), float(y1 + t), float(t), float(h - 2 * t)},
        {float(x2 - t), float(y1 + t), float(t), float(h - 2 * t)},
    };
    SDL_RenderFillRectsF(r, edges, 4);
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

void Renderer::release(SpriteId id) { impl_->sprites.release(id); }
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
  if (m.within.empty() && !m.covers(list, view_x, view_y)) {
    SDL_SetRenderDrawColor(m.r, 0, 0, 0, 255);
    SDL_RenderClear(m.r);
  }
  for (const DrawCommand& d : list.commands()) {
    const double dx = d.space == Space::room ? -view_x : 0;
    const double dy = d.space == Space::room ? -view_y : 0;
    switch (d.kind) {
      case DrawKind::sprite: m.sprite(d, dx, dy); break;
      case DrawKind::text: m.text(d, dx, dy); break;
      case DrawKind::rect: m.rect(d, dx, dy); break;
      case DrawKind::circle: m.circle(d, dx, dy); break;
      case DrawKind::tiled: m.tiled(d, dx, dy); break;
    }
  }
  m.texts.evict(m.draws);
  m.images.evict();
  m.evict_discs();
}

// ---------------------------------------------------------------------------

OffscreenCanvas::OffscreenCanvas(int width, int height, const std::string& asset_dir, RoomSize room) {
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
    renderer_ = std::make_unique<Renderer>(sdl_, asset_dir, room);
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
