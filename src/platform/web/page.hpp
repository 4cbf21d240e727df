#pragma once
// The page the browser game runs in (packaging/web/index.html): what the
// game tells it. Each call is a function the page may define on its Module
// object; a page without it is left alone.
#include <string>

namespace cl::web {

// The first frame is on the canvas: the page takes its loading bar away
// (Module.gameShown).
void show_game();
// The game cannot start or has stopped: the page shows `message` in place
// of the game (Module.gameStopped).
void show_problem(const std::string& message);

}  // namespace cl::web
