#pragma once
// Shared drawing helpers of the art tool: owned Cairo surfaces, blur and
// glow, grey sources and gradients, and the shapes the sprites are built of.
//
// Nearly every image is tinted by the game (multiplied by a colour), so the
// helpers paint in greys only: a level from 0 (black) to 1 (white) and an
// alpha. Light and shade live in luminance.
#include <cairo.h>

#include <cstdint>

#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace artgen {

inline constexpr double kPi = std::numbers::pi;

// A colour with channels in 0..1, as Cairo takes them.
struct Rgb {
  double r, g, b;
};
// The sunset palette.
inline constexpr Rgb kYellow{1.0, 0.827, 0.098};  // #ffd319
inline constexpr Rgb kOrange{1.0, 0.565, 0.122};  // #ff901f
inline constexpr Rgb kPink{1.0, 0.161, 0.459};    // #ff2975
inline constexpr Rgb kViolet{0.549, 0.118, 1.0};  // #8c1eff

// House style, in room pixels at the scale the game draws an image. Painters
// of images drawn at another scale divide by it (see `at_scale`), so that
// lines and glows match across the screen.
namespace style {
inline constexpr double kLine = 6.0;    // main neon stroke
inline constexpr double kDetail = 4.0;  // secondary lines and inner details
inline constexpr double kGlow = 5.0;    // tight glow (Gaussian sigma)
inline constexpr double kBloom = 13.0;  // wide bloom (Gaussian sigma)
}  // namespace style

// A value in room pixels for an image the game draws at `scale`.
constexpr double at_scale(double room_px, double scale) { return room_px / scale; }

// An ARGB32 image surface with a drawing context on it; owns both.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Writes a PNG (straight alpha) through a temporary file renamed over the
// target; throws std::runtime_error naming the file when it cannot.
void write_png(cairo_surface_t* surface, const std::filesystem::path& path);
// Reads a PNG into a new ARGB32 surface the caller destroys; throws when the
// file is missing or not a PNG.
cairo_surface_t* read_png(const std::filesystem::path& path);

// Throws std::runtime_error naming `what` when the context is in error.
void check(cairo_t* cr, const std::string& what);

// Gaussian blur of an ARGB32 surface in place (three box passes per axis).
// Sigmas are in surface pixels and may differ per axis. With wrap_y the
// image is treated as one period of a vertical tiling.
void blur(cairo_surface_t* surface, double sigma_x, double sigma_y, bool wrap_y = false);

// How a shape glows: a tight halo and a wide bloom under the crisp shape.
struct Glow {
  double sigma = style::kGlow;
  double strength = 1.0;  // may exceed 1 (painted several times)
  double bloom_sigma = style::kBloom;
  double bloom_strength = 0.6;
  double sigma_y_factor = 1.0;  // anisotropic glow for stretched images
  bool wrap_y = false;
  bool crisp = true;  // paint the shape itself over its glow
};

// Draws `shape` on a layer the size of cr's target (with cr's current
// transform), then paints onto cr the layer's bloom, its halo and the layer.
void glow(cairo_t* cr, const Glow& g, const std::function<void(cairo_t*)>& shape);

// While one lives, glow() paints its crisp layer only: the drawing without its
// glow, of which the rims are made.
class CrispOnly {
 public:
  CrispOnly();
  ~CrispOnly();
  CrispOnly(const CrispOnly&) = delete;
  CrispOnly& operator=(const CrispOnly&) = delete;

 private:
  bool was_;
};

// What an image drawn in the rainbow colour and its rim are made of: for each
// pixel of the image, the share of it within `radius` pixels of the image's
// shapes (the pixels of its crisp drawing lit at least `lit`: lines, faces,
// letters; not the dark plates and faint fills under them), and the shapes
// alone (premultiplied ARGB). Worked out on a drawing `fine` times the size,
// so that shapes and rim meet along the shapes' antialiased edges.
struct RimParts {
  int width = 0, height = 0;
  std::vector<double> reach;
  std::vector<std::uint32_t> shapes;
};
RimParts rim_parts(cairo_surface_t* crisp, int fine, int w, int h, double radius, double lit);
// The rim: white, as opaque as each pixel lies within reach of the shapes.
void paint_rim(const RimParts& parts, cairo_surface_t* out);
// The image made ready for its rim: within reach of its shapes, nothing but
// the shapes (their glow, and the plate or face they stand on, give way to
// the rim under them); beyond, the image as it was painted.
void clear_for_rim(const RimParts& parts, cairo_surface_t* painted);

// Sources.
void grey(cairo_t* cr, double level, double alpha = 1.0);

struct Stop {
  double offset, level, alpha;
};
// A linear gradient of greys from (x0, y0) to (x1, y1), set as the source.
void linear_grey(cairo_t* cr, double x0, double y0, double x1, double y1,
                 const std::vector<Stop>& stops);
// A radial gradient of greys between two circles, set as the source.
void radial_grey(cairo_t* cr, double cx, double cy, double r0, double r1,
                 const std::vector<Stop>& stops);

// Paths (each starts a new sub-path; none strokes or fills).
struct Point {
  double x, y;
};
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
// A closed polygon through `pts` with its corners rounded by radius r.
void rounded_polygon(cairo_t* cr, const std::vector<Point>& pts, double r);
// Corners of a regular polygon; the first corner at `rotation_deg` from the
// +x axis, counter-clockwise on screen.
std::vector<Point> regular_polygon(double cx, double cy, double radius, int sides,
                                   double rotation_deg);
// Corners of a star: `points` outer tips alternating with inner corners.
std::vector<Point> star_points(double cx, double cy, double outer, double inner, int points,
                               double rotation_deg);
// Points scaled about (cx, cy).
std::vector<Point> scaled(const std::vector<Point>& pts, double cx, double cy, double k);

// Grey level of a facet whose outer edge runs from a to b along an outline
// that turns counter-clockwise on screen: light falls from the top left.
double facet_level(const Point& a, const Point& b);
// Fills the bevel between an outline and an inner outline of as many
// corners (quad i joins outer i, i+1 and inner i+1, i), each facet shaded by
// facet_level, lifted by `lift`.
void fill_facets(cairo_t* cr, const std::vector<Point>& outer, const std::vector<Point>& inner,
                 double lift, double alpha);

// Strokes the current path as a neon line: width w, grey level, round caps.
void stroke_line(cairo_t* cr, double width, double level = 1.0, double alpha = 1.0);

}  // namespace artgen
