// The SDL renderer of draw lists: sprites from PNG strips, texts through
// SDL2_ttf, rectangles, anti-aliased circles and tiled images, on a window's
// renderer or on a software renderer over an offscreen surface.
#include "platform/sdl/renderer.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <future>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/sdl/text_layout.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace cl {

namespace {

// Texts kept in the cache: an entry unused for kTextIdleDraws draws goes; the
// whole cache never holds more than kTextMaxEntries entries or
// kTextMaxBytes bytes of pixels (least recently used go first).
constexpr std::uint64_t kTextIdleDraws = 120;
constexpr std::size_t kTextMaxEntries = 256;
constexpr std::size_t kTextMaxBytes = std::size_t(48) << 20;

// Pre-rendered discs for circles, from 16 to 512 pixels across, close
// enough in size that one is always within a factor 1.5 of the circle.
constexpr std::array<int, 11> kDiscSizes = {16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512};

// On a software target each image also has copies at half and quarter size:
// SDL's software scaling is slow and coarse, while a copy drawn at its own
// size is a plain blit, and the nearest copy keeps scaled ones clean.
constexpr int kLevels = 3;

// One picture: its full-size texture and, on a software target, the smaller
// copies.
struct Image {
  std::array<SDL_Texture*, kLevels> level{};
  int w = 0, h = 0;  // full size
  int levels = 0;
  bool smooth = false;  // always filtered, even in software (the circles' soft edges)
  std::uint32_t id = 0;  // names the image in the cache of resized copies
  std::vector<std::uint8_t> pixels;  // software only: the full-size RGBA pixels, to resize from
  std::array<SDL_Texture*, 2> up{};  // software only: twice and four times the size, made when first needed

  void destroy() {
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
};

// Halves an RGBA image (straight alpha): colours are averaged by their
// opacity, so transparent pixels do not darken the edges.
std::vector<std::uint8_t> halve(const std::vector<std::uint8_t>& px, int w, int h, int& hw, int& hh) {
  hw = std::max(1, (w + 1) / 2);
  hh = std::max(1, (h + 1) / 2);
  std::vector<std::uint8_t> out(std::size_t(hw) * hh * 4);
  for (int y = 0; y < hh; ++y)
    for (int x = 0; x < hw; ++x) {
      int sum_a = 0, n = 0;
      int c[3] = {0, 0, 0}, plain[3] = {0, 0, 0};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const int sx = std::min(2 * x + dx, w - 1), sy = std::min(2 * y + dy, h - 1);
          const std::uint8_t* p = &px[(std::size_t(sy) * w + sx) * 4];
          for (int k = 0; k < 3; ++k) {
            c[k] += p[k] * p[3];
            plain[k] += p[k];
          }
          sum_a += p[3];
          ++n;
        }
      std::uint8_t* o = &out[(std::size_t(y) * hw + x) * 4];
      for (int k = 0; k < 3; ++k) o[k] = std::uint8_t(sum_a > 0 ? c[k] / sum_a : plain[k] / n);
      o[3] = std::uint8_t((sum_a + n / 2) / n);
    }
  return out;
}

// How a path is named in messages: absolute where that means something.
std::string shown_path(const std::string& path) {
#ifdef __ANDROID__
  return path;  // inside the package, relative to its assets
#else
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  if (ec) return path;
  return p.lexically_normal().string();
#endif
}

std::uint8_t alpha8(double a) {
  if (!(a > 0)) return 0;  // also NaN
  if (a >= 1) return 255;
  return std::uint8_t(std::lround(a * 255));
}

// Transparent pixels take the colour of their visible neighbours, so that
// filtering at the edges of an image does not pull in black.
void bleed_edges(std::vector<std::uint8_t>& px, int w, int h) {
  const std::vector<std::uint8_t> src = px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t i = (std::size_t(y) * w + x) * 4;
      if (src[i + 3] != 0) continue;
      int r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= h) continue;
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx;
          if (xx < 0 || xx >= w || (dx == 0 && dy == 0)) continue;
          const std::size_t j = (std::size_t(yy) * w + xx) * 4;
          if (src[j + 3] == 0) continue;
          r += src[j];
          g += src[j + 1];
          b += src[j + 2];
          ++n;
        }
      }
      if (n > 0) {
        px[i] = std::uint8_t(r / n);
        px[i + 1] = std::uint8_t(g / n);
        px[i + 2] = std::uint8_t(b / n);
      }
    }
  }
}

