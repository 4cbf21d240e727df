#pragma once
// The page the browser game runs in (packaging/web/index.html) and the
// browser around it: what the game tells the page (each a function the page
// may define on its Module object; a page without it is left alone), and
// the browser's services the game uses (platform/web/page_library.js).
#include <string>

#include "platform/browser_page.hpp"

namespace cl::web {

// The first frame is on the canvas: the page takes its loading bar away
// (Module.gameShown).
void show_game();
// The game cannot start or has stopped: the page shows `message` in place
// of the game (Module.gameStopped).
void show_problem(const std::string& message);

// What the page's address and the device's pointers say.
PageFlags page_flags();
PointerFacts pointer_facts();

// The page's events, from now on, as calls of the game's exported
// cl_web_page_event (see PageEvent).
enum class PageEvent { hidden = 1, shown = 2, left_fullscreen = 3, back = 4 };
void listen_to_page();
// The browser's Back goes to the game (a history entry of the page's own
// and popstate) until released.
void catch_back();
void release_back();

bool online();
void vibrate(int ms);
// False when the browser did not open the tab (a pop-up blocker).
bool open_tab(const std::string& url);
// Offers the bytes for download as `name`; false when the page could not.
bool offer_download(const std::string& name, const std::string& bytes);
bool fullscreen();
void set_fullscreen(bool on);

// The settings folder on the browser's IndexedDB: mounted and read in
// (answered by the exported cl_web_store_loaded), then written out after
// each store (answered by cl_web_store_synced). Why the last one failed.
void mount_store(const std::string& folder);
void sync_store();
std::string store_error();

// Under the test flag: window.chromaLaneState(), which reads the exported
// cl_web_state_text, and window.chromaLanePage().
void install_test_hooks(Platform identity);

}  // namespace cl::web
