#pragma once
// Helpers for the main menu tests: a headless game whose settings file can be
// prepared before it starts, and readers of the menu's objects and drawing.
#include <string>
#include <vector>

#include "control/controller.hpp"
#include "screens/menu_buttons.hpp"
#include "screens/menu_title.hpp"
#include "screens/pause_button.hpp"
#include "support/harness.hpp"

namespace cl::test {

// The controller builds the menu on frame 30 of the menu room.
inline constexpr int kMenuFrame = 30;

struct MenuGame : Harness {
  explicit MenuGame(Platform p = Platform::desktop) : Harness(p, false) {}
  // A key of the settings file, as it is before the game starts.
  void set_file(const std::string& field, const std::string& value) {
    storage.files["settings.ini"]["mydata"]["global." + field] = value;
  }
  void start() { g().start(false); }
  // Starts the game and runs until the menu is built.
  void to_menu() {
    start();
    run(kMenuFrame);
  }
  template <class T>
  T* get() {
    return w().first<T>();
  }
  ControlBase* control(Kind k) { return dynamic_cast<ControlBase*>(w().first(id(k))); }
  // A tap in the middle of an instance's hit area.
  void tap_on(const Instance& i) {
    const Box b = w().bounding_box(i);
    tap((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  }
};

inline std::vector<DrawCommand> texts(Game& g, FontId f) {
  std::vector<DrawCommand> out;
  for (const DrawCommand& c : g.draw.commands())
    if (c.kind == DrawKind::text && c.font == f && !(c.outline > 0)) out.push_back(c);  // not a rim
  return out;
}

inline std::vector<DrawCommand> sprites(Game& g, SpriteId s) {
  std::vector<DrawCommand> out;
  for (const DrawCommand& c : g.draw.commands())
    if (c.kind == DrawKind::sprite && c.sprite == s) out.push_back(c);
  return out;
}

}  // namespace cl::test
