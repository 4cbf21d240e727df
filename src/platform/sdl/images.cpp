// Textures of pictures with their smaller, larger and exact-size copies.
#include "platform/sdl/images.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "platform/sdl/renderer.hpp"

namespace cl {

namespace {

// Copies of the exact drawn size are made once a size is asked for again
// within kAskedDraws draws (images drawn at one size every frame or every
// cycle of an animation: strips, buttons, pulses). Sizes that keep changing
// are scaled by SDL. At most kMakePerDraw copies are made in one draw, so a
// burst of new sizes costs no more than a few resizes a frame. A copy unused
// for kIdleDraws draws goes, and all of them together hold at most
// kSizedMaxBytes (least recently used go first).
constexpr std::uint64_t kAskedDraws = 30;
constexpr int kMakePerDraw = 2;
constexpr std::uint64_t kIdleDraws = 120;
constexpr std::size_t kSizedMaxBytes = std::size_t(32) << 20;

}  // namespace

void Image::destroy() {
  for (SDL_Texture*& t : level)
    if (t) {
      SDL_DestroyTexture(t);
      t = nullptr;
    }
  for (SDL_Texture*& t : up)
    if (t) {
      SDL_DestroyTexture(t);
      t = nullptr;
    }
  levels = 0;
}

std::size_t Images::SizedHash::operator()(const SizedKey& k) const {
  return std::hash<std::uint64_t>()((std::uint64_t(k.id) << 32) ^ (std::uint64_t(std::uint32_t(k.w)) << 18) ^
                                    (std::uint64_t(std::uint32_t(k.h)) << 2) ^ std::uint64_t(k.flip));
}

Images::Images(SDL_Renderer* target, RoomSize room) : r_(target), room_(room) {
  SDL_RendererInfo info{};
  const bool known = SDL_GetRendererInfo(target, &info) == 0;
  software_ = known && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // The function each of SDL's OpenGL renderers attaches its targets with.
  const char* attach = !known || !info.name                     ? nullptr
                       : std::strcmp(info.name, "opengl") == 0    ? "glFramebufferTexture2DEXT"
                       : std::strcmp(info.name, "opengles2") == 0 ? "glFramebufferTexture2D"
                                                                  : nullptr;
  if (attach) attach_ = reinterpret_cast<AttachTexture>(SDL_GL_GetProcAddress(attach));
}

void Images::destroy_target(SDL_Texture* t) {
  if (!t) return;
  if (attach_) {
    constexpr unsigned kFramebuffer = 0x8D40, kColour0 = 0x8CE0, kTexture2D = 0x0DE1;
    SDL_Texture* was = SDL_GetRenderTarget(r_);
    if (was == t) {
      SDL_RenderFlush(r_);  // what was drawn into it is drawn; its framebuffer is bound
      attach_(kFramebuffer, kColour0, kTexture2D, 0, 0);
    } else {
      // Switching targets resets the scale and clip of a texture drawn into.
      float sx = 1, sy = 1;
      SDL_RenderGetScale(r_, &sx, &sy);
      SDL_Rect clip{};
      const bool clipped = SDL_RenderIsClipEnabled(r_) == SDL_TRUE;
      SDL_RenderGetClipRect(r_, &clip);
      if (SDL_SetRenderTarget(r_, t) == 0) {
        attach_(kFramebuffer, kColour0, kTexture2D, 0, 0);
        SDL_SetRenderTarget(r_, was);
        if (was) {
          SDL_RenderSetScale(r_, sx, sy);
          SDL_RenderSetClipRect(r_, clipped ? &clip : nullptr);
        }
      }
    }
  }
  SDL_DestroyTexture(t);
}

Images::~Images() {
  for (auto& [k, t] : sized_)
    if (t.texture) SDL_DestroyTexture(t.texture);
}

// Textures are filtered when scaled, except on a software target, where
// SDL's filtered scaling costs three passes and two scratch images: there
// the copies of the right size do the filtering, and only the soft-edged
// discs are filtered by SDL.
SDL_Texture* Images::texture(SDL_Surface* s, bool smooth) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, software_ && !smooth ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  return t;
}

SDL_Texture* Images::texture(Pixels& px, bool smooth) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(px.rgba.data(), px.w, px.h, 32, px.w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  SDL_Texture* t = texture(s, smooth);
  SDL_FreeSurface(s);
  return t;
}

Image Images::make(Pixels px, bool smooth, double res_x, double res_y) {
  const int w = px.w, h = px.h;
  if (!software_ && (res_x < 1 || res_y < 1)) {
    const int held_w = held_side(w, res_x), held_h = held_side(h, res_y);
    if (held_w < w || held_h < h) px = resize(px, held_w, held_h);
  }
  return make_held(px, w, h, smooth);
}

