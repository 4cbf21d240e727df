#include "platform/sdl/sdl_system.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <utility>

#include "platform/sdl/renderer.hpp"
#include "platform/sdl/window_fit.hpp"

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
  std::vector<std::string> parts;
  std::size_t pos = 0;
  while (pos <= filter.size()) {
    std::size_t bar = filter.find('|', pos);
    if (bar == std::string::npos) bar = filter.size();
    parts.push_back(filter.substr(pos, bar - pos));
    pos = bar + 1;
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    const std::string name = parts[i];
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
    if (!patterns.empty()) out.emplace_back(name.empty() ? patterns.front() : name, patterns);
  }
  return out;
}

// The extension of the first pattern when it reads "*.ext".
std::string default_extension(const std::vector<std::pair<std::string, std::vector<std::string>>>& filters) {
  if (filters.empty()) return "";
  const std::string& p = filters.front().second.front();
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
    const auto u = static_cast<unsigned char>(c);
    s += (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) ? '_' : c;
  }
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (s.empty() || s == "." || s == "..") s = "untitled";
  return s;
}

bool ends_with_extension(const std::string& name, const std::string& ext) {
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
  return dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1) &&
         dot + 1 < name.size();
}

#ifndef _WIN32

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
  if (pipe2(fds, O_CLOEXEC) != 0) return r;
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
    syscall(SYS_close_range, 3u, ~0u, 0u);
#endif
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  char buf[4096];
  while (true) {
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n > 0) r.out.append(buf, std::size_t(n));
    else if (n < 0 && errno == EINTR) continue;
    else break;
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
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
    const std::string dir = colon > pos ? path.substr(pos, colon - pos) : ".";
    const std::string file = dir + "/" + name;
    if (access(file.c_str(), X_OK) == 0) return true;
    pos = colon + 1;
  }
  return false;
}

