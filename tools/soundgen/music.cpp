// The music: the calm menu track and the game track, both 24 bars of 4/4 in
// A minor, written as note events on a beat grid and rendered at a tempo.
// The game track is one composition rendered at each tempo of the catalogue,
// so that the same bar and beat falls at seconds * (old bpm / new bpm) in the
// faster recording: the tempos are those the game's tempo steps divide the
// position by (90 BPM, then 90 x 1.056 = 95.04, ...).
//
// Loops: everything is rendered with a few seconds of tail room; what rings
// past the loop end (releases, echoes, the room) is folded back onto the start,
// so the start already carries the tail of the previous pass and the end runs
// straight into it.
#include <array>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string>

#include "assets/catalogue.hpp"
#include "score.hpp"
#include "sounds.hpp"

namespace soundgen {
namespace {

constexpr int kBars = 24;
constexpr double kBarBeats = 4.0;
constexpr double kBeats = kBars * kBarBeats;
constexpr double kTailSeconds = 4.0;

// One rendering of a piece: the tempo, the loop length and the buses.
struct Session {
  Session(double bpm, std::size_t loop)
      : tempo{bpm}, loop_frames(loop), total_frames(loop + to_frames(kTailSeconds)) {}

  Tempo tempo;
  std::size_t loop_frames, total_frames;

  Buffer bus() const { return Buffer(total_frames); }
  double frames_per_beat() const { return tempo.seconds(1.0) * kRate; }
  // Beat position of a frame; the tail past the loop end reads as the start.
  double beat_at(std::size_t frame) const { return std::fmod(frame / frames_per_beat(), kBeats); }

  void hits(Buffer& bus, const Buffer& sample, const std::vector<double>& beats, float gain,
            float pan = 0.f) const {
    for (double b : beats) hit(bus, sample, tempo.seconds(b), gain, pan);
  }
};

// Multiplies a bus by a gain that is a function of the beat position. The
// function must be continuous (or nearly) so that it never clicks.
template <typename F>
void shape(Buffer& bus, const Session& s, F&& gain_at_beat) {
  for (std::size_t i = 0; i < bus.frames(); ++i) {
    const float g = gain_at_beat(s.beat_at(i));
    bus.l[i] *= g;
    bus.r[i] *= g;
  }
}

// Side-chain style duck after each beat that has a kick: dips at once and
// recovers within a fraction of a beat.
float duck(double beat, const Session& s, const std::vector<bool>& kick_bars, float depth) {
  const int bar = static_cast<int>(beat / kBarBeats) % kBars;
  if (!kick_bars[bar]) return 1.f;
  const float t = static_cast<float>(s.tempo.seconds(beat - std::floor(beat)));
  const float env = t < 0.006f ? t / 0.006f : std::exp(-(t - 0.006f) / 0.09f);
  return 1.f - depth * env;
}

// Trance gate: sixteen steps per bar, each on-step a short swell that falls
// back before the next step. `floor` keeps a little of the pad between pulses.
float gate(double beat, float floor) {
  static constexpr bool kSteps[16] = {1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0};
  const double step = beat * 4.0;
  const int index = static_cast<int>(step) % 16;
  const float p = static_cast<float>(step - std::floor(step));
  float g = 0.f;
  if (kSteps[index]) {
    if (p < 0.04f)
      g = p / 0.04f;
    else if (p < 0.5f)
      g = 1.f;
    else if (p < 0.92f)
      g = 1.f - (p - 0.5f) / 0.42f;
  }
  return floor + (1.f - floor) * g;
}

// A noise sweep rising over `beats` from `start`, for builds.
void riser(Buffer& bus, const Session& s, double start, double beats, float gain, std::uint32_t seed) {
  Rng rl(seed), rr(seed + 1);
  Svf fl, fr;
  const long a = static_cast<long>(std::llround(s.tempo.seconds(start) * kRate));
  const long n = static_cast<long>(std::llround(s.tempo.seconds(beats) * kRate));
  for (long i = 0; i < n && a + i < static_cast<long>(bus.frames()); ++i) {
    const float x = static_cast<float>(i) / n;
    if (i % 16 == 0) {
      fl.set(300.f * std::exp2(5.f * x), 0.45f);
      fr.set(330.f * std::exp2(5.f * x), 0.45f);
    }
    const float env = x * x * (x < 0.97f ? 1.f : (1.f - x) / 0.03f);
    bus.l[a + i] += fl.bandpass(rl.white()) * env * gain;
    bus.r[a + i] += fr.bandpass(rr.white()) * env * gain;
  }
}

// The mix bus of a piece: each part is added with its level and its sends to
// the room and the echo as soon as it is rendered, so that only one part's
// bus is alive at a time. finish() adds the room and the echo, folds the
// tail onto the start and glues the mix with gentle saturation.
class Mixer {
 public:
  explicit Mixer(const Session& s) : s_(s), dry_(s.bus()), room_(s.bus()), echo_(s.bus()) {}

