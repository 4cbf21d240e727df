/*
 * Drawing and pixel work for the art tool on top of Cairo. Shapes are laid down as paths, given
 * grey sources, then filled or stroked; glow() collects such drawing on a layer of its own, blurs
 * copies of it and composites the result onto the caller's context. Rims take another road:
 * rim_parts() measures an enlarged drawing once, and both paint_rim() and clear_for_rim() work
 * from that result. Code that writes pixels directly flushes the surface first and marks it dirty
 * afterwards. One flag, set through CrispOnly, turns the blurred layers off.
 */
#include "paint.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <stdexcept>
#include <system_error>

namespace artgen {

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  // Cairo hands back an object in an error state rather than null, so both can be asked for their
  // status. The destructor does not run when a constructor throws, hence the two destroy calls
  // below.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS || cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    const std::string why = cairo_status_to_string(cairo_surface_status(surface_));
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
    throw std::runtime_error("cannot create a " + std::to_string(width) + "x" + std::to_string(height) +
                             " image: " + why);
  }
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

// A Cairo context keeps its error and ignores later drawing, so one call after a whole run of
// drawing catches a failure anywhere in it.
void check(cairo_t* cr, const std::string& what) {
  const cairo_status_t status = cairo_status(cr);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(what + ": " + cairo_status_to_string(status));
  }
}

void write_png(cairo_surface_t* surface, const std::filesystem::path& path) {
  // Written beside the target and renamed over it, so that an interrupted
  // run never leaves a truncated image that a later build would take.
  std::filesystem::path tmp = path;
  // Appends to the full name, so a.png becomes a.png.tmp in the same directory.
  tmp += ".tmp";
  const cairo_status_t status = cairo_surface_write_to_png(surface, tmp.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    // The overload taking an error code does not throw, so a failed removal cannot replace the
    // error reported below.
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    throw std::runtime_error("cannot write " + path.string() + ": " + cairo_status_to_string(status));
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    throw std::runtime_error("cannot write " + path.string() + ": " + ec.message());
  }
}

cairo_surface_t* read_png(const std::filesystem::path& path) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  const cairo_status_t status = cairo_surface_status(s);
  if (status != CAIRO_STATUS_SUCCESS) {
    // A failed load still returns a surface object, released here because the caller gets only the
    // exception.
    cairo_surface_destroy(s);
    throw std::runtime_error("cannot read " + path.string() + ": " + cairo_status_to_string(status));
  }
  return s;
}

