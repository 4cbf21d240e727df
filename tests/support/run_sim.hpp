#pragma once
// Runs the headless runner as a separate program, for tests of the real
// binary: its output, its exit status and the state dumps it prints.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace cl::test {

struct SimRun {
  int status;       // exit status, -1 when it did not exit normally
  std::string out;  // standard output and error together
};

// Starts `program` (chromalane-sim unless told) with the arguments, each one
// argv entry (no shell), its standard output and error going to `out_fd`
// (closed in this process); returns its pid.
inline pid_t start_sim(std::vector<std::string> args, int out_fd, std::string exe = CL_SIM) {
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out_fd, 1);
    dup2(out_fd, 2);
    std::vector<char*> argv{exe.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  close(out_fd);
  return pid;
}

// A runner started and left running: its process, and the reading end of a
// pipe with its standard output and error together.
struct SimProcess {
  pid_t pid = -1;
  int out = -1;
};

// Starts `program` (chromalane-sim unless told) with the arguments, each one
// argv entry (no shell).
inline SimProcess start_sim(std::vector<std::string> args, std::string program = CL_SIM) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);  // the child keeps only the writing end
  return {start_sim(std::move(args), fds[1], std::move(program)), fds[0]};
}

// Reads a started runner's output until `until` appears in it, or with an
// empty `until` to its end; returns what was read. A run still going after
// `seconds` (when given) is killed, and what it wrote is read to the end.
inline std::string read_until(const SimProcess& p, const std::string& until = "", double seconds = 0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::string out;
  std::array<char, 4096> buf;
  while (until.empty() || out.find(until) == std::string::npos) {
    if (seconds > 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd pf{p.out, POLLIN, 0};
      if (left.count() <= 0 || poll(&pf, 1, int(left.count())) == 0) {
        kill(p.pid, SIGKILL);
        out += "\n(killed: still running after " + std::to_string(seconds) + " s)\n";
        seconds = 0;  // read what is left until the pipe closes
      }
    }
    const ssize_t n = read(p.out, buf.data(), buf.size());
    if (n <= 0) break;
    out.append(buf.data(), size_t(n));
  }
  return out;
}

// Reads the rest of a started runner's output and waits for its end.
inline SimRun finish(SimProcess& p, std::string out = "", double seconds = 0) {
  out += read_until(p, "", seconds);
  close(p.out);
  int status = 0;
  waitpid(p.pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// The sprite cache the runs of a test that draws many pictures share
// (--sprite-cache): in the build folder, written by the first run that
// finds none (or one stale for the build's sprites), drawn from by the
// others, so that each does not prepare every sprite again.
inline std::string shared_sprite_cache() {
  const std::string assets = CL_ASSET_DIR;
  return assets.substr(0, assets.find_last_of('/')) + "/test-assets/sprite-cache";
}

// Runs `program` (chromalane-sim unless told) with the arguments, each one
// argv entry (no shell). A run still going after `seconds` (when given) is killed, and counts as not
// having exited.
inline SimRun sim(std::vector<std::string> args, double seconds = 0, std::string program = CL_SIM) {
  SimProcess p = start_sim(std::move(args), std::move(program));
  if (p.pid < 0) return {-1, ""};
  return finish(p, "", seconds);
}

// The name=value lines of the state dump printed after `frame`; with an empty
// frame, those of the last dump.
inline std::map<std::string, std::string> state_at(const std::string& text,
                                                   const std::string& frame = "") {
  std::map<std::string, std::string> kv;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("frame=", 0) == 0) {
      inside = frame.empty() || line == "frame=" + frame;
      if (inside) kv.clear();
    }
    if (!inside) continue;
    const auto eq = line.find('=');
    if (eq != std::string::npos) kv[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return kv;
}

}  // namespace cl::test