  // Takes the part (moved in) so that its memory goes as soon as it is mixed.
  void add(Buffer part, float gain, float reverb = 0.f, float echo = 0.f) {
    dry_.mix(part, 0, gain);
    if (reverb > 0.f) room_.mix(part, 0, gain * reverb);
    if (echo > 0.f) echo_.mix(part, 0, gain * echo);
  }

  Buffer finish(float rt60, double echo_beats, float echo_feedback, float glue) {
    Buffer out = std::move(dry_);
    Reverb reverb(rt60, 5500.f, 1.f);
    reverb.process(room_, out, 1.f);
    room_ = Buffer();
    pingpong(echo_, out, s_.tempo.seconds(echo_beats), echo_feedback, 3800.f, 1.f);
    echo_ = Buffer();
    dc_block(out);
    wrap_tail(out, s_.loop_frames);
    if (!normalise(out, 1.f)) throw std::runtime_error("the mix is silent");
    soft_clip(out, glue);
    return out;
  }

 private:
  const Session& s_;
  Buffer dry_, room_, echo_;
};

std::vector<double> every(double first, double last, double step) {
  std::vector<double> v;
  for (double b = first; b < last - 1e-9; b += step) v.push_back(b);
  return v;
}

void add(std::vector<double>& a, const std::vector<double>& b) { a.insert(a.end(), b.begin(), b.end()); }

std::vector<Event> transpose(std::vector<Event> e, float semis, float velocity = 1.f) {
  for (auto& x : e) {
    x.pitch += semis;
    x.velocity *= velocity;
  }
  return e;
}

// ---- the game track ------------------------------------------------------------

struct Chord {
  const char* name;
  float bass;                 // root, low
  std::array<float, 3> pad;   // close voicing around middle C
};

constexpr Chord kChords[] = {
    {"Am", 33, {57, 60, 64}}, {"F", 29, {57, 60, 65}}, {"C", 36, {55, 60, 64}},
    {"G", 31, {55, 59, 62}},  {"Em", 28, {55, 59, 64}}, {"E", 28, {56, 59, 64}},
};

const Chord& chord(std::string_view name) {
  for (const Chord& c : kChords)
    if (name == c.name) return c;
  throw std::runtime_error("unknown chord " + std::string(name));
}

// One chord per bar.
constexpr const char* kGameChords[kBars] = {
    "Am", "F", "C", "G",  "Am", "F", "C",  "G",  "Am", "F", "C", "G",
    "F",  "G", "Em", "Am", "F",  "G", "C", "E", "Am", "F", "G", "E",
};

Buffer game(double bpm, std::size_t loop) {
  const Session s(bpm, loop);
  Mixer mix(s);
  auto bar_chord = [](int bar) -> const Chord& { return chord(kGameChords[bar]); };
  // The breakdown drops the kick; pumping follows the kick.
  std::vector<bool> kick_bars(kBars, true);
  kick_bars[20] = kick_bars[21] = false;

  // Bass: driving sixteenths bouncing between the root and its octave; held
  // notes in the breakdown, eighths in the build.
  Patch bass;
  bass.wave = Wave::saw;
  bass.wave2 = Wave::square;
  bass.mix2 = 0.5f;
  bass.width = 0.5f;
  bass.sub = 0.45f;
  bass.four_pole = true;
  bass.cutoff = 320.f;
  bass.key_track = 0.5f;
  bass.resonance = 0.35f;
  bass.fenv = {0.001f, 0.11f, 0.f, 0.05f};
  bass.fenv_octaves = 2.4f;
  bass.drive = 0.25f;
  bass.amp = {0.002f, 0.14f, 0.65f, 0.04f};
  static constexpr float kBassSteps[16] = {0, 0, 12, 0, 0, 12, 0, 7, 0, 0, 12, 0, 0, 12, 7, 12};
  std::vector<Event> bass_intro, bass_main, bass_hold, bass_build;
  for (int bar = 0; bar < kBars; ++bar) {
    const float root = bar_chord(bar).bass;
    const double b0 = bar * kBarBeats;
    if (bar == 20 || bar == 21) {
      bass_hold.push_back({b0, 4.0, root, 0.9f});
    } else if (bar >= 22) {
      for (int k = 0; k < 8; ++k) bass_build.push_back({b0 + 0.5 * k, 0.5, root + (k % 2 ? 12.f : 0.f), 0.85f});
    } else {
      for (int k = 0; k < 16; ++k) {
        const float vel = k % 4 == 0 ? 1.f : (k % 2 ? 0.72f : 0.85f);
        (bar < 4 ? bass_intro : bass_main).push_back({b0 + 0.25 * k, 0.25, root + kBassSteps[k], vel});
      }
    }
  }
  Buffer bass_bus = s.bus();
  Patch bass_soft = bass;
  bass_soft.cutoff = 230.f;
  render(bass_bus, bass_soft, bass_intro, s.tempo, 1000, 0.7);
  render(bass_bus, bass, bass_main, s.tempo, 1100, 0.7);
  Patch bass_long = bass;
  bass_long.cutoff = 180.f;
  bass_long.fenv = {0.4f, 1.5f, 0.2f, 0.5f};
  bass_long.fenv_octaves = 1.5f;
  bass_long.amp = {0.05f, 1.f, 0.8f, 0.3f};
  render(bass_bus, bass_long, bass_hold, s.tempo, 1200, 0.98);
  render(bass_bus, bass, bass_build, s.tempo, 1300, 0.6);
  shape(bass_bus, s, [&](double b) { return duck(b, s, kick_bars, 0.25f); });
  mix.add(std::move(bass_bus), 0.7f);

  // Pads: a wide saw stack, gated; free-running swells in the breakdown.
  Patch pad;
  pad.wave = Wave::saw;
  pad.unison = 5;
  pad.detune = 24.f;
  pad.spread = 0.85f;
  pad.cutoff = 2200.f;
  pad.four_pole = true;
  pad.resonance = 0.15f;
  pad.amp = {0.01f, 0.5f, 0.85f, 0.25f};
  std::vector<Event> pad_gated, pad_free;
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = bar_chord(bar);
    for (float p : c.pad) {
      if (bar == 20 || bar == 21)
        pad_free.push_back({bar * kBarBeats, 4.0, p + 12.f, 0.8f});
      else
        pad_gated.push_back({bar * kBarBeats, 4.0, p, bar < 4 ? 0.7f : 1.f});
    }
  }
  Buffer pad_bus = s.bus(), pad_free_bus = s.bus();
  render(pad_bus, pad, pad_gated, s.tempo, 2000, 1.0);
  shape(pad_bus, s, [&](double b) { return gate(b, 0.1f) * duck(b, s, kick_bars, 0.4f); });
  mix.add(std::move(pad_bus), 0.22f, 0.25f);
  Patch swell = pad;
  swell.amp = {0.9f, 1.f, 1.f, 0.9f};
  swell.cutoff = 1400.f;
  swell.fenv = {1.5f, 2.f, 0.6f, 1.f};
  swell.fenv_octaves = 1.2f;
  render(pad_free_bus, swell, pad_free, s.tempo, 2100, 0.95);
  mix.add(std::move(pad_free_bus), 0.3f, 0.35f);

