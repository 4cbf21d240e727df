// The save dialog; see save_dialog.hpp.
#include "platform/sdl/save_dialog.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commdlg.h>
#include <SDL_syswm.h>
#ifdef _MSC_VER
#pragma comment(lib, "comdlg32")
#endif
#else
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace cl {

namespace {

// "screenshot|*.png" as (name, patterns) pairs; patterns separated by ';'.
std::vector<std::pair<std::string, std::vector<std::string>>> parse_filter(const std::string& filter) {
  // Splits at every bar first, then reads the parts two at a time as name and patterns.
  std::vector<std::string> parts;
  std::size_t pos = 0;
  // With <= the piece after the last bar is taken too, even an empty one; pos then becomes size +
  // 1 and the loop ends. "screenshot|*.png" gives "screenshot" and "*.png".
  while (pos <= filter.size()) {
    std::size_t bar = filter.find('|', pos);
    if (bar == std::string::npos) bar = filter.size();
    parts.push_back(filter.substr(pos, bar - pos));
    pos = bar + 1;
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    const std::string name = parts[i];
    // A last part without a partner serves as both name and patterns: "*.png" alone gives the name
    // "*.png" with the pattern "*.png".
    const std::string list = i + 1 < parts.size() ? parts[i + 1] : parts[i];
    std::vector<std::string> patterns;
    std::size_t p = 0;
    while (p <= list.size()) {
      std::size_t semi = list.find(';', p);
      if (semi == std::string::npos) semi = list.size();
      std::string one = list.substr(p, semi - p);
      while (!one.empty() && one.front() == ' ') one.erase(one.begin());
      while (!one.empty() && one.back() == ' ') one.pop_back();
      if (!one.empty()) patterns.push_back(one);
      p = semi + 1;
    }
    // A pair left without patterns is dropped, so an empty filter gives an empty list and each
    // entry kept has at least one pattern. default_extension relies on this when it takes front()
    // unchecked.
    if (!patterns.empty()) out.emplace_back(name.empty() ? patterns.front() : name, patterns);
  }
  return out;
}

// The extension of the first pattern when it reads "*.ext".
std::string default_extension(const std::vector<std::pair<std::string, std::vector<std::string>>>& filters) {
  if (filters.empty()) return "";
  const std::string& p = filters.front().second.front();
  // "*.png" gives "png". "*.*" and "*.tar.gz" pass here but fail the letters-and-digits test below
  // on the star and the inner dot, and give "".
  if (p.size() < 3 || p.compare(0, 2, "*.") != 0) return "";
  const std::string ext = p.substr(2);
  for (char c : ext)
    if (!std::isalnum(static_cast<unsigned char>(c))) return "";
  return ext;
}

// The proposed name as a plain file name: no folders, no control characters.
std::string safe_file_name(const std::string& proposed) {
  std::string s;
  for (char c : proposed) {
    // Where char is signed, the bytes of a UTF-8 letter are negative and would count as below
    // 0x20; as unsigned they pass through unchanged.
    const auto u = static_cast<unsigned char>(c);
    s += (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) ? '_' : c;
  }
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  // Checked after the trimming, since " .. " only then shows itself as a folder's name.
  if (s.empty() || s == "." || s == "..") s = "untitled";
  return s;
}

// Compares without regard to case, so "shot.PNG" already fits "png" and does not become
// "shot.PNG.png".
bool ends_with_extension(const std::string& name, const std::string& ext) {
  // The extra 1 is for the dot; it also keeps at - 1 below from wrapping under zero.
  if (ext.empty() || name.size() < ext.size() + 1) return false;
  const std::size_t at = name.size() - ext.size();
  if (name[at - 1] != '.') return false;
  for (std::size_t i = 0; i < ext.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[at + i])) != std::tolower(static_cast<unsigned char>(ext[i])))
      return false;
  return true;
}

// Whether the last part of a path has an extension of its own.
[[maybe_unused]] bool has_extension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = name.find_last_of("/\\");
  // The dot must stand inside the last part, neither first nor last in it: "a.d/shot", "a/.png"
  // and "shot." all count as having no extension.
  return dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1) &&
         dot + 1 < name.size();
}

#ifndef _WIN32

// status is the exit code, or -1 when the program was not run or was ended by a signal.
struct Run {
  bool started = false;  // false when the program could not be run at all
  int status = -1;
  std::string out;
};