// Resizes an RGBA image (straight alpha) to dw x dh: each axis is averaged
// over the area a pixel covers where it shrinks, interpolated where it grows.
std::vector<std::uint8_t> resize(const std::vector<std::uint8_t>& src, int sw, int sh, int dw, int dh) {
  struct Tap {
    int from;
    float weight;
  };
  auto taps = [](int n_in, int n_out) {
    std::vector<std::vector<Tap>> out{std::size_t(n_out)};
    const double ratio = double(n_in) / n_out;
    for (int i = 0; i < n_out; ++i) {
      if (ratio >= 1) {
        const double a = i * ratio, b = (i + 1) * ratio;
        for (int j = int(std::floor(a)); j < int(std::ceil(b)) && j < n_in; ++j) {
          const double cover = std::min(b, j + 1.0) - std::max(a, double(j));
          if (cover > 0) out[std::size_t(i)].push_back({j, float(cover / ratio)});
        }
      } else {
        const double c = (i + 0.5) * ratio - 0.5;
        const int j = int(std::floor(c));
        const float f = float(c - j);
        out[std::size_t(i)].push_back({std::clamp(j, 0, n_in - 1), 1 - f});
        out[std::size_t(i)].push_back({std::clamp(j + 1, 0, n_in - 1), f});
      }
    }
    return out;
  };
  const auto tx = taps(sw, dw), ty = taps(sh, dh);
  // Premultiplied, so that transparent pixels add no colour.
  std::vector<float> pre(std::size_t(sw) * sh * 4);
  for (std::size_t i = 0; i < std::size_t(sw) * sh; ++i) {
    const float a = src[i * 4 + 3] / 255.0f;
    for (int k = 0; k < 3; ++k) pre[i * 4 + k] = src[i * 4 + k] * a;
    pre[i * 4 + 3] = a;
  }
  std::vector<float> across(std::size_t(dw) * sh * 4, 0.0f);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < dw; ++x) {
      float* o = &across[(std::size_t(y) * dw + x) * 4];
      for (const Tap& t : tx[std::size_t(x)]) {
        const float* p = &pre[(std::size_t(y) * sw + t.from) * 4];
        for (int k = 0; k < 4; ++k) o[k] += p[k] * t.weight;
      }
    }
  std::vector<std::uint8_t> out(std::size_t(dw) * dh * 4);
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (const Tap& t : ty[std::size_t(y)]) {
        const float* p = &across[(std::size_t(t.from) * dw + x) * 4];
        for (int k = 0; k < 4; ++k) acc[k] += p[k] * t.weight;
      }
      std::uint8_t* o = &out[(std::size_t(y) * dw + x) * 4];
      const float a = std::clamp(acc[3], 0.0f, 1.0f);
      for (int k = 0; k < 3; ++k) o[k] = std::uint8_t(std::clamp(a > 0 ? acc[k] / a : 0.0f, 0.0f, 255.0f) + 0.5f);
      o[3] = std::uint8_t(a * 255 + 0.5f);
    }
  return out;
}

struct RwWriter {
  SDL_RWops* rw;
  bool ok;
};

void rw_write(void* ctx, void* data, int size) {
  auto* w = static_cast<RwWriter*>(ctx);
  if (w->ok && size > 0 && SDL_RWwrite(w->rw, data, 1, std::size_t(size)) != std::size_t(size)) w->ok = false;
}

}  // namespace

// ---------------------------------------------------------------------------

struct Renderer::Impl {
  struct Sprite {
    std::vector<Image> frames;  // one image per frame: no bleeding between frames
  };
  struct Text {
    Image image;  // no levels when there is nothing to draw
    std::size_t bytes = 0;
    std::uint64_t used = 0;
  };

  SDL_Renderer* r = nullptr;
  bool software = false;
  bool ttf = false;
  std::array<Sprite, kSpriteCount> sprites{};
  std::array<TTF_Font*, kFontCount> fonts{};
  std::array<Image, kDiscSizes.size()> discs{};
  std::unordered_map<std::string, Text> texts;
  std::size_t text_bytes = 0;