Image Images::make_held(Pixels& held, int w, int h, bool smooth) {
  Image img;
  img.w = w;
  img.h = h;
  img.smooth = smooth;
  img.id = next_id_++;
  if (held.w != w || held.h != h) {
    img.res_x = double(held.w) / w;
    img.res_y = double(held.h) / h;
  }
  SDL_Texture* full = texture(held, smooth);
  if (!full) return img;
  img.level[0] = full;
  img.levels = 1;
  if (!software_) return img;
  Pixels half;
  for (const Pixels* from = &held; img.levels < kImageLevels && !(from->w == 1 && from->h == 1); from = &half) {
    half = halve(*from);
    SDL_Texture* t = texture(half, smooth);
    if (!t) break;
    img.level[std::size_t(img.levels)] = t;
    ++img.levels;
  }
  img.pixels = std::move(held);
  return img;
}

Image Images::make(SDL_Surface* s) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return {};
  Pixels px{rgba->w, rgba->h, std::vector<std::uint8_t>(std::size_t(rgba->w) * rgba->h * 4)};
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(px.rgba.data() + std::size_t(y) * rgba->w * 4,
                static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, std::size_t(rgba->w) * 4);
  SDL_FreeSurface(rgba);
  return make(std::move(px));
}

void Images::begin_draw(std::uint64_t draw, float scale) {
  draws_ = draw;
  scale_ = scale;
  made_this_draw_ = 0;
}

SDL_Texture* Images::pick(Image& img, double sx, double sy, int& flip, int& exact_w, int& exact_h) {
  exact_w = exact_h = 0;
  if (img.levels == 0) return nullptr;
  if (!software_) return img.level[0];
  const int tw = std::max(1, int(std::lround(img.w * sx * scale_)));
  const int th = std::max(1, int(std::lround(img.h * sy * scale_)));
  // A copy of the drawn size: one of the halved ones, or a resized one.
  int lw = img.w, lh = img.h;
  for (int k = 0; k < img.levels && flip == SDL_FLIP_NONE; ++k) {
    if (lw == tw && lh == th) {
      exact_w = tw;
      exact_h = th;
      return img.level[std::size_t(k)];
    }
    lw = std::max(1, (lw + 1) / 2);
    lh = std::max(1, (lh + 1) / 2);
  }
  if (!img.pixels.rgba.empty() && std::size_t(tw) * th <= std::size_t(room_.width) * std::size_t(room_.height)) {
    const SizedKey key{img.id, tw, th, flip};
    auto it = sized_.find(key);
    if (it == sized_.end()) {
      auto [seen, fresh] = asked_.try_emplace(key, draws_);
      if (!fresh && seen->second + kAskedDraws >= draws_ && seen->second != draws_ && made_this_draw_ < kMakePerDraw) {
        it = make_sized(img, key);
        ++made_this_draw_;
      } else {
        seen->second = draws_;
      }
    }
    if (it != sized_.end() && it->second.texture) {
      it->second.used = draws_;
      exact_w = tw;
      exact_h = th;
      flip = SDL_FLIP_NONE;
      return it->second.texture;
    }
  }
  const double m = std::max(sx, sy) * scale_;
  if (m > 1.01 && !img.smooth && !img.pixels.rgba.empty()) {
    // Enlarged: from a copy made larger with filtering.
    int u = m > 2.01 ? 2 : 1;
    while (u > 0 && (std::max(img.w, img.h) << u) > 2048) --u;
    if (u > 0) {
      SDL_Texture*& t = img.up[std::size_t(u - 1)];
      if (!t) {
        Pixels px = resize(img.pixels, img.w << u, img.h << u);
        t = texture(px, false);
      }
      if (t) return t;
    }
  }
  int k = 0;
  while (k + 1 < img.levels && m * double(1 << (k + 1)) <= 1.0 + 1e-9) ++k;
  return img.level[std::size_t(k)];
}

Images::SizedMap::iterator Images::make_sized(const Image& img, const SizedKey& key) {
  asked_.erase(key);
  Pixels px = resize(img.pixels, key.w, key.h);
  mirror(px, key.flip & SDL_FLIP_HORIZONTAL, key.flip & SDL_FLIP_VERTICAL);
  Sized entry;
  entry.texture = texture(px, false);
  entry.used = draws_;
  entry.bytes = entry.texture ? std::size_t(key.w) * key.h * 4 : 0;
  sized_bytes_ += entry.bytes;
  return sized_.emplace(key, entry).first;
}

void Images::evict() {
  if (sized_bytes_ <= kSizedMaxBytes && draws_ % 30 != 0) return;
  std::erase_if(asked_, [&](const auto& kv) { return kv.second + kAskedDraws < draws_; });
  for (auto it = sized_.begin(); it != sized_.end();) {
    if (it->second.used + kIdleDraws < draws_) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      sized_bytes_ -= it->second.bytes;
      it = sized_.erase(it);
    } else {
      ++it;
    }
  }
  if (sized_bytes_ <= kSizedMaxBytes) return;
  std::vector<std::pair<std::uint64_t, SizedKey>> order;
  for (const auto& [k, v] : sized_) order.emplace_back(v.used, k);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [used, k] : order) {
    if (sized_bytes_ <= kSizedMaxBytes || used == draws_) break;
    auto it = sized_.find(k);
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    sized_bytes_ -= it->second.bytes;
    sized_.erase(it);
  }
}

}  // namespace cl
