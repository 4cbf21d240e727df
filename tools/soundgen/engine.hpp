#pragma once
// The synth engine shared by the effects and the music: stereo buffers,
// band-limited oscillators, envelopes, a resonant low-pass filter, a note
// renderer driven by patches, drum voices and two stereo effects (reverb and
// ping-pong delay). Everything is deterministic: noise comes from seeded
// generators, so a build always writes the same files.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

// Seconds to frames, rounded to the nearest frame.
std::size_t to_frames(double seconds);

inline float midi_hz(float note) { return 440.f * std::exp2((note - 69.f) / 12.f); }

// Stereo audio in floats, nominal full scale 1.
struct Buffer {
  std::vector<float> l, r;

  Buffer() = default;
  explicit Buffer(std::size_t frames) : l(frames, 0.f), r(frames, 0.f) {}

  std::size_t frames() const { return l.size(); }
  void resize(std::size_t frames);
  // Adds src starting at frame `offset` (may be negative); what falls outside
  // this buffer is dropped.
  void mix(const Buffer& src, long offset, float gain = 1.f);
  void scale(float gain);
  float peak() const;
  bool is_mono() const { return l == r; }
};

// xorshift32: cheap, deterministic noise.
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
  std::uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  // Uniform in [0, 1).
  double uniform() { return (next() >> 8) * (1.0 / 16777216.0); }
  // Uniform in [-1, 1).
  float white() { return static_cast<float>(uniform() * 2.0 - 1.0); }

 private:
  std::uint32_t s_;
};

enum class Wave : std::uint8_t { sine, saw, square, triangle };

// Oscillator with polyBLEP corrections on the saw and square edges.
class Osc {
 public:
  explicit Osc(double phase = 0.0) : phase_(phase) {}
  // inc is the frequency divided by the sample rate; width is the duty cycle
  // of the square.
  float next(Wave wave, double inc, float width = 0.5f);

 private:
  double phase_;
};

// Attack and release are in seconds to full level and to silence; decay is
// the time to fall (almost all the way) to the sustain level.
struct Adsr {
  float attack = 0.005f;
  float decay = 0.2f;
  float sustain = 0.7f;
  float release = 0.15f;
};

// A running ADSR: gate_frames is how long the key is held.
class Envelope {
 public:
  Envelope(const Adsr& adsr, std::size_t gate_frames);
  float next();
  bool done() const { return stage_ == Stage::off; }
  // Frames after the gate until the level has died away (-80 dB).
  static std::size_t release_frames(const Adsr& adsr);

 private:
  // Decay runs on into the sustain level; there is no separate sustain stage.
  enum class Stage : std::uint8_t { attack, decay, release, off };
  Stage stage_ = Stage::attack;
  float level_ = 0.f;
  float attack_step_, decay_coef_, release_coef_, sustain_;
  std::size_t gate_, t_ = 0;
};

// Topology-preserving state-variable filter (two poles) in low-pass mode;
// resonance 0..1 (1 would self-oscillate, kept below).
class Svf {
 public:
  void set(float cutoff_hz, float resonance);
  float lowpass(float x) {
    const float v3 = x - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.f * v1 - ic1_;
    ic2_ = 2.f * v2 - ic2_;
    band_ = v1;
    return v2;
  }
  float highpass(float x) {
    const float lp = lowpass(x);
    return x - k_ * band_ - lp;
  }
  float bandpass(float x) {
    lowpass(x);
    return band_;
  }

 private:
  float a1_ = 1.f, a2_ = 0.f, a3_ = 0.f, k_ = 2.f;
  float ic1_ = 0.f, ic2_ = 0.f, band_ = 0.f;
};

// One-pole smoothing low-pass, for damping and tone.
class OnePole {
 public:
  void set(float cutoff_hz) { a_ = 1.f - std::exp(-2.f * static_cast<float>(kPi) * cutoff_hz / kRate); }
  float next(float x) { return z_ += a_ * (x - z_); }

 private:
  float a_ = 1.f, z_ = 0.f;
};

