/*
 * Turns a text line of notes into events on a beat grid, then plays them into a buffer. The parser
 * keeps a running beat and leaves time in beats; only render and span_seconds apply a tempo, so
 * lists can be joined with append before one is chosen. Malformed text ends in an exception from
 * bad(), which quotes the offending text.
 */
#include "score.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace soundgen {

namespace {

[[noreturn]] void bad(std::string_view what, std::string_view token) {
  throw std::runtime_error(std::string(what) + " '" + std::string(token) + "'");
}

// The whole of s must be consumed, so "1.5x" is rejected rather than read as 1.5. The negated
// comparison also turns away NaN, which from_chars can parse.
double number(std::string_view s, std::string_view token) {
  // from_chars for doubles also takes ".5" when written as "0.5"; accept both.
  std::string text(s);
  if (!text.empty() && text[0] == '.') text.insert(text.begin(), '0');
  double v = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !(v >= 0.0)) bad("bad number in", token);
  return v;
}

}  // namespace

float note_number(std::string_view name) {
  // Semitones above C, because octave numbers change at C and not at A.
  static constexpr int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2) bad("bad note", name);
  const char letter = name[0];
  if (letter < 'A' || letter > 'G') bad("bad note", name);
  int semis = kSteps[letter - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semis;
    ++i;
  } else if (name[i] == 'b') {
    --semis;
    ++i;
  }
  // Exactly one digit must be left. The length test comes first, so "C#" stops here before name[2]
  // is read.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') bad("bad note", name);
  const int octave = name[i] - '0';
  // An accidental may cross the octave: "Cb4" gives 12 * 5 - 1 = 59, the same as "B3".
  return static_cast<float>(12 * (octave + 1) + semis);
}

std::vector<Event> notes(std::string_view text, double start_beat, double bar_beats) {
  std::vector<Event> out;
  double beat = start_beat;
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\n' || text[pos] == '\t')) ++pos;
    if (pos >= text.size()) break;
    std::size_t end = pos;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '\t') ++end;
    const std::string_view token = text.substr(pos, end - pos);
    pos = end;
    if (token == "|") {
      const double bars = (beat - start_beat) / bar_beats;
      // Sums of fractional lengths pick up rounding error, hence the tolerance. With 4 beats to
      // the bar, 8 beats after start_beat pass as 2 bars, while 7.5 give 1.875 and throw.
      if (std::fabs(bars - std::round(bars)) > 1e-9) bad("bar line off the bar after", text.substr(0, pos));
      continue;
    }
    const std::size_t colon = token.find(':');
    if (colon == std::string_view::npos) bad("note without length", token);
    std::string_view pitches = token.substr(0, colon);
    std::string_view rest = token.substr(colon + 1);
    float velocity = 1.f;
    // The velocity is cut off first, leaving only the length in rest: "C4+E4:1.5@.8" yields 0.8,
    // then 1.5.
    if (const std::size_t at = rest.find('@'); at != std::string_view::npos) {
      velocity = static_cast<float>(number(rest.substr(at + 1), token));
      rest = rest.substr(0, at);
    }
    const double beats = number(rest, token);
    // number() lets zero through, which suits a velocity but not a length.
    if (!(beats > 0.0)) bad("zero length", token);
    if (pitches != "r") {
      while (!pitches.empty()) {
        const std::size_t plus = pitches.find('+');
        // Chord notes share one start; beat moves on once, after the whole token, and does so for
        // rests too.
        out.push_back({beat, beats, note_number(pitches.substr(0, plus)), velocity});
        if (plus == std::string_view::npos) break;
        pitches = pitches.substr(plus + 1);
      }
    }
    beat += beats;
  }
  return out;
}

// a and b must be different vectors, since push_back may move the storage being iterated.
void append(std::vector<Event>& a, const std::vector<Event>& b, double offset) {
  for (Event e : b) {
    e.beat += offset;
    a.push_back(e);
  }
}

void render(Buffer& bus, const Patch& patch, const std::vector<Event>& events, Tempo tempo,
            std::uint32_t seed, double gate) {
  std::uint32_t n = 0;
  for (const Event& e : events) {
    const Note note{tempo.seconds(e.beat), tempo.seconds(e.beats * gate), e.pitch, e.velocity};
    // Each note gets its own seed from its place in the list, so inserting an event changes the
    // seeds of those after it. Unsigned arithmetic makes overflow wrap.
    play(bus, patch, note, seed + 7919u * ++n);
  }
}

// Takes the maximum over all events because an early long note can outlast the last one. Uses the
// written length without the gate; an empty list gives 0.
double span_seconds(const Patch& patch, const std::vector<Event>& events, Tempo tempo) {
  double end = 0.0;
  for (const Event& e : events)
    end = std::max(end, tempo.seconds(e.beat) + static_cast<double>(note_frames(patch, tempo.seconds(e.beats))) / kRate);
  return end;
}

}  // namespace soundgen
