#include "core/settings.hpp"

#include <string>
#include <string_view>

#include "core/game.hpp"

namespace cl {

namespace {

std::string key_of(const char* field) { return std::string("global.") + field; }

}  // namespace

void load_settings(Game& g) {
  GameState& s = g.state;
  Storage& f = g.storage;
  f.open(kSettingsFile);
  auto rd = [&](const char* field, double fallback) {
    return f.read(kSettingsSection, key_of(field), fallback);
  };
  s.ads = rd("ads", 1);
  s.colourblind = rd("colourblind", 0);
  s.vibrate = rd("vibrate", 1);
  s.language = rd("language", 0);
  s.lng = rd("lng", 0);
  s.master_volume = rd("master_volume", 1);
  s.music_volume = rd("music_volume", 1);
  s.sfx_volume = rd("sfx_volume", 1);
  s.glintras = rd("glintras", 0);
  s.gamescore = rd("gamescore", 0);
  s.highscore = rd("highscore", 0);
  s.skin = rd("skin", 0);
  s.sbuy1 = rd("sbuy1", 1);
  for (int k = 2; k <= 13; ++k) s.sbuy(k) = rd(("sbuy" + std::to_string(k)).c_str(), 0);
  s.scr_num = rd("scr_num", 0);
  s.reduce_flash = rd("reduce_flash", 0);
  s.reduce_shake = rd("reduce_shake", 0);
  f.close();
  g.stored_glintras = s.glintras;
}

void save_settings(Game& g) {
  GameState& s = g.state;
  Storage& f = g.storage;
  f.open(kSettingsFile);
  auto wr = [&](const char* field, double v) { f.write(kSettingsSection, key_of(field), v); };
  wr("colourblind", s.colourblind);
  wr("vibrate", s.vibrate);
  wr("master_volume", s.master_volume);
  wr("music_volume", s.music_volume);
  wr("sfx_volume", s.sfx_volume);
  wr("language", s.language);
  wr("gamescore", s.gamescore);
  wr("glintras", s.glintras);
  if (s.gamescore > s.highscore) {
    s.highscore = s.gamescore;
    wr("highscore", s.highscore);
  }
  for (int k = 1; k <= 13; ++k) wr(("sbuy" + std::to_string(k)).c_str(), s.sbuy(k));
  wr("reduce_flash", s.reduce_flash);
  wr("reduce_shake", s.reduce_shake);
  // A failed store is not reported: the game goes on with the values in memory.
  f.close();
  g.stored_glintras = s.glintras;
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
  g.storage.close();
  if (std::string_view(field) == "glintras") g.stored_glintras = value;
}

void keep_glintras(Game& g) {
  if (g.state.glintras != g.stored_glintras) save_setting(g, "glintras", g.state.glintras);
}

}  // namespace cl