  // Software only: copies of images resized to the exact size they are
  // drawn at, made once a size is asked for again within kAskedDraws draws
  // (images drawn at one size every frame or every cycle of an animation:
  // strips, buttons, pulses), so that drawing them is a plain blit. Sizes
  // that keep changing are scaled by SDL.
  // At most kMakePerDraw copies are made in one draw, so a burst of new
  // sizes costs no more than a few resizes a frame.
  static constexpr std::uint64_t kAskedDraws = 30;
  static constexpr int kMakePerDraw = 2;
  int made_this_draw = 0;
  struct SizedKey {
    std::uint32_t id;
    int w, h;
    int flip;  // mirrored copies too: SDL's software mirroring makes scratch images
    bool operator==(const SizedKey&) const = default;
  };
  struct SizedHash {
    std::size_t operator()(const SizedKey& k) const {
      return std::hash<std::uint64_t>()((std::uint64_t(k.id) << 32) ^ (std::uint64_t(std::uint32_t(k.w)) << 18) ^
                                        (std::uint64_t(std::uint32_t(k.h)) << 2) ^ std::uint64_t(k.flip));
    }
  };
  struct Sized {
    SDL_Texture* texture = nullptr;
    std::size_t bytes = 0;
    std::uint64_t used = 0;
  };
  std::unordered_map<SizedKey, Sized, SizedHash> sized;
  std::unordered_map<SizedKey, std::uint64_t, SizedHash> asked;  // sizes asked for, and on which draw
  std::size_t sized_bytes = 0;
  std::uint32_t next_id = 1;
  std::string key;  // reused for lookups, so a cache hit allocates nothing
  std::uint64_t draws = 0;
  float scale = 1;  // target pixels per room pixel in this draw