namespace {

// Box widths whose three passes approximate a Gaussian of the given sigma.
std::vector<int> box_radii(double sigma) {
  constexpr int n = 3;
  // An empty list makes blur() leave that axis as it is.
  if (sigma < 0.35) return {};
  // Three boxes of width w have a variance of 3(w² - 1)/12; this is the w that makes it sigma
  // squared. A box needs a centre pixel, so the odd widths wl and wu stand in for it.
  const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
  int wl = static_cast<int>(std::floor(ideal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  // How many of the three passes take the narrower width. Sigma 5 gives an ideal of 10.05, wl 9,
  // wu 11 and m_ideal -60 / -40 = 1.5, rounded to 2: radii 4, 4, 5. Sigma 0.6 gives 0, 0, 1.
  const double m_ideal = (12.0 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4.0);
  const int m = static_cast<int>(std::lround(m_ideal));
  std::vector<int> radii;
  for (int i = 0; i < n; ++i) radii.push_back(((i < m ? wl : wu) - 1) / 2);
  return radii;
}

// One box pass of radius r along x over an interleaved RGBA float image:
// samples outside the image are transparent.
void box_x(const std::vector<float>& in, std::vector<float>& out, int w, int h, int r) {
  // The divisor stays the full window at the borders too, so the image fades out there.
  const float norm = 1.0f / static_cast<float>(2 * r + 1);
  for (int y = 0; y < h; ++y) {
    const float* src = &in[static_cast<size_t>(y) * static_cast<size_t>(w) * 4];
    float* dst = &out[static_cast<size_t>(y) * static_cast<size_t>(w) * 4];
    float acc[4] = {0, 0, 0, 0};
    // The window for x = 0 covers columns 0 to r, as those to the left add nothing. The min covers
    // images narrower than the radius.
    for (int j = 0; j <= std::min(r, w - 1); ++j)
      for (int c = 0; c < 4; ++c) acc[c] += src[j * 4 + c];
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 4; ++c) dst[x * 4 + c] = acc[c] * norm;
      // Slides the window: with r = 2, once x = 5 is written, column 8 enters and column 3 leaves,
      // so the cost per pixel does not grow with r. Column x - r is read after its output was
      // written, so in and out must be different buffers.
      const int add = x + r + 1, sub = x - r;
      if (add < w)
        for (int c = 0; c < 4; ++c) acc[c] += src[add * 4 + c];
      if (sub >= 0)
        for (int c = 0; c < 4; ++c) acc[c] -= src[sub * 4 + c];
    }
  }
}

// The same along y, all columns at once so that memory is read in order.
// With wrap the image is one period of a vertical tiling.
void box_y(const std::vector<float>& in, std::vector<float>& out, int w, int h, int r, bool wrap) {
  const float norm = 1.0f / static_cast<float>(2 * r + 1);
  const size_t row = static_cast<size_t>(w) * 4;
  // One running sum for each channel of each column.
  std::vector<float> acc(row, 0.0f);
  auto add_row = [&](int y, float sign) {
    if (wrap) {
      // The % operator keeps the sign, so h is added before the second one: with h = 8, row -3
      // becomes 5. A radius beyond the image height counts rows repeatedly, as the tiling does.
      y = ((y % h) + h) % h;
    } else if (y < 0 || y >= h) {
      return;
    }
    const float* src = &in[static_cast<size_t>(y) * row];
    for (size_t i = 0; i < row; ++i) acc[i] += sign * src[i];
  };
  // Starts above the image because those rows count when wrapping; otherwise add_row drops them.
  for (int j = -r; j <= r; ++j) add_row(j, 1.0f);
  for (int y = 0; y < h; ++y) {
    float* dst = &out[static_cast<size_t>(y) * row];
    for (size_t i = 0; i < row; ++i) dst[i] = acc[i] * norm;
    add_row(y + r + 1, 1.0f);
    add_row(y - r, -1.0f);
  }
}

}  // namespace

void blur(cairo_surface_t* surface, double sigma_x, double sigma_y, bool wrap_y) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* px = cairo_image_surface_get_data(surface);
  if (w == 0 || h == 0 || px == nullptr) return;
  // Premultiplied channels blur independently and stay consistent.
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  // Floats keep the fractions between passes, so rounding to bytes happens once, at the end. Their
  // rows are packed, while the surface's rows are stride bytes apart.
  std::vector<float> a(n), b(n);
  for (int y = 0; y < h; ++y) {
    const unsigned char* src = px + static_cast<size_t>(y) * static_cast<size_t>(stride);
    float* dst = &a[static_cast<size_t>(y) * static_cast<size_t>(w) * 4];
    for (int i = 0; i < w * 4; ++i) dst[i] = src[i];
  }
  for (int r : box_radii(sigma_x)) {
    // A box of radius 0 is one pixel wide and would only copy.
    if (r <= 0) continue;
    box_x(a, b, w, h, r);
    // After the swap a holds the newest result, however many passes run.
    a.swap(b);
  }
  for (int r : box_radii(sigma_y)) {
    if (r <= 0) continue;
    box_y(a, b, w, h, r, wrap_y);
    a.swap(b);
  }
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(px + static_cast<size_t>(y) * static_cast<size_t>(stride));
    const float* src = &a[static_cast<size_t>(y) * static_cast<size_t>(w) * 4];
    for (int x = 0; x < w; ++x) {
      // Bytes of a native-endian ARGB32 pixel, in memory order.
      unsigned char bytes[4];
      // Adding 0.5 makes the cast round to nearest; the clamp also absorbs the small drift that
      // the running sums pick up.
      for (int c = 0; c < 4; ++c)
        bytes[c] = static_cast<unsigned char>(std::clamp(src[x * 4 + c] + 0.5f, 0.0f, 255.0f));
      std::uint32_t v;
      std::memcpy(&v, bytes, 4);
      // Keep premultiplication valid after rounding: no colour above alpha.
      const std::uint32_t al = v >> 24;
      const std::uint32_t r = std::min((v >> 16) & 0xffu, al);
      const std::uint32_t g = std::min((v >> 8) & 0xffu, al);
      const std::uint32_t bl = std::min(v & 0xffu, al);
      row[x] = (al << 24) | (r << 16) | (g << 8) | bl;
    }
  }
  cairo_surface_mark_dirty(surface);
}

