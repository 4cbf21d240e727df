/*
 * Looks up the comfort page's wording for a language held as a real number. index_of turns that
 * number into a row, and a value that matches none reads as English. The texts returned are
 * literals: they last for the whole program and are not to be freed.
 */
#include "text/comfort.hpp"

#include <array>
#include <cstddef>

#include "engine/real.hpp"

namespace cl {

namespace {

// The rows below fill these fields by position, so a new field needs its word at the same place in
// each row.
struct Words {
  const char* header;
  const char* reduce_flash;
  const char* reduce_shake;
  const char* fullscreen_on_click;
  const char* language;
  const char* on;
  const char* off;
};

// In the order of the languages: English, French, German, Spanish,
// Portuguese, Italian; with their accents, as the pause's lines.
constexpr std::array<Words, kLanguages> kWords = {{
    {"Comfort", "Reduced flash", "Reduced shake", "Fullscreen on click", "Language", "ON", "OFF"},
    {"Confort", "Flash réduit", "Secousses réduites", "Plein écran au clic", "Langue", "OUI", "NON"},
    {"Komfort", "Weniger Blitze", "Weniger Wackeln", "Vollbild per Klick", "Sprache", "AN", "AUS"},
    {"Comodidad", "Destellos reducidos", "Temblor reducido", "Pantalla completa al clic", "Idioma", "SÍ", "NO"},
    {"Conforto", "Flash reduzido", "Tremor reduzido", "Tela cheia ao clicar", "Idioma", "SIM", "NÃO"},
    {"Comfort", "Flash ridotto", "Scosse ridotte", "Schermo intero al clic", "Lingua", "SÌ", "NO"},
}};

// Indexed like kWords, so both lists must keep one order.
constexpr std::array<const char*, kLanguages> kNames = {"English",   "Français",  "Deutsch",
                                                        "Español", "Português", "Italiano"};

std::size_t index_of(double language) {
  for (std::size_t k = 0; k < kWords.size(); ++k)
    if (req(language, double(k))) return k;
  return 0;
}

}  // namespace

const char* comfort_text(double language, ComfortLine line) {
  const Words& w = kWords[index_of(language)];
  switch (line) {
    case ComfortLine::header: return w.header;
    case ComfortLine::reduce_flash: return w.reduce_flash;
    case ComfortLine::reduce_shake: return w.reduce_shake;
    case ComfortLine::fullscreen_on_click: return w.fullscreen_on_click;
    case ComfortLine::language: return w.language;
  }
  return w.header;
}

const char* comfort_on_off(double language, bool on) {
  const Words& w = kWords[index_of(language)];
  return on ? w.on : w.off;
}

const char* language_name(int language) {
  // The range is tested before the cast, which would turn -1 into a huge index.
  return language >= 0 && language < kLanguages ? kNames[std::size_t(language)] : kNames[0];
}

int language_after(double language, int by) {
  const int at = int(index_of(language));
  // The inner % keeps the sign: with six languages, one back from 0 gives -1, and adding 6 makes
  // it 5. The outer % brings a sum of 6 back to 0.
  return ((at + by) % kLanguages + kLanguages) % kLanguages;
}

}  // namespace cl
