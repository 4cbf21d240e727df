#include "text/language.hpp"

#include <array>

#include "control/game.hpp"
#include "platform/real.hpp"
#include "screens/widgets.hpp"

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

template <class F>
void each_control(World& w, Kind k, F&& f) {
  w.each(id(k), [&](Instance& i) {
    if (auto* c = dynamic_cast<ControlBase*>(&i)) f(*c);
  });
}

}  // namespace

void language(Game& g, Labels& caller) {
  if (!g.in_menu_room()) return;
  const double lang = g.state.language;
  int index = -1;
  for (int k = 0; k < 6; ++k)
    if (req(lang, k)) index = k;
  if (index < 0) return;

  const Row& row = kMenu[std::size_t(index)];
  each_control(g.world, Kind::button_start, [&](ControlBase& c) { c.str = row.play; });
  caller.scr = row.scr;
  caller.lstscr = row.lstscr;

  if (index != 0) return;  // the store and toggle captions exist in English only

  const GameState& s = g.state;
  each_control(g.world, Kind::button_buy, [&](ControlBase& c) {
    // The skin in the store's centre slot is the current skin.
    const int centre = int(s.skin);
    if (centre >= 1 && centre <= 12 && s.sbuy_of(centre) != 1) {
      c.str = "Buy";
      c.str2 = " ";
    } else if (centre == 13 && s.sbuy13 == 0) {
      c.str = "Locked";
      c.str2 = "Hardcore Mode";
    } else if (centre == 13 && s.sbuy13 == 1) {
      c.str = "Random";
      c.str2 = "Hardcore Mode";
    } else {
      c.str = "Selected";
    }
  });
  for (const ToggleText& t : kToggles) {
    each_control(g.world, t.kind, [&](ControlBase& c) {
      if (c.frame == 0) c.pts = t.off;
      else if (c.frame == 1) c.pts = t.on;
    });
  }
}

}  // namespace cl