void paint_strength(cairo_t* cr, cairo_surface_t* surface, double strength) {
  cairo_save(cr);
  // The surface is already in device pixels, so the context's transform must not apply to it
  // again. This has to come before the source is set, since Cairo ties a source to the transform
  // in force at that moment.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, surface, 0, 0);
  // Strength 2.5 paints with alpha 1, 1 and 0.5. Repeats build up translucent parts: with the
  // default operator, alpha 0.5 painted twice covers 0.75. The small limit ignores a rounding
  // remainder; zero or less paints nothing.
  while (strength > 1e-6) {
    cairo_paint_with_alpha(cr, std::min(strength, 1.0));
    strength -= 1.0;
  }
  cairo_restore(cr);
}

namespace {
bool crisp_only = false;
}  // namespace

// Keeps the former value for the destructor to put back, so these can nest as long as they end in
// reverse order, as scoped objects do.
CrispOnly::CrispOnly() : was_(crisp_only) { crisp_only = true; }
CrispOnly::~CrispOnly() { crisp_only = was_; }

// The shape callback runs once whatever the settings, and an error on its layer throws before
// anything is painted onto cr.
void glow(cairo_t* cr, const Glow& g, const std::function<void(cairo_t*)>& shape) {
  cairo_surface_t* target = cairo_get_target(cr);
  const int w = cairo_image_surface_get_width(target);
  const int h = cairo_image_surface_get_height(target);
  Canvas layer(w, h);
  cairo_matrix_t m;
  // With the same size and transform, the shape lands on the layer's pixels just where it would on
  // the target.
  cairo_get_matrix(cr, &m);
  cairo_set_matrix(layer.cr(), &m);
  shape(layer.cr());
  check(layer.cr(), "glow layer");
  cairo_surface_flush(layer.surface());

  auto halo = [&](double sigma, double strength) {
    if (strength <= 0.0 || sigma <= 0.0) return;
    // blur() works in place, and the sharp layer is still needed for the next halo and the crisp
    // paint, so each halo blurs its own copy.
    Canvas copy(w, h);
    cairo_set_source_surface(copy.cr(), layer.surface(), 0, 0);
    cairo_paint(copy.cr());
    blur(copy.surface(), sigma, sigma * g.sigma_y_factor, g.wrap_y);
    paint_strength(cr, copy.surface(), strength);
  };
  if (!crisp_only) {
    halo(g.bloom_sigma, g.bloom_strength);
    halo(g.sigma, g.strength);
  }
  if (g.crisp) paint_strength(cr, layer.surface(), 1.0);
}

namespace {

// Squared distance to the nearest zero along a line (Felzenszwalb and
// Huttenlocher's lower envelope of parabolas), in place.
void distance_1d(std::vector<double>& f, std::vector<double>& d, std::vector<int>& v, std::vector<double>& z) {
  // Sets d[q] to the least (q - r)² + f[r] over all r, so f may hold any starting cost, not just
  // zero or far. Parabola v[k] is the lowest from z[k] to z[k + 1]. f must not be empty; v needs n
  // entries and z n + 1.
  const int n = static_cast<int>(f.size());
  constexpr double kInf = 1e20;
  int k = 0;
  v[0] = 0;
  z[0] = -kInf;
  z[1] = kInf;
  for (int q = 1; q < n; ++q) {
    double s = 0;
    // Finds where the new parabola crosses the last one kept, dropping those it hides. For f = 0,
    // 1e20, 1e20, 0 the middle two drop out, the outer ones cross at 9 / 6 = 1.5, and d becomes 0,
    // 1, 1, 0.
    for (;;) {
      const int r = v[static_cast<size_t>(k)];
      s = ((f[static_cast<size_t>(q)] + q * q) - (f[static_cast<size_t>(r)] + r * r)) / (2.0 * q - 2.0 * r);
      if (s > z[static_cast<size_t>(k)] || k == 0) break;
      --k;
    }
    if (s <= z[static_cast<size_t>(k)]) {  // k == 0 and the new parabola lies below everywhere
      v[0] = q;
      z[0] = -kInf;
      z[1] = kInf;
      continue;
    }
    ++k;
    v[static_cast<size_t>(k)] = q;
    z[static_cast<size_t>(k)] = s;
    z[static_cast<size_t>(k) + 1] = kInf;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[static_cast<size_t>(k) + 1] < q) ++k;
    const int r = v[static_cast<size_t>(k)];
    d[static_cast<size_t>(q)] = (q - r) * (q - r) + f[static_cast<size_t>(r)];
  }
}

}  // namespace

