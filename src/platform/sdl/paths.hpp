#pragma once
#include <string>

namespace cl {

// The assets folder: next to the executable, or under its prefix
// (games/../share/chromalane/assets, as the package installs it) where only
// that one exists.
std::string asset_dir();
// The same for an executable in `exe_dir` (which ends in a separator).
std::string asset_dir_of(const std::string& exe_dir);
// The per-user folder for settings.ini (SDL's preference path).
std::string preference_dir();
// The per-user folder for what the game keeps only to start faster (the
// sprite cache), not made yet: $XDG_CACHE_HOME/chromalane, else
// ~/.cache/chromalane; on Windows the local application data's
// LanternWorks\ChromaLane\cache, on macOS ~/Library/Caches/ChromaLane.
// Empty where there is none.
std::string cache_dir();

}  // namespace cl
