#pragma once
// Pictures as textures of one SDL renderer, and the choice of texture to draw
// a picture with at a given size. On a software target SDL's scaling is slow
// and coarse, so there every picture also has copies at half and quarter
// size, enlarged copies are made when first needed, and pictures drawn at one
// size again and again get a copy of exactly that size: drawing is then a
// plain blit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "assets/catalogue.hpp"
#include "platform/sdl/pixels.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace cl {

// Full size, half and quarter size.
inline constexpr int kImageLevels = 3;

// One picture: its full-size texture and, on a software target, the smaller
// copies. Copies share the textures; destroy() frees them.
struct Image {
  std::array<SDL_Texture*, kImageLevels> level{};
  int w = 0, h = 0;  // full size
  int levels = 0;    // textures made; none when a texture could not be made
  bool smooth = false;  // always filtered, even in software (the circles' soft edges)
  // Texture pixels per picture pixel, across and down: below 1 where the
  // picture is kept at the most the screens can show of it (see
  // Images::make); w and h stay the picture's own size, which drawing goes by.
  double res_x = 1, res_y = 1;
  std::uint32_t id = 0;  // names the image in the cache of resized copies
  Pixels pixels;  // software only: the full-size pixels, to resize from
  std::array<SDL_Texture*, 2> up{};  // software only: twice and four times the size, made when first needed

  void destroy();
};

class Images {
 public:
  // Copies made at a drawn size are kept only up to the room's size.
  Images(SDL_Renderer* target, RoomSize room);
  ~Images();
  Images(const Images&) = delete;
  Images& operator=(const Images&) = delete;

  // Whether the target is SDL's software renderer.
  bool software() const { return software_; }

  // A picture of these pixels (with its smaller copies on a software
  // target); no levels when a texture cannot be made. On an accelerated
  // target, `res_x` and `res_y` below 1 keep the texture at that fraction
  // of the picture's width and height (averaged down), which is all a
  // screen that shows the room at that scale can show of a picture drawn at
  // its own size along that axis.
  Image make(Pixels px, bool smooth = false, double res_x = 1, double res_y = 1);
  // A picture of w x h from its pixels as its texture holds them: w x h
  // themselves, or on an accelerated target fewer (what make would have
  // averaged them down to). On a software target the image takes `held`'s
  // pixels; elsewhere they are left to the caller, to fill again.
  Image make_held(Pixels& held, int w, int h, bool smooth = false);
  // The same from a surface of any pixel format.
  Image make(SDL_Surface* s);

  // Starts a draw: `draw` counts draws, `scale` is target pixels per room
  // pixel.
  void begin_draw(std::uint64_t draw, float scale);

  // The texture to draw an image with, scaled sx, sy from its full size
  // (in room pixels). On a software target: a copy of exactly the drawn
  // size where there is one (exact_w, exact_h are then that size in target
  // pixels, else 0); otherwise the copy nearest in size at or above the
  // drawing, so that SDL's unfiltered scaling only ever shrinks a little.
  // `flip` is the mirroring wanted (SDL_RendererFlip bits); it is cleared
  // when the copy has it.
  SDL_Texture* pick(Image& img, double sx, double sy, int& flip, int& exact_w, int& exact_h);

  // Drops exact-size copies gone unused; call once after each draw.
  void evict();

  // Destroys a texture that has been drawn into, and its memory with it.
  // SDL's OpenGL renderers draw into a texture through one framebuffer per
  // texture size and leave the last texture of each size on it: destroyed
  // with SDL_DestroyTexture, its pixels lived on in the driver (a tiled
  // picture's rows read back once, a picture of the room made again at a
  // new size). Here it is taken off that framebuffer first; the target
  // drawn into, its scale and clip stay as they were.
  void destroy_target(SDL_Texture* t);

 private:
  struct SizedKey {
    std::uint32_t id;
    int w, h;
    int flip;  // mirrored copies too: SDL's software mirroring makes scratch images
    bool operator==(const SizedKey&) const = default;
  };
  struct SizedHash {
    std::size_t operator()(const SizedKey& k) const;
  };
  struct Sized {
    SDL_Texture* texture = nullptr;
    std::size_t bytes = 0;
    std::uint64_t used = 0;
  };
  using SizedMap = std::unordered_map<SizedKey, Sized, SizedHash>;

  SDL_Texture* texture(SDL_Surface* s, bool smooth);
  SDL_Texture* texture(Pixels& px, bool smooth);
  SizedMap::iterator make_sized(const Image& img, const SizedKey& key);

  // glFramebufferTexture2D of an OpenGL renderer's context, or null.
#if defined(_WIN32) && !defined(_WIN64)
  using AttachTexture = void(__stdcall*)(unsigned, unsigned, unsigned, unsigned, int);
#else
  using AttachTexture = void (*)(unsigned, unsigned, unsigned, unsigned, int);
#endif

  SDL_Renderer* r_;
  bool software_ = false;
  AttachTexture attach_ = nullptr;
  RoomSize room_;
  std::uint32_t next_id_ = 1;
  std::uint64_t draws_ = 0;
  float scale_ = 1;
  int made_this_draw_ = 0;
  SizedMap sized_;
  std::unordered_map<SizedKey, std::uint64_t, SizedHash> asked_;  // sizes asked for, and on which draw
  std::size_t sized_bytes_ = 0;
};

}  // namespace cl
