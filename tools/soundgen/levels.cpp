#include "levels.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace soundgen {
namespace {

struct Entry {
  std::string_view name;
  Level level;
};

// The music sits at about -20 dBFS RMS with its peaks near -8 dBFS; the
// effects are placed around it. Sounds of one moment are listed together,
// since what matters is what they add up to.
constexpr Entry kLevels[] = {
    // The music. The menu track is the calmer one.
    {"bgm_game90", {-15.f, -8.f}},
    {"bgm_game95", {-15.f, -8.f}},
    {"bgm_game100", {-15.f, -8.f}},
    {"bgm_game105", {-15.f, -8.f}},
    {"bgm_game110", {-15.f, -8.f}},
    {"bgm_game115", {-15.f, -8.f}},
    {"bgm_game120", {-15.f, -8.f}},
    {"bgm_menu", {-16.f, -8.f}},

    // Play: every shot and every hit, many a second late in a game, stay
    // under the music. The explosion is also the play button's bang: its
    // three copies sum to about 10 dB louder, over the music, still clean.
    {"snd_laser", {-25.f, -14.f}},
    {"snd_explosion", {-21.f, -16.f}},
    {"snd_error", {-21.f, -12.f}},
    {"snd_siren", {-18.f, -9.f}},
    // A wave advance: the rise, and with it at times a life or a bonus.
    {"snd_increase", {-20.f, -11.f}},
    {"snd_life", {-20.f, -11.f}},
    {"snd_bonus1", {-20.f, -11.f}},
    {"snd_bonus2", {-20.f, -11.f}},

    // The menu and the store, over the menu track; a purchase plays with the
    // bang.
    {"snd_title", {-17.f, -8.f}},
    {"snd_button", {-20.f, -11.f}},
    {"snd_buy", {-20.f, -13.f}},
    {"snd_unlockall", {-20.f, -13.f}},
    {"snd_reward", {-18.f, -10.f}},

    // The tally, over the game track: ticks and pop-ups in quick runs, then
    // one rating jingle.
    {"snd_tick", {-27.f, -16.f}},
    {"snd_glintra", {-23.f, -13.f}},
    {"snd_rating0", {-17.f, -8.f}},
    {"snd_rating1", {-17.f, -8.f}},
    {"snd_rating2", {-17.f, -8.f}},
    {"snd_rating3", {-17.f, -8.f}},
    {"snd_rating4", {-17.f, -8.f}},
    {"snd_rating5", {-17.f, -8.f}},
    {"snd_rating6", {-17.f, -8.f}},
    {"snd_rating7", {-17.f, -8.f}},
    {"snd_rating8", {-17.f, -8.f}},
    {"snd_rating9", {-17.f, -8.f}},
    {"snd_rating10", {-17.f, -8.f}},

    // The intro has no music under it.
    {"snd_brush", {-15.f, -4.f}},
    {"snd_studio", {-14.f, -4.f}},
};

float db(float gain) { return 20.f * std::log10(gain); }
float gain(float db) { return std::pow(10.f, db / 20.f); }

}  // namespace

std::optional<Level> find_level(std::string_view name) {
  for (const Entry& e : kLevels)
    if (e.name == name) return e.level;
  return std::nullopt;
}

float loudness_db(const Buffer& buf) {
  const std::size_t n = buf.frames();
  const std::size_t window = std::min<std::size_t>(n, to_frames(0.05));
  if (window == 0) return -INFINITY;
  double sum = 0.0, loudest = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    sum += 0.5 * (double(buf.l[i]) * buf.l[i] + double(buf.r[i]) * buf.r[i]);
    if (i >= window) sum -= 0.5 * (double(buf.l[i - window]) * buf.l[i - window] +
                                   double(buf.r[i - window]) * buf.r[i - window]);
    if (i + 1 >= window) loudest = std::max(loudest, sum);
  }
  return loudest > 0.0 ? 10.f * static_cast<float>(std::log10(loudest / double(window))) : -INFINITY;
}

bool apply_level(Buffer& buf, const Level& level) {
  const float peak = buf.peak();
  const float loud = loudness_db(buf);
  if (!(peak > 0.f) || !std::isfinite(peak) || !std::isfinite(loud)) return false;
  buf.scale(gain(std::min(level.loudness_db - loud, level.ceiling_db - db(peak))));
  return true;
}

}  // namespace soundgen
