// Textures drawn into and then destroyed: drawing goes on where it was, as it
// was, on every renderer reachable (SDL's software one always, an
// accelerated one where an X server is on DISPLAY).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/images.hpp"

namespace cl::test {
namespace {

constexpr std::uint32_t kGreen = 0xff00ff00, kBlue = 0xff0000ff;

// A renderer of each kind this machine has; null where there is none.
struct Target {
  SDL_Window* window = nullptr;
  SDL_Surface* canvas = nullptr;
  SDL_Renderer* r = nullptr;
  std::string why;
  explicit Target(bool accelerated) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      why = SDL_GetError();
      return;
    }
    if (!accelerated) {
      canvas = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
      r = canvas ? SDL_CreateSoftwareRenderer(canvas) : nullptr;
    } else {
      const char* display = std::getenv("DISPLAY");
      if (!display || !*display) {
        why = "no X server";
        return;
      }
      window = SDL_CreateWindow("images", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
      r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    }
    if (!r) why = SDL_GetError();
  }
  ~Target() {
    if (r) SDL_DestroyRenderer(r);
    if (canvas) SDL_FreeSurface(canvas);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Texture* texture(int w, int h) const {
    return SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  }
  void fill(SDL_Texture* t, std::uint32_t argb) const {
    SDL_SetRenderTarget(r, t);
    SDL_SetRenderDrawColor(r, (argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24);
    SDL_RenderClear(r);
  }
  std::uint32_t pixel(int x, int y) const {
    std::uint32_t px = 0;
    const SDL_Rect at{x, y, 1, 1};
    SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_ARGB8888, &px, 4);
    return px;
  }
};

class DestroyTarget : public ::testing::TestWithParam<bool> {};

TEST_P(DestroyTarget, DrawingGoesOnIntoTheTargetItWasDrawingInto) {
  Target t(GetParam());
  if (!t.r) GTEST_SKIP() << t.why;
  Images images(t.r, kRoom);
  SDL_Texture* kept = t.texture(64, 64);
  SDL_Texture* smaller = t.texture(32, 32);
  SDL_Texture* same_size = t.texture(64, 64);  // drawn into through the kept one's framebuffer on GL
  ASSERT_TRUE(kept && smaller && same_size) << SDL_GetError();
  t.fill(kept, kBlue);

  for (SDL_Texture* gone : {smaller, same_size}) {
    t.fill(gone, 0xffff0000);
    SDL_SetRenderTarget(t.r, kept);
    SDL_RenderSetScale(t.r, 2, 2);
    images.destroy_target(gone);
    EXPECT_EQ(SDL_GetRenderTarget(t.r), kept);
    float sx = 0, sy = 0;
    SDL_RenderGetScale(t.r, &sx, &sy);
    EXPECT_EQ(sx, 2);
    EXPECT_EQ(sy, 2);
  }
  // Drawn at the scale it had, over what it held.
  SDL_SetRenderDrawColor(t.r, 0, 255, 0, 255);
  const SDL_Rect box{4, 4, 4, 4};
  SDL_RenderFillRect(t.r, &box);
  EXPECT_EQ(t.pixel(10, 10), kGreen);
  EXPECT_EQ(t.pixel(20, 20), kBlue);
  EXPECT_EQ(t.pixel(40, 40), kBlue);

  // The target itself: drawing goes back to the window (or canvas).
  images.destroy_target(kept);
  EXPECT_EQ(SDL_GetRenderTarget(t.r), nullptr);
  t.fill(nullptr, kGreen);
  EXPECT_EQ(t.pixel(32, 32), kGreen);
}

INSTANTIATE_TEST_SUITE_P(Renderers, DestroyTarget, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "accelerated" : "software"; });

}  // namespace
}  // namespace cl::test
