#pragma once
// What the game says of itself on screen, outside the captions of its
// widgets, in the six languages of the text table.
namespace cl {

// "Progress is not being saved", in the language (0 to 5); English for a
// value that names no language.
const char* progress_not_saved(double language);

// What the next key does on a paused game, in two lines: how to resume, and
// that the pause key again leaves the game. For the keyboard (Space, Esc),
// a pad (A, Start) or a phone (a tap on the pause button, Back).
enum class PauseHint { keys, pad, touch };
struct PauseLines {
  const char* resume;
  const char* leave;
};
PauseLines pause_hint(double language, PauseHint how);

}  // namespace cl
