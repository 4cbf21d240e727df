#pragma once
// Drawing commands appended by draw handlers and consumed by a renderer.
#include <cstdint>
#include <string>
#include <vector>

#include "assets/catalogue.hpp"
#include "engine/colour.hpp"

namespace cl {

enum class DrawKind : std::uint8_t { sprite, text, rect, circle, tiled };
enum class Space : std::uint8_t { room, screen };
enum class HAlign : std::uint8_t { left, centre, right };
enum class VAlign : std::uint8_t { top, middle, bottom };

struct DrawCommand {
  DrawKind kind = DrawKind::sprite;
  Space space = Space::room;
  SpriteId sprite = spr_none;
  FontId font = fnt_menu;
  HAlign halign = HAlign::centre;
  VAlign valign = VAlign::middle;
  bool filled = true;
  double frame = 0;
  double x = 0, y = 0;      // sprite/text/circle position; rect top-left
  double x2 = 0, y2 = 0;    // rect bottom-right
  double xscale = 1, yscale = 1;
  double angle = 0;         // degrees, counter-clockwise
  double radius = 0;
  double line_sep = -1;     // text: line spacing; -1 the font's own
  double wrap = -1;         // text: wrapping width; -1 none
  double outline = 0;       // text: above 0, its outline is drawn instead: the letters grown by this many font pixels
  bool repeat_y = true;     // tiled: false repeats along x only, in one row
  Colour colour = c_white;
  double alpha = 1;         // clamped to [0, 1] by renderers
  std::string text;
};

class DrawList {
 public:
  void clear() { commands_.clear(); }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  std::vector<DrawCommand>& commands() { return commands_; }

  // Space used by the helpers below; the world sets it for each pass.
  Space space = Space::room;

  void sprite(SpriteId s, double frame, double x, double y, double xscale = 1,
              double yscale = 1, double angle = 0, Colour c = c_white, double alpha = 1);
  void text(FontId f, const std::string& s, double x, double y, Colour c, double alpha,
            double xscale = 1, double yscale = 1, double angle = 0,
            HAlign h = HAlign::centre, VAlign v = VAlign::middle, double line_sep = -1,
            double wrap = -1);
  void rect(double x1, double y1, double x2, double y2, Colour c, double alpha, bool filled = true);
  void circle(double x, double y, double r, Colour c, double alpha);
  // The sprite repeated over the whole room from (x, y), each tile scaled;
  // with repeat_y false only along x, in the one row through (x, y).
  void tiled(SpriteId s, double frame, double x, double y, double xscale, double yscale,
             Colour c, double alpha, bool repeat_y = true);

 private:
  std::vector<DrawCommand> commands_;
};

}  // namespace cl
