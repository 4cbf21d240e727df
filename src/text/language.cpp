#include "text/language.hpp"

#include <array>

#include "core/game.hpp"
#include "core/hardcore.hpp"
#include "engine/real.hpp"
#include "core/controls.hpp"

namespace cl {

namespace {

struct Row {
  const char* play;
  const char* scr;
  const char* lstscr;
};

// Trailing spaces are part of the texts: the score follows them directly.
constexpr std::array<Row, 6> kMenu = {{
    {"P L A Y", "Highscore:   ", "Game Score:  "},
    {"Commencer", "Score eleve:  ", "Score jeu:    "},
    {"Start", "Highscore:     ", "Spielergebnis: "},
    {"Empezar", "Pontuacion Maxima:  ", "Pontuacion Partida: "},
    {"Comecar", "Pontuacao Maxima: ", "Pontuacao Jogo:   "},
    {"Inizio", "Punteggio massimo: ", "Punteggio del gioco:   "},
}};

struct ToggleText {
  Kind kind;
  const char* off;
  const char* on;
};

constexpr ToggleText kToggles[] = {
    {Kind::button_colourblind_small, "Colourblind Mode OFF", "Colourblind Mode ON"},
    {Kind::button_music_small, "Music OFF", "Music ON"},
    {Kind::button_sound_small, "Sound OFF", "Sound ON"},
    {Kind::button_vibration_small, "Vibration OFF", "Vibration ON"},
};

constexpr const char* kHardcore = "Hardcore Mode";

// The whole number from lo to hi that v equals, or -1.
int whole_in(double v, int lo, int hi) {
  for (int k = lo; k <= hi; ++k)
    if (req(v, k)) return k;
  return -1;
}

template <class F>
void each_control(World& w, Kind k, F&& f) {
  w.each(id(k), [&](Instance& i) {
    if (auto* c = dynamic_cast<ControlBase*>(&i)) f(*c);
  });
}

}  // namespace

void language(Game& g, Labels& caller) {
  if (!g.in_menu_room()) return;
  const int index = whole_in(g.state.language, 0, 5);
  // No such language: the captions stay as created (the play button's is
  // "P L A Y"), but for the store button's, which follows the store.
  if (index >= 0) {
    const Row& row = kMenu[std::size_t(index)];
    each_control(g.world, Kind::button_start, [&](ControlBase& c) { c.str = row.play; });
    caller.scr = row.scr;
    caller.lstscr = row.lstscr;
  }

  // The store button's caption has English words only; every language, and a
  // value outside the table, shows them. Its mode header and the toggles'
  // pop-up texts are English only: elsewhere they keep the single space they
  // are created with.
  const bool english = index == 0;
  const GameState& s = g.state;
  each_control(g.world, Kind::button_buy, [&](ControlBase& c) {
    // The skin in the store's centre slot is the current skin.
    const int centre = whole_in(s.skin, 0, 13);
    if (centre >= 1 && centre <= 12 && !req(s.sbuy_of(centre), 1)) {
      c.str = "Buy";
      if (english) c.str2 = " ";
    } else if (centre == 13 && req(s.sbuy13, 0)) {
      c.str = "Locked";
      if (english) c.str2 = kHardcore;
    } else if (is_hardcore(s)) {
      c.str = "Random";
      if (english) c.str2 = kHardcore;
    } else {
      c.str = "Selected";
    }
  });
  if (!english) return;

  for (const ToggleText& t : kToggles) {
    each_control(g.world, t.kind, [&](ControlBase& c) {
      if (req(c.frame, 0)) c.pts = t.off;
      else if (req(c.frame, 1)) c.pts = t.on;
    });
  }
}

}  // namespace cl
