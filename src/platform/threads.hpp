#pragma once
// Whether the build can start threads of its own. The browser build cannot:
// threads there need memory shared between the page's workers, which a page
// gets only when its server sends special headers, and the game is to run
// from any static server. Without them, the work of the loading threads and
// of the music's decoder is done on the game's thread.
namespace cl {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

}  // namespace cl
