#pragma once
// Runs the headless runner as a separate program, for tests of the real
// binary: its output, its exit status and the state dumps it prints.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace cl::test {

struct SimRun {
  int status;       // exit status, -1 when it did not exit normally
  std::string out;  // standard output and error together
};

// A runner started and left running: its process, and the reading end of a
// pipe with its standard output and error together.
struct SimProcess {
  pid_t pid = -1;
  int out = -1;
};

// Starts chromalane-sim with the arguments, each one argv entry (no shell).
inline SimProcess start_sim(std::vector<std::string> args) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    std::string exe = CL_SIM;
    std::vector<char*> argv{exe.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  close(fds[1]);
  return {pid, fds[0]};
}

// Reads a started runner's output until `until` appears in it, or with an
// empty `until` to its end; returns what was read.
inline std::string read_until(const SimProcess& p, const std::string& until = "") {
  std::string out;
  std::array<char, 4096> buf;
  ssize_t n;
  while ((until.empty() || out.find(until) == std::string::npos) && (n = read(p.out, buf.data(), buf.size())) > 0)
    out.append(buf.data(), size_t(n));
  return out;
}

// Reads the rest of a started runner's output and waits for its end.
inline SimRun finish(SimProcess& p, std::string out = "") {
  out += read_until(p);
  close(p.out);
  int status = 0;
  waitpid(p.pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Runs chromalane-sim with the arguments, each one argv entry (no shell).
inline SimRun sim(std::vector<std::string> args) {
  SimProcess p = start_sim(std::move(args));
  if (p.pid < 0) return {-1, ""};
  return finish(p);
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
