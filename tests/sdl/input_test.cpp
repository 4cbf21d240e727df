// SDL events into the game's input: keys, the mouse, fingers in and around
// the letterboxed room, focus and suspension.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input.hpp"
#include "platform/sdl/sdl_input.hpp"

namespace cl {
namespace {

SDL_Event key_event(Uint32 type, SDL_Keycode k, int repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  e.key.repeat = Uint8(repeat);
  return e;
}

SDL_Event mouse_button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.x = x;
  e.button.y = y;
  e.button.button = button;
  e.button.which = which;
  return e;
}

SDL_Event mouse_motion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7, Uint32 when = 0) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.timestamp = when;
  return e;
}

SDL_Event window_event(Uint8 what, int a = 0, int b = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.data1 = a;
  e.window.data2 = b;
  return e;
}

SDL_Event plain(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

TEST(GameKey, MapsSdlKeysToTheGameCodes) {
  struct Case {
    SDL_Keycode sdl;
    int code;
  };
  const Case cases[] = {
      {SDLK_a, 65},           {SDLK_d, key::d},         {SDLK_s, key::s},          {SDLK_z, 90},
      {SDLK_0, 48},           {SDLK_9, 57},             {SDLK_LEFT, key::left},    {SDLK_UP, key::up},
      {SDLK_RIGHT, key::right}, {SDLK_DOWN, key::down}, {SDLK_ESCAPE, key::escape}, {SDLK_SPACE, key::space},
      {SDLK_RETURN, key::enter}, {SDLK_KP_ENTER, key::enter}, {SDLK_BACKSPACE, key::backspace},
      {SDLK_AC_BACK, key::back}, {SDLK_PRINTSCREEN, key::printscreen}, {SDLK_F1, 112},
      {SDLK_F11, key::f11},   {SDLK_F12, 123},          {SDLK_KP_0, 96},           {SDLK_KP_9, 105},
      {SDLK_VOLUMEUP, -1},    {SDLK_UNKNOWN, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(game_key(c.sdl), c.code) << SDL_GetKeyName(c.sdl);
}

TEST(WindowToRoom, MapsThroughTheLetterbox) {
  struct Case {
    double fx, fy, ww, wh;
    bool inside;
    double x, y;
  };
  const Case cases[] = {
      // the room's own shape: no bars
      {0.5, 0.5, 540, 960, true, 540, 960},
      {0, 0, 540, 960, true, 0, 0},
      {1, 1, 540, 960, true, 1080, 1920},
      // a wide window: bars of 230 left and right, scale 0.5
      {0.5, 0.5, 1000, 960, true, 540, 960},
      {284.0 / 1000, 0.25, 1000, 960, true, 108, 480},
      {100.0 / 1000, 0.5, 1000, 960, false, -260, 960},
      {900.0 / 1000, 0.5, 1000, 960, false, 1340, 960},
      // a tall window: bars of 100 above and below, scale 0.5
      {0.5, 0.5, 540, 1160, true, 540, 960},
      {0.5, 50.0 / 1160, 540, 1160, false, 540, -100},
      {0.25, 1060.0 / 1160, 540, 1160, true, 270, 1920},
  };
  for (const Case& c : cases) {
    double x = 0, y = 0;
    EXPECT_EQ(window_to_room(c.fx, c.fy, c.ww, c.wh, x, y), c.inside) << c.fx << "," << c.fy;
    EXPECT_NEAR(x, c.x, 1e-6);
    EXPECT_NEAR(y, c.y, 1e-6);
  }
}

class RouterTest : public ::testing::Test {
 protected:
  void SetUp() override { router.set_window_size(540, 960); }
  void feed(const SDL_Event& e) { EXPECT_TRUE(router.handle(e, in)); }
  InputRouter router;
  Input in;
};

TEST_F(RouterTest, KeysPressAndReleaseAndRepeatsAreIgnored) {
  feed(key_event(SDL_KEYDOWN, SDLK_a));
  EXPECT_TRUE(in.key_pressed(key::a));
  EXPECT_TRUE(in.key_held(key::a));
  in.end_frame();
  feed(key_event(SDL_KEYUP, SDLK_a));
  EXPECT_TRUE(in.key_released(key::a));
  EXPECT_FALSE(in.key_held(key::a));
  in.end_frame();
  // Focus goes while Escape is held; the repeats that follow are not presses.
  feed(key_event(SDL_KEYDOWN, SDLK_ESCAPE));
  feed(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
  in.end_frame();
  feed(key_event(SDL_KEYDOWN, SDLK_ESCAPE, 1));
  EXPECT_FALSE(in.key_pressed(key::escape));
  EXPECT_FALSE(in.key_held(key::escape));
  // Keys the game has no code for are dropped.
  feed(key_event(SDL_KEYDOWN, SDLK_VOLUMEUP));
  EXPECT_TRUE(in.events().empty());
}

TEST_F(RouterTest, TheLeftMouseButtonIsDeviceZero) {
  feed(mouse_motion(100, 200));
  EXPECT_EQ(in.device(0).x, 100);
  EXPECT_EQ(in.device(0).y, 200);
  feed(mouse_button(SDL_MOUSEBUTTONDOWN, 300, 400));
  EXPECT_TRUE(in.device(0).pressed);
  EXPECT_TRUE(in.device(0).down);
  EXPECT_EQ(in.device(0).x, 300);
  in.end_frame();
  feed(mouse_button(SDL_MOUSEBUTTONUP, 310, 410));
  EXPECT_TRUE(in.device(0).released);
  EXPECT_EQ(in.device(0).y, 410);
  in.end_frame();
  // Other buttons and clicks made up from touches do nothing.
  feed(mouse_button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
  feed(mouse_button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  feed(mouse_motion(20, 20, SDL_TOUCH_MOUSEID));
  EXPECT_FALSE(in.device(0).down);
  EXPECT_EQ(in.device(0).x, 310);
  EXPECT_TRUE(in.events().empty());
}

TEST_F(RouterTest, FingersTakeTheFreeTouchDevices) {
  feed(finger(SDL_FINGERDOWN, 1001, 0.5f, 0.5f));
  EXPECT_TRUE(in.device(1).pressed);
  EXPECT_NEAR(in.device(1).x, 540, 0.01);
  EXPECT_NEAR(in.device(1).y, 960, 0.01);
  feed(finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f));
  EXPECT_TRUE(in.device(2).pressed);
  EXPECT_NEAR(in.device(2).x, 270, 0.01);
  EXPECT_NEAR(in.device(2).y, 1440, 0.01);
  feed(finger(SDL_FINGERMOTION, 77, 0.3f, 0.75f));
  EXPECT_NEAR(in.device(2).x, 324, 0.01);
  in.end_frame();
  feed(finger(SDL_FINGERUP, 1001, 0.5f, 0.5f));
  EXPECT_TRUE(in.device(1).released);
  EXPECT_TRUE(in.device(2).down);
  in.end_frame();
  // The freed device goes to the next finger; the same id on another touch
  // screen is another finger.
  feed(finger(SDL_FINGERDOWN, 77, 0.1f, 0.1f, 8));
  EXPECT_TRUE(in.device(1).pressed);
  EXPECT_EQ(router.fingers_down(), 2);
  // Only five fingers fit.
  for (int id = 0; id < 5; ++id) feed(finger(SDL_FINGERDOWN, 500 + id, 0.5f, 0.5f));
  EXPECT_EQ(router.fingers_down(), 5);
  for (int d = 1; d < Input::kDevices; ++d) EXPECT_TRUE(in.device(d).down) << d;
  EXPECT_FALSE(in.device(0).down) << "fingers never take the mouse's device";
}

TEST_F(RouterTest, TouchesInTheLetterboxBarsAreDropped) {
  router.set_window_size(1000, 960);  // bars of 230 left and right
  feed(finger(SDL_FINGERDOWN, 1, 100.0f / 1000, 0.5f));
  feed(finger(SDL_FINGERDOWN, 2, 950.0f / 1000, 0.5f));
  EXPECT_EQ(router.fingers_down(), 0);
  EXPECT_TRUE(in.events().empty());
  feed(finger(SDL_FINGERUP, 1, 100.0f / 1000, 0.5f));
  EXPECT_TRUE(in.events().empty());
  // A finger that went down in the room and slides into a bar still lets go.
  feed(finger(SDL_FINGERDOWN, 3, 284.0f / 1000, 0.5f));
  EXPECT_TRUE(in.device(1).pressed);
  EXPECT_NEAR(in.device(1).x, 108, 0.01);
  feed(finger(SDL_FINGERMOTION, 3, 50.0f / 1000, 0.5f));
  feed(finger(SDL_FINGERUP, 3, 50.0f / 1000, 0.5f));
  EXPECT_TRUE(in.device(1).released);
  EXPECT_LT(in.device(1).x, 0);
}

TEST_F(RouterTest, FingerPositionsComeFromWhatTheFilterSaw) {
  // SDL's renderer rewrites queued finger positions into the room and clamps
  // those in the bars onto its edge; the router uses the window position
  // that the filter saw before that happened.
  router.set_window_size(1000, 960);
  SDL_Event in_bar = finger(SDL_FINGERDOWN, 1, 100.0f / 1000, 0.5f, 7, 1234);
  router.observe(in_bar);
  in_bar.tfinger.x = 0;  // clamped by the renderer
  feed(in_bar);
  EXPECT_EQ(router.fingers_down(), 0);

  SDL_Event in_room = finger(SDL_FINGERDOWN, 2, 284.0f / 1000, 0.25f, 7, 1240);
  router.observe(in_room);
  in_room.tfinger.x = 0.1f;  // rewritten into the room by the renderer
  feed(in_room);
  EXPECT_TRUE(in.device(1).pressed);
  EXPECT_NEAR(in.device(1).x, 108, 0.01);
  EXPECT_NEAR(in.device(1).y, 480, 0.01);
}

TEST_F(RouterTest, MiceActingAsFingersAreDropped) {
  feed(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
  EXPECT_EQ(router.fingers_down(), 0);
  EXPECT_TRUE(in.events().empty());
}

TEST_F(RouterTest, LosingFocusCancelsWhatIsHeldWithoutReleasingIt) {
  feed(mouse_button(SDL_MOUSEBUTTONDOWN, 300, 400));
  feed(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  feed(key_event(SDL_KEYDOWN, SDLK_d));
  in.end_frame();
  feed(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(in.focus());
  for (int d : {0, 1}) {
    EXPECT_FALSE(in.device(d).down) << d;
    EXPECT_FALSE(in.device(d).released) << d;
  }
  EXPECT_FALSE(in.key_held(key::d));
  EXPECT_FALSE(in.key_released(key::d));
  EXPECT_TRUE(in.events().empty());
  EXPECT_EQ(router.fingers_down(), 0);
  in.end_frame();
  // The button's, the finger's and the key's own releases, after the fact,
  // change nothing.
  feed(mouse_button(SDL_MOUSEBUTTONUP, 300, 400));
  feed(finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
  feed(key_event(SDL_KEYUP, SDLK_d));
  EXPECT_TRUE(in.events().empty());
  feed(window_event(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_TRUE(in.focus());
}

TEST_F(RouterTest, ThePointerIsOverTheWindowBetweenEnterAndLeave) {
  EXPECT_FALSE(in.pointer_over());
  feed(window_event(SDL_WINDOWEVENT_ENTER));
  EXPECT_TRUE(in.pointer_over());
  feed(mouse_motion(100, 200));
  feed(window_event(SDL_WINDOWEVENT_LEAVE));
  EXPECT_FALSE(in.pointer_over());
  EXPECT_EQ(in.device(0).x, 100) << "the place is kept";
}

TEST(PlacePointer, AtStartThePointerIsFoundOnTheDesktop) {
  struct Case {
    const char* name;
    double gx, gy;
    bool over;
    double x, y;
  };
  // A 540 x 960 window at (100, 50): the room at half size, no bars.
  const Case cases[] = {
      {"middle", 370, 530, true, 540, 960},
      {"top left corner", 100, 50, true, 0, 0},
      {"left of the window", 99, 530, false, 0, 0},
      {"below the window", 370, 1010, false, 0, 0},
      {"near the bottom right", 639, 1009, true, 1078, 1918},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input in;
    place_pointer(c.gx, c.gy, 100, 50, 540, 960, in);
    EXPECT_EQ(in.pointer_over(), c.over);
    EXPECT_NEAR(in.device(0).x, c.x, 1e-9);
    EXPECT_NEAR(in.device(0).y, c.y, 1e-9);
    EXPECT_TRUE(in.events().empty()) << "placing is no press";
  }
}

TEST_F(RouterTest, WindowAndApplicationEvents) {
  feed(plain(SDL_APP_WILLENTERBACKGROUND));
  EXPECT_TRUE(in.suspended());
  feed(plain(SDL_APP_DIDENTERFOREGROUND));
  EXPECT_FALSE(in.suspended());
  // A resize moves the letterbox.
  feed(window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 1000, 960));
  feed(finger(SDL_FINGERDOWN, 1, 0.05f, 0.5f));
  EXPECT_EQ(router.fingers_down(), 0);
  EXPECT_FALSE(router.handle(plain(SDL_QUIT), in));
  EXPECT_FALSE(router.handle(window_event(SDL_WINDOWEVENT_CLOSE), in));
}

}  // namespace
}  // namespace cl