// Runs a program with the arguments as they are (no shell), standard input
// from /dev/null, and collects its standard output.
Run run_program(const std::vector<std::string>& args) {
  Run r;
  if (args.empty()) return r;
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the started program; the copy that dup2 makes as its
  // standard output does not carry the flag and stays open.
  if (pipe2(fds, O_CLOEXEC) != 0) return r;
  // Built before the fork, because allocating memory in the child of a process with several
  // threads can deadlock. The pointers lead into args, which outlives their use.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return r;
  }
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    dup2(fds[1], 1);
#ifdef SYS_close_range
    // Closes everything from descriptor 3 up, so the program does not inherit files or connections
    // this process has open. The result is ignored: where the kernel refuses, the program starts
    // all the same.
    syscall(SYS_close_range, 3u, ~0u, 0u);
#endif
    execvp(argv[0], argv.data());
    // Reached when execvp fails. _exit skips the exit handlers and buffered output copied from the
    // parent; 127 is read below as "not started".
    _exit(127);
  }
  // The parent's own write end must go, or the read below would never see the end of the output.
  close(fds[1]);
  char buf[4096];
  // Reads to the end before waiting: a program that had filled the pipe would block and never exit
  // if the parent waited first.
  while (true) {
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n > 0) r.out.append(buf, std::size_t(n));
    else if (n < 0 && errno == EINTR) continue;
    else break;
  }
  close(fds[0]);
  int status = 0;
  // Blocks until the program ends, which for a dialog is when the user answers, and reaps it so
  // that no zombie stays behind.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program killed by a signal gets -1 and still counts as started, so callers have to look at
  // status as well.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.started = r.status != 127;
  return r;
}

// Whether an executable of that name is on the PATH.
bool on_path(const std::string& name) {
  const char* env = std::getenv("PATH");
  const std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t colon = path.find(':', pos);
    if (colon == std::string::npos) colon = path.size();
    // An empty entry in PATH means the working folder: "/bin::/usr/bin" looks in "/bin", "." and
    // "/usr/bin".
    const std::string dir = colon > pos ? path.substr(pos, colon - pos) : ".";
    const std::string file = dir + "/" + name;
    if (access(file.c_str(), X_OK) == 0) return true;
    pos = colon + 1;
  }
  return false;
}

// Without a newline find gives npos and substr takes the whole text, so empty output gives "".
std::string first_line(const std::string& out) {
  std::string s = out.substr(0, out.find('\n'));
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

#else

std::wstring widen(const std::string& s) {
  if (s.empty()) return {};
  // The first call asks for the length, the second converts. The size is passed explicitly, so no
  // terminating zero is counted.
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(std::size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

// A length of -1 makes the count include the terminating zero, so n is 1 for an empty string and 0
// on failure; both give "".
std::string narrow(const wchar_t* w) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string s(std::size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
  s.pop_back();  // the terminating zero
  return s;
}

#endif

}  // namespace

// Waits for xdg-user-dir to finish. The folder returned may not exist yet.
std::string pictures_dir() {
  const char* home_env = std::getenv("HOME");
  const std::string home = home_env && *home_env ? home_env : "";
#ifndef _WIN32
  if (on_path("xdg-user-dir")) {
    const Run r = run_program({"xdg-user-dir", "PICTURES"});
    const std::string dir = first_line(r.out);
    // xdg-user-dir answers the home folder itself when no pictures folder
    // is configured; a folder of its own is tidier then.
    if (r.started && r.status == 0 && !dir.empty() && dir.front() == '/' && dir != home && dir != home + "/")
      return dir;
  }
#endif
  if (home.empty()) return ".";
  return home + "/Pictures";
}

// The first way that gets an answer ends the search: on Windows the system dialog, elsewhere
// zenity, then kdialog, then a free name without asking. A cancel is an answer too.
std::string save_dialog([[maybe_unused]] SDL_Window* window, const std::string& filter, const std::string& proposed) {
  const auto filters = parse_filter(filter);
  const std::string ext = default_extension(filters);
  std::string name = safe_file_name(proposed);
  // "shot" becomes "shot.png"; "shot.jpg" becomes "shot.jpg.png".
  if (!ext.empty() && !ends_with_extension(name, ext)) name += "." + ext;
#ifdef _WIN32
  // "name\0patterns\0...\0\0", patterns joined by ';'.
  std::wstring filter_text;
  for (const auto& [label, patterns] : filters) {
    std::string joined;
    for (const std::string& p : patterns) joined += (joined.empty() ? "" : ";") + p;
    filter_text += widen(label);
    // The zeros are pushed one by one because appending a literal would stop at its first zero.
    // One "screenshot" entry comes out as "screenshot\0*.png\0" plus the closing zero added after
    // the loop.
    filter_text.push_back(L'\0');
    filter_text += widen(joined);
    filter_text.push_back(L'\0');
  }
  filter_text.push_back(L'\0');
  // Carries the proposed name in and the chosen path out, so it has room for far more than the
  // name.
  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring initial = widen(name);
  // Copies at most size - 1 characters, which leaves the last zero in place as terminator.
  initial.copy(file.data(), std::min(initial.size(), file.size() - 1));
  const std::wstring def_ext = widen(ext);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo checks this version and fails if it is not filled in first.
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info)) ofn.hwndOwner = info.info.win.window;
  ofn.lpstrFilter = filters.empty() ? nullptr : filter_text.c_str();
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = DWORD(file.size());
  ofn.lpstrDefExt = def_ext.empty() ? nullptr : def_ext.c_str();
  // OFN_NOCHANGEDIR keeps browsing in the dialog from moving the process's working folder, on
  // which relative paths depend.
  ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&ofn)) return "";  // cancelled (or the dialog failed)
  return narrow(file.data());
