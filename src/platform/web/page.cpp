/*
 * Passes the game's calls on to the page's JavaScript. The cl_page_ functions have C linkage, so
 * their names stay unmangled and JavaScript can supply them; strings cross as char pointers and
 * yes-or-no answers as ints, nonzero meaning true. The two messages about the game's own state run
 * inline on Module instead, and do nothing where the page defines no handler.
 */
#include "platform/web/page.hpp"

#include <emscripten.h>

#include <vector>

extern "C" {
int cl_page_pointer_facts();
int cl_page_query(char* buf, int size);
void cl_page_listen();
void cl_page_catch_back();
void cl_page_release_back();
int cl_page_online();
void cl_page_vibrate(int ms);
int cl_page_open_tab(const char* url);
int cl_page_download(const char* name, const void* data, int size);
int cl_page_fullscreen();
void cl_page_set_fullscreen(int on);
void cl_page_mount_store(const char* dir);
void cl_page_sync_store();
void cl_page_store_error(char* buf, int size);
void cl_page_test_hooks(int android);
}

namespace cl::web {

void show_game() {
  EM_ASM({
    if (Module.gameShown) Module.gameShown();
  });
}

void show_problem(const std::string& message) {
  EM_ASM(
      {
        if (Module.gameStopped) Module.gameStopped(UTF8ToString($0));
      },
      message.c_str());
}

PageFlags page_flags() {
  std::vector<char> buf(256);
  const int n = cl_page_query(buf.data(), int(buf.size()));
  // The result is a length without the terminating zero: 255 still fits the 256 bytes, while 300
  // calls for a second query with 301.
  if (n >= int(buf.size())) {
    buf.assign(std::size_t(n) + 1, '\0');
    cl_page_query(buf.data(), int(buf.size()));
  }
  return parse_page_flags(buf.data());
}

PointerFacts pointer_facts() {
  // Bits 0 and 1 are flags and the touch count starts at bit 8: 0x501 means a coarse primary
  // pointer, no fine one and 5 touch points.
  const int bits = cl_page_pointer_facts();
  PointerFacts f;
  f.coarse_primary = (bits & 1) != 0;
  f.fine_any = (bits & 2) != 0;
  f.touch_points = bits >> 8;
  return f;
}

void listen_to_page() { cl_page_listen(); }
void catch_back() { cl_page_catch_back(); }
void release_back() { cl_page_release_back(); }
bool online() { return cl_page_online() != 0; }
void vibrate(int ms) { cl_page_vibrate(ms); }
bool open_tab(const std::string& url) { return cl_page_open_tab(url.c_str()) != 0; }

bool offer_download(const std::string& name, const std::string& bytes) {
  return cl_page_download(name.c_str(), bytes.data(), int(bytes.size())) != 0;
}

bool fullscreen() { return cl_page_fullscreen() != 0; }
void set_fullscreen(bool on) { cl_page_set_fullscreen(on ? 1 : 0); }
void mount_store(const std::string& folder) { cl_page_mount_store(folder.c_str()); }
void sync_store() { cl_page_sync_store(); }

std::string store_error() {
  // Zeroed, so the result is empty when nothing is written into it.
  char buf[512] = {};
  cl_page_store_error(buf, int(sizeof buf));
  return buf;
}

void install_test_hooks(Platform identity) { cl_page_test_hooks(identity == Platform::android ? 1 : 0); }

}  // namespace cl::web
