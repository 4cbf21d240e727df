#pragma once
// The window's icon: the application icon the art tool draws into the
// assets folder (icon.png), given to the window so that its title bar, the
// task bar and the window switcher show it (on X11 as _NET_WM_ICON).
#include <string>

struct SDL_Window;

namespace cl {

// Sets the icon from <asset_dir>/icon.png. A missing or unreadable icon is
// no reason to stop the game: the window keeps the system's icon, and the
// reason goes to stderr. True when the icon was set.
bool set_window_icon(SDL_Window* window, const std::string& asset_dir);

}  // namespace cl
