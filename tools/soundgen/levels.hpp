#pragma once
// The mix: the level every sound is written at. The game plays its sounds at
// unity gain and several at once (music, lasers, hits, jingles, and the play
// button's bang, which is three copies of the explosion started together and
// so sums to three times its amplitude), so each file carries its place in the
// mix and leaves room for the rest.
//
// A level is a loudness, the RMS of the sound's loudest 50 ms, and a ceiling
// for its peak; the sound is scaled to the loudness unless that would take
// its peak over the ceiling. Both in dB under full scale.
#include <optional>
#include <string_view>

#include "engine.hpp"

namespace soundgen {

struct Level {
  float loudness_db;
  float ceiling_db;
};

// The level of a catalogue sound; nothing for a name the mix does not know.
std::optional<Level> find_level(std::string_view name);

// RMS of the loudest 50 ms (both channels), in dB under full scale.
float loudness_db(const Buffer& buf);

// Scales the buffer to the level; false on silence.
bool apply_level(Buffer& buf, const Level& level);

}  // namespace soundgen
