#pragma once
// The settings file "settings.ini", section "mydata", keys "global." and the
// name of the field they hold.
namespace cl {

class Game;

inline constexpr const char* kSettingsFile = "settings.ini";
inline constexpr const char* kSettingsSection = "mydata";

// Reads every key, in the order of the key table, into the shared state.
void load_settings(Game& g);
// Writes back the settings, the last score, the glintras, the high score when
// beaten, and the ownership flags.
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