RimParts rim_parts(cairo_surface_t* crisp, int fine, int w, int h, double radius, double lit) {
  cairo_surface_flush(crisp);
  const int fw = cairo_image_surface_get_width(crisp), fh = cairo_image_surface_get_height(crisp);
  if (fine < 1 || fw != w * fine || fh != h * fine)
    throw std::runtime_error("a rim's shapes must be drawn at its size times the fineness");
  const unsigned char* in = cairo_image_surface_get_data(crisp);
  const int stride = cairo_image_surface_get_stride(crisp);
  auto fine_px = [&](int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(in + static_cast<size_t>(y) * static_cast<size_t>(stride))[x];
  };
  // Reads bits 8 to 15, the green channel, which equals the others in a grey drawing. Values are
  // premultiplied, so faint paint counts as dim: with lit 0.5 the limit is 127.5, and white at
  // alpha 0.3 falls below it.
  auto on_shape = [&](std::uint32_t p) { return ((p >> 8) & 255) >= lit * 255; };
  // Squared distance of every fine pixel to the nearest shape pixel.
  constexpr double kFar = 1e20;
  const auto at = [fw](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(fw) + static_cast<size_t>(x); };
  std::vector<double> dist(static_cast<size_t>(fw) * static_cast<size_t>(fh));
  for (int y = 0; y < fh; ++y)
    for (int x = 0; x < fw; ++x) dist[at(x, y)] = on_shape(fine_px(x, y)) ? 0.0 : kFar;
  // The buffers are sized for the longer side; f and d are then resized for each direction,
  // because distance_1d() takes its length from f.
  const size_t longest = static_cast<size_t>(std::max(fw, fh));
  std::vector<double> f(longest), d(longest), z(longest + 1);
  std::vector<int> v(longest);
  // Columns first, giving squared vertical distances. The row pass takes those as starting costs
  // and adds the squared horizontal part, which yields the true squared distance in two
  // dimensions.
  for (int x = 0; x < fw; ++x) {
    f.resize(static_cast<size_t>(fh));
    d.resize(static_cast<size_t>(fh));
    for (int y = 0; y < fh; ++y) f[static_cast<size_t>(y)] = dist[at(x, y)];
    distance_1d(f, d, v, z);
    for (int y = 0; y < fh; ++y) dist[at(x, y)] = d[static_cast<size_t>(y)];
  }
  for (int y = 0; y < fh; ++y) {
    f.resize(static_cast<size_t>(fw));
    d.resize(static_cast<size_t>(fw));
    for (int x = 0; x < fw; ++x) f[static_cast<size_t>(x)] = dist[at(x, y)];
    distance_1d(f, d, v, z);
    for (int x = 0; x < fw; ++x) dist[at(x, y)] = d[static_cast<size_t>(x)];
  }
  // Each pixel: the share of its fine pixels within the radius of the
  // shapes, and the shapes alone as their fine pixels show them.
  RimParts parts;
  parts.width = w;
  parts.height = h;
  parts.reach.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  parts.shapes.resize(parts.reach.size());
  // The radius is in output pixels but the distances are squared fine pixels: radius 3 at fineness
  // 4 gives 144.
  const double r2 = radius * fine * radius * fine;
  const double n = fine * fine;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int near = 0;
      double sum[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < fine; ++sy)
        for (int sx = 0; sx < fine; ++sx) {
          const int fx = x * fine + sx, fy = y * fine + sy;
          near += dist[at(fx, fy)] <= r2;
          const std::uint32_t p = fine_px(fx, fy);
          // A fine pixel that is not on a shape adds nothing to the sum yet still counts in n, so
          // a half-covered pixel comes out half transparent: 8 white ones of 16 give 127.5,
          // rounded to 128.
          if (!on_shape(p)) continue;
          for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 255;
        }
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
      parts.reach[i] = near / n;
      std::uint32_t out = 0;
      for (int c = 0; c < 4; ++c) out |= static_cast<std::uint32_t>(std::lround(sum[c] / n)) << (8 * c);
      parts.shapes[i] = out;
    }
  return parts;
}

