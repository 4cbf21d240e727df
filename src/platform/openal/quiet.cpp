#include "platform/openal/quiet.hpp"

#include <mutex>

#ifndef _WIN32
#include <dlfcn.h>
#include <stdlib.h>
#endif

namespace cl::openal {

#ifndef _WIN32
namespace {

// ALSA's snd_lib_error_handler_t.
extern "C" void drop_alsa_error(const char*, int, const char*, int, const char*, ...) {}

// ALSA is reached through OpenAL Soft, which loads it at run time, so the
// game does not link it: where it is installed, the same library is loaded
// here (and kept) and told to drop its messages.
void quiet_alsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NODELETE);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(drop_alsa_error);
  dlclose(alsa);
}

}  // namespace
#endif

void quiet_system_logs() {
  static std::once_flag once;
  std::call_once(once, [] {
#ifndef _WIN32
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    quiet_alsa();
#endif
  });
}

}  // namespace cl::openal
