#pragma once
// Texts as images: each (font, layout, text, size) rendered once with SDL2_ttf
// in white, tinted when drawn, and kept while it is in use. The cache stays
// bounded however many different texts are drawn.
//
// A text drawn much larger than its font's size is rendered from a larger
// copy of the font (2, 4, 8 or 16 times its size: the least that is not
// smaller than the text on the target), so that it is scaled down, never
// stretched into a blur: a score pop-up swelling to 12 times stays crisp.
#include <SDL_ttf.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/draw_list.hpp"
#include "platform/sdl/images.hpp"

namespace cl {

class TextCache {
 public:
  // Starts SDL_ttf; throws if it cannot.
  TextCache();
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Opens every font of the catalogue from dir/fonts/; throws AssetError
  // naming the first that is missing or unreadable.
  void load_fonts(const std::string& dir);

  // How many times its font's size a text drawn `target_scale` target
  // pixels per font pixel is rendered at: 1, 2, 4, 8 or 16.
  static int size_factor(double target_scale);

  // The image of a text command's text (font, alignment, line spacing,
  // wrapping and text) rendered at `factor` times the font's size (see
  // size_factor), rendered now if it is new; `draw` counts draws. Null when
  // the font is missing or there is nothing to see. Where the larger font
  // cannot be opened, the font's own size serves and `factor` becomes 1.
  // For a command with an outline, the image of the outline, wider and
  // taller than the text's by `pad` pixels on every side; else `pad` is 0.
  Image* image(const DrawCommand& d, int& factor, int& pad, Images& images, std::uint64_t draw);

  // Drops texts gone unused, and the oldest ones while the cache is over its
  // bounds; call once after each draw.
  void evict(std::uint64_t draw);

  std::size_t size() const { return texts_.size(); }

 private:
  struct Text {
    Image image;  // no levels when there is nothing to draw
    int pad = 0;  // an outline's margin round the text
    std::size_t bytes = 0;
    std::uint64_t used = 0;
  };
  using Map = std::unordered_map<std::string, Text>;

  // The text's image from letters_, or its outline's.
  void render(double outline, Images& images, Text& out);
  // The letters of a text laid out in white, as SDL2_ttf renders them.
  SDL_Surface* letters(TTF_Font* font, const std::string& text, double sep, double wrap, HAlign halign);
  Map::iterator erase(Map::iterator it);

  static constexpr int kSizes = 5;  // factors 1, 2, 4, 8, 16
  TTF_Font* font(FontId id, int& factor);

  std::array<std::array<TTF_Font*, kSizes>, kFontCount> fonts_{};
  std::array<std::string, kFontCount> paths_;
  Map texts_;
  std::size_t bytes_ = 0;
  std::string key_;  // reused for lookups, so a cache hit allocates nothing
  // The letters last rendered, kept to the end of the draw: a rimmed text
  // is its outline and its letters, two commands, both made from them.
  SDL_Surface* letters_ = nullptr;
  std::string letters_key_;  // the cache key of the letters themselves
};

}  // namespace cl
