#pragma once
// What the game says of itself on screen, outside the captions of its
// widgets, in the six languages of the text table.
namespace cl {

// "Progress is not being saved", in the language (0 to 5); English for a
// value that names no language.
const char* progress_not_saved(double language);

}  // namespace cl
