/*
 * Loads font files into Cairo faces and turns text into glyph outlines. use_font takes its face
 * from the cache in font_face; tracked_path then measures and draws with whatever font the context
 * holds, so use_font comes first. Filling or stroking the path is left to the caller.
 */
#include "fonts.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <stdexcept>
#include <string>

namespace artgen {

cairo_font_face_t* font_face(const char* path) {
  static FT_Library library = nullptr;
  static std::map<std::string, cairo_font_face_t*> faces;
  if (auto it = faces.find(path); it != faces.end()) return it->second;
  if (library == nullptr && FT_Init_FreeType(&library) != 0)
    throw std::runtime_error("cannot start FreeType to set the art's text");
  FT_Face face = nullptr;
  if (FT_New_Face(library, path, 0, &face) != 0)
    throw std::runtime_error(std::string("cannot load the font ") + path +
                             " (scripts/setup installs fonts-bebas-neue and fonts-league-spartan)");
  cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
  static const cairo_user_data_key_t key{};
  // Cairo does not own the FT_Face, so the user data frees it once the last reference to the Cairo
  // face goes.
  if (cairo_font_face_status(cf) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(cf, &key, face, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); }) !=
          CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cf);
    FT_Done_Face(face);
    throw std::runtime_error(std::string("cannot use the font ") + path + " with Cairo");
  }
  // Only a usable face is cached; the map keeps the reference, so callers must not destroy the
  // result.
  faces.emplace(path, cf);
  return cf;
}

void use_font(cairo_t* cr, const char* path, double size) {
  cairo_set_font_face(cr, font_face(path));
  cairo_set_font_size(cr, size);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}

void tracked_path(cairo_t* cr, const std::string& text, double x, double y, double tracking) {
  // Each byte becomes its own UTF-8 string, so text must be ASCII.
  for (char ch : text) {
    const char s[2] = {ch, 0};
    cairo_text_extents_t e;
    cairo_text_extents(cr, s, &e);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, s);
    // From x = 10, advance 20 and tracking 3 put the next letter at 33.
    x += e.x_advance + tracking;
  }
}


}  // namespace artgen