  // Arpeggio: a plucky square running up and down the chord in sixteenths.
  Patch arp;
  arp.wave = Wave::square;
  arp.width = 0.3f;
  arp.cutoff = 900.f;
  arp.key_track = 0.7f;
  arp.resonance = 0.3f;
  arp.fenv = {0.001f, 0.09f, 0.f, 0.05f};
  arp.fenv_octaves = 2.2f;
  arp.amp = {0.001f, 0.12f, 0.25f, 0.07f};
  arp.pan = 0.15f;
  std::vector<Event> arp_notes;
  static constexpr int kCycle[6] = {0, 1, 2, 3, 2, 1};
  for (int step = 4 * 16; step < kBars * 16; ++step) {
    const int bar = step / 16;
    const Chord& c = bar_chord(bar);
    const float tones[4] = {c.pad[0] + 12.f, c.pad[1] + 12.f, c.pad[2] + 12.f, c.pad[0] + 24.f};
    const float vel = bar >= 20 ? 0.6f : (step % 4 == 0 ? 1.f : 0.8f);
    arp_notes.push_back({step * 0.25, 0.25, tones[kCycle[step % 6]], vel});
  }
  Buffer arp_bus = s.bus();
  render(arp_bus, arp, arp_notes, s.tempo, 3000, 0.5);
  shape(arp_bus, s, [&](double b) { return duck(b, s, kick_bars, 0.3f); });
  mix.add(std::move(arp_bus), 0.3f, 0.15f, 0.35f);

