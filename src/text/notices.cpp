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

}  // namespace

const char* progress_not_saved(double language) {
  for (std::size_t k = 0; k < kNotSaved.size(); ++k)
    if (req(language, double(k))) return kNotSaved[k];
  return kNotSaved[0];
}

}  // namespace cl
