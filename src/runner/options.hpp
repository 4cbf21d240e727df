#pragma once
// The headless runner's command line: what to run, what to feed in and what
// to write out.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runner/bot.hpp"

namespace cl {

struct RunOptions {
  long long frames = -1;  // required
  std::string input_file, settings_dir, wav_path;
  std::string sprite_cache;  // the folder of the pictures' sprite cache; empty: none
  std::string platform = "desktop";
  std::string ads;  // none or simulated; empty: what config.ini says
  unsigned long long seed = 0;
  bool intro = false;
  std::map<long long, int> states;                  // frames after which the state is printed
  std::multimap<long long, std::string> pngs;       // frame -> picture
  std::multimap<long long, std::string> wave_pngs;  // wave -> picture
  std::optional<Bot::Aim> bot;
  long long bot_stop = -1;
  bool limiter = true, music_log = false;
  bool help = false;     // --help: print the usage and do nothing else
  bool version = false;  // --version: print the version and do nothing else
};

// The usage text of --help.
extern const char* const kRunUsage;

// Reads the arguments (without the program name). On a bad argument returns
// false with a one-line message in `error`.
bool parse_run_options(const std::vector<std::string>& args, RunOptions& out, std::string& error);

}  // namespace cl
