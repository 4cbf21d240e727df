#include "core/settings.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "core/game.hpp"

namespace cl {

namespace {

std::string key_of(const char* field) { return std::string("global.") + field; }

// Closes the file, which stores it, and keeps what the game shows about it:
// a store that fails after one that did not starts the notice.
bool store(Game& g) {
  const bool ok = g.storage.close();
  if (!ok && !g.store_failing) g.store_failing_since = g.frames();
  g.store_failing = !ok;
  return ok;
}

}  // namespace

double whole_glintras(double v) { return std::isfinite(v) && v > 0 ? std::floor(v) : 0; }

void load_settings(Game& g) {
  GameState& s = g.state;
  Storage& f = g.storage;
  f.open(kSettingsFile);
  for (const Setting& k : kSettings) s.*k.value = f.read(kSettingsSection, key_of(k.field), k.start);
  f.close();
  // As the file has them, so a value that was not a whole count is written
  // back whole on the way out.
  g.stored_glintras = s.glintras;
  s.glintras = whole_glintras(g.stored_glintras);
  g.stored_highscore = s.highscore;
}

void save_settings(Game& g) {
  GameState& s = g.state;
  Storage& f = g.storage;
  f.open(kSettingsFile);
  // The store keeps a section's keys by name, so the order of the writes
  // never reaches the file.
  for (const Setting& k : kSettings)
    if (k.save == SettingSave::written) f.write(kSettingsSection, key_of(k.field), s.*k.value);
  // The tally may have stored a best that the menu does not show yet: the
  // file's best never falls, and the line takes it.
  const bool best = s.gamescore > s.highscore;
  if (best) {
    s.highscore = std::max(s.gamescore, g.stored_highscore);
    if (s.highscore > g.stored_highscore) f.write(kSettingsSection, key_of("highscore"), s.highscore);
  }
  // A failed store leaves the values in memory; the game goes on with them.
  if (!store(g)) return;
  g.stored_glintras = s.glintras;
  if (best) g.stored_highscore = s.highscore;
}

double read_setting(Game& g, const char* field, double fallback) {
  g.storage.open(kSettingsFile);
  const double v = g.storage.read(kSettingsSection, key_of(field), fallback);
  g.storage.close();
  return v;
}

void save_setting(Game& g, const char* field, double value) {
  g.storage.open(kSettingsFile);
  g.storage.write(kSettingsSection, key_of(field), value);
  if (store(g) && std::string_view(field) == "glintras") g.stored_glintras = value;
}

void keep_glintras(Game& g) {
  if (g.state.glintras != g.stored_glintras) save_setting(g, "glintras", g.state.glintras);
}

void keep_score(Game& g) {
  const GameState& s = g.state;
  g.storage.open(kSettingsFile);
  g.storage.write(kSettingsSection, key_of("gamescore"), s.gamescore);
  const bool best = s.gamescore > std::max(s.highscore, g.stored_highscore);
  if (best) g.storage.write(kSettingsSection, key_of("highscore"), s.gamescore);
  if (store(g) && best) g.stored_highscore = s.gamescore;
}

}  // namespace cl