  ~Impl() {
    for (auto& [k, t] : sized)
      if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : texts) t.image.destroy();
    for (Image& d : discs) d.destroy();
    for (Sprite& s : sprites)
      for (Image& f : s.frames) f.destroy();
    for (TTF_Font* f : fonts)
      if (f) TTF_CloseFont(f);
    if (ttf) TTF_Quit();
  }

  // Textures are filtered when scaled, except on a software target, where
  // SDL's filtered scaling costs three passes and two scratch images: there
  // the copies of the right size do the filtering, and only the soft-edged
  // discs are filtered by SDL.
  SDL_Texture* texture_from(SDL_Surface* s, bool smooth = false) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, software && !smooth ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return t;
  }

  SDL_Texture* texture_from_rgba(std::vector<std::uint8_t>& px, int w, int h, bool smooth = false) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_Texture* t = texture_from(s, smooth);
    SDL_FreeSurface(s);
    return t;
  }

  // An image of RGBA pixels, with its smaller copies on a software target.
  // Empty (no levels) when a texture cannot be made.
  Image image_from_rgba(std::vector<std::uint8_t> px, int w, int h, bool smooth = false) {
    Image img;
    img.w = w;
    img.h = h;
    img.smooth = smooth;
    img.id = next_id++;
    if (software) img.pixels = px;
    const int levels = software ? kLevels : 1;
    for (int k = 0; k < levels; ++k) {
      if (k > 0) {
        if (w == 1 && h == 1) break;
        int hw = 0, hh = 0;
        px = halve(px, w, h, hw, hh);
        w = hw;
        h = hh;
      }
      SDL_Texture* t = texture_from_rgba(px, w, h, smooth);
      if (!t) {
        if (k == 0) return img;
        break;
      }
      img.level[std::size_t(k)] = t;
      img.levels = k + 1;
    }
    return img;
  }

  Image image_from_surface(SDL_Surface* s) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return {};
    std::vector<std::uint8_t> px(std::size_t(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
      std::memcpy(px.data() + std::size_t(y) * rgba->w * 4, static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                  std::size_t(rgba->w) * 4);
    const int w = rgba->w, h = rgba->h;
    SDL_FreeSurface(rgba);
    return image_from_rgba(std::move(px), w, h);
  }

  // The texture to draw an image with, scaled sx, sy from its full size
  // (in room pixels). On a software target: a copy of exactly the drawn
  // size where there is one (exact_w, exact_h are then that size in target
  // pixels, else 0); otherwise the copy nearest in size at or above the
  // drawing, so that SDL's unfiltered scaling only ever shrinks a little.
  // `flip` is the mirroring wanted; it is cleared when the copy has it.
  SDL_Texture* pick(Image& img, double sx, double sy, int& flip, int& exact_w, int& exact_h) {
    exact_w = exact_h = 0;
    if (img.levels == 0) return nullptr;
    if (!software) return img.level[0];
    const int tw = std::max(1, int(std::lround(img.w * sx * scale)));
    const int th = std::max(1, int(std::lround(img.h * sy * scale)));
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
    if (!img.pixels.empty() && std::size_t(tw) * th <= std::size_t(kRoomWidth) * kRoomHeight) {
      const SizedKey key{img.id, tw, th, flip};
      auto it = sized.find(key);
      if (it == sized.end()) {
        auto [seen, fresh] = asked.try_emplace(key, draws);
        if (!fresh && seen->second + kAskedDraws >= draws && seen->second != draws && made_this_draw < kMakePerDraw) {
          it = make_sized(img, key);
          ++made_this_draw;
        } else {
          seen->second = draws;
        }
      }
      if (it != sized.end() && it->second.texture) {
        it->second.used = draws;
        exact_w = tw;
        exact_h = th;
        flip = SDL_FLIP_NONE;
        return it->second.texture;
      }
    }
    const double m = std::max(sx, sy) * scale;
    if (m > 1.01 && !img.smooth && !img.pixels.empty()) {
      // Enlarged: from a copy made larger with filtering.
      int u = m > 2.01 ? 2 : 1;
      while (u > 0 && (std::max(img.w, img.h) << u) > 2048) --u;
      if (u > 0) {
        SDL_Texture*& t = img.up[std::size_t(u - 1)];
        if (!t) {
          std::vector<std::uint8_t> px = resize(img.pixels, img.w, img.h, img.w << u, img.h << u);
          t = texture_from_rgba(px, img.w << u, img.h << u);
        }
        if (t) return t;
      }
    }
    int k = 0;
    while (k + 1 < img.levels && m * double(1 << (k + 1)) <= 1.0 + 1e-9) ++k;
    return img.level[std::size_t(k)];
  }

  std::unordered_map<SizedKey, Sized, SizedHash>::iterator make_sized(const Image& img, const SizedKey& key) {
    asked.erase(key);
    std::vector<std::uint8_t> px = resize(img.pixels, img.w, img.h, key.w, key.h);
    if (key.flip & SDL_FLIP_HORIZONTAL)
      for (int y = 0; y < key.h; ++y)
        for (int x = 0; x < key.w / 2; ++x)
          for (int k = 0; k < 4; ++k)
            std::swap(px[(std::size_t(y) * key.w + x) * 4 + k], px[(std::size_t(y) * key.w + key.w - 1 - x) * 4 + k]);
    if (key.flip & SDL_FLIP_VERTICAL)
      for (int y = 0; y < key.h / 2; ++y)
        std::swap_ranges(px.begin() + std::ptrdiff_t(std::size_t(y) * key.w * 4),
                         px.begin() + std::ptrdiff_t(std::size_t(y + 1) * key.w * 4),
                         px.begin() + std::ptrdiff_t(std::size_t(key.h - 1 - y) * key.w * 4));
    Sized entry;
    entry.texture = texture_from_rgba(px, key.w, key.h);
    entry.used = draws;
    entry.bytes = entry.texture ? std::size_t(key.w) * key.h * 4 : 0;
    sized_bytes += entry.bytes;
    return sized.emplace(key, entry).first;
  }

  void evict_sized() {
    constexpr std::size_t kMaxBytes = std::size_t(32) << 20;
    if (sized_bytes <= kMaxBytes && draws % 30 != 0) return;
    std::erase_if(asked, [&](const auto& kv) { return kv.second + kAskedDraws < draws; });
    for (auto it = sized.begin(); it != sized.end();) {
      if (it->second.used + kTextIdleDraws < draws) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        sized_bytes -= it->second.bytes;
        it = sized.erase(it);
      } else {
        ++it;
      }
    }
    if (sized_bytes <= kMaxBytes) return;
    std::vector<std::pair<std::uint64_t, SizedKey>> order;
    for (const auto& [k, v] : sized) order.emplace_back(v.used, k);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [used, k] : order) {
      if (sized_bytes <= kMaxBytes || used == draws) break;
      auto it = sized.find(k);
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      sized_bytes -= it->second.bytes;
      sized.erase(it);
    }
  }

  // The frames of one sprite as straight RGBA, edges bled, ready to become
  // textures. Reading and decoding runs on worker threads; textures are made
  // on the thread that owns the renderer.
  struct Decoded {
    std::vector<std::vector<std::uint8_t>> frames;
  };

  static Decoded decode_sprite(SpriteId id, const std::string& dir) {
    const SpriteInfo& info = sprite_info(id);
    const std::string path = dir + "/sprites/" + info.name + ".png";
    std::size_t size = 0;
    errno = 0;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
      const std::string why = errno ? std::strerror(errno) : SDL_GetError();
      throw AssetError("cannot read sprite " + shown_path(path) + ": " + why);
    }
    void* data = SDL_LoadFile_RW(rw, &size, 1);
    if (!data) throw AssetError("cannot read sprite " + shown_path(path) + ": " + SDL_GetError());
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load_from_memory(static_cast<const stbi_uc*>(data), int(size), &w, &h, &n, 4);
    SDL_free(data);
    if (!px)
      throw AssetError("cannot read sprite " + shown_path(path) + ": not a readable PNG (" +
                       stbi_failure_reason() + ")");
    const int want_w = info.width * info.frames, want_h = info.height;
    if (w != want_w || h != want_h) {
      stbi_image_free(px);
      throw AssetError("cannot read sprite " + shown_path(path) + ": it is " + std::to_string(w) + "x" +
                       std::to_string(h) + " pixels, the catalogue expects " + std::to_string(info.frames) +
                       " frames of " + std::to_string(info.width) + "x" + std::to_string(info.height) +
                       " side by side (" + std::to_string(want_w) + "x" + std::to_string(want_h) + ")");
    }
    Decoded out;
    for (int f = 0; f < info.frames; ++f) {
      std::vector<std::uint8_t>& frame =
          out.frames.emplace_back(std::size_t(info.width) * info.height * 4);
      for (int y = 0; y < info.height; ++y)
        std::memcpy(frame.data() + std::size_t(y) * info.width * 4,
                    px + (std::size_t(y) * w + std::size_t(f) * info.width) * 4, std::size_t(info.width) * 4);
      bleed_edges(frame, info.width, info.height);
    }
    stbi_image_free(px);
    return out;
  }

  void add_sprite(SpriteId id, const std::string& dir, const Decoded& decoded) {
    const SpriteInfo& info = sprite_info(id);
    Sprite& s = sprites[id];
    for (const auto& frame : decoded.frames) {
      Image img = image_from_rgba(frame, info.width, info.height);
      if (img.levels == 0)
        throw AssetError("cannot make a texture of sprite " + shown_path(dir + "/sprites/" + info.name + ".png") +
                         ": " + SDL_GetError());
      s.frames.push_back(img);
    }
  }

  // Decodes every sprite of the catalogue on a few threads, runs `meanwhile`
  // here as they work, then makes the textures here, in catalogue order; the
  // first missing or broken file is the one reported.
  template <class F>
  void load_sprites(const std::string& dir, F&& meanwhile) {
    const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::future<Decoded>> jobs(kSpriteCount);
    std::atomic<int> next{1};
    std::vector<std::promise<Decoded>> results(kSpriteCount);
    for (int id = 1; id < kSpriteCount; ++id) jobs[id] = results[id].get_future();
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < workers; ++t)
      pool.emplace_back([&] {
        for (int id; (id = next++) < kSpriteCount;) {
          try {
            results[id].set_value(decode_sprite(SpriteId(id), dir));
          } catch (...) {
            results[id].set_exception(std::current_exception());
          }
        }
      });
    struct Join {
      std::vector<std::thread>& threads;
      ~Join() {
        for (auto& t : threads) t.join();
      }
    } join{pool};
    // A sprite's fault is reported before one of `meanwhile`'s.
    std::exception_ptr later;
    try {
      meanwhile();
    } catch (...) {
      later = std::current_exception();
    }
    for (int id = 1; id < kSpriteCount; ++id) add_sprite(SpriteId(id), dir, jobs[id].get());
    if (later) std::rethrow_exception(later);
  }

  void load_font(FontId id, const std::string& dir) {
    const FontInfo& info = font_info(id);
    const std::string path = dir + "/fonts/" + info.file;
    errno = 0;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
      const std::string why = errno ? std::strerror(errno) : SDL_GetError();
      throw AssetError("cannot read font " + shown_path(path) + ": " + why);
    }
    TTF_Font* f = TTF_OpenFontRW(rw, 1, info.size);
    if (!f) throw AssetError("cannot read font " + shown_path(path) + ": " + TTF_GetError());
    fonts[id] = f;
  }

  void make_discs() {
    for (std::size_t k = 0; k < kDiscSizes.size(); ++k) {
      const int n = kDiscSizes[k];
      std::vector<std::uint8_t> px(std::size_t(n) * n * 4, 255);
      const double c = n / 2.0, radius = n / 2.0 - 1;
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
          px[(std::size_t(y) * n + x) * 4 + 3] = alpha8(std::clamp(radius - d + 0.5, 0.0, 1.0));
        }
      discs[k] = image_from_rgba(std::move(px), n, n, true);
      if (discs[k].levels == 0) throw std::runtime_error(std::string("cannot make the circle texture: ") + SDL_GetError());
    }
  }

  // ---- drawing -------------------------------------------------------------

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
    SDL_Texture* t = pick(*img, axs, ays, flip, exact_w, exact_h);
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
    SDL_SetTextureColorMod(t, Uint8(red_of(c)), Uint8(green_of(c)), Uint8(blue_of(c)));
    SDL_SetTextureAlphaMod(t, a);
    if (turn == 0 && flip == SDL_FLIP_NONE) {
      SDL_RenderCopyF(r, t, nullptr, &dst);
    } else if (software) {
      quad(t, dst, cx, cy, turn, flip, c, a);
    } else {
      const SDL_FPoint centre{float(cx), float(cy)};
      // SDL turns clockwise on screen; the game's angles turn counter-clockwise.
      SDL_RenderCopyExF(r, t, nullptr, &dst, -turn, &centre, SDL_RendererFlip(flip));
    }
  }

  // A turned image as two textured triangles: SDL's software renderer
  // draws those straight into the target, where turning a copy would make
  // two scratch images first.
  void quad(SDL_Texture* t, const SDL_FRect& dst, double cx, double cy, double turn, int flip, Colour c,
            std::uint8_t a) {
    const double rad = turn * M_PI / 180.0, cs = std::cos(rad), sn = std::sin(rad);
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

  Image* frame_of(SpriteId id, double frame) {
    if (id == spr_none || id >= kSpriteCount) return nullptr;
    Sprite& s = sprites[id];
    if (s.frames.empty()) return nullptr;
    const double f = std::isfinite(frame) ? std::floor(frame) : 0;
    double m = std::fmod(f, double(s.frames.size()));
    if (m < 0) m += double(s.frames.size());
    return &s.frames[std::size_t(m)];
  }

  void sprite(const DrawCommand& d, double dx, double dy) {
    const SpriteInfo& info = sprite_info(d.sprite);
    image(frame_of(d.sprite, d.frame), info.xorigin, info.yorigin, d.x + dx, d.y + dy, d.xscale, d.yscale,
          d.angle, d.colour, d.alpha);
  }

  void tiled(const DrawCommand& d, double dx, double dy) {
    Image* img = frame_of(d.sprite, d.frame);
    const std::uint8_t a = alpha8(d.alpha);
    if (!img || a == 0) return;
    const SpriteInfo& info = sprite_info(d.sprite);
    const double axs = std::abs(d.xscale), ays = std::abs(d.yscale);
    int flip = SDL_FLIP_NONE;
    if (d.xscale < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (d.yscale < 0) flip |= SDL_FLIP_VERTICAL;
    int exact_w = 0, exact_h = 0;
    SDL_Texture* t = pick(*img, axs, ays, flip, exact_w, exact_h);
    if (!t) return;
    const double tw = info.width * axs, th = info.height * ays;
    if (!(tw >= 0.5) || !(th >= 0.5) || !std::isfinite(tw) || !std::isfinite(th)) return;
    // One tile has its origin at (x, y); the others repeat it in every
    // direction over the room as it is seen (the view in room space).
    const double left = d.x - (d.xscale < 0 ? info.width - info.xorigin : info.xorigin) * axs + dx;
    const double top = d.y - (d.yscale < 0 ? info.height - info.yorigin : info.yorigin) * ays + dy;
    const double x0 = left - std::ceil(left / tw) * tw;
    const double y0 = top - std::ceil(top / th) * th;
    const double cols = std::ceil((kRoomWidth - x0) / tw), rows = std::ceil((kRoomHeight - y0) / th);
    if (cols * rows > 20000) return;  // a degenerate scale; nothing sensible to show
    SDL_SetTextureColorMod(t, Uint8(red_of(d.colour)), Uint8(green_of(d.colour)), Uint8(blue_of(d.colour)));
    SDL_SetTextureAlphaMod(t, a);
    for (double y = y0; y < kRoomHeight; y += th)
      for (double x = x0; x < kRoomWidth; x += tw) {
        SDL_FRect dst{float(x), float(y), float(tw), float(th)};
        if (exact_w > 0) {
          dst.w = float((exact_w + 0.5) / scale);
          dst.h = float((exact_h + 0.5) / scale);
        }
        if (flip == SDL_FLIP_NONE) SDL_RenderCopyF(r, t, nullptr, &dst);
        else SDL_RenderCopyExF(r, t, nullptr, &dst, 0, nullptr, SDL_RendererFlip(flip));
      }
  }

  void rect(const DrawCommand& d, double dx, double dy) {
    const std::uint8_t a = alpha8(d.alpha);
    if (a == 0) return;
    const double x1 = std::min(d.x, d.x2) + dx, x2 = std::max(d.x, d.x2) + dx;
    const double y1 = std::min(d.y, d.y2) + dy, y2 = std::max(d.y, d.y2) + dy;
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
    image(&discs[k], n / 2.0, n / 2.0, d.x + dx, d.y + dy, 2 * half / n, 2 * half / n, 0, d.colour, d.alpha);
  }

  Text* text_entry(const DrawCommand& d) {
    TTF_Font* font = d.font < kFontCount ? fonts[d.font] : nullptr;
    if (!font) return nullptr;
    const double sep = d.line_sep < 0 ? double(TTF_FontLineSkip(font)) : d.line_sep;
    const double wrap = d.wrap > 0 ? d.wrap : -1;
    key.clear();
    key.append(reinterpret_cast<const char*>(&d.font), sizeof d.font);
    key += char(d.halign);
    key.append(reinterpret_cast<const char*>(&sep), sizeof sep);
    key.append(reinterpret_cast<const char*>(&wrap), sizeof wrap);
    key += d.text;
    if (auto it = texts.find(key); it != texts.end()) {
      it->second.used = draws;
      return &it->second;
    }
    Text entry;
    entry.used = draws;
    render_text(font, d.text, sep, wrap, d.halign, entry);
    text_bytes += entry.bytes;
    return &texts.emplace(key, entry).first->second;
  }

  // Renders the text in white; the draw tints it.
  void render_text(TTF_Font* font, const std::string& text, double sep, double wrap, HAlign halign, Text& out) {
    const std::vector<std::string> lines = layout_lines(text, wrap, [font](const std::string& s) {
      int w = 0, h = 0;
      if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0.0;
      return double(w);
    });
    const SDL_Color white{255, 255, 255, 255};
    std::vector<SDL_Surface*> rendered(lines.size(), nullptr);
    int block_w = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      rendered[i] = TTF_RenderUTF8_Blended(font, lines[i].c_str(), white);
      if (rendered[i]) block_w = std::max(block_w, rendered[i]->w);
    }
    const int line_h = TTF_FontHeight(font);
    const int block_h = std::max(1, int(std::lround((lines.size() - 1) * sep)) + line_h);
    if (block_w > 0) {
      if (lines.size() == 1) {
        out.image = image_from_surface(rendered[0]);
      } else {
        SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, block_w, block_h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (block) {
          // Transparent white underneath, so blended edges stay white.
          SDL_FillRect(block, nullptr, 0x00FFFFFFu);
          for (std::size_t i = 0; i < lines.size(); ++i) {
            SDL_Surface* s = rendered[i];
            if (!s) continue;
            int x = 0;
            if (halign == HAlign::centre) x = (block_w - s->w) / 2;
            else if (halign == HAlign::right) x = block_w - s->w;
            SDL_Rect at{x, int(std::lround(i * sep)), s->w, s->h};
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(s, nullptr, block, &at);
          }
          out.image = image_from_surface(block);
          SDL_FreeSurface(block);
        }
      }
    }
    for (SDL_Surface* s : rendered)
      if (s) SDL_FreeSurface(s);
    // The texture, and in software also its smaller copies (a third more)
    // and the pixels kept for resizing.
    const std::size_t full = std::size_t(out.image.w) * out.image.h * 4;
    out.bytes = out.image.levels == 0 ? 0 : software ? full * 7 / 3 : full;
  }

  void text(const DrawCommand& d, double dx, double dy) {
    if (d.text.empty() || alpha8(d.alpha) == 0) return;
    Text* t = text_entry(d);
    if (!t || t->image.levels == 0) return;
    Image& img = t->image;
    double ax = 0, ay = 0;
    if (d.halign == HAlign::centre) ax = img.w / 2.0;
    else if (d.halign == HAlign::right) ax = img.w;
    if (d.valign == VAlign::middle) ay = img.h / 2.0;
    else if (d.valign == VAlign::bottom) ay = img.h;
    image(&img, ax, ay, d.x + dx, d.y + dy, d.xscale, d.yscale, d.angle, d.colour, d.alpha);
  }

  // Whether the list starts with an opaque box over the whole of a software
  // target, which makes clearing it first wasted work. (A window is always
  // cleared: its letterbox bars lie outside the room.)
  bool covers(const DrawList& list, double view_x, double view_y) const {
    if (!software || list.commands().empty()) return false;
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(r, &ow, &oh) != 0 || std::int64_t(ow) * kRoomHeight != std::int64_t(oh) * kRoomWidth)
      return false;
    const DrawCommand& d = list.commands().front();
    if (d.kind != DrawKind::rect || !d.filled || alpha8(d.alpha) != 255) return false;
    const double dx = d.space == Space::room ? -view_x : 0, dy = d.space == Space::room ? -view_y : 0;
    return std::min(d.x, d.x2) + dx <= 0 && std::min(d.y, d.y2) + dy <= 0 && std::max(d.x, d.x2) + dx >= kRoomWidth &&
           std::max(d.y, d.y2) + dy >= kRoomHeight;
  }

  void evict_texts() {
    const bool over = texts.size() > kTextMaxEntries || text_bytes > kTextMaxBytes;
    if (!over && draws % 30 != 0) return;
    for (auto it = texts.begin(); it != texts.end();) {
      if (it->second.used + kTextIdleDraws < draws) it = erase_text(it);
      else ++it;
    }
    if (texts.size() <= kTextMaxEntries && text_bytes <= kTextMaxBytes) return;
    std::vector<std::pair<std::uint64_t, std::string>> order;
    order.reserve(texts.size());
    for (const auto& [k, t] : texts) order.emplace_back(t.used, k);
    std::sort(order.begin(), order.end());
    for (const auto& [used, k] : order) {
      if (texts.size() <= kTextMaxEntries && text_bytes <= kTextMaxBytes) break;
      if (used == draws) break;  // drawn this time: keep
      erase_text(texts.find(k));
    }
  }

  std::unordered_map<std::string, Text>::iterator erase_text(std::unordered_map<std::string, Text>::iterator it) {
    it->second.image.destroy();
    text_bytes -= it->second.bytes;
    return texts.erase(it);
  }
};