void paint_rim(const RimParts& parts, cairo_surface_t* out) {
  cairo_surface_flush(out);
  unsigned char* o = cairo_image_surface_get_data(out);
  const int stride = cairo_image_surface_get_stride(out);
  for (int y = 0; y < parts.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(o + static_cast<size_t>(y) * static_cast<size_t>(stride));
    for (int x = 0; x < parts.width; ++x) {
      // The surface must be 32 bits a pixel and at least as large as the parts. Equal bytes in all
      // four channels are premultiplied white: a reach of 0.5 gives 128 in each.
      const auto a = static_cast<std::uint32_t>(
          std::lround(255 * parts.reach[static_cast<size_t>(y) * static_cast<size_t>(parts.width) + static_cast<size_t>(x)]));
      row[x] = (a << 24) | (a << 16) | (a << 8) | a;
    }
  }
  cairo_surface_mark_dirty(out);
}

void clear_for_rim(const RimParts& parts, cairo_surface_t* painted) {
  cairo_surface_flush(painted);
  unsigned char* o = cairo_image_surface_get_data(painted);
  const int stride = cairo_image_surface_get_stride(painted);
  for (int y = 0; y < parts.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(o + static_cast<size_t>(y) * static_cast<size_t>(stride));
    for (int x = 0; x < parts.width; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(parts.width) + static_cast<size_t>(x);
      // A shape pixel is at distance 0 and so within reach; where reach is 0 there is therefore no
      // shape, and the painted pixel stays unchanged. Where reach is 1 only the shape remains.
      const double keep = 1 - parts.reach[i];
      std::uint32_t out = 0;
      for (int c = 0; c < 4; ++c) {
        const double v = ((parts.shapes[i] >> (8 * c)) & 255) + keep * ((row[x] >> (8 * c)) & 255);
        // Rounding can pass the top: shape 128 plus half of 255 is 255.5, which rounds to 256.
        // Without the clamp that would spill into the next channel.
        out |= static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)) << (8 * c);
      }
      row[x] = out;
    }
  }
  cairo_surface_mark_dirty(painted);
}

void grey(cairo_t* cr, double level, double alpha) { cairo_set_source_rgba(cr, level, level, level, alpha); }

namespace {
void set_stops(cairo_t* cr, cairo_pattern_t* p, const std::vector<Stop>& stops) {
  for (const Stop& s : stops) cairo_pattern_add_color_stop_rgba(p, s.offset, s.level, s.level, s.level, s.alpha);
  // The context takes its own reference to the pattern, so the one handed to this function is
  // dropped right after.
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}
}  // namespace

void linear_grey(cairo_t* cr, double x0, double y0, double x1, double y1, const std::vector<Stop>& stops) {
  set_stops(cr, cairo_pattern_create_linear(x0, y0, x1, y1), stops);
}

void radial_grey(cairo_t* cr, double cx, double cy, double r0, double r1, const std::vector<Stop>& stops) {
  set_stops(cr, cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1), stops);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Keeps opposite corners from overlapping: a 40 by 10 box with r = 8 gets 5, and its short ends
  // become half circles.
  r = std::min({r, w / 2, h / 2});
  constexpr double pi = std::numbers::pi;
  // Without a new sub-path, the first arc would be joined by a line to any point left from earlier
  // drawing. The arcs after it rely on that joining for the straight sides.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
  cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

