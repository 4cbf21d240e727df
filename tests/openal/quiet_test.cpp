// With no sound device the backend says so once and looks for one again
// silently: the system's sound libraries (OpenAL Soft's log, ALSA's errors)
// print nothing on stderr, however often it looks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "helpers.hpp"

namespace cl::test {
namespace {

// Everything written to file descriptor 2 while it lives.
class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    saved_ = dup(2);
    file_ = std::tmpfile();
    dup2(fileno(file_), 2);
  }
  std::string finish() {
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    std::rewind(file_);
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file_)) > 0;) text.append(buf, n);
    std::fclose(file_);
    return text;
  }

 private:
  int saved_ = -1;
  std::FILE* file_ = nullptr;
};

TEST(OpenAlNoDevice, SaysItOnceAndLooksAgainQuietly) {
  // The ALSA backend on a machine without a sound card (as CI has): each
  // look for a device fails. (Each test runs in a process of its own, so
  // this setting reaches OpenAL Soft before it first reads its settings.)
  setenv("ALSOFT_DRIVERS", "alsa", 1);
  setenv("ALSOFT_CONF", "/dev/null", 1);
  unsetenv("ALSOFT_LOGLEVEL");
  TempAssets assets;
  LogLines log;
  OpenAlOptions options;
  options.log = log.sink();
  StderrCapture capture;
  {
    OpenAlAudio audio(assets.dir(), options);
    // The first look at once, the next after 1 and 3 seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(3400));
    if (audio.has_device()) {
      capture.finish();
      GTEST_SKIP() << "this machine has a sound device";
    }
  }
  const std::string said = capture.finish();
  EXPECT_EQ(said, "");
  int no_device = 0;
  for (const std::string& line : log.lines) no_device += line.find("no audio device") != std::string::npos;
  EXPECT_EQ(no_device, 1) << log.all();
}

}  // namespace
}  // namespace cl::test
