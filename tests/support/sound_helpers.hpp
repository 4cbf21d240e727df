#pragma once
// Helpers for listening to an audio backend: tiny sound files written into a
// temporary assets folder, and measurements on a rendered mix (RMS, the
// level of one tone).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

#include "assets/catalogue.hpp"

extern char** environ;

namespace cl::test {

inline constexpr int kRate = 44100;
inline constexpr int kFrameSamples = kRate / 60;  // one game frame of audio

// Stereo 16-bit samples, interleaved.
using Samples = std::vector<std::int16_t>;

// A sine of `hz` at amplitude `amp` (of full scale) on both channels.
inline Samples tone(double seconds, double hz, double amp) {
  const auto n = static_cast<std::size_t>(std::llround(seconds * kRate));
  Samples s(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    const auto v = static_cast<std::int16_t>(
        std::lround(amp * 32767.0 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kRate)));
    s[i * 2] = s[i * 2 + 1] = v;
  }
  return s;
}

// Seconds in steps, each a tone of its own: step k sounds at hz[k].
inline Samples steps(double step_seconds, const std::vector<double>& hz, double amp) {
  Samples all;
  for (double f : hz) {
    const Samples s = tone(step_seconds, f, amp);
    all.insert(all.end(), s.begin(), s.end());
  }
  return all;
}

inline std::string wav_bytes(const Samples& s, int channels = 2, int rate = kRate) {
  std::string out;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto put16 = [&](std::uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
  };
  const auto data = static_cast<std::uint32_t>(s.size() * 2);
  out += "RIFF";
  put32(36 + data);
  out += "WAVEfmt ";
  put32(16);
  put16(1);
  put16(static_cast<std::uint16_t>(channels));
  put32(static_cast<std::uint32_t>(rate));
  put32(static_cast<std::uint32_t>(rate * channels * 2));
  put16(static_cast<std::uint16_t>(channels * 2));
  put16(16);
  out += "data";
  put32(data);
  for (std::int16_t v : s) put16(static_cast<std::uint16_t>(v));
  return out;
}

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(f.good()) << "cannot write " << p;
}

// Runs a program with arguments (no shell); true when it exits with 0.
inline bool run_program(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A temporary assets folder with a sounds/ folder; removed afterwards.
class TempAssets {
 public:
  TempAssets() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cl-sound-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    dir_ = pattern;
    std::filesystem::create_directories(dir_ / "sounds");
  }
  ~TempAssets() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  std::string dir() const { return dir_.string(); }
  std::filesystem::path sound_path(SoundId s) const {
    const SoundInfo& info = sound_info(s);
    return dir_ / "sounds" / (std::string(info.name) + (info.streamed ? ".ogg" : ".wav"));
  }
  void wav(SoundId s, const Samples& samples) { write_file(sound_path(s), wav_bytes(samples)); }
  void raw(SoundId s, const std::string& bytes) { write_file(sound_path(s), bytes); }
  // Music: the samples encoded as Ogg Vorbis with sox.
  void ogg(SoundId s, const Samples& samples) {
    const auto wav = dir_ / "encode.wav";
    write_file(wav, wav_bytes(samples));
    ASSERT_TRUE(run_program({"sox", wav.string(), sound_path(s).string()}))
        << "sox could not encode " << sound_path(s) << " (scripts/setup installs sox)";
    std::filesystem::remove(wav);
  }
  // A file of the built game's assets.
  void copy_built(SoundId s) {
    const SoundInfo& info = sound_info(s);
    const std::filesystem::path from =
        std::filesystem::path(CL_ASSET_DIR) / "sounds" / (std::string(info.name) + (info.streamed ? ".ogg" : ".wav"));
    ASSERT_TRUE(std::filesystem::exists(from)) << from << " is missing: build the assets first";
    std::filesystem::copy_file(from, sound_path(s), std::filesystem::copy_options::overwrite_existing);
  }

 private:
  std::filesystem::path dir_;
};

// The messages of a backend, gathered from any thread.
struct LogLines {
  std::mutex mutex;
  std::vector<std::string> lines;
  std::function<void(const std::string&)> sink() {
    return [this](const std::string& m) {
      std::lock_guard lk(mutex);
      lines.push_back(m);
    };
  }
  int count(const std::string& part) {
    std::lock_guard lk(mutex);
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  std::string all() {
    std::lock_guard lk(mutex);
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
  }
};

// The rendered loopback mix, interleaved stereo.
struct Mix {
  std::vector<float> s;

  double seconds() const { return static_cast<double>(s.size() / 2) / kRate; }
  std::size_t at(double t) const {
    return std::min(s.size() / 2, static_cast<std::size_t>(std::max(0.0, t) * kRate));
  }
  // RMS of the left channel between two times.
  double rms(double t0, double t1) const {
    const std::size_t a = at(t0), b = at(t1);
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += double(s[i * 2]) * s[i * 2];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
  }
  // Amplitude of a sine of `hz` in the left channel between two times
  // (Goertzel over the window).
  double tone(double t0, double t1, double hz) const {
    const std::size_t a = at(t0), b = at(t1);
    const double w = 2 * std::numbers::pi * hz / kRate;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (std::size_t i = a; i < b; ++i) {
      const double s0 = s[i * 2] + c * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return b > a ? 2 * std::sqrt(std::max(0.0, power)) / static_cast<double>(b - a) : 0.0;
  }
  // The last time, in steps of `window` seconds, at which the RMS is above `level`.
  double last_sound(double level, double window = 0.005) const {
    double last = 0;
    for (double t = 0; t + window <= seconds(); t += window)
      if (rms(t, t + window) > level) last = t + window;
    return last;
  }
};

}  // namespace cl::test
