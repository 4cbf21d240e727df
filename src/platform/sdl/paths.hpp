#pragma once
#include <string>

namespace cl {

// The assets folder next to the executable.
std::string asset_dir();
// The per-user folder for settings.ini (SDL's preference path).
std::string preference_dir();

}  // namespace cl
