#pragma once
// The settings file "settings.ini", section "mydata", keys "global." and the
// name of the field they hold. The keys, their defaults and which are saved
// are the settings table (CL_SETTINGS, core/state.hpp).
#include "core/state.hpp"

namespace cl {

class Game;

inline constexpr const char* kSettingsFile = "settings.ini";
inline constexpr const char* kSettingsSection = "mydata";

// One key of the settings table.
struct Setting {
  const char* field;          // the key is "global." and this
  double GameState::*value;   // the field of the shared state it is read into
  double start;               // the field's start value and the key's default
  SettingSave save;
};
inline constexpr Setting kSettings[] = {
#define CL_X(name, start, save, print) {#name, &GameState::name, start, SettingSave::save},
    CL_SETTINGS(CL_X)
#undef CL_X
};

// Reads every key of the table into the shared state.
void load_settings(Game& g);
// Writes back the keys the table marks written (the settings, the last
// score, the glintras, the ownership flags, the comfort settings) and the
// high score when beaten.
void save_settings(Game& g);
// Reads one key at once; the fallback when the file or the key is missing.
double read_setting(Game& g, const char* field, double fallback);
// Writes one key at once.
void save_setting(Game& g, const char* field, double value);
// Writes the glintras alone when they changed since the file last had them:
// run by the tally as it pays each one, and when the game quits by any path
// or goes to the background.
void keep_glintras(Game& g);
// Writes the last score and, when it beats the best (as the menu shows it
// and as the file has it), the high score: the tally's count has reached
// the score. The best in memory is left to save_settings.
void keep_score(Game& g);
// Glintras as a count: a whole number, never below 0.
double whole_glintras(double v);

}  // namespace cl