void rounded_polygon(cairo_t* cr, const std::vector<Point>& pts, double r) {
  const size_t n = pts.size();
  if (n < 3) return;
  cairo_new_sub_path(cr);
  for (size_t i = 0; i < n; ++i) {
    const Point& prev = pts[(i + n - 1) % n];
    const Point& cur = pts[i];
    const Point& next = pts[(i + 1) % n];
    // Cut the corner with a quadratic-like curve between points r along each edge.
    const double l0 = std::hypot(prev.x - cur.x, prev.y - cur.y);
    const double l1 = std::hypot(next.x - cur.x, next.y - cur.y);
    // Each corner uses at most half an edge, so neighbouring curves cannot overlap: on an edge of
    // 10 with r = 8 the cut starts at 5. Neighbouring points must differ, as their distance is the
    // divisor.
    const double k0 = std::min(r, l0 / 2) / l0;
    const double k1 = std::min(r, l1 / 2) / l1;
    const Point a{cur.x + (prev.x - cur.x) * k0, cur.y + (prev.y - cur.y) * k0};
    const Point b{cur.x + (next.x - cur.x) * k1, cur.y + (next.y - cur.y) * k1};
    if (i == 0)
      cairo_move_to(cr, a.x, a.y);
    else
      cairo_line_to(cr, a.x, a.y);
    // These control points are the exact cubic form of a quadratic curve from a to b with the
    // corner as its control point, so r is the distance cut along the edges, not the radius of an
    // arc.
    cairo_curve_to(cr, (a.x + 2 * cur.x) / 3, (a.y + 2 * cur.y) / 3, (b.x + 2 * cur.x) / 3,
                   (b.y + 2 * cur.y) / 3, b.x, b.y);
  }
  cairo_close_path(cr);
}

std::vector<Point> regular_polygon(double cx, double cy, double radius, int sides, double rotation_deg) {
  std::vector<Point> pts;
  for (int i = 0; i < sides; ++i) {
    const double a = (rotation_deg + 360.0 * i / sides) * std::numbers::pi / 180.0;
    // Screen y grows downwards, so the sine is subtracted to turn counter-clockwise. A rotation of
    // 90 puts the first corner straight above the centre.
    pts.push_back({cx + radius * std::cos(a), cy - radius * std::sin(a)});
  }
  return pts;
}

std::vector<Point> star_points(double cx, double cy, double outer, double inner, int points, double rotation_deg) {
  std::vector<Point> pts;
  for (int i = 0; i < 2 * points; ++i) {
    // Tips and inner corners alternate at half the angle between tips: 36 degrees for five points,
    // giving ten corners that start with a tip.
    const double a = (rotation_deg + 180.0 * i / points) * std::numbers::pi / 180.0;
    const double r = i % 2 == 0 ? outer : inner;
    pts.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
  }
  return pts;
}

std::vector<Point> scaled(const std::vector<Point>& pts, double cx, double cy, double k) {
  std::vector<Point> out;
  out.reserve(pts.size());
  // Keeps the number and order of the points, so the result pairs with its source in
  // fill_facets().
  for (const Point& p : pts) out.push_back({cx + (p.x - cx) * k, cy + (p.y - cy) * k});
  return out;
}

double facet_level(const Point& a, const Point& b) {
  const double ex = b.x - a.x, ey = b.y - a.y, len = std::hypot(ex, ey);
  // An edge without length has no normal; middle grey avoids dividing by zero.
  if (len == 0) return 0.5;
  // Outward normal of an edge of a counter-clockwise (on screen) outline.
  const double nx = -ey / len, ny = ex / len;
  const double lx = -0.55, ly = -0.83;
  const double d = nx * lx + ny * ly;
  // A top edge, running right to left, has d = 0.83 and level 0.72; a bottom edge has d = -0.83
  // and 0.41. Edges along the light are darkest, at 0.34, because those facing away get a slight
  // lift.
  return 0.34 + 0.46 * std::max(0.0, d) + 0.08 * std::max(0.0, -d);
}

void fill_facets(cairo_t* cr, const std::vector<Point>& outer, const std::vector<Point>& inner, double lift,
                 double alpha) {
  // Spare corners of the longer list are ignored, and the modulo joins the last facet to the
  // first.
  const size_t n = std::min(outer.size(), inner.size());
  for (size_t i = 0; i < n; ++i) {
    const Point &a = outer[i], &b = outer[(i + 1) % n], &c = inner[(i + 1) % n], &d = inner[i];
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_line_to(cr, c.x, c.y);
    cairo_line_to(cr, d.x, d.y);
    cairo_close_path(cr);
    grey(cr, facet_level(a, b) + lift, alpha);
    // Filling clears the path, so each facet starts afresh. The path should be empty on entry, or
    // its leftovers are filled with the first facet.
    cairo_fill(cr);
  }
}

void stroke_line(cairo_t* cr, double width, double level, double alpha) {
  grey(cr, level, alpha);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Consumes the path, while the source, width, cap and join stay set on the context for later
  // drawing.
  cairo_stroke(cr);
}

}  // namespace artgen
