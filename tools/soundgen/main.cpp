// soundgen [--web] <out_dir> [name ...]
//
// Synthesises every sound of the catalogue into out_dir: <name>.ogg for
// streamed entries (the music, Ogg Vorbis, stereo) and <name>.wav for the
// others (16-bit PCM). With --web, for the browser game, whose every byte
// is downloaded: every sound as Ogg Vorbis, the effects too (the game
// decodes them whole when it loads), at qualities a phone's speaker or
// earphones cannot tell from the desktop's. Each file is exactly the catalogue's length and at
// its level in the mix (levels.cpp). Given names, only those catalogue
// sounds are written (for quick listening).
// Sounds render in parallel, one per thread at a time.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

#include "assets/catalogue.hpp"
#include "engine.hpp"
#include "levels.hpp"
#include "sounds.hpp"
#include "writer.hpp"

namespace {

namespace fs = std::filesystem;
using namespace soundgen;

constexpr float kTrimThreshold = 0.002f;  // -54 dB under the peak counts as silence
constexpr float kVorbisQuality = 0.4f;
// The browser's: about 96 kb/s for the music, 160 kb/s for the effects.
constexpr float kWebMusicQuality = 0.2f;
constexpr float kWebEffectQuality = 0.5f;

struct Job {
  const cl::SoundInfo* info;
  Routine routine;
  Level level{};
  std::string error;
};

// Names become file names: keep them to what the catalogue uses.
bool safe_name(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

// Processors this process may run on (the affinity mask, when there is one).
unsigned processors() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return std::thread::hardware_concurrency();
}

void run(Job& job, const fs::path& dir, bool web) {
  const cl::SoundInfo& info = *job.info;
  const Request request{info.name, info.seconds, to_frames(info.seconds)};
  if (request.frames == 0) throw std::runtime_error("catalogue length is not positive");
  Buffer audio = job.routine(request);
  if (info.streamed) {
    if (audio.frames() != request.frames)
      throw std::runtime_error("music routine returned " + std::to_string(audio.frames()) + " frames, not " +
                               std::to_string(request.frames));
  } else {
    dc_block(audio);
    trim_start(audio, kTrimThreshold);
    fit_length(audio, request.frames);
  }
  if (!apply_level(audio, job.level)) throw std::runtime_error("renders silence");
  if (web)
    write_ogg(dir / (std::string(info.name) + ".ogg"), audio, info.streamed ? kWebMusicQuality : kWebEffectQuality,
              info.name);
  else if (info.streamed)
    write_ogg(dir / (std::string(info.name) + ".ogg"), audio, kVorbisQuality, info.name);
  else
    write_wav(dir / (std::string(info.name) + ".wav"), audio);
}

}  // namespace

int main(int argc, char** argv) {
  const bool web = argc > 1 && std::string_view(argv[1]) == "--web";
  if (web) {
    --argc;
    ++argv;
  }
  if (argc < 2 || std::string_view(argv[1]).empty() || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: soundgen [--web] <out_dir> [sound ...]\n");
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();

  std::vector<Job> jobs;
  for (int id = 1; id < cl::kSoundCount; ++id) {
    const cl::SoundInfo& info = cl::sound_info(static_cast<cl::SoundId>(id));
    jobs.push_back({&info, nullptr, {}, {}});
  }
  if (argc > 2) {
    std::vector<Job> chosen;
    for (int a = 2; a < argc; ++a) {
      const auto it = std::find_if(jobs.begin(), jobs.end(),
                                   [&](const Job& j) { return std::string_view(j.info->name) == argv[a]; });
      if (it == jobs.end()) {
        std::fprintf(stderr, "soundgen: '%s' is not a sound of the catalogue\n", argv[a]);
        return 2;
      }
      chosen.push_back(*it);
    }
    jobs = std::move(chosen);
  }

  bool missing = false;
  for (Job& job : jobs) {
    const std::string_view name = job.info->name;
    if (!safe_name(name)) {
      std::fprintf(stderr, "soundgen: catalogue name '%s' is not usable as a file name\n", job.info->name);
      missing = true;
      continue;
    }
    job.routine = job.info->streamed ? find_music(name) : find_effect(name);
    if (!job.routine) {
      std::fprintf(stderr, "soundgen: no synthesis routine for %s '%s'\n",
                   job.info->streamed ? "music track" : "sound effect", job.info->name);
      missing = true;
    }
    if (const auto level = find_level(name)) {
      job.level = *level;
    } else {
      std::fprintf(stderr, "soundgen: '%s' has no level in the mix\n", job.info->name);
      missing = true;
    }
  }
  if (missing) return 1;

  const fs::path dir(argv[1]);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    std::fprintf(stderr, "soundgen: cannot create the output folder %s: %s\n", dir.c_str(),
                 ec ? ec.message().c_str() : "a file of that name is in the way");
    return 1;
  }

  // Longest first, so that the music spreads over the threads.
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.info->seconds > b.info->seconds; });
  const unsigned threads = std::clamp<unsigned>(processors(), 1u,
                                                static_cast<unsigned>(jobs.size()));
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i; (i = next++) < jobs.size();) {
      try {
        run(jobs[i], dir, web);
      } catch (const std::exception& e) {
        jobs[i].error = e.what();
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (auto& t : pool) t.join();

  int failed = 0;
  for (const Job& job : jobs) {
    if (!job.error.empty()) {
      std::fprintf(stderr, "soundgen: %s: %s\n", job.info->name, job.error.c_str());
      ++failed;
    }
  }
  const float total = std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
  if (failed) {
    std::fprintf(stderr, "soundgen: %d of %zu sounds failed\n", failed, jobs.size());
    return 1;
  }
  std::printf("soundgen: %zu sounds in %.2f s on %u threads\n", jobs.size(), total, threads);
  return 0;
}