  // Leads: a filtered saw for the tune, a square for the calls.
  Patch saw_lead;
  saw_lead.wave = Wave::saw;
  saw_lead.unison = 2;
  saw_lead.detune = 10.f;
  saw_lead.spread = 0.3f;
  saw_lead.four_pole = true;
  saw_lead.cutoff = 1500.f;
  saw_lead.key_track = 0.5f;
  saw_lead.resonance = 0.3f;
  saw_lead.fenv = {0.005f, 0.35f, 0.3f, 0.2f};
  saw_lead.fenv_octaves = 1.6f;
  saw_lead.vibrato = 16.f;
  saw_lead.vibrato_delay = 0.25f;
  saw_lead.amp = {0.008f, 0.3f, 0.8f, 0.2f};
  Patch sq_lead;
  sq_lead.wave = Wave::square;
  sq_lead.width = 0.4f;
  sq_lead.cutoff = 2400.f;
  sq_lead.key_track = 0.4f;
  sq_lead.resonance = 0.15f;
  sq_lead.fenv = {0.002f, 0.2f, 0.2f, 0.1f};
  sq_lead.fenv_octaves = 1.f;
  sq_lead.vibrato = 12.f;
  sq_lead.amp = {0.004f, 0.2f, 0.7f, 0.15f};
  sq_lead.pan = -0.2f;

  const auto tune_a = notes(
      "A4:.75 C5:.75 E5:.5 A5:1 G5:.5 E5:.5 | F5:1.5 E5:.5 C5:1 A4:1 |"
      " G4:.75 C5:.75 E5:.5 G5:1 E5:.5 C5:.5 | D5:2 r:.5 B4:.5 D5:.5 E5:.5 |",
      8 * kBarBeats);
  const auto tune_b = notes(
      "A5:1.5 G5:.5 F5:1 C5:1 | D5:1.5 E5:.5 G5:1 B5:1 | B5:1.5 A5:.5 G5:1 E5:1 | A5:3 r:1 |"
      " A5:1 C6:1 A5:1 F5:1 | G5:1 B5:1 D6:1 B5:1 | C6:1.5 B5:.5 G5:1 E5:1 | G#5:1.5 A5:.5 B5:2 |"
      " A5:4 |",
      12 * kBarBeats);
  const auto calls = notes(
      "A4:.5 C5:.5 E5:.5 A5:1 r:1.5 | F5:.5 E5:.5 C5:.5 A4:1 r:1.5 |"
      " G4:.5 C5:.5 E5:.5 G5:1 r:1.5 | D5:.5 G5:.5 B5:.5 D6:.5 B5:.5 G5:.5 D5:1 |",
      4 * kBarBeats);
  const auto build_calls = notes(
      "F5:.5 E5:.5 C5:.5 A4:1 r:1.5 | D5:.5 G5:.5 B5:.5 D6:.5 B5:.5 G5:.5 D5:1 |"
      " B4:.5 E5:.5 G#5:.5 B5:1 r:1.5 |",
      21 * kBarBeats);
  std::vector<Event> doubling;
  for (const Event& e : tune_b)
    if (e.beat >= 16 * kBarBeats && e.beat < 20 * kBarBeats) doubling.push_back(e);

