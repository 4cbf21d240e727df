#pragma once
// SDL events into the game's input: the left mouse button as pointer device
// 0, touch fingers as devices 1 to 5, keys as the game's key codes, focus and
// suspension.
//
// Touches need care. With a logical size set, SDL's renderer rewrites finger
// positions into the room and clamps the ones in the letterbox bars onto the
// room's edge, so a tap beside the room would land on its border. An event
// filter, which SDL runs before the renderer's rewriting, keeps each finger
// event's own window position; handle() then maps that through the letterbox
// itself and drops fingers that go down outside the room.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>

#include "engine/input.hpp"

namespace cl {

// The game's code of an SDL key, or -1 for a key the game has no code for.
int game_key(SDL_Keycode key);

// Maps a position given as fractions of the window (0..1) into room pixels,
// with the room letterboxed into a window_w x window_h window (any unit, the
// same for both). False when the position lies in the bars outside the room;
// the room pixels are set either way.
bool window_to_room(double fx, double fy, double window_w, double window_h, double& room_x, double& room_y);

// Where the mouse pointer stands at start: over the window or not and, when
// over it, its place in the room. The pointer at (gx, gy) and the window at
// (wx, wy) with size ww x wh are in the desktop's units.
void place_pointer(double gx, double gy, double wx, double wy, double ww, double wh, Input& in);

class InputRouter {
 public:
  static constexpr int kFirstTouchDevice = 1;
  static constexpr int kTouchDevices = Input::kDevices - kFirstTouchDevice;

  InputRouter() = default;
  ~InputRouter();
  InputRouter(const InputRouter&) = delete;
  InputRouter& operator=(const InputRouter&) = delete;

  // Installs the event filter that keeps the fingers' own positions. Call
  // once, after SDL_Init and before the first events are pumped.
  void install();

  // The window's size, in the same unit as SDL_GetWindowSize.
  void set_window_size(int w, int h) {
    window_w_ = w;
    window_h_ = h;
  }

  // Asks the desktop where its pointer is and puts device 0 there (see
  // place_pointer). Call once the window is shown; from then on the window's
  // enter and leave events and mouse motion keep the input up to date.
  void find_pointer(SDL_Window* window, Input& in);

  // Feeds one event from SDL's queue into the input. Returns false when the
  // event asks the application to end (SDL_QUIT, the window's close button).
  bool handle(const SDL_Event& e, Input& in);

  // What the filter does with each event as SDL queues it; public so that
  // tests can play SDL's part.
  void observe(const SDL_Event& e);

  // Devices held by fingers (for tests).
  int fingers_down() const;

  // Focus lost: every press and finger held is cancelled, not released
  // (the window's focus event; a page that goes out of view).
  void lose_focus(Input& in);

 private:
  struct Raw {
    std::uint32_t type;
    SDL_TouchID touch;
    SDL_FingerID finger;
    std::uint32_t timestamp;
    float x, y;
  };
  struct Slot {
    bool used = false;
    SDL_TouchID touch = 0;
    SDL_FingerID finger = 0;
  };

  static int filter(void* self, SDL_Event* e);
  bool raw_position(const SDL_TouchFingerEvent& f, float& x, float& y);
  void finger(const SDL_TouchFingerEvent& f, Input& in);

  bool installed_ = false;
  int window_w_ = 0, window_h_ = 0;
  std::array<Slot, kTouchDevices> slots_{};
  // Finger events seen by the filter, oldest first. The filter may run on
  // another thread (Android's), hence the lock.
  std::mutex raw_lock_;
  std::deque<Raw> raw_;
};

}  // namespace cl