// How a note sounds. Pitches are MIDI note numbers; frequencies in Hz.
struct Patch {
  Wave wave = Wave::saw;
  float width = 0.5f;         // duty cycle when wave is square
  int unison = 1;             // stacked oscillators per note
  float detune = 0.f;         // total spread of the stack, cents
  float spread = 0.f;         // stereo spread of the stack, 0..1
  Wave wave2 = Wave::square;  // second oscillator
  float mix2 = 0.f;           // its level (0 = off)
  float interval2 = 0.f;      // its offset, semitones
  float sub = 0.f;            // sine an octave below
  float noise = 0.f;          // white noise level
  Adsr amp{};
  float cutoff = 4000.f;      // filter cutoff at pitch 69
  float key_track = 0.f;      // 1: the cutoff follows the pitch
  float resonance = 0.f;
  bool four_pole = false;     // two filters in a row (24 dB/oct)
  Adsr fenv{0.001f, 0.3f, 0.f, 0.2f};
  float fenv_octaves = 0.f;   // filter envelope depth
  float pitch_drop = 0.f;     // start this many semitones off the note...
  float pitch_time = 0.03f;   // ...and glide in with this time constant
  float vibrato = 0.f;        // cents
  float vibrato_rate = 5.5f;
  float vibrato_delay = 0.25f;
  float drive = 0.f;          // soft saturation before the filter, 0..1
  float gain = 1.f;
  float pan = 0.f;            // -1 left .. 1 right
};

struct Note {
  double time;     // seconds
  double length;   // seconds the key is held
  float pitch;     // MIDI note number
  float velocity = 1.f;
};

// Renders one note into out (dropping what falls past its end).
void play(Buffer& out, const Patch& patch, const Note& note, std::uint32_t seed);
// Frames a note of this length occupies including its release.
std::size_t note_frames(const Patch& patch, double length);

// Equal-power pan gains.
void pan_gains(float pan, float& left, float& right);

// Drum voices, rendered once and mixed in at every hit. Each starts with a
// short ramp so that a hit never clicks.
Buffer kick(float tone_hz = 48.f, float punch = 1.f, float decay = 0.42f);
Buffer snare(std::uint32_t seed, float tone = 0.6f, float decay = 0.22f);
Buffer clap(std::uint32_t seed, float decay = 0.25f);
Buffer hat(std::uint32_t seed, float decay, float brightness = 1.f);
Buffer crash(std::uint32_t seed, float decay = 1.8f);

// Adds a one-shot (drum hit) at `seconds`, panned.
void hit(Buffer& out, const Buffer& sample, double seconds, float gain, float pan = 0.f);

// Short stereo reverb: a feedback delay network with damping. process()
// adds the wet signal of in to out.
class Reverb {
 public:
  Reverb(float rt60_seconds, float damping_hz, float size = 1.f);
  void process(const Buffer& in, Buffer& out, float wet);

 private:
  static constexpr int kLines = 8;
  std::vector<float> line_[kLines];
  std::size_t pos_[kLines] = {};
  float gain_[kLines];
  OnePole damp_[kLines];
  std::vector<float> pre_l_, pre_r_;
};

// Ping-pong delay with a damped feedback path; adds the wet signal to out.
void pingpong(const Buffer& in, Buffer& out, double delay_seconds, float feedback, float damping_hz,
              float wet);

// Folds everything past `loop_frames` back onto the start and cuts the buffer
// to that length, so that the loop sounds as if it had been playing before.
void wrap_tail(Buffer& buf, std::size_t loop_frames);

// Removes DC and subsonic rumble: a one-pole high-pass at about 20 Hz.
void dc_block(Buffer& buf);

// Gentle saturation that leaves small signals alone (unity slope at zero).
void soft_clip(Buffer& buf, float drive);

// Scales to the given peak; fails (returns false) on silence.
bool normalise(Buffer& buf, float peak);

// Removes leading frames whose level stays below threshold (relative to the
// peak), keeping a few frames before the first audible one.
void trim_start(Buffer& buf, float threshold);

// Fades the last `seconds` of the buffer out linearly.
void fade_out(Buffer& buf, double seconds);

// Cuts or pads to exactly `frames`; a cut ends with a short fade.
void fit_length(Buffer& buf, std::size_t frames, double fade_seconds = 0.01);

}  // namespace soundgen
