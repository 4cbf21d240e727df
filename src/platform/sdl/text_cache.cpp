// The cache of rendered texts and its bounds.
#include "platform/sdl/text_cache.hpp"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/asset_files/asset_error.hpp"
#include "platform/asset_files/asset_file.hpp"
#include "platform/sdl/pixels.hpp"
#include "platform/sdl/text_layout.hpp"

namespace cl {

namespace {

// An entry unused for kIdleDraws draws goes; the whole cache never holds more
// than kMaxEntries entries or kMaxBytes bytes of pixels (least recently used
// go first).
constexpr std::uint64_t kIdleDraws = 120;
constexpr std::size_t kMaxEntries = 256;
constexpr std::size_t kMaxBytes = std::size_t(48) << 20;

}  // namespace

TextCache::TextCache() {
  if (TTF_Init() != 0) throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
}

TextCache::~TextCache() {
  if (letters_) SDL_FreeSurface(letters_);
  for (auto& [k, t] : texts_) t.image.destroy();
  for (auto& sizes : fonts_)
    for (TTF_Font* f : sizes)
      if (f) TTF_CloseFont(f);
  TTF_Quit();
}

void TextCache::load_fonts(const std::string& dir) {
  for (int id = 0; id < kFontCount; ++id) {
    const FontInfo& info = font_info(FontId(id));
    const std::string path = dir + "/fonts/" + info.file;
    SDL_RWops* rw = open_asset("read font", path);
    TTF_Font* f = TTF_OpenFontRW(rw, 1, info.size);
    if (!f) throw asset_error("read font", path, TTF_GetError());
    fonts_[id][0] = f;
    paths_[id] = path;
  }
}

int TextCache::size_factor(double target_scale) {
  // Up to half again the font's size is drawn from the font itself.
  int factor = 1;
  if (!(target_scale > 1.5)) return 1;
  while (factor < 16 && factor < target_scale) factor *= 2;
  return factor;
}

TTF_Font* TextCache::font(FontId id, int& factor) {
  if (id >= kFontCount) return nullptr;
  int level = 0;
  while ((1 << level) < factor && level + 1 < kSizes) ++level;
  TTF_Font*& f = fonts_[id][level];
  // Larger sizes open the font file again, once, the first time they are asked for.
  if (!f && fonts_[id][0]) f = TTF_OpenFont(paths_[id].c_str(), font_info(id).size << level);
  if (f) {
    factor = 1 << level;
    return f;
  }
  factor = 1;
  return fonts_[id][0];
}

Image* TextCache::image(const DrawCommand& d, int& factor, int& pad, Images& images, std::uint64_t draw) {
  pad = 0;
  TTF_Font* font = this->font(d.font, factor);
  if (!font) return nullptr;
  // Spacing and wrapping are given in pixels of the font at its own size.
  const double sep = d.line_sep < 0 ? double(TTF_FontLineSkip(font)) : d.line_sep * factor;
  const double wrap = d.wrap > 0 ? d.wrap * factor : -1;
  key_.clear();
  key_.append(reinterpret_cast<const char*>(&d.font), sizeof d.font);
  key_ += char(factor);
  key_ += char(d.halign);
  key_.append(reinterpret_cast<const char*>(&sep), sizeof sep);
  key_.append(reinterpret_cast<const char*>(&wrap), sizeof wrap);
  key_ += d.text;
  // The outline last: the text's letters are keyed by what comes before it.
  const std::size_t letters_end = key_.size();
  const double outline = d.outline > 0 ? d.outline * factor : 0;
  key_.append(reinterpret_cast<const char*>(&outline), sizeof outline);
  Text* t = nullptr;
  if (auto it = texts_.find(key_); it != texts_.end()) {
    t = &it->second;
    t->used = draw;
  } else {
    Text entry;
    entry.used = draw;
    if (!letters_ || letters_key_.compare(0, std::string::npos, key_, 0, letters_end) != 0) {
      if (letters_) SDL_FreeSurface(letters_);
      letters_ = letters(font, d.text, sep, wrap, d.halign);
      letters_key_.assign(key_, 0, letters_end);
    }
    render(outline, images, entry);
    bytes_ += entry.bytes;
    t = &texts_.emplace(key_, entry).first->second;
  }
  pad = t->pad;
  return t->image.levels == 0 ? nullptr : &t->image;
}

SDL_Surface* TextCache::letters(TTF_Font* font, const std::string& text, double sep, double wrap, HAlign halign) {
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
  SDL_Surface* block = nullptr;
  if (block_w > 0 && lines.size() == 1) {
    std::swap(block, rendered[0]);
  } else if (block_w > 0) {
    const int line_h = TTF_FontHeight(font);
    const int block_h = std::max(1, int(std::lround((lines.size() - 1) * sep)) + line_h);
    block = SDL_CreateRGBSurfaceWithFormat(0, block_w, block_h, 32, SDL_PIXELFORMAT_ARGB8888);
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
    }
  }
  for (SDL_Surface* s : rendered)
    if (s) SDL_FreeSurface(s);
  return block;
}

// The text in white from its letters (letters_), or its outline grown from
// them; the draw tints it.
void TextCache::render(double outline, Images& images, Text& out) {
  SDL_Surface* s = letters_;
  if (s && !(outline > 0)) {
    out.image = images.make(s);
  } else if (s) {
    if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0)) {
      Pixels px{rgba->w, rgba->h, std::vector<std::uint8_t>(std::size_t(rgba->w) * rgba->h * 4)};
      for (int y = 0; y < rgba->h; ++y)
        std::memcpy(px.rgba.data() + std::size_t(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, std::size_t(rgba->w) * 4);
      SDL_FreeSurface(rgba);
      out.image = images.make(grown(px, outline, out.pad));
    }
  }
  // The texture, and in software also its smaller copies (a third more)
  // and the pixels kept for resizing.
  const std::size_t full = std::size_t(out.image.w) * out.image.h * 4;
  out.bytes = out.image.levels == 0 ? 0 : images.software() ? full * 7 / 3 : full;
}

void TextCache::evict(std::uint64_t draw) {
  if (letters_) {
    SDL_FreeSurface(letters_);
    letters_ = nullptr;
    letters_key_.clear();
  }
  const bool over = texts_.size() > kMaxEntries || bytes_ > kMaxBytes;
  if (!over && draw % 30 != 0) return;
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (it->second.used + kIdleDraws < draw) it = erase(it);
    else ++it;
  }
  if (texts_.size() <= kMaxEntries && bytes_ <= kMaxBytes) return;
  std::vector<std::pair<std::uint64_t, std::string>> order;
  order.reserve(texts_.size());
  for (const auto& [k, t] : texts_) order.emplace_back(t.used, k);
  std::sort(order.begin(), order.end());
  for (const auto& [used, k] : order) {
    if (texts_.size() <= kMaxEntries && bytes_ <= kMaxBytes) break;
    if (used == draw) break;  // drawn this time: keep
    erase(texts_.find(k));
  }
}

TextCache::Map::iterator TextCache::erase(Map::iterator it) {
  it->second.image.destroy();
  bytes_ -= it->second.bytes;
  return texts_.erase(it);
}

}  // namespace cl
