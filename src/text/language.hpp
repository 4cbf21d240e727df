#pragma once
// The text table: captions in six languages, written into the caption fields
// of the widgets of the menu room and into the caller's score-line labels.
namespace cl {

class Game;
struct Labels;

// Languages: 0 English, 1 French, 2 German, 3 Spanish, 4 Portuguese, 5 Italian.
void language(Game& g, Labels& caller);

}  // namespace cl