#else
  const std::string dir = pictures_dir();
  const std::string initial = dir + "/" + name;
  auto chosen = [&](const Run& r, bool& decided) -> std::string {
    // Exit codes 0 and 1 are the user's answer. Anything else, such as -1 after a crash or 127
    // when it could not start, leaves decided false, and the caller tries the next way.
    decided = r.started && (r.status == 0 || r.status == 1);
    if (!decided || r.status != 0) return "";  // 1: cancelled
    std::string path = first_line(r.out);
    if (!path.empty() && !ext.empty() && !has_extension(path)) path += "." + ext;
    return path;
  };
  bool decided = false;
  if (on_path("zenity")) {
    std::vector<std::string> args = {"zenity", "--file-selection", "--save", "--confirm-overwrite",
                                     "--title=Chroma Lane", "--filename=" + initial};
    for (const auto& [label, patterns] : filters) {
      // zenity takes "screenshot | *.png", with the patterns separated by spaces.
      std::string arg = "--file-filter=" + label + " |";
      for (const std::string& p : patterns) arg += " " + p;
      args.push_back(arg);
    }
    std::string path = chosen(run_program(args), decided);
    // Returns even an empty path: after a cancel, a second dialog must not open.
    if (decided) return path;
  }
  if (on_path("kdialog")) {
    std::string filter_text;
    // kdialog wants the patterns first and one filter per line: "*.png|screenshot".
    for (const auto& [label, patterns] : filters) {
      if (!filter_text.empty()) filter_text += "\n";
      std::string joined;
      for (const std::string& p : patterns) joined += (joined.empty() ? "" : " ") + p;
      filter_text += joined + "|" + label;
    }
    std::vector<std::string> args = {"kdialog", "--title", "Chroma Lane", "--getsavefilename", initial};
    if (!filter_text.empty()) args.push_back(filter_text);
    std::string path = chosen(run_program(args), decided);
    if (decided) return path;
  }
  // No dialog to ask with: save under the proposed name in the pictures
  // folder, without ever replacing a picture that is already there (the
  // counter starts again at 0 when the settings are lost).
  std::error_code ec;
  // The error_code forms do not throw; a folder that cannot be made shows up when the caller
  // writes the file.
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::exists(initial, ec)) return initial;
  // Split at the last dot, so that the number goes before the extension: "shot.png" is tried as
  // "shot (2).png", then "shot (3).png", up to 9999.
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string tail = dot == std::string::npos ? "" : name.substr(dot);
  for (int n = 2; n < 10000; ++n) {
    const std::string candidate = dir + "/" + stem + " (" + std::to_string(n) + ")" + tail;
    if (!std::filesystem::exists(candidate, ec)) return candidate;
  }
  return "";  // nowhere left to save: taken as cancelled
#endif
}

}  // namespace cl
