#pragma once
// The save dialog of the system service (screenshots): the desktop's own
// file dialog, or where there is none, a free name in the pictures folder.
#include <string>

struct SDL_Window;

namespace cl {

// The user's pictures folder: XDG_PICTURES_DIR through xdg-user-dir, else
// $HOME/Pictures (the working folder when there is no home).
std::string pictures_dir();

// Asks where to save a file; the path chosen, or "" when cancelled.
// `filter` lists "name|pattern" pairs, "screenshot|*.png"; `proposed` is a
// file name without folder, made a plain file name with the first pattern's
// extension. On Windows the dialog is the system's, owned by `window` (which
// may be null); on Linux it is zenity's or kdialog's, started without a
// shell; without either, the answer is the proposed name in the pictures
// folder, never a picture that is already there.
std::string save_dialog(SDL_Window* window, const std::string& filter, const std::string& proposed);

}  // namespace cl
