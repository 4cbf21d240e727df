#include "text/notices.hpp"

#include <array>

#include "engine/real.hpp"

namespace cl {

namespace {

// In the order of the languages: English, French, German, Spanish,
// Portuguese, Italian; without accents, as the rest of the table.
constexpr std::array<const char*, 6> kNotSaved = {
    "Progress is not being saved",        "Progression non sauvegardee",
    "Fortschritt wird nicht gespeichert", "El progreso no se guarda",
    "O progresso nao esta sendo salvo",   "I progressi non vengono salvati",
};

// The pause's two lines, by language, for the keys, a pad and a phone. The
// keys are named as each language's keyboards name them; these lines carry
// their accents (the fonts have them).
constexpr std::array<std::array<PauseLines, 3>, 6> kPause = {{
    {{{"SPACE to resume", "ESC again to leave"},
      {"A to resume", "START again to leave"},
      {"Tap the button to resume", "BACK again to leave"}}},
    {{{"ESPACE pour reprendre", "ÉCHAP encore pour quitter"},
      {"A pour reprendre", "START encore pour quitter"},
      {"Touchez le bouton pour reprendre", "RETOUR encore pour quitter"}}},
    {{{"LEERTASTE zum Fortsetzen", "ESC erneut zum Verlassen"},
      {"A zum Fortsetzen", "START erneut zum Verlassen"},
      {"Taste antippen zum Fortsetzen", "ZURÜCK erneut zum Verlassen"}}},
    {{{"ESPACIO para seguir", "ESC otra vez para salir"},
      {"A para seguir", "START otra vez para salir"},
      {"Toca el botón para seguir", "ATRÁS otra vez para salir"}}},
    {{{"ESPAÇO para continuar", "ESC de novo para sair"},
      {"A para continuar", "START de novo para sair"},
      {"Toque no botão para continuar", "VOLTAR de novo para sair"}}},
    {{{"SPAZIO per riprendere", "ESC di nuovo per uscire"},
      {"A per riprendere", "START di nuovo per uscire"},
      {"Tocca il pulsante per riprendere", "INDIETRO di nuovo per uscire"}}},
}};

std::size_t language_index(double language) {
  for (std::size_t k = 0; k < kNotSaved.size(); ++k)
    if (req(language, double(k))) return k;
  return 0;
}

}  // namespace

const char* progress_not_saved(double language) { return kNotSaved[language_index(language)]; }

PauseLines pause_hint(double language, PauseHint how) {
  return kPause[language_index(language)][std::size_t(how)];
}

}  // namespace cl
