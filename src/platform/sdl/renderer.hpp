#pragma once
// Draws a frame's draw list with an SDL renderer: the window's, or a software
// renderer over an offscreen surface for headless PNG frames.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/asset_files/asset_error.hpp"
#include "engine/draw_list.hpp"

struct SDL_Renderer;
struct SDL_Surface;

namespace cl {

// A box of whole room pixels.
struct PixelBox {
  int x, y, w, h;
};

// What one draw cost the target, in target pixels: those blended over what
// was there, those written plainly (opaque images and boxes, the kept
// background), and the draw calls given to SDL.
struct RenderStats {
  std::int64_t blended_px = 0;
  std::int64_t copied_px = 0;
  int draw_calls = 0;
  bool kept_background = false;  // the background came from its kept picture
};

class Renderer {
 public:
  // Loads every sprite and font of the catalogue from asset_dir; throws
  // AssetError naming the first file that is missing or unreadable. The
  // target shows the room at its size, letterboxed. With a `cache_dir`, the
  // sprites as prepared for this target are kept there between runs
  // (sprite_cache.hpp).
  Renderer(SDL_Renderer* target, const std::string& asset_dir, RoomSize room, const std::string& cache_dir = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the list onto the target, which shows the room (its size in logical
  // pixels): room-space commands offset by the view, screen-space ones not.
  void draw(const DrawList& list, double view_x, double view_y);
  // Draws the list over what the target holds, leaving out every image, box
  // and tile that lies wholly outside the boxes: inside them the pixels come
  // out as a whole drawing gives them, outside they are left unfinished. For
  // drawing the end of a list again, over a kept picture of its start, where
  // only some places are looked at.
  void draw_within(const DrawList& list, double view_x, double view_y, const std::vector<PixelBox>& boxes);
  // The colour a frame starts from: the letterbox bars beside the room, and
  // whatever of the room the frame leaves undrawn. Black unless set.
  void set_backdrop(Colour c);

  // Plain drawing: every command drawn blended as it comes, nothing kept
  // from one draw to the next. The usual drawing blends only what must be
  // blended and keeps what does not change; the tests hold it to this.
  void set_plain(bool plain);
  bool plain() const;
  // The cost of the last draw.
  const RenderStats& last_frame_stats() const;

  // Rendered texts kept for reuse; entries that go unused for a while are
  // dropped, so this stays bounded however many different texts are drawn.
  std::size_t cached_texts() const;
  // Circle textures held: made on first use, gone once circles stop.
  std::size_t held_discs() const;
  // Whether the kept background's picture is held: made once the background
  // stands still, gone once it has not been drawn from for a while.
  bool holds_kept_background() const;

  // Frees a sprite the game is done with; drawn again, it is read again.
  void release(SpriteId id);
  bool sprite_loaded(SpriteId id) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A room-sized offscreen canvas with its own software renderer.
class OffscreenCanvas {
 public:
  // A width x height RGBA surface showing the room scaled to fit; with a
  // `cache_dir`, its sprites come from the sprite cache there (see
  // Renderer), written by the first canvas that finds none.
  OffscreenCanvas(int width, int height, const std::string& asset_dir, RoomSize room,
                  const std::string& cache_dir = {});
  ~OffscreenCanvas();
  OffscreenCanvas(const OffscreenCanvas&) = delete;
  OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;
  void draw(const DrawList& list, double view_x, double view_y);
  // As Renderer::draw_within.
  void draw_within(const DrawList& list, double view_x, double view_y, const std::vector<PixelBox>& boxes);
  // Writes the last frame drawn as a PNG, whole or not at all (see
  // write_png); false on failure, with `why` (when given) saying why.
  bool save_png(const std::string& path, std::string* why = nullptr) const;
  SDL_Surface* surface() const { return surface_; }
  Renderer& renderer() { return *renderer_; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
};

// Writes an SDL surface as a PNG (any pixel format) through a temporary file
// renamed over the path once whole (platform/whole_file.hpp), so a failed
// write leaves what was there, and a path that is not a regular file (a
// device, a folder) is refused. False on failure, with `why` (when given)
// saying why.
bool write_png(SDL_Surface* surface, const std::string& path, std::string* why = nullptr);

}  // namespace cl
