// The soak: the headless runner, as the real binary, playing for a long time.
// The right bot plays one game for 10 k, 100 k and 1 M frames; the wrong bot
// plays 50 and 500 games in a row (each lost, tallied and left for the menu
// within 1500 frames); and the right bot's game recorded through the real
// mixer (--wav) for 10 k and 100 k frames. Each run reports frames per second
// and the runner's peak resident memory, which should not grow with the
// length of the run.
//
//   bench_soak [--quick]     (--quick: 10 k and 100 k frames, 50 games, a
//                             10 k recording)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
  double seconds = 0;
  long peak_kb = 0;
  bool ok = false;
};

// Runs the runner with `args`, its output thrown away.
Result run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string sim = CL_SIM;
  argv.push_back(sim.data());
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage use{};
  Result r;
  if (pid < 0 || wait4(pid, &status, 0, &use) != pid) return r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.peak_kb = use.ru_maxrss;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

bool report(const char* what, long long frames, const Result& r) {
  if (!r.ok) {
    std::printf("%-22s  the runner failed\n", what);
    return false;
  }
  std::printf("%-22s  %9lld frames  %7.1f s  %9.0f frames/s  peak RSS %6.1f MB\n", what, frames, r.seconds,
              double(frames) / r.seconds, double(r.peak_kb) / 1024);
  std::fflush(stdout);
  return true;
}

constexpr long long kGameFrames = 1500;

// A game every kGameFrames frames: start, and space (continue) every second
// once the wrong bot has lost it.
std::string games_script(int games) {
  std::string s;
  for (long long g = 0; g < games; ++g) {
    const long long b = g * kGameFrames;
    s += std::to_string(b + 1) + " start\n";
    for (long long t = 900; t < kGameFrames; t += 60) s += std::to_string(b + t) + " key 32\n";
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  const fs::path dir = fs::temp_directory_path() / ("cl_soak_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string start = (dir / "start.txt").string();
  std::ofstream(start) << "1 start\n";
  bool ok = true;

  std::printf("one game, the right bot\n");
  std::vector<long long> lengths{10'000, 100'000};
  if (!quick) lengths.push_back(1'000'000);
  for (long long n : lengths) {
    const std::string label =
        n >= 1'000'000 ? std::to_string(n / 1'000'000) + " M frames" : std::to_string(n / 1000) + " k frames";
    ok = report(label.c_str(), n,
                run({"--frames", std::to_string(n), "--bot", "right", "--input", start})) && ok;
  }

  std::printf("games in a row, the wrong bot\n");
  std::vector<int> runs{50};
  if (!quick) runs.push_back(500);
  for (int games : runs) {
    const std::string script = (dir / ("games" + std::to_string(games) + ".txt")).string();
    std::ofstream(script) << games_script(games);
    const long long n = games * kGameFrames;
    const std::string label = std::to_string(games) + " games";
    ok = report(label.c_str(), n, run({"--frames", std::to_string(n), "--bot", "wrong", "--input", script})) && ok;
  }

  // The recording goes to its file as it is made: 10 k frames are 29 MB of
  // it, 100 k frames 294 MB.
  std::printf("one game recorded, the right bot\n");
  std::vector<long long> recorded{10'000};
  if (!quick) recorded.push_back(100'000);
  const std::string wav = (dir / "soak.wav").string();
  for (long long n : recorded) {
    const std::string label = std::to_string(n / 1000) + " k frames, --wav";
    ok = report(label.c_str(), n,
                run({"--frames", std::to_string(n), "--bot", "right", "--input", start, "--wav", wav})) && ok;
  }
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
