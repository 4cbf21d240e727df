// Game pads through SDL's game-controller layer, on SDL's virtual pads: pads
// plugged in and out while running, their buttons into the game's input,
// rumble, and the mouse taking over from a pad again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/input.hpp"
#include "platform/sdl/pads.hpp"
#include "platform/sdl/sdl_input.hpp"
#include "platform/sdl/sdl_system.hpp"

namespace cl {
namespace {

// SDL's game-controller layer for the test, without a window.
class SdlPads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override {
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_Quit();
  }

  // A pad with every button, which reports its rumbles; its device index.
  int plug_in() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    d.name = "test pad";
    d.userdata = this;
    d.Rumble = [](void* self, Uint16 low, Uint16 high) {
      static_cast<SdlPads*>(self)->rumbles.push_back(int(low) + int(high));
      return 0;
    };
    const int index = SDL_JoystickAttachVirtualEx(&d);
    EXPECT_GE(index, 0) << SDL_GetError();
    return index;
  }

  // Sets a button of the pad at `index` as SDL's driver would.
  void set_button(int index, SDL_GameControllerButton b, bool down) {
    SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(j, nullptr) << "the pad is not open";
    // The virtual pad's buttons are SDL's buttons in SDL's order.
    ASSERT_EQ(SDL_JoystickSetVirtualButton(j, int(b), down ? 1 : 0), 0) << SDL_GetError();
  }

  // What the game's loop does with SDL's queue.
  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) pads.handle(e, in);
  }

  Pads pads;
  Input in;
  std::vector<int> rumbles;
};

TEST_F(SdlPads, APadPluggedInWhileRunningIsOpenedAndItsButtonsReachTheInput) {
  pump();
  EXPECT_EQ(pads.count(), 0);
  const int index = plug_in();
  pump();
  ASSERT_EQ(pads.count(), 1);
  EXPECT_EQ(in.pads(), 1);

  set_button(index, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  pump();
  EXPECT_TRUE(in.pad_held(pad::dpleft));
  EXPECT_TRUE(in.pad_in_use());
  ASSERT_EQ(in.events().size(), 1u);
  EXPECT_EQ(in.events()[0].type, Input::EventType::pad_down);
  EXPECT_EQ(in.events()[0].device_or_key, pad::dpleft);
  in.end_frame();
  set_button(index, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  set_button(index, SDL_CONTROLLER_BUTTON_START, true);
  pump();
  EXPECT_FALSE(in.pad_held(pad::dpleft));
  EXPECT_TRUE(in.pad_held(pad::start));
}

TEST_F(SdlPads, APadPulledOutIsClosedAndWhatItHeldIsCancelledWithoutARelease) {
  const int index = plug_in();
  pump();
  ASSERT_EQ(pads.count(), 1);
  set_button(index, SDL_CONTROLLER_BUTTON_A, true);
  pump();
  ASSERT_TRUE(in.pad_held(pad::a));
  in.end_frame();
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  pump();
  EXPECT_EQ(pads.count(), 0);
  EXPECT_EQ(in.pads(), 0);
  EXPECT_FALSE(in.pad_held(pad::a));
  EXPECT_TRUE(in.events().empty()) << "no release: the player let go of nothing";
  // Plugged in again, it works again.
  const int again = plug_in();
  pump();
  ASSERT_EQ(pads.count(), 1);
  set_button(again, SDL_CONTROLLER_BUTTON_B, true);
  pump();
  EXPECT_TRUE(in.pad_held(pad::b));
}

TEST_F(SdlPads, TwoPadsHoldingOneButtonHoldItOnce) {
  const int first = plug_in(), second = plug_in();
  pump();
  ASSERT_EQ(pads.count(), 2);
  set_button(first, SDL_CONTROLLER_BUTTON_X, true);
  set_button(second, SDL_CONTROLLER_BUTTON_X, true);
  pump();
  EXPECT_EQ(in.events().size(), 1u);
  in.end_frame();
  set_button(first, SDL_CONTROLLER_BUTTON_X, false);
  pump();
  EXPECT_TRUE(in.pad_held(pad::x)) << "the second pad still holds it";
  EXPECT_TRUE(in.events().empty());
  set_button(second, SDL_CONTROLLER_BUTTON_X, false);
  pump();
  EXPECT_FALSE(in.pad_held(pad::x));
  ASSERT_EQ(in.events().size(), 1u);
  EXPECT_EQ(in.events()[0].type, Input::EventType::pad_up);
}

TEST_F(SdlPads, RumbleReachesEveryOpenPad) {
  EXPECT_FALSE(pads.rumble(100)) << "no pad: nothing rumbles";
  plug_in();
  plug_in();
  pump();
  ASSERT_EQ(pads.count(), 2);
  EXPECT_TRUE(pads.rumble(150));
  ASSERT_EQ(rumbles.size(), 2u);
  EXPECT_GT(rumbles[0], 0);
}

TEST_F(SdlPads, TheGamesVibrationsRumbleThePads) {
  SdlSystem system(nullptr, Platform::desktop, "");
  plug_in();
  SDL_Event e;
  while (SDL_PollEvent(&e)) system.pads().handle(e, in);
  ASSERT_EQ(system.pads().count(), 1);
  system.vibrate(250);
  EXPECT_EQ(rumbles.size(), 1u);
  system.vibrate(0);
  EXPECT_EQ(rumbles.size(), 1u) << "no buzz of no length";
}

TEST(SdlPadInput, MouseMotionTakesOverFromThePad) {
  Input in;
  InputRouter router;
  in.pad_down(pad::a);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = SDL_TOUCH_MOUSEID;  // a finger posing as the mouse is no mouse
  router.handle(e, in);
  EXPECT_TRUE(in.pad_in_use());
  e.motion.which = 0;
  router.handle(e, in);
  EXPECT_FALSE(in.pad_in_use());
}

}  // namespace
}  // namespace cl