std::string first_line(const std::string& out) {
  std::string s = out.substr(0, out.find('\n'));
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

#else

std::wstring widen(const std::string& s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(std::size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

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

SdlSystem::SdlSystem(SDL_Window* window, Platform platform, std::string asset_dir)
    : window_(window), platform_(platform), asset_dir_(std::move(asset_dir)) {
  // Seeds must differ between runs: the ticks count from SDL's start, the
  // wall clock moves them on.
  const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  clock_base_ = std::uint64_t(wall.count()) - SDL_GetTicks64();
  if (SDL_WasInit(SDL_INIT_HAPTIC) && SDL_NumHaptics() > 0) {
    haptic_ = SDL_HapticOpen(0);
    if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
      SDL_HapticClose(haptic_);
      haptic_ = nullptr;
    }
  }
}

SdlSystem::~SdlSystem() {
  for (SDL_Cursor* c : cursors_)
    if (c) SDL_FreeCursor(c);
  if (haptic_) SDL_HapticClose(haptic_);
}

bool SdlSystem::fullscreen() const {
  if (!window_) return fullscreen_wanted_;
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlSystem::set_fullscreen(bool on) {
  if (fullscreen() == on) return;
  fullscreen_wanted_ = on;
  // The desktop's own mode: no mode switch, and the room keeps its aspect
  // in the letterbox.
  if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlSystem::centre_window() {
  if (!window_) return;
  // On the desktop's usable area (without panels and docks), the window's
  // frame included, as the first window was placed: SDL's own centring
  // centres the inside on the whole display, which on a short screen puts
  // the title bar under a top panel or off the screen.
  SDL_Rect area{};
  const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
  if (SDL_GetDisplayUsableBounds(display, &area) != 0 && SDL_GetDisplayBounds(display, &area) != 0) {
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return;
  }
  int top = 0, left = 0, bottom = 0, right = 0, w = 0, h = 0;
  const bool reported = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0;
  SDL_GetWindowSize(window_, &w, &h);
  const ScreenBox box =
      cl::centre_window({area.x, area.y, area.w, area.h}, frame_or_guess(reported, {top, left, bottom, right}), w, h);
  SDL_SetWindowPosition(window_, box.x, box.y);
}

void SdlSystem::set_cursor(int code) {
  if (cursor_set_ && code == cursor_code_) return;  // asked every frame
  cursor_set_ = true;
  cursor_code_ = code;
  const bool standard = code >= 0 && code < SDL_NUM_SYSTEM_CURSORS;
  cursor_shown_ = standard;
  if (!window_) return;
  if (!standard) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  if (cursors_.empty()) cursors_.assign(SDL_NUM_SYSTEM_CURSORS, nullptr);
  if (!cursors_[std::size_t(code)]) cursors_[std::size_t(code)] = SDL_CreateSystemCursor(SDL_SystemCursor(code));
  if (cursors_[std::size_t(code)]) SDL_SetCursor(cursors_[std::size_t(code)]);
  SDL_ShowCursor(SDL_ENABLE);
}

void SdlSystem::disable_double_tap_right_click() {
  // A double tap turns into a right click only where touches also reach the
  // program as mouse clicks. The input layer drops such clicks already;
  // this stops SDL from making them at all. (Windows' own press-and-hold
  // right click is not passed on by SDL, which ignores mouse messages that
  // come from the pen or touch screen.)
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

bool SdlSystem::open_url(const std::string& url) {
  if (!is_web_address(url)) return false;
  return SDL_OpenURL(url.c_str()) == 0;
}

void SdlSystem::vibrate(int ms) {
  if (ms <= 0 || pads_.rumble(ms)) return;
  if (haptic_) SDL_HapticRumblePlay(haptic_, 0.75f, Uint32(ms));
}

std::uint64_t SdlSystem::clock_ms() const { return clock_base_ + SDL_GetTicks64(); }

std::string SdlSystem::save_dialog(const std::string& filter, const std::string& proposed) {
  const auto filters = parse_filter(filter);
  const std::string ext = default_extension(filters);
  std::string name = safe_file_name(proposed);
  if (!ext.empty() && !ends_with_extension(name, ext)) name += "." + ext;
#ifdef _WIN32
  // "name\0patterns\0...\0\0", patterns joined by ';'.
  std::wstring filter_text;
  for (const auto& [label, patterns] : filters) {
    std::string joined;
    for (const std::string& p : patterns) joined += (joined.empty() ? "" : ";") + p;
    filter_text += widen(label);
    filter_text.push_back(L'\0');
    filter_text += widen(joined);
    filter_text.push_back(L'\0');
  }
  filter_text.push_back(L'\0');
  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring initial = widen(name);
  initial.copy(file.data(), std::min(initial.size(), file.size() - 1));
  const std::wstring def_ext = widen(ext);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window_ && SDL_GetWindowWMInfo(window_, &info)) ofn.hwndOwner = info.info.win.window;
  ofn.lpstrFilter = filters.empty() ? nullptr : filter_text.c_str();
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = DWORD(file.size());
  ofn.lpstrDefExt = def_ext.empty() ? nullptr : def_ext.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&ofn)) return "";  // cancelled (or the dialog failed)
  return narrow(file.data());
#else
  const std::string dir = pictures_dir();
  const std::string initial = dir + "/" + name;
  auto chosen = [&](const Run& r, bool& decided) -> std::string {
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
      std::string arg = "--file-filter=" + label + " |";
      for (const std::string& p : patterns) arg += " " + p;
      args.push_back(arg);
    }
    std::string path = chosen(run_program(args), decided);
    if (decided) return path;
  }
  if (on_path("kdialog")) {
    std::string filter_text;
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
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::exists(initial, ec)) return initial;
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

bool SdlSystem::save_screenshot(const std::string& path) {
  if (!frame_.valid || path.empty()) return false;
  try {
    OffscreenCanvas canvas(kRoom.width, kRoom.height, asset_dir_, kRoom);
    canvas.draw(frame_.list, frame_.view_x, frame_.view_y);
    std::string why;
    if (canvas.save_png(path, &why)) return true;
    std::fprintf(stderr, "chromalane: the screenshot was not saved to %s: %s\n", path.c_str(), why.c_str());
    return false;
  } catch (const std::exception& e) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "screenshot: %s", e.what());
    return false;
  }
}

}  // namespace cl
