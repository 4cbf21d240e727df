/*
 * Records drawing calls as commands in the order they are made, without drawing anything. Each
 * helper appends a default command, stamps it with the list's current space and fills in the
 * fields its kind uses, leaving the others at their defaults. A change of space therefore affects
 * only later calls.
 */
#include "engine/draw_list.hpp"

namespace cl {

void DrawList::sprite(SpriteId s, double frame, double x, double y, double xscale,
                      double yscale, double angle, Colour c, double alpha) {
  // The reference is good only until the next append, which may move the commands.
  DrawCommand& d = commands_.emplace_back();
  d.kind = DrawKind::sprite;
  d.space = space;
  d.sprite = s;
  d.frame = frame;
  d.x = x;
  d.y = y;
  d.xscale = xscale;
  d.yscale = yscale;
  d.angle = angle;
  d.colour = c;
  d.alpha = alpha;
}

void DrawList::text(FontId f, const std::string& s, double x, double y, Colour c, double alpha,
                    double xscale, double yscale, double angle, HAlign h, VAlign v,
                    double line_sep, double wrap) {
  DrawCommand& d = commands_.emplace_back();
  d.kind = DrawKind::text;
  d.space = space;
  d.font = f;
  // The string is copied, so the caller's text may go away before the list is read.
  d.text = s;
  d.x = x;
  d.y = y;
  d.colour = c;
  d.alpha = alpha;
  d.xscale = xscale;
  d.yscale = yscale;
  d.angle = angle;
  d.halign = h;
  d.valign = v;
  d.line_sep = line_sep;
  d.wrap = wrap;
}

void DrawList::rect(double x1, double y1, double x2, double y2, Colour c, double alpha,
                    bool filled) {
  DrawCommand& d = commands_.emplace_back();
  d.kind = DrawKind::rect;
  d.space = space;
  // The corners are stored as given, without sorting.
  d.x = x1;
  d.y = y1;
  d.x2 = x2;
  d.y2 = y2;
  d.colour = c;
  d.alpha = alpha;
  d.filled = filled;
}

void DrawList::circle(double x, double y, double r, Colour c, double alpha) {
  DrawCommand& d = commands_.emplace_back();
  d.kind = DrawKind::circle;
  d.space = space;
  d.x = x;
  d.y = y;
  d.radius = r;
  d.colour = c;
  d.alpha = alpha;
}

void DrawList::tiled(SpriteId s, double frame, double x, double y, double xscale,
                     double yscale, Colour c, double alpha, bool repeat_y) {
  DrawCommand& d = commands_.emplace_back();
  d.kind = DrawKind::tiled;
  d.space = space;
  d.sprite = s;
  d.frame = frame;
  d.x = x;
  d.y = y;
  d.xscale = xscale;
  d.yscale = yscale;
  d.colour = c;
  d.alpha = alpha;
  // Only this helper sets repeat_y; commands from the others keep it true.
  d.repeat_y = repeat_y;
}

}  // namespace cl