  Buffer lead_bus = s.bus(), call_bus = s.bus();
  render(lead_bus, saw_lead, tune_a, s.tempo, 4000, 0.95);
  render(lead_bus, saw_lead, tune_b, s.tempo, 4100, 0.95);
  render(call_bus, sq_lead, calls, s.tempo, 4200, 0.85);
  render(call_bus, sq_lead, transpose(doubling, -12.f, 0.7f), s.tempo, 4300, 0.9);
  render(call_bus, sq_lead, transpose(build_calls, 0.f, 0.75f), s.tempo, 4400, 0.85);
  mix.add(std::move(lead_bus), 0.4f, 0.2f, 0.25f);
  mix.add(std::move(call_bus), 0.28f, 0.2f, 0.3f);

  // Drums.
  const Buffer bd = kick(47.f, 1.f, 0.4f), cp = clap(501), sn = snare(502, 0.5f, 0.18f);
  const Buffer ch = hat(503, 0.08f), ch_soft = hat(504, 0.05f, 0.7f), oh = hat(505, 0.32f);
  const Buffer cy = crash(506, 1.6f);
  Buffer drum_bus = s.bus(), hat_bus = s.bus(), fx_bus = s.bus();
  std::vector<double> kicks, claps, hats, soft_hats, open_hats;
  for (int bar = 0; bar < kBars; ++bar) {
    const double b0 = bar * kBarBeats;
    if (kick_bars[bar]) add(kicks, every(b0, b0 + 4, 1.0));
    if ((bar >= 4 && bar < 20) || bar == 22) add(claps, {b0 + 1, b0 + 3});
    if (bar >= 12 && bar < 20) {
      add(open_hats, every(b0 + 0.5, b0 + 4, 1.0));
      add(soft_hats, every(b0 + 0.25, b0 + 4, 0.5));
    } else if (bar >= 8 && bar < 20) {
      add(hats, every(b0 + 0.5, b0 + 4, 1.0));
      add(soft_hats, every(b0 + 0.25, b0 + 4, 0.5));
    } else {
      add(hats, every(b0 + 0.5, b0 + 4, 1.0));
    }
  }
  s.hits(drum_bus, bd, kicks, 1.f);
  s.hits(drum_bus, cp, claps, 0.55f);
  s.hits(hat_bus, ch, hats, 0.32f, 0.25f);
  s.hits(hat_bus, ch_soft, soft_hats, 0.2f, -0.25f);
  s.hits(hat_bus, oh, open_hats, 0.22f, 0.2f);
  s.hits(fx_bus, cy, {0.0, 12 * kBarBeats, 16 * kBarBeats}, 0.3f);
  // The build: a snare on every beat, then eighths, then sixteenths.
  {
    const double b0 = 22 * kBarBeats;
    for (double b : every(b0, b0 + 4, 1.0)) hit(drum_bus, sn, s.tempo.seconds(b), 0.35f);
    int k = 0;
    const auto roll = [&](double from, double to, double step) {
      for (double b : every(from, to, step)) {
        const float vel = 0.3f + 0.6f * static_cast<float>((b - (b0 + 4)) / 4.0);
        hit(drum_bus, sn, s.tempo.seconds(b), vel * 0.6f, (k++ % 2) ? 0.15f : -0.15f);
      }
    };
    roll(b0 + 4, b0 + 6, 0.5);
    roll(b0 + 6, b0 + 8, 0.25);
    riser(fx_bus, s, b0, 8.0, 0.25f, 507);
  }

