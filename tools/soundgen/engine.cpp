/*
 * Renders stereo audio offline, frame by frame, into Buffers holding one float channel per side. A
 * note goes through oscillators, optional drive, filters and an envelope, and is added to a buffer
 * that already exists, while the drum functions return separate takes for hit to place. Reverb and
 * pingpong add only their wet signal to the output, so the caller puts the dry sound there first.
 * The finishing functions then edit a buffer in place. Oscillators, filters and envelopes carry
 * state from frame to frame, so frames must be computed in order and once each.
 */
#include "engine.hpp"

#include <algorithm>

namespace soundgen {

std::size_t to_frames(double seconds) {
  // The negated test turns away NaN as well as zero and negative times before the cast to an
  // unsigned count.
  if (!(seconds > 0.0)) return 0;
  return static_cast<std::size_t>(std::llround(seconds * kRate));
}

// ---- buffers -----------------------------------------------------------------

void Buffer::resize(std::size_t frames) {
  // Growing appends silence and shrinking cuts the tail. Both channels must keep the same length,
  // because the loops here index them with one frame count.
  l.resize(frames, 0.f);
  r.resize(frames, 0.f);
}

void Buffer::mix(const Buffer& src, long offset, float gain) {
  const long n = static_cast<long>(frames());
  const long m = static_cast<long>(src.frames());
  // The range counts source frames and is clipped at both ends. With 100 source frames, offset -30
  // and 50 frames here, it runs from 30 to 80 and fills frames 0 to 49. The signed type is what
  // allows a negative offset.
  const long begin = std::max(0L, -offset);
  const long end = std::min(m, n - offset);
  for (long i = begin; i < end; ++i) {
    l[i + offset] += src.l[i] * gain;
    r[i + offset] += src.r[i] * gain;
  }
}

void Buffer::scale(float gain) {
  for (auto& s : l) s *= gain;
  for (auto& s : r) s *= gain;
}

float Buffer::peak() const {
  float p = 0.f;
  for (float s : l) p = std::max(p, std::fabs(s));
  for (float s : r) p = std::max(p, std::fabs(s));
  return p;
}

void pan_gains(float pan, float& left, float& right) {
  // Pan -1 to 1 becomes an angle from 0 to a quarter turn. Hard left gives 1.414 and 0, so a side
  // can exceed unity.
  const float a = (std::clamp(pan, -1.f, 1.f) + 1.f) * 0.25f * static_cast<float>(kPi);
  // Equal power, normalised so that the centre is unity on both sides.
  left = std::cos(a) * std::sqrt(2.f);
  right = std::sin(a) * std::sqrt(2.f);
}

// ---- oscillators ---------------------------------------------------------------

namespace {

// Rounds off an upward jump of 2 at phase 0 to reduce aliasing. The correction climbs from 0 to 1
// in the last step before the jump and from -1 back to 0 in the first step after it. Here t is the
// phase from 0 to 1 and dt the phase step per frame; callers subtract the result for a downward
// jump.
inline double blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Rational tanh approximation, exact enough for saturation.
inline float sat(float x) {
  // At 3 the formula gives 3 * 36 / 108 = 1, so the clamp joins the curve without a jump. Beyond
  // that the ratio would keep growing past 1.
  x = std::clamp(x, -3.f, 3.f);
  const float x2 = x * x;
  return x * (27.f + x2) / (27.f + 9.f * x2);
}

}  // namespace

float Osc::next(Wave wave, double inc, float width) {
  double v = 0.0;
  switch (wave) {
    case Wave::sine:
      v = std::sin(2.0 * kPi * phase_);
      break;
    case Wave::saw:
      v = 2.0 * phase_ - 1.0 - blep(phase_, inc);
      break;
    case Wave::square: {
      v = phase_ < width ? 1.0 : -1.0;
      v += blep(phase_, inc);
      // Shifts the phase so that the falling edge at width sits at 0, where blep expects a jump.
      // With width 0.25, phase 0.25 becomes 0 and phase 0.2 becomes 0.95.
      double t = phase_ + 1.0 - width;
      if (t >= 1.0) t -= 1.0;
      v -= blep(t, inc);
      break;
    }
    case Wave::triangle:
      v = phase_ < 0.5 ? 4.0 * phase_ - 1.0 : 3.0 - 4.0 * phase_;
      break;
  }
  phase_ += inc;
  // Subtracting the floor brings the phase back below 1 even when a step covers more than a whole
  // cycle.
  if (phase_ >= 1.0) phase_ -= std::floor(phase_);
  return static_cast<float>(v);
}

// ---- envelopes -----------------------------------------------------------------

namespace {
constexpr float kSilent = 1e-4f;                          // -80 dB ends a release
constexpr float kReleaseTaus = 7.f;                       // time constants per release time
// After one decay time the distance to the sustain level has shrunk to e^-5, about 0.7 percent.
constexpr float kDecayTaus = 5.f;
const float kReleaseSpan = std::log(1.f / kSilent) / kReleaseTaus;  // release times to -80 dB
}  // namespace

// The attack is a straight line; decay and release multiply by a fixed factor per frame. A zero
// time gives step 1 or factor 0, so that stage completes in a single frame without dividing by
// zero.
Envelope::Envelope(const Adsr& adsr, std::size_t gate_frames)
    : attack_step_(adsr.attack > 0.f ? 1.f / (adsr.attack * kRate) : 1.f),
      decay_coef_(adsr.decay > 0.f ? std::exp(-kDecayTaus / (adsr.decay * kRate)) : 0.f),
      release_coef_(adsr.release > 0.f ? std::exp(-kReleaseTaus / (adsr.release * kRate)) : 0.f),
      sustain_(adsr.sustain),
      gate_(gate_frames) {}

std::size_t Envelope::release_frames(const Adsr& adsr) {
  // A full-level release takes ln(10000) / 7, about 1.32 release times, to fall to the silence
  // threshold. The two extra frames cover rounding and a release time of zero.
  return static_cast<std::size_t>(std::ceil(adsr.release * kReleaseSpan * kRate)) + 2;
}

float Envelope::next() {
  // Release starts from whatever level has been reached, so a gate shorter than the attack never
  // gets to full level.
  if (t_ == gate_ && stage_ != Stage::off) stage_ = Stage::release;
  ++t_;
  switch (stage_) {
    case Stage::attack:
      level_ += attack_step_;
      if (level_ >= 1.f) {
        level_ = 1.f;
        stage_ = Stage::decay;
      }
      break;
    case Stage::decay:
      // This stage has no end of its own: it settles on the sustain level and holds there until
      // the gate closes.
      level_ = sustain_ + (level_ - sustain_) * decay_coef_;
      break;
    case Stage::release:
      level_ *= release_coef_;
      if (level_ < kSilent) {
        level_ = 0.f;
        stage_ = Stage::off;
      }
      break;
    case Stage::off:
      level_ = 0.f;
      break;
  }
  return level_;
}

// ---- filters -------------------------------------------------------------------

void Svf::set(float cutoff_hz, float resonance) {
  // The upper limit keeps the tangent below finite, since it grows without bound towards half the
  // sample rate. Only coefficients change here, so the cutoff can move during a note.
  const float fc = std::clamp(cutoff_hz, 20.f, 0.45f * kRate);
  const float g = std::tan(static_cast<float>(kPi) * fc / kRate);
  // Damping runs from 2 down to 0.04. It stays above zero so that full resonance still dies away.
  k_ = 2.f - 1.96f * std::clamp(resonance, 0.f, 1.f);
  a1_ = 1.f / (1.f + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

// ---- notes ---------------------------------------------------------------------

std::size_t note_frames(const Patch& patch, double length) {
  // A note outlasts its written length by its release: 0.16 s with a 0.05 s release needs about
  // 0.226 s.
  return to_frames(length) + Envelope::release_frames(patch.amp);
}

void play(Buffer& out, const Patch& p, const Note& note, std::uint32_t seed) {
  constexpr int kBlock = 16;  // frames between pitch and filter updates
  const long start = static_cast<long>(std::llround(note.time * kRate));
  const long total = static_cast<long>(note_frames(p, note.length));
  const long n_out = static_cast<long>(out.frames());
  if (start >= n_out || start + total <= 0) return;

  // The multiplier sends neighbouring seeds to distant starting states. The draws that follow come
  // in a fixed order, so an additional one would alter the sound of existing seeds.
  Rng rng(seed * 2654435761u + 12345u);
  const int uni = std::max(1, p.unison);
  std::vector<Osc> osc;
  std::vector<float> ratio(uni), gl(uni), gr(uni);
  const bool stereo = uni > 1 && p.spread > 0.f;
  for (int i = 0; i < uni; ++i) {
    osc.emplace_back(rng.uniform());
    // Positions run from -0.5 to 0.5, so detune is the full width between the outer voices. Five
    // voices at 28 cents sit at -14, -7, 0, 7 and 14.
    const float pos = uni > 1 ? static_cast<float>(i) / (uni - 1) - 0.5f : 0.f;
    ratio[i] = std::exp2(p.detune * pos / 1200.f);
    pan_gains(stereo ? p.spread * 2.f * pos : 0.f, gl[i], gr[i]);
  }
  Osc osc2(rng.uniform()), sub(0.0);
  // Voices with unrelated phases add up in power rather than amplitude, hence the square root.
  const float uni_gain = 1.f / std::sqrt(static_cast<float>(uni));

  float pl, pr;
  pan_gains(p.pan, pl, pr);
  const float amp = p.gain * note.velocity;
  const float base_hz = midi_hz(note.pitch);
  const float cutoff0 = p.cutoff * std::exp2(p.key_track * (note.pitch - 69.f) / 12.f);
  const float drive_gain = 1.f + 6.f * p.drive;
  // Scales the driven signal so that an input of 1 comes out at 0.5 for any drive above zero.
  const float drive_norm = p.drive > 0.f ? 1.f / sat(drive_gain * 0.5f) * 0.5f : 1.f;

  const std::size_t gate = to_frames(note.length);
  Envelope env(p.amp, gate), fenv(p.fenv, gate);
  Svf fl1, fl2, fr1, fr2;
  const float drop_coef = p.pitch_time > 0.f ? std::exp(-1.f / (p.pitch_time * kRate)) : 0.f;
  float drop = p.pitch_drop;

  std::vector<double> inc(uni);
  double inc2 = 0.0, inc_sub = 0.0;
  for (long i = 0; i < total; ++i) {
    if (i % kBlock == 0) {
      const float t = static_cast<float>(i) / kRate;
      float cents = drop * 100.f;
      if (p.vibrato > 0.f && t > p.vibrato_delay) {
        // Vibrato depth grows from zero over 0.3 s once the delay has passed.
        const float depth = std::min(1.f, (t - p.vibrato_delay) / 0.3f) * p.vibrato;
        cents += depth * std::sin(2.f * static_cast<float>(kPi) * p.vibrato_rate * t);
      }
      const double hz = base_hz * std::exp2(cents / 1200.f);
      for (int u = 0; u < uni; ++u) inc[u] = hz * ratio[u] / kRate;
      inc2 = hz * std::exp2(p.interval2 / 12.f) / kRate;
      inc_sub = hz * 0.5 / kRate;
    }
    // The pitch drop and filter envelope advance on every frame although they are read once per
    // block. Moving them into the block update would make them 16 times slower.
    drop *= drop_coef;
    const float fe = fenv.next();
    if (i % kBlock == 0) {
      // The envelope moves the cutoff in octaves: 1400 Hz with 2.6 octaves opens to about 8490 Hz
      // at full level.
      const float fc = cutoff0 * std::exp2(p.fenv_octaves * fe);
      fl1.set(fc, p.resonance);
      // In four-pole mode only the first filter resonates, so the peak is not applied twice.
      fl2.set(fc, p.four_pole ? 0.f : p.resonance);
      if (stereo) {
        fr1.set(fc, p.resonance);
        fr2.set(fc, p.four_pole ? 0.f : p.resonance);
      }
    }
    float l = 0.f, r = 0.f;
    for (int u = 0; u < uni; ++u) {
      const float v = osc[u].next(p.wave, inc[u], p.width);
      l += v * gl[u];
      r += v * gr[u];
    }
    l *= uni_gain;
    r *= uni_gain;
    float common = 0.f;
    if (p.mix2 > 0.f) common += p.mix2 * osc2.next(p.wave2, inc2, p.width);
    if (p.sub > 0.f) common += p.sub * sub.next(Wave::sine, inc_sub);
    if (p.noise > 0.f) common += p.noise * rng.white();
    l += common;
    r += common;
    if (p.drive > 0.f) {
      l = sat(l * drive_gain * 0.5f) * drive_norm;
      r = sat(r * drive_gain * 0.5f) * drive_norm;
    }
    l = fl1.lowpass(l);
    if (p.four_pole) l = fl2.lowpass(l);
    if (stereo) {
      r = fr1.lowpass(r);
      if (p.four_pole) r = fr2.lowpass(r);
    } else {
      // Without spread both sides carry the same signal, so one filter chain serves both.
      r = l;
    }
    const float e = env.next() * amp;
    if (env.done()) break;
    const long j = start + i;
    // A note that starts before the buffer is still computed frame by frame, so its phases,
    // filters and envelopes are right when it enters.
    if (j < 0) continue;
    if (j >= n_out) break;
    out.l[j] += l * e * pl;
    out.r[j] += r * e * pr;
  }
}

// ---- drums ---------------------------------------------------------------------

namespace {

// A mono buffer from a per-frame generator, with a 1 ms ramp at the start and
// a short fade at the end.
template <typename F>
Buffer render_mono(double seconds, F&& gen) {
  // The generator is called once per frame in rising order, which lets it keep phases and filter
  // state between calls. With fewer than four frames the fade is 0 and its branch is never taken,
  // so nothing divides by zero.
  Buffer b(to_frames(seconds));
  const std::size_t n = b.frames();
  const std::size_t ramp = kRate / 1000;
  const std::size_t fade = std::min<std::size_t>(n / 4, kRate / 50);
  for (std::size_t i = 0; i < n; ++i) {
    float v = gen(static_cast<float>(i) / kRate);
    if (i < ramp) v *= static_cast<float>(i) / ramp;
    if (i + fade > n) v *= static_cast<float>(n - i) / fade;
    b.l[i] = v;
  }
  b.r = b.l;
  return b;
}

}  // namespace

Buffer kick(float tone_hz, float punch, float decay) {
  double phase = 0.0;
  Rng rng(77);
  Svf click;
  click.set(3500.f, 0.2f);
  // The body falls to e^-4, about 2 percent, at the decay time; the take runs 1.4 times as long to
  // let it die out.
  const float tau = decay / 4.f;
  return render_mono(decay * 1.4, [&](float t) {
    // The pitch starts at tone_hz * (1 + 3.5 * punch) and falls to tone_hz. For 40 Hz and punch
    // 1.2 that is 208 Hz down to 40 Hz.
    const float hz = tone_hz + tone_hz * 3.5f * punch * std::exp(-t / 0.03f);
    // The phase is summed step by step because the pitch moves; multiplying the current pitch by
    // the time would bend the sweep.
    phase += hz / kRate;
    const float body = std::sin(2.f * static_cast<float>(kPi) * static_cast<float>(phase)) *
                       std::exp(-t / tau);
    const float tick = click.bandpass(rng.white()) * std::exp(-t / 0.004f) * 0.5f * punch;
    return sat(1.4f * (body + tick)) * 0.85f;
  });
}

Buffer snare(std::uint32_t seed, float tone, float decay) {
  Rng rng(seed);
  Svf hp, lp;
  hp.set(1600.f, 0.1f);
  lp.set(9000.f, 0.f);
  double p1 = 0.0, p2 = 0.0;
  const float tau = decay / 4.f;
  return render_mono(decay * 1.4, [&](float t) {
    // Both body tones start 1.4 times too high and settle within a few hundredths of a second, for
    // example from 252 to 180 Hz.
    const float drop = 1.f + 0.4f * std::exp(-t / 0.01f);
    p1 += 180.0 * drop / kRate;
    p2 += 330.0 * drop / kRate;
    const float body = (std::sin(2.0 * kPi * p1) + 0.6f * std::sin(2.0 * kPi * p2)) *
                       std::exp(-t / 0.05f) * tone;
    const float rattle = lp.lowpass(hp.highpass(rng.white())) * std::exp(-t / tau) * 1.2f;
    return sat(body + rattle) * 0.8f;
  });
}

Buffer clap(std::uint32_t seed, float decay) {
  Rng rng(seed);
  Svf bp, hp;
  bp.set(1300.f, 0.45f);
  hp.set(600.f, 0.f);
  const float tau = decay / 4.f;
  return render_mono(decay * 1.3 + 0.03, [&](float t) {
    float e;
    if (t < 0.03f) {
      // Three bursts start at 0, 10 and 20 ms, each nearly gone before the next. The tail then
      // begins at 30 ms, which is why the take is 0.03 s longer.
      const float burst = std::fmod(t, 0.01f);
      e = std::exp(-burst / 0.003f) * 0.9f;
    } else {
      e = std::exp(-(t - 0.03f) / tau);
    }
    return hp.highpass(bp.bandpass(rng.white())) * e * 2.2f;
  });
}

Buffer hat(std::uint32_t seed, float decay, float brightness) {
  Rng rng(seed);
  // Six detuned squares give the metallic ring, noise the hiss.
  static constexpr double kRatios[6] = {2.0, 3.0, 4.16, 5.43, 6.79, 8.21};
  Osc osc[6];
  Svf hp1, hp2, lp;
  hp1.set(6500.f, 0.15f);
  hp2.set(6500.f, 0.f);
  // Brightness below 1 lowers the top cutoff; values above 1 change nothing.
  lp.set(15000.f * std::min(1.f, brightness), 0.f);
  const float tau = decay / 5.f;
  return render_mono(decay * 1.2 + 0.005, [&](float t) {
    float metal = 0.f;
    // The squares' fundamentals lie between 640 and about 2630 Hz, well under the 6500 Hz
    // high-passes, so mostly their upper harmonics are heard.
    for (int i = 0; i < 6; ++i) metal += osc[i].next(Wave::square, 320.0 * kRatios[i] / kRate);
    const float x = metal * 0.12f + rng.white() * 0.8f;
    return lp.lowpass(hp2.highpass(hp1.highpass(x))) * std::exp(-t / tau) * 1.1f;
  });
}

Buffer crash(std::uint32_t seed, float decay) {
  Rng rng(seed);
  static constexpr double kRatios[6] = {1.0, 1.47, 1.93, 2.61, 3.17, 3.89};
  Osc osc[6];
  Svf hp, lp;
  hp.set(3800.f, 0.1f);
  lp.set(13000.f, 0.f);
  const float tau = decay / 5.f;
  return render_mono(decay * 1.1, [&](float t) {
    float metal = 0.f;
    for (int i = 0; i < 6; ++i) metal += osc[i].next(Wave::square, 1150.0 * kRatios[i] / kRate);
    const float x = metal * 0.03f + rng.white();
    // The extra 40 percent at the start dies away in about 50 ms and marks the strike, leaving the
    // longer wash.
    const float e = std::exp(-t / tau) * (0.6f + 0.4f * std::exp(-t / 0.05f));
    return lp.lowpass(hp.highpass(x)) * e;
  });
}

void hit(Buffer& out, const Buffer& sample, double seconds, float gain, float pan) {
  float pl, pr;
  pan_gains(pan, pl, pr);
  const long start = static_cast<long>(std::llround(seconds * kRate));
  const long n = static_cast<long>(out.frames());
  const long m = static_cast<long>(sample.frames());
  // Frames outside the output are dropped, so the caller must size it for the whole ring, not just
  // the start time.
  for (long i = std::max(0L, -start); i < m && start + i < n; ++i) {
    out.l[start + i] += sample.l[i] * gain * pl;
    out.r[start + i] += sample.r[i] * gain * pr;
  }
}

// ---- stereo effects ------------------------------------------------------------

Reverb::Reverb(float rt60_seconds, float damping_hz, float size) {
  static constexpr float kMs[kLines] = {31.7f, 37.3f, 41.9f, 45.1f, 53.5f, 59.3f, 67.7f, 73.1f};
  for (int i = 0; i < kLines; ++i) {
    const std::size_t len = std::max<std::size_t>(8, to_frames(kMs[i] * size / 1000.0));
    line_[i].assign(len, 0.f);
    // Longer lines lose more per pass, so that all of them fall 60 dB in the same time. A 25.4 ms
    // line with a 0.8 s decay gets about 0.80. The decay time must be above zero.
    gain_[i] = std::pow(10.f, -3.f * static_cast<float>(len) / (rt60_seconds * kRate));
    damp_[i].set(damping_hz);
  }
  // The two sides have different pre-delays, so the room's response is not identical left and
  // right.
  pre_l_.assign(to_frames(0.012), 0.f);
  pre_r_.assign(to_frames(0.017), 0.f);
}

// The delay lines keep their contents after the call, so an unrelated take needs a new Reverb or
// it will pick up the old tail.
void Reverb::process(const Buffer& in, Buffer& out, float wet) {
  OnePole low_l, low_r;  // keeps the low end out of the room
  low_l.set(180.f);
  low_r.set(180.f);
  std::size_t pre_pos_l = 0, pre_pos_r = 0;
  const std::size_t n = std::min(in.frames(), out.frames());
  float y[kLines];
  for (std::size_t i = 0; i < n; ++i) {
    const float xl = pre_l_[pre_pos_l];
    const float xr = pre_r_[pre_pos_r];
    // Subtracting the low-passed signal leaves what lies above roughly 180 Hz.
    pre_l_[pre_pos_l] = in.l[i] - low_l.next(in.l[i]);
    pre_r_[pre_pos_r] = in.r[i] - low_r.next(in.r[i]);
    pre_pos_l = (pre_pos_l + 1) % pre_l_.size();
    pre_pos_r = (pre_pos_r + 1) % pre_r_.size();

    float sum = 0.f;
    for (int k = 0; k < kLines; ++k) {
      y[k] = damp_[k].next(line_[k][pos_[k]]) * gain_[k];
      sum += y[k];
    }
    // Taking 2/8 of the sum from each line mixes them without changing their total energy. The
    // decay then depends only on the line gains and damping; a larger factor could make the loop
    // grow.
    sum *= 2.f / kLines;
    for (int k = 0; k < kLines; ++k) {
      line_[k][pos_[k]] = y[k] - sum + ((k & 1) ? xr : xl) * 0.35f;
      if (++pos_[k] == line_[k].size()) pos_[k] = 0;
    }
    out.l[i] += wet * (y[0] - y[2] + y[4] - y[6]);
    out.r[i] += wet * (y[1] - y[3] + y[5] - y[7]);
  }
}

void pingpong(const Buffer& in, Buffer& out, double delay_seconds, float feedback, float damping_hz,
              float wet) {
  // At least one frame is needed, as the position is wrapped modulo this length.
  const std::size_t d = std::max<std::size_t>(1, to_frames(delay_seconds));
  std::vector<float> dl(d, 0.f), dr(d, 0.f);
  OnePole damp_l, damp_r;
  damp_l.set(damping_hz);
  damp_r.set(damping_hz);
  std::size_t pos = 0;
  const std::size_t n = std::min(in.frames(), out.frames());
  for (std::size_t i = 0; i < n; ++i) {
    const float yl = dl[pos], yr = dr[pos];
    const float mono = 0.5f * (in.l[i] + in.r[i]);
    // Input enters on the left only and each side feeds the other. With 0.1875 s and feedback 0.3,
    // echoes come left at 0.1875 s, right at 0.375 s times 0.3, and left at 0.5625 s times 0.09,
    // before damping.
    dl[pos] = mono + feedback * damp_r.next(yr);
    dr[pos] = feedback * damp_l.next(yl);
    pos = (pos + 1) % d;
    out.l[i] += wet * yl;
    out.r[i] += wet * yr;
  }
}

// ---- finishing -----------------------------------------------------------------

void wrap_tail(Buffer& buf, std::size_t loop_frames) {
  if (loop_frames == 0) return;
  // The modulo folds tails longer than the loop several times over. With 100 frames and a loop of
  // 40, frames 40 to 79 and then 80 to 99 are both added from frame 0.
  for (std::size_t i = loop_frames; i < buf.frames(); ++i) {
    buf.l[i % loop_frames] += buf.l[i];
    buf.r[i % loop_frames] += buf.r[i];
  }
  buf.resize(loop_frames);
}

void dc_block(Buffer& buf) {
  const float a = std::exp(-2.f * static_cast<float>(kPi) * 20.f / kRate);
  for (auto* ch : {&buf.l, &buf.r}) {
    float x1 = 0.f, y1 = 0.f;
    for (auto& s : *ch) {
      // A constant input cancels in s - x1, and the feedback term sets the corner near 20 Hz, so
      // audible content passes almost unchanged.
      const float y = s - x1 + a * y1;
      x1 = s;
      y1 = y;
      s = y;
    }
  }
}

void soft_clip(Buffer& buf, float drive) {
  // Dividing by the drive keeps quiet samples at their level and limits loud ones to 1 / drive, so
  // 2 caps them at 0.5. A drive of zero would divide by zero.
  if (drive <= 0.f) return;
  for (auto* ch : {&buf.l, &buf.r})
    for (auto& s : *ch) s = std::tanh(drive * s) / drive;
}

bool normalise(Buffer& buf, float peak) {
  const float p = buf.peak();
  // A silent buffer or one with an infinite peak is left as it is, and the caller is told through
  // the result.
  if (!(p > 0.f) || !std::isfinite(p)) return false;
  buf.scale(peak / p);
  return true;
}

void trim_start(Buffer& buf, float threshold) {
  // The threshold is relative to the peak. Both sides must be quiet for a frame to go, and both
  // lose the same number, which keeps them aligned. A silent buffer is returned whole.
  const float limit = buf.peak() * threshold;
  std::size_t first = 0;
  while (first < buf.frames() && std::fabs(buf.l[first]) <= limit && std::fabs(buf.r[first]) <= limit)
    ++first;
  if (first == 0 || first >= buf.frames()) return;
  buf.l.erase(buf.l.begin(), buf.l.begin() + static_cast<long>(first));
  buf.r.erase(buf.r.begin(), buf.r.begin() + static_cast<long>(first));
}

void fade_out(Buffer& buf, double seconds) {
  const std::size_t n = buf.frames();
  const std::size_t fade = std::min(n, to_frames(seconds));
  for (std::size_t i = 0; i < fade; ++i) {
    // Works back from the end: a fade of four frames multiplies the last four by 0.75, 0.5, 0.25
    // and 0.
    const float g = static_cast<float>(i) / fade;
    buf.l[n - 1 - i] *= g;
    buf.r[n - 1 - i] *= g;
  }
}

void fit_length(Buffer& buf, std::size_t frames, double fade_seconds) {
  // Only a take that is cut needs a fade to hide the new edge; a shorter one is just padded with
  // silence.
  if (buf.frames() > frames) {
    buf.resize(frames);
    fade_out(buf, fade_seconds);
  }
  buf.resize(frames);
}

}  // namespace soundgen