Renderer::Renderer(SDL_Renderer* target, const std::string& asset_dir) : impl_(std::make_unique<Impl>()) {
  if (!target) throw std::runtime_error("no SDL renderer to draw with");
  impl_->r = target;
  SDL_RendererInfo info{};
  impl_->software = SDL_GetRendererInfo(target, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (TTF_Init() != 0) throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  impl_->ttf = true;
  SDL_RenderSetLogicalSize(target, kRoomWidth, kRoomHeight);
  SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
  // The fonts load while the sprites decode.
  impl_->load_sprites(asset_dir, [&] {
    for (int id = 0; id < kFontCount; ++id) impl_->load_font(FontId(id), asset_dir);
  });
  impl_->make_discs();
}

Renderer::~Renderer() = default;

std::size_t Renderer::cached_texts() const { return impl_->texts.size(); }

void Renderer::draw(const DrawList& list, double view_x, double view_y) {
  Impl& m = *impl_;
  ++m.draws;
  m.made_this_draw = 0;
  float sx = 1, sy = 1;
  SDL_RenderGetScale(m.r, &sx, &sy);
  m.scale = std::max(0.01f, std::min(sx, sy));
  SDL_SetRenderDrawBlendMode(m.r, SDL_BLENDMODE_BLEND);
  if (!m.covers(list, view_x, view_y)) {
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
  m.evict_texts();
  m.evict_sized();
}

// ---------------------------------------------------------------------------

OffscreenCanvas::OffscreenCanvas(int width, int height, const std::string& asset_dir) {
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
    renderer_ = std::make_unique<Renderer>(sdl_, asset_dir);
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

bool OffscreenCanvas::save_png(const std::string& path) const { return write_png(surface_, path); }

bool write_png(SDL_Surface* surface, const std::string& path) {
  if (!surface || path.empty()) return false;
  SDL_Surface* rgba = surface;
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
  }
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "wb");
  bool ok = rw != nullptr;
  if (ok) {
    RwWriter out{rw, true};
    const bool locked = SDL_MUSTLOCK(rgba) && SDL_LockSurface(rgba) == 0;
    ok = stbi_write_png_to_func(rw_write, &out, rgba->w, rgba->h, 4, rgba->pixels, rgba->pitch) != 0 && out.ok;
    if (locked) SDL_UnlockSurface(rgba);
    if (SDL_RWclose(rw) != 0) ok = false;
    if (!ok) std::remove(path.c_str());
  }
  if (rgba != surface) SDL_FreeSurface(rgba);
  return ok;
}

}  // namespace cl
