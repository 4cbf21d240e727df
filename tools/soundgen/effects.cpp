// Sound effects: short routines on the synth engine, keyed by catalogue name.
// Each returns its natural take; the caller trims leading silence, fits the
// catalogue length and normalises.
#include <algorithm>
#include <string>
#include <utility>

#include "score.hpp"
#include "sounds.hpp"

namespace soundgen {
namespace {

constexpr float kTwoPi = static_cast<float>(2.0 * kPi);

// Adds a room to a dry take: a short reverb and an optional ping-pong echo,
// with `tail` seconds added for them to ring out in.
Buffer space(Buffer dry, double tail, float rt60, float reverb_wet, double echo = 0.0,
             float feedback = 0.f, float echo_wet = 0.f) {
  fade_out(dry, 0.02);  // no hard stop at the end of the take
  dry.resize(dry.frames() + to_frames(tail));
  Buffer out = dry;
  if (reverb_wet > 0.f) {
    Reverb room(rt60, 6500.f, 0.8f);
    room.process(dry, out, reverb_wet);
  }
  if (echo_wet > 0.f) pingpong(dry, out, echo, feedback, 5000.f, echo_wet);
  return out;
}

// Renders a line of the note notation with one patch.
Buffer phrase(const Patch& patch, std::string_view text, double bpm, std::uint32_t seed,
              double gate = 0.92) {
  const auto events = notes(text);
  const Tempo tempo{bpm};
  Buffer b(to_frames(span_seconds(patch, events, tempo)));
  render(b, patch, events, tempo, seed, gate);
  return b;
}

// Mixes several takes (each with a gain) into one as long as the longest.
Buffer layer(std::initializer_list<std::pair<const Buffer*, float>> parts) {
  std::size_t n = 0;
  for (const auto& [b, g] : parts) n = std::max(n, b->frames());
  Buffer out(n);
  for (const auto& [b, g] : parts) out.mix(*b, 0, g);
  return out;
}

// Bright pluck for arpeggios and jingles.
Patch pluck() {
  Patch p;
  p.wave = Wave::saw;
  p.unison = 2;
  p.detune = 14.f;
  p.spread = 0.5f;
  p.cutoff = 1400.f;
  p.key_track = 0.6f;
  p.resonance = 0.25f;
  p.fenv = {0.001f, 0.18f, 0.f, 0.1f};
  p.fenv_octaves = 2.6f;
  p.amp = {0.002f, 0.3f, 0.35f, 0.18f};
  return p;
}

// Soft sine bell an octave above, for shine.
Patch bell() {
  Patch p;
  p.wave = Wave::sine;
  p.wave2 = Wave::triangle;
  p.mix2 = 0.35f;
  p.interval2 = 12.f;
  p.cutoff = 12000.f;
  p.amp = {0.001f, 0.5f, 0.f, 0.3f};
  return p;
}

// Square lead for chip-like jingles.
Patch chip(float width) {
  Patch p;
  p.wave = Wave::square;
  p.width = width;
  p.cutoff = 3000.f;
  p.key_track = 0.5f;
  p.resonance = 0.1f;
  p.fenv = {0.001f, 0.12f, 0.f, 0.1f};
  p.fenv_octaves = 0.8f;
  p.amp = {0.002f, 0.15f, 0.6f, 0.12f};
  return p;
}

// Wide detuned saw stack for stabs and chords.
Patch stab() {
  Patch p;
  p.wave = Wave::saw;
  p.unison = 5;
  p.detune = 28.f;
  p.spread = 0.8f;
  p.cutoff = 1200.f;
  p.key_track = 0.3f;
  p.four_pole = true;
  p.resonance = 0.2f;
  p.fenv = {0.005f, 0.5f, 0.2f, 0.3f};
  p.fenv_octaves = 2.5f;
  p.amp = {0.004f, 0.6f, 0.5f, 0.35f};
  return p;
}

// ---- game effects --------------------------------------------------------------

// Get ready: a wailing alarm over a noise riser, opening up as it rises.
Buffer siren(const Request&) {
  const double len = 2.3;
  Buffer b(to_frames(len));
  Osc a(0.0), c(0.37), low(0.61);
  Svf f1, f2, nl, nr;
  Rng rl(11), rr(12);
  for (std::size_t i = 0; i < b.frames(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float rise = t / static_cast<float>(len);
    const float wail = 3.5f * (1.f - std::cos(kTwoPi * 1.6f * t));
    const double inc = midi_hz(57.f + 12.f * rise + wail) / kRate;
    if (i % 16 == 0) {
      const float fc = 450.f * std::exp2(3.8f * rise + 0.12f * wail);
      f1.set(fc, 0.35f);
      f2.set(fc, 0.f);
      const float nf = 400.f * std::exp2(4.5f * rise);
      nl.set(nf, 0.5f);
      nr.set(nf * 1.07f, 0.5f);
    }
    const float tone = 0.5f * (a.next(Wave::saw, inc * 1.004) + c.next(Wave::saw, inc * 0.996)) +
                       0.45f * low.next(Wave::square, inc * 0.5);
    const float voiced = f2.lowpass(f1.lowpass(tone));
    float env = std::min(1.f, t / 0.03f) * (0.55f + 0.45f * rise);
    if (t > 2.05f) env *= std::exp(-(t - 2.05f) / 0.07f);
    const float hiss = 0.6f * rise * rise * env;
    b.l[i] = voiced * env + nl.bandpass(rl.white()) * hiss;
    b.r[i] = voiced * env + nr.bandpass(rr.white()) * hiss;
  }
  return space(std::move(b), 0.2, 0.8f, 0.16f, 0.1875, 0.3f, 0.18f);
}

// Pew: a bright square falling fast, with a small echo.
Buffer laser(const Request&) {
  Buffer b(to_frames(0.22));
  Osc sq(0.0), sw(0.5);
  Svf f, pop;
  Rng rng(21);
  pop.set(5000.f, 0.2f);
  for (std::size_t i = 0; i < b.frames(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float hz = 170.f + 1900.f * std::exp(-t / 0.045f);
    if (i % 16 == 0) f.set(std::min(16000.f, hz * 5.f), 0.2f);
    const double inc = hz / kRate;
    const float v = 0.6f * sq.next(Wave::square, inc, 0.25f) + 0.4f * sw.next(Wave::saw, inc * 1.01);
    const float env = std::min(1.f, t / 0.001f) * std::exp(-t / 0.055f);
    const float click = pop.bandpass(rng.white()) * std::exp(-t / 0.004f) * 0.5f;
    b.l[i] = b.r[i] = f.lowpass(v) * env + click;
  }
  return space(std::move(b), 0.13, 0.4f, 0.08f, 0.07, 0.25f, 0.22f);
}

// Boom: a noise blast closing down over a falling sub thump, with crackle.
Buffer explosion(const Request&) {
  Buffer b(to_frames(1.1));
  Svf al, bl, ar, br, crack, crack_lp;
  Rng rl(31), rr(32), rc(33);
  crack.set(1800.f, 0.5f);
  crack_lp.set(4000.f, 0.f);
  double boom_phase = 0.0;
  for (std::size_t i = 0; i < b.frames(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    if (i % 16 == 0) {
      const float fc = 140.f + 7000.f * std::exp(-t / 0.17f);
      al.set(fc, 0.1f);
      bl.set(fc, 0.f);
      ar.set(fc * 0.93f, 0.1f);
      br.set(fc * 0.93f, 0.f);
    }
    const float env = std::min(1.f, t / 0.002f) * std::exp(-t / 0.26f);
    boom_phase += (32.0 + 75.0 * std::exp(-t / 0.07f)) / kRate;
    const float boom = std::sin(kTwoPi * static_cast<float>(boom_phase)) * std::exp(-t / 0.3f) *
                       std::min(1.f, t / 0.002f);
    const float spark = rc.uniform() < 0.0015 * std::exp(-t / 0.2f) ? rc.white() * 3.f : 0.f;
    const float crackle = crack_lp.lowpass(crack.bandpass(spark)) * 0.4f;
    const float l = bl.lowpass(al.lowpass(rl.white())) * env * 1.4f + boom * 0.9f + crackle;
    const float r = br.lowpass(ar.lowpass(rr.white())) * env * 1.4f + boom * 0.9f + crackle;
    b.l[i] = std::tanh(1.6f * l) / 1.6f;
    b.r[i] = std::tanh(1.6f * r) / 1.6f;
  }
  return space(std::move(b), 0.25, 0.9f, 0.16f);
}

// Buzz-buzz: two low detuned square notes falling a tritone.
Buffer error(const Request&) {
  Patch p;
  p.wave = Wave::square;
  p.unison = 2;
  p.detune = 20.f;
  p.spread = 0.3f;
  p.wave2 = Wave::saw;
  p.mix2 = 0.4f;
  p.interval2 = -12.f;
  p.cutoff = 1500.f;
  p.resonance = 0.3f;
  p.drive = 0.3f;
  p.fenv = {0.001f, 0.12f, 0.3f, 0.05f};
  p.fenv_octaves = 1.f;
  p.amp = {0.003f, 0.12f, 0.6f, 0.05f};
  Buffer b(to_frames(0.55));
  play(b, p, {0.0, 0.16, 52.f, 1.f}, 41);
  play(b, p, {0.21, 0.25, 46.f, 1.f}, 42);
  return space(std::move(b), 0.05, 0.4f, 0.08f);
}

// Wave up: a quick rising arpeggio over a whoosh.
Buffer increase(const Request&) {
  Buffer arp = phrase(pluck(), "A4:.5 C5:.5 E5:.5 A5:.5 C6:.5 E6:2", 460.0, 51, 0.9);
  Buffer shine = phrase(bell(), "r:2.5 A6:2", 460.0, 52);
  Buffer whoosh(to_frames(0.5));
  Svf bp;
  Rng rng(53);
  for (std::size_t i = 0; i < whoosh.frames(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    if (i % 16 == 0) bp.set(700.f * std::exp2(3.f * t / 0.5f), 0.4f);
    const float env = std::sin(static_cast<float>(kPi) * t / 0.5f);
    whoosh.l[i] = whoosh.r[i] = bp.bandpass(rng.white()) * env * 0.5f;
  }
  Buffer b = layer({{&arp, 1.f}, {&shine, 0.35f}, {&whoosh, 1.f}});
  return space(std::move(b), 0.35, 0.7f, 0.12f, 0.13, 0.35f, 0.3f);
}

// Extra life: a triplet up into a bright major chord.
Buffer life(const Request&) {
  Buffer lead = phrase(chip(0.25f), "E5:.5 A5:.5 C#6:.5 E6:2.5", 420.0, 61);
  Buffer chord = phrase(stab(), "r:1.5 A4+C#5+E5+A5:2.5", 420.0, 62);
  Buffer shine = phrase(bell(), "r:1.5 A6:1 C#7:1 E7:2", 420.0, 63);
  Buffer b = layer({{&lead, 0.8f}, {&chord, 0.7f}, {&shine, 0.3f}});
  return space(std::move(b), 0.3, 0.8f, 0.14f, 0.11, 0.3f, 0.22f);
}

// +50: a coin chime, one step up.
Buffer bonus1(const Request&) {
  Patch p = chip(0.5f);
  p.amp = {0.001f, 0.5f, 0.f, 0.15f};
  Buffer lead = phrase(p, "B5:.5 E6:4", 500.0, 71);
  Buffer shine = phrase(bell(), "r:.5 E7:3", 500.0, 72);
  Buffer b = layer({{&lead, 0.8f}, {&shine, 0.3f}});
  return space(std::move(b), 0.25, 0.6f, 0.1f, 0.09, 0.3f, 0.22f);
}

// +100: the coin chime climbing further, with a chord under it.
Buffer bonus2(const Request&) {
  Patch p = chip(0.5f);
  p.amp = {0.001f, 0.5f, 0.f, 0.15f};
  Buffer lead = phrase(p, "B5:.5 E6:.5 G#6:.5 B6:4", 500.0, 81);
  Buffer chord = phrase(stab(), "r:1.5 E5+G#5+B5:3", 500.0, 82);
  Buffer shine = phrase(bell(), "r:1.5 E7:1 B7:3", 500.0, 83);
  Buffer b = layer({{&lead, 0.75f}, {&chord, 0.5f}, {&shine, 0.28f}});
  return space(std::move(b), 0.25, 0.7f, 0.12f, 0.09, 0.3f, 0.22f);
}

// Menu click: a tiny falling blip with a tick of noise.
Buffer button(const Request&) {
  Buffer b(to_frames(0.12));
  Osc o;
  Svf hp;
  Rng rng(91);
  hp.set(4000.f, 0.2f);
  for (std::size_t i = 0; i < b.frames(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float hz = 1000.f + 900.f * std::exp(-t / 0.01f);
    const float env = std::min(1.f, t / 0.0005f) * std::exp(-t / 0.02f);
    const float tick = hp.bandpass(rng.white()) * std::exp(-t / 0.0015f) * 0.6f;
    b.l[i] = b.r[i] = o.next(Wave::sine, hz / kRate) * env + tick;
  }
  fade_out(b, 0.01);
  return b;
}

// ---- menu, store, tally and intro -------------------------------------------------

// Purchase: a metallic cha-ching and a quick sparkle up.
Buffer buy(const Request&) {
  Buffer ching(to_frames(0.9));
  Svf bp1, bp2;
  bp1.set(3200.f, 0.7f);
  bp2.set(5100.f, 0.7f);
  Rng rng(101);
  for (std::size_t i = 0; i < ching.frames(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float h1 = std::exp(-t / 0.03f);
    const float h2 = t > 0.08f ? std::min(1.f, (t - 0.08f) / 0.001f) * std::exp(-(t - 0.08f) / 0.12f) : 0.f;
    const float n = rng.white();
    ching.l[i] = bp1.bandpass(n) * h1 + bp2.bandpass(n) * h2 * 0.8f;
    ching.r[i] = ching.l[i];
  }
  Buffer sparkle = phrase(bell(), "r:1 C#6:.5 E6:.5 A6:.5 C#7:3", 480.0, 102);
  Buffer b = layer({{&ching, 1.f}, {&sparkle, 0.5f}});
  return space(std::move(b), 0.3, 0.7f, 0.12f, 0.1, 0.3f, 0.2f);
}

// Everything unlocked: a three-chord fanfare over a riser and a crash.
Buffer unlockall(const Request&) {
  const char* chords = "F4+A4+C5+F5:1 G4+B4+D5+G5:1 A4+C#5+E5+A5:6";
  Buffer brass = phrase(stab(), chords, 200.0, 111, 0.95);
  Buffer lead = phrase(chip(0.3f), "C6:1 D6:1 E6:6", 200.0, 112, 0.95);
  Buffer shine = phrase(bell(), "r:2 A6:1 C#7:1 E7:1 A7:3", 200.0, 113);
  Buffer cym = crash(114, 1.6f);
  Buffer hitb(cym.frames() + to_frames(0.6));
  hit(hitb, cym, 0.6, 0.5f);
  Buffer b = layer({{&brass, 0.6f}, {&lead, 0.5f}, {&shine, 0.3f}, {&hitb, 1.f}});
  return space(std::move(b), 0.4, 1.1f, 0.16f, 0.15, 0.3f, 0.18f);
}

// Currency pop: a small crystal ping.
Buffer glintra(const Request&) {
  Buffer b(to_frames(0.3));
  Osc a, c;
  for (std::size_t i = 0; i < b.frames(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float env = std::min(1.f, t / 0.0008f) * std::exp(-t / 0.06f);
    const float hz = 2093.f * (1.f + 0.03f * (1.f - std::exp(-t / 0.01f)));
    b.l[i] = b.r[i] = (a.next(Wave::sine, hz / kRate) + 0.3f * c.next(Wave::sine, hz * 2.76 / kRate) *
                                                              std::exp(-t / 0.02f)) * env;
  }
  return space(std::move(b), 0.2, 0.5f, 0.1f, 0.06, 0.3f, 0.25f);
}

// Rewarded video paid out: a bell arpeggio over a warm chord.
Buffer reward(const Request&) {
  Buffer arp = phrase(bell(), "A5:.5 C#6:.5 E6:.5 G#6:.5 A6:.5 C#7:.5 E7:3", 360.0, 121);
  Buffer chord = phrase(stab(), "A3+E4+G#4+C#5:5", 360.0, 122);
  Buffer b = layer({{&arp, 0.7f}, {&chord, 0.45f}});
  return space(std::move(b), 0.4, 1.0f, 0.16f, 0.125, 0.35f, 0.22f);
}

// Title: a wide minor stab over a deep hit, closing down.
Buffer title(const Request&) {
  Patch p = stab();
  p.amp = {0.003f, 1.6f, 0.f, 0.6f};
  p.fenv = {0.002f, 1.2f, 0.f, 0.5f};
  p.fenv_octaves = 3.2f;
  Buffer chord = phrase(p, "A3+E4+A4+B4+C5+E5:6", 120.0, 131);
  Buffer boom = kick(40.f, 1.2f, 0.9f);
  Buffer cym = crash(132, 2.0f);
  Buffer b = layer({{&chord, 0.7f}, {&boom, 0.8f}, {&cym, 0.35f}});
  return space(std::move(b), 0.5, 1.4f, 0.2f, 0.25, 0.3f, 0.18f);
}

// Brush stroke: breathy noise swelling across the stereo field.
Buffer brush(const Request&) {
  Buffer b(to_frames(0.75));
  Svf bp;
  Rng rng(141);
  for (std::size_t i = 0; i < b.frames(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float x = t / 0.75f;
    if (i % 16 == 0) bp.set(1500.f + 3500.f * std::sin(static_cast<float>(kPi) * x), 0.3f);
    const float env = std::min(1.f, t / 0.12f) * std::exp(-std::max(0.f, t - 0.12f) / 0.11f);
    const float v = bp.bandpass(rng.white()) * env;
    float gl, gr;
    pan_gains(-0.7f + 1.4f * x, gl, gr);
    b.l[i] = v * gl;
    b.r[i] = v * gr;
  }
  return space(std::move(b), 0.2, 0.5f, 0.1f);
}

// Studio jingle: a bell motif over a soft major chord.
Buffer studio(const Request&) {
  Buffer motif = phrase(bell(), "E5:1 B5:1 E6:4", 180.0, 151);
  Patch pad = stab();
  pad.amp = {0.08f, 1.f, 0.6f, 0.6f};
  pad.cutoff = 900.f;
  Buffer chord = phrase(pad, "r:1 E3+B3+E4+G#4:4", 180.0, 152);
  Buffer b = layer({{&motif, 0.7f}, {&chord, 0.5f}});
  return space(std::move(b), 0.6, 1.2f, 0.2f, 0.333, 0.3f, 0.15f);
}

// Tally tick: a very short blip; the game raises its pitch as the count runs.
Buffer tick(const Request&) {
  Buffer b(to_frames(0.05));
  Osc o;
  Svf f;
  f.set(5000.f, 0.f);
  for (std::size_t i = 0; i < b.frames(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float env = std::min(1.f, t / 0.0005f) * std::exp(-t / 0.01f);
    b.l[i] = b.r[i] = f.lowpass(o.next(Wave::square, 1200.0 / kRate, 0.3f)) * env;
  }
  fade_out(b, 0.005);
  return b;
}

// Rating jingles, band 0 (worst) to band 10 (best): falling and dull at the
// bottom, climbing, brighter and longer towards the top.
Buffer rating(int band) {
  static constexpr const char* kLines[11] = {
      "E4:1 Eb4:1 D4:3",
      "C5:1 A4:1 E4:2",
      "A4:1 C5:1 A4:2",
      "A4:.5 C5:.5 E5:2",
      "C5:.5 E5:.5 G5:2",
      "A4:.5 C5:.5 E5:.5 A5:2",
      "A4:.5 C#5:.5 E5:.5 A5:2",
      "E5:.5 A5:.5 C#6:.5 E6:2",
      "A4:.5 C#5:.5 E5:.5 A5:.5 C#6:.5 E6:2",
      "A5:.5 B5:.5 C#6:.5 E6:.5 A5+C#6+E6:3",
      "A4:.5 C#5:.5 E5:.5 A5:.5 E5:.5 A5:.5 C#6+E6+A6:4",
  };
  const float bright = band / 10.f;
  Patch lead = band < 6 ? chip(0.5f) : pluck();
  lead.cutoff = 900.f + 1600.f * bright;
  if (band < 3) {
    lead.vibrato = 25.f;
    lead.vibrato_delay = 0.1f;
  }
  const double bpm = band < 3 ? 240.0 : 300.0 + 12.0 * band;
  Buffer b = phrase(lead, kLines[band], bpm, 161 + band);
  if (band >= 6) {
    std::string shine = "r:1.5 ";
    shine += band >= 9 ? "A6:1 E7:3" : "A6:3";
    Buffer s = phrase(bell(), shine, bpm, 180 + band);
    b = layer({{&b, 0.8f}, {&s, 0.25f + 0.02f * band}});
  }
  if (band == 10) {
    Buffer cym = crash(199, 1.5f);
    Buffer c(to_frames(Tempo{bpm}.seconds(3.0)) + cym.frames());
    hit(c, cym, Tempo{bpm}.seconds(3.0), 0.4f);
    b = layer({{&b, 1.f}, {&c, 1.f}});
  }
  return space(std::move(b), 0.3, 0.6f + 0.05f * band, 0.1f, 0.12, 0.2f + 0.02f * band, 0.1f + 0.015f * band);
}

template <int Band>
Buffer rating_band(const Request&) {
  return rating(Band);
}

struct Entry {
  const char* name;
  Routine routine;
};

constexpr Entry kEffects[] = {
    {"snd_siren", siren},         {"snd_laser", laser},           {"snd_explosion", explosion},
    {"snd_error", error},         {"snd_increase", increase},     {"snd_life", life},
    {"snd_bonus1", bonus1},       {"snd_bonus2", bonus2},         {"snd_button", button},
    {"snd_buy", buy},             {"snd_unlockall", unlockall},   {"snd_glintra", glintra},
    {"snd_reward", reward},       {"snd_title", title},           {"snd_brush", brush},
    {"snd_studio", studio},       {"snd_tick", tick},             {"snd_rating0", rating_band<0>},
    {"snd_rating1", rating_band<1>}, {"snd_rating2", rating_band<2>}, {"snd_rating3", rating_band<3>},
    {"snd_rating4", rating_band<4>}, {"snd_rating5", rating_band<5>}, {"snd_rating6", rating_band<6>},
    {"snd_rating7", rating_band<7>}, {"snd_rating8", rating_band<8>}, {"snd_rating9", rating_band<9>},
    {"snd_rating10", rating_band<10>},
};

}  // namespace

Routine find_effect(std::string_view name) {
  for (const Entry& e : kEffects)
    if (name == e.name) return e.routine;
  return nullptr;
}

}  // namespace soundgen
