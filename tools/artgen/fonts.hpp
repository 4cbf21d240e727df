#pragma once
// Text for the art tool: Debian's font files loaded through FreeType and set
// as Cairo paths.
#include <cairo.h>

#include <string>

namespace artgen {

// The font files of Debian's fonts-bebas-neue and fonts-league-spartan, the
// same files the build copies into the game's assets.
inline constexpr const char* kBebasBold = "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Bold.otf";
inline constexpr const char* kSpartanBold = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf";

// A font file as a Cairo font face, loaded once per run and kept until the
// tool ends; throws when the file cannot be used.
cairo_font_face_t* font_face(const char* path);
// Sets cr's font to the file at `size` pixels, unhinted.
void use_font(cairo_t* cr, const char* path, double size);
// Adds the outlines of `text`, letter by letter with `tracking` pixels added
// between letters, starting on the baseline at (x, y).
void tracked_path(cairo_t* cr, const std::string& text, double x, double y, double tracking);

}  // namespace artgen
