#pragma once
// Note events on a beat grid, a small text notation for writing them, and
// rendering at a tempo (seconds = beats * 60 / bpm).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine.hpp"

namespace soundgen {

struct Event {
  double beat;    // start, in beats from the start of the piece
  double beats;   // held for
  float pitch;    // MIDI note number
  float velocity = 1.f;
};

struct Tempo {
  double bpm;
  double seconds(double beats) const { return beats * 60.0 / bpm; }
};

// "A4" -> 69, "C#5" -> 73, "Bb3" -> 58. Throws std::runtime_error on a bad name.
float note_number(std::string_view name);

// Parses a line of notes: tokens "<pitch>:<beats>" with optional "@<velocity>",
// several pitches joined by '+' for a chord, "r:<beats>" for a rest, and '|'
// for a bar line, which must fall on a whole bar (bar_beats) from the start.
// Throws std::runtime_error with the offending token.
std::vector<Event> notes(std::string_view text, double start_beat = 0.0, double bar_beats = 4.0);

// Appends b to a, shifted by `offset` beats.
void append(std::vector<Event>& a, const std::vector<Event>& b, double offset = 0.0);

// Renders the events with one patch. Each key is held for `gate` of its
// written length (less than 1 gives detached notes).
void render(Buffer& bus, const Patch& patch, const std::vector<Event>& events, Tempo tempo,
            std::uint32_t seed, double gate = 0.92);

// Length in seconds the rendered events need, including their releases.
double span_seconds(const Patch& patch, const std::vector<Event>& events, Tempo tempo);

}  // namespace soundgen