  mix.add(std::move(drum_bus), 0.75f, 0.05f);
  mix.add(std::move(hat_bus), 1.8f, 0.1f);
  mix.add(std::move(fx_bus), 0.9f, 0.2f);
  return mix.finish(1.3f, 0.75, 0.35f, 1.6f);
}

// ---- the menu track --------------------------------------------------------------

struct MenuChord {
  float bass;
  std::array<float, 5> pad;  // 0 = unused voice
};

// Two bars per chord: Am9 Fmaj7 Cmaj7 G6 | Am9 Fmaj7 Dm9 Esus4-E | Fmaj7 G Em7 Am(add9)
constexpr MenuChord kMenuChords[kBars / 2] = {
    {45, {57, 60, 64, 67, 71}}, {41, {53, 57, 60, 64, 0}}, {48, {55, 59, 60, 64, 0}},
    {43, {55, 59, 62, 64, 0}},  {45, {57, 60, 64, 67, 71}}, {41, {53, 57, 60, 64, 0}},
    {38, {53, 57, 60, 62, 64}}, {40, {57, 59, 64, 0, 0}},   {41, {53, 57, 60, 64, 0}},
    {43, {55, 59, 62, 67, 0}},  {40, {55, 59, 62, 64, 0}},  {45, {57, 60, 64, 71, 0}},
};

Buffer menu(double bpm, std::size_t loop) {
  const Session s(bpm, loop);
  Mixer mix(s);

  // Warm pads, slow in and out.
  Patch pad;
  pad.wave = Wave::saw;
  pad.unison = 4;
  pad.detune = 18.f;
  pad.spread = 0.8f;
  pad.four_pole = true;
  pad.cutoff = 950.f;
  pad.resonance = 0.1f;
  pad.fenv = {1.2f, 3.f, 0.5f, 1.5f};
  pad.fenv_octaves = 0.8f;
  pad.amp = {0.6f, 2.f, 0.85f, 1.4f};
  std::vector<Event> pads;
  for (int i = 0; i < kBars / 2; ++i)
    for (float p : kMenuChords[i].pad)
      if (p > 0.f) pads.push_back({i * 8.0, 8.0, p, 0.8f});
  // The E major half of the Esus4 bar pair.
  pads.push_back({15 * kBarBeats, 4.0, 56.f, 0.7f});
  for (Event& e : pads)
    if (e.beat == 14 * kBarBeats && e.pitch == 57.f) e.beats = 4.0;
  Buffer pad_bus = s.bus();
  render(pad_bus, pad, pads, s.tempo, 6000, 1.0);
  mix.add(std::move(pad_bus), 0.22f, 0.35f);

  // Round bass: sustained roots, a soft pulse in the middle section.
  Patch bass;
  bass.wave = Wave::triangle;
  bass.sub = 0.6f;
  bass.wave2 = Wave::saw;
  bass.mix2 = 0.15f;
  bass.cutoff = 400.f;
  bass.amp = {0.02f, 0.6f, 0.7f, 0.5f};
  std::vector<Event> bass_notes;
  for (int bar = 0; bar < kBars; ++bar) {
    const float root = kMenuChords[bar / 2].bass - 12.f;
    const double b0 = bar * kBarBeats;
    if (bar >= 8 && bar < 20) {
      bass_notes.push_back({b0, 1.5, root, 1.f});
      bass_notes.push_back({b0 + 1.5, 0.5, root, 0.7f});
      bass_notes.push_back({b0 + 2, 1.0, root + 12.f, 0.8f});
      bass_notes.push_back({b0 + 3, 1.0, root, 0.8f});
    } else if (bar % 2 == 0) {
      bass_notes.push_back({b0, 8.0, root, 0.9f});
    }
  }
  Buffer bass_bus = s.bus();
  render(bass_bus, bass, bass_notes, s.tempo, 6100, 0.97);
  mix.add(std::move(bass_bus), 0.3f);

  // Soft arpeggio in eighths over two octaves of the chord.
  Patch arp;
  arp.wave = Wave::triangle;
  arp.wave2 = Wave::square;
  arp.mix2 = 0.12f;
  arp.width = 0.5f;
  arp.cutoff = 1600.f;
  arp.key_track = 0.5f;
  arp.fenv = {0.001f, 0.2f, 0.f, 0.1f};
  arp.fenv_octaves = 1.2f;
  arp.amp = {0.003f, 0.35f, 0.2f, 0.25f};
  std::vector<Event> arp_notes;
  static constexpr int kUp[8] = {0, 1, 2, 3, 4, 3, 2, 1};
  for (int step = 0; step < kBars * 8; ++step) {
    const MenuChord& c = kMenuChords[step / 16];
    float tones[5];
    int n = 0;
    for (float p : c.pad)
      if (p > 0.f && n < 4) tones[n++] = p + 12.f;
    tones[n] = c.pad[0] + 24.f;
    const int idx = kUp[step % 8] % (n + 1);
    arp_notes.push_back({step * 0.5, 0.5, tones[idx], step % 2 ? 0.6f : 0.85f});
  }
  Buffer arp_bus = s.bus();
  render(arp_bus, arp, arp_notes, s.tempo, 6200, 0.8);
  mix.add(std::move(arp_bus), 0.42f, 0.25f, 0.4f);

  // Bell melody in the middle section.
  Patch bell;
  bell.wave = Wave::sine;
  bell.wave2 = Wave::triangle;
  bell.mix2 = 0.3f;
  bell.interval2 = 12.f;
  bell.cutoff = 6000.f;
  bell.vibrato = 8.f;
  bell.vibrato_delay = 0.4f;
  bell.amp = {0.004f, 1.2f, 0.35f, 0.6f};
  const auto tune = notes(
      "E5:1.5 D5:.5 C5:1 B4:1 | C5:3 r:1 | A4:1.5 C5:.5 F5:1 E5:1 | C5:3 r:1 |"
      " D5:1.5 F5:.5 A5:1 E5:1 | F5:3 r:1 | E5:1.5 A4:.5 B4:1 E5:1 | B4:3 r:1 |"
      " A5:1.5 G5:.5 F5:1 E5:1 | C5:3 r:1 | B4:1.5 D5:.5 G5:1 D5:1 | B4:4 |",
      8 * kBarBeats);
  Buffer bell_bus = s.bus();
  render(bell_bus, bell, tune, s.tempo, 6300, 0.95);
  mix.add(std::move(bell_bus), 0.45f, 0.35f, 0.3f);

  // Gentle drums from bar 5 to bar 22.
  const Buffer bd = kick(50.f, 0.5f, 0.5f), sn = clap(601, 0.35f), hh = hat(602, 0.06f, 0.6f);
  const Buffer sh = hat(603, 0.1f, 0.5f);
  std::vector<double> kicks, snaps, hats, shakes;
  for (int bar = 4; bar < 22; ++bar) {
    const double b0 = bar * kBarBeats;
    add(kicks, {b0, b0 + 2.5});
    add(hats, every(b0 + 0.5, b0 + 4, 1.0));
    if (bar >= 8 && bar < 20) {
      add(snaps, {b0 + 1, b0 + 3});
      add(shakes, every(b0 + 0.25, b0 + 4, 0.5));
    }
  }
  Buffer drum_bus = s.bus();
  s.hits(drum_bus, bd, kicks, 0.8f);
  s.hits(drum_bus, sn, snaps, 0.22f);
  s.hits(drum_bus, hh, hats, 0.18f, 0.3f);
  s.hits(drum_bus, sh, shakes, 0.1f, -0.3f);

  mix.add(std::move(drum_bus), 0.65f, 0.12f);
  return mix.finish(1.6f, 0.75, 0.4f, 1.2f);
}

// ---- lookup --------------------------------------------------------------------

constexpr double kMenuBpm = 90.0;

// The tempo of a game track's recording, from the catalogue, or 0.
double game_tempo(std::string_view name) {
  for (std::size_t i = 0; i < std::size(cl::kGameTracks); ++i)
    if (name == cl::sound_info(cl::kGameTracks[i]).name) return cl::game_bpm(static_cast<int>(i));
  return 0.0;
}

// The catalogue length must be the 24 bars at the track's tempo.
void check_length(const Request& r, double bpm) {
  const double expected = Tempo{bpm}.seconds(kBeats);
  if (std::fabs(r.seconds - expected) > 0.005)
    throw std::runtime_error("catalogue length " + std::to_string(r.seconds) + " s is not " +
                             std::to_string(kBars) + " bars at " + std::to_string(bpm) + " BPM (" +
                             std::to_string(expected) + " s)");
}

Buffer menu_routine(const Request& r) {
  check_length(r, kMenuBpm);
  return menu(kMenuBpm, r.frames);
}

Buffer game_routine(const Request& r) {
  const double bpm = game_tempo(r.name);
  check_length(r, bpm);
  return game(bpm, r.frames);
}

}  // namespace

Routine find_music(std::string_view name) {
  if (name == "bgm_menu") return menu_routine;
  if (game_tempo(name) > 0.0) return game_routine;
  return nullptr;
}

}  // namespace soundgen
