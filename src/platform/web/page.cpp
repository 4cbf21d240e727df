#include "platform/web/page.hpp"

#include <emscripten.h>

namespace cl::web {

void show_game() {
  EM_ASM({
    if (Module.gameShown) Module.gameShown();
  });
}

void show_problem(const std::string& message) {
  EM_ASM(
      {
        if (Module.gameStopped) Module.gameStopped(UTF8ToString($0));
      },
      message.c_str());
}

}  // namespace cl::web
