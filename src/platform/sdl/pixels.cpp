// The renderer's pixel work on plain RGBA memory; see pixels.hpp.
#include "platform/sdl/pixels.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace cl {

std::uint8_t alpha8(double a) {
  if (!(a > 0)) return 0;  // also NaN
  if (a >= 1) return 255;
  // Rounds to the nearest byte, so 0.5 (127.5) becomes 128; the two checks above keep the product
  // inside 0 to 255.
  return std::uint8_t(std::lround(a * 255));
}

Pixels halve(const Pixels& src) {
  const int w = src.w, h = src.h;
  Pixels out;
  out.w = std::max(1, (w + 1) / 2);
  out.h = std::max(1, (h + 1) / 2);
  out.rgba.resize(std::size_t(out.w) * out.h * 4);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      int sum_a = 0, n = 0;
      int c[3] = {0, 0, 0}, plain[3] = {0, 0, 0};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          // The clamp makes a block that hangs over an odd edge read the last column or row twice:
          // at a width of 5, output column 2 reads source column 4 both times.
          const int sx = std::min(2 * x + dx, w - 1), sy = std::min(2 * y + dy, h - 1);
          const std::uint8_t* p = &src.rgba[(std::size_t(sy) * w + sx) * 4];
          for (int k = 0; k < 3; ++k) {
            c[k] += p[k] * p[3];
            plain[k] += p[k];
          }
          sum_a += p[3];
          ++n;
        }
      std::uint8_t* o = &out.rgba[(std::size_t(y) * out.w + x) * 4];
      // A fully transparent block has no opacity to weigh by, so it takes the plain average; this
      // keeps the colour stored in clear pixels for later filtering.
      for (int k = 0; k < 3; ++k) o[k] = std::uint8_t(sum_a > 0 ? c[k] / sum_a : plain[k] / n);
      // Adding n / 2 rounds to nearest: one opaque pixel among four gives (255 + 2) / 4 = 64.
      o[3] = std::uint8_t((sum_a + n / 2) / n);
    }
  return out;
}

// Each call fills a border one pixel deep. The filled pixels keep alpha 0, so they never count as
// visible neighbours for the pixels after them.
void bleed_edges(Pixels& px) {
  const int w = px.w, h = px.h;
  // Read in place: only transparent pixels change, and only their colour,
  // which no pixel reads (the visible neighbours' colours are read).
  const std::uint8_t* src = px.rgba.data();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t i = (std::size_t(y) * w + x) * 4;
      if (src[i + 3] != 0) continue;
      int r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= h) continue;
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx;
          if (xx < 0 || xx >= w || (dx == 0 && dy == 0)) continue;
          const std::size_t j = (std::size_t(yy) * w + xx) * 4;
          if (src[j + 3] == 0) continue;
          r += src[j];
          g += src[j + 1];
          b += src[j + 2];
          ++n;
        }
      }
      // With no visible neighbour the pixel keeps the colour it had.
      if (n > 0) {
        px.rgba[i] = std::uint8_t(r / n);
        px.rgba[i + 1] = std::uint8_t(g / n);
        px.rgba[i + 2] = std::uint8_t(b / n);
      }
    }
  }
}

// Works in two passes: every source row is first resampled to the new width (`across`, dw x sh),
// then those columns to the new height. The weights of an axis are worked out once and shared by
// all its rows or columns.
Pixels resize(const Pixels& src, int dw, int dh, ResizeScratch* scratch) {
  const int sw = src.w, sh = src.h;
  struct Tap {
    int from;
    float weight;
  };
  // Lists, for each output pixel of one axis, the source pixels it reads. The weights of one
  // output pixel add up to 1, apart from rounding, so flat areas keep their value.
  auto taps = [](int n_in, int n_out) {
    std::vector<std::vector<Tap>> out{std::size_t(n_out)};
    const double ratio = double(n_in) / n_out;
    for (int i = 0; i < n_out; ++i) {
      if (ratio >= 1) {
        // Output pixel i covers the source from a to b, and each source pixel weighs by its share
        // of that. From 5 to 2 the ratio is 2.5: output 0 takes pixels 0 and 1 at 0.4 each and
        // pixel 2 at 0.2.
        const double a = i * ratio, b = (i + 1) * ratio;
        for (int j = int(std::floor(a)); j < int(std::ceil(b)) && j < n_in; ++j) {
          const double cover = std::min(b, j + 1.0) - std::max(a, double(j));
          if (cover > 0) out[std::size_t(i)].push_back({j, float(cover / ratio)});
        }
      } else {
        // Pixel centres are matched, hence the halves. From 2 to 4, output 1 sits at 0.25 and
        // takes 0.75 of pixel 0 and 0.25 of pixel 1; output 0 sits at -0.25, and the clamps below
        // turn both its taps to pixel 0.
        const double c = (i + 0.5) * ratio - 0.5;
        const int j = int(std::floor(c));
        const float f = float(c - j);
        out[std::size_t(i)].push_back({std::clamp(j, 0, n_in - 1), 1 - f});
        out[std::size_t(i)].push_back({std::clamp(j + 1, 0, n_in - 1), f});
      }
    }
    return out;
  };
  const auto tx = taps(sw, dw), ty = taps(sh, dh);
  ResizeScratch own;
  ResizeScratch& work = scratch ? *scratch : own;
  // Premultiplied, so that transparent pixels add no colour.
  std::vector<float>& pre = work.premultiplied;
  // Values left from an earlier resize may remain here, which does no harm because the loop below
  // writes every element.
  pre.resize(std::size_t(sw) * sh * 4);
  for (std::size_t i = 0; i < std::size_t(sw) * sh; ++i) {
    const float a = src.rgba[i * 4 + 3] / 255.0f;
    for (int k = 0; k < 3; ++k) pre[i * 4 + k] = src.rgba[i * 4 + k] * a;
    pre[i * 4 + 3] = a;
  }
  std::vector<float>& across = work.across;
  // Must be zeroed, unlike the buffer above, because the loop adds into it.
  across.assign(std::size_t(dw) * sh * 4, 0.0f);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < dw; ++x) {
      float* o = &across[(std::size_t(y) * dw + x) * 4];
      for (const Tap& t : tx[std::size_t(x)]) {
        const float* p = &pre[(std::size_t(y) * sw + t.from) * 4];
        for (int k = 0; k < 4; ++k) o[k] += p[k] * t.weight;
      }
    }
  Pixels out;
  out.w = dw;
  out.h = dh;
  out.rgba.resize(std::size_t(dw) * dh * 4);
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (const Tap& t : ty[std::size_t(y)]) {
        const float* p = &across[(std::size_t(t.from) * dw + x) * 4];
        for (int k = 0; k < 4; ++k) acc[k] += p[k] * t.weight;
      }
      std::uint8_t* o = &out.rgba[(std::size_t(y) * dw + x) * 4];
      // Dividing by the opacity turns the premultiplied sums back into straight colour; where it
      // is 0, the colour becomes black. The clamps keep float error from leaving the byte range.
      const float a = std::clamp(acc[3], 0.0f, 1.0f);
      for (int k = 0; k < 3; ++k) o[k] = std::uint8_t(std::clamp(a > 0 ? acc[k] / a : 0.0f, 0.0f, 255.0f) + 0.5f);
      o[3] = std::uint8_t(a * 255 + 0.5f);
    }
  return out;
}

// A side of 100 at 0.5625 gives 56.25 and so holds 57. n must be at least 1, or the clamp's bounds
// would be the wrong way round.
int held_side(int n, double res) { return std::clamp(int(std::ceil(n * res)), 1, n); }

// Each swap handles both halves at once, so the loops stop halfway; the middle column or row of an
// odd size stays where it is.
void mirror(Pixels& px, bool horizontal, bool vertical) {
  const int w = px.w, h = px.h;
  std::vector<std::uint8_t>& p = px.rgba;
  if (horizontal)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w / 2; ++x)
        for (int k = 0; k < 4; ++k)
          std::swap(p[(std::size_t(y) * w + x) * 4 + k], p[(std::size_t(y) * w + w - 1 - x) * 4 + k]);
  if (vertical)
    for (int y = 0; y < h / 2; ++y)
      std::swap_ranges(p.begin() + std::ptrdiff_t(std::size_t(y) * w * 4),
                       p.begin() + std::ptrdiff_t(std::size_t(y + 1) * w * 4),
                       p.begin() + std::ptrdiff_t(std::size_t(h - 1 - y) * w * 4));
}

Pixels disc(int n) {
  // Every byte starts at 255 and only alpha is changed below, so the clear corners stay white and
  // filtering the edge pulls in no dark colour.
  Pixels px{n, n, std::vector<std::uint8_t>(std::size_t(n) * n * 4, 255)};
  const double c = n / 2.0, radius = n / 2.0 - 1;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
      // Opacity falls from 1 to 0 over one pixel around the radius: for n = 16 the radius is 7,
      // full up to a distance of 6.5 and clear from 7.5.
      px.rgba[(std::size_t(y) * n + x) * 4 + 3] = alpha8(std::clamp(radius - d + 0.5, 0.0, 1.0));
    }
  return px;
}

// Each output alpha is the largest of source alpha times disc weight over the disc's offsets. To
// avoid visiting every offset for every pixel, the fully weighted run of each disc row is looked
// up in a prepared table (`within`), and only the soft edge is gone through offset by offset.
Pixels grown(const Pixels& src, double radius, int& pad) {
  pad = std::max(0, int(std::ceil(radius)));
  const int w = src.w + 2 * pad, h = src.h + 2 * pad;
  Pixels out{w, h, {}};
  out.rgba.assign(std::size_t(w) * h * 4, 255);
  if (w <= 0 || h <= 0) return out;
  // Each row of the disc: the offsets counted in full (|dx| <= full), and
  // those of its soft edge, which lie in pairs either side (dx and -dx
  // weigh the same), each pair with its weight.
  struct Soft {
    int dx, weight;  // dx >= 0; weight 1..255 of 256
  };
  struct Row {
    int dy, full;  // full < 0: no offset of this row counts in full
    std::vector<Soft> soft;
  };
  std::vector<Row> rows;
  // Weights reach 0 at radius + 0.5, which can lie past `pad` but not past pad + 1.
  const int reach = pad + 1;
  for (int dy = -reach; dy <= reach; ++dy) {
    Row row{dy, -1, {}};
    for (int dx = 0; dx <= reach; ++dx) {
      // With a radius of 1, the row dy = 0 gets full = 0 and a soft offset 1 of weight 128; the
      // rows dy = 1 and -1 have no full offset, only soft ones of 128 at dx = 0 and 22 at dx = 1.
      const double weight = std::clamp(radius + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
      const int w256 = int(std::lround(weight * 256));
      if (w256 >= 256) row.full = dx;
      else if (w256 > 0) row.soft.push_back({dx, w256});
    }
    if (row.full >= 0 || !row.soft.empty()) rows.push_back(std::move(row));
  }
  // The image's alpha where the outline's pixels are, with `reach` clear
  // columns more either side so that no offset reads outside a row; and
  // the columns each row holds anything in.
  const int side = reach, stride = w + 2 * side;
  std::vector<std::uint8_t> alpha(std::size_t(stride) * h, 0);
  // Half-open column ranges [lo, hi) in output columns. A row holding something has hi of at least
  // 1, so hi == 0 marks an empty row in the checks below.
  std::vector<int> lo(std::size_t(h), 0), hi(std::size_t(h), 0);
  for (int y = 0; y < src.h; ++y) {
    std::uint8_t* row = alpha.data() + std::size_t(y + pad) * stride + side + pad;
    const std::uint8_t* s = src.rgba.data() + std::size_t(y) * src.w * 4 + 3;
    int first = src.w, last = -1;
    for (int x = 0; x < src.w; ++x) {
      row[x] = s[std::size_t(x) * 4];
      if (row[x]) {
        first = std::min(first, x);
        last = x;
      }
    }
    if (last >= 0) {
      lo[std::size_t(y + pad)] = first + pad;
      hi[std::size_t(y + pad)] = last + pad + 1;
    }
  }
  // The most opaque pixel within k of each along its row, for every run's
  // half-width k.
  int widest = -1;
  for (const Row& r : rows) widest = std::max(widest, r.full);
  // One whole alpha plane is held per half-width from 0 to `widest`, so memory grows with the
  // radius.
  std::vector<std::vector<std::uint8_t>> within(std::size_t(widest + 1));
  if (widest >= 0) within[0] = alpha;
  for (int k = 1; k <= widest; ++k) {
    const std::vector<std::uint8_t>& less = within[std::size_t(k - 1)];
    std::vector<std::uint8_t>& more = within[std::size_t(k)];
    more = less;
    for (int y = 0; y < h; ++y) {
      if (hi[std::size_t(y)] == 0) continue;
      const std::uint8_t* a = alpha.data() + std::size_t(y) * stride + side;
      std::uint8_t* m = more.data() + std::size_t(y) * stride + side;
      // Widening from k - 1 to k adds only the two pixels at distance k. Columns further than k
      // from the row's contents stay 0 and are skipped.
      for (int x = std::max(0, lo[std::size_t(y)] - k); x < std::min(w, hi[std::size_t(y)] + k); ++x)
        m[x] = std::max({m[x], a[x - k], a[x + k]});
    }
  }
  std::vector<int> most(static_cast<std::size_t>(w));
  for (int y = 0; y < h; ++y) {
    int from = w, to = 0;  // the columns any row of the disc reaches
    for (const Row& r : rows) {
      const int sy = y + r.dy;
      if (sy < 0 || sy >= h || hi[std::size_t(sy)] == 0) continue;
      from = std::min(from, lo[std::size_t(sy)] - reach);
      to = std::max(to, hi[std::size_t(sy)] + reach);
    }
    from = std::max(from, 0);
    to = std::min(to, w);
    std::uint8_t* o = out.rgba.data() + std::size_t(y) * w * 4 + 3;
    // The alpha bytes started at 255, so a row the disc never reaches has to be cleared
    // explicitly.
    if (from >= to) {
      for (int x = 0; x < w; ++x) o[std::size_t(x) * 4] = 0;
      continue;
    }
    // `most` is reused between rows; only the columns read back for this row need resetting. It
    // holds alpha times 256, at most 65280.
    std::fill(most.begin() + from, most.begin() + to, 0);
    for (const Row& r : rows) {
      const int sy = y + r.dy;
      if (sy < 0 || sy >= h || hi[std::size_t(sy)] == 0) continue;
      const int l = std::max(from, lo[std::size_t(sy)] - reach), u = std::min(to, hi[std::size_t(sy)] + reach);
      int* mo = most.data();
      if (r.full >= 0) {
        const std::uint8_t* m = within[std::size_t(r.full)].data() + std::size_t(sy) * stride + side;
        for (int x = l; x < u; ++x) mo[x] = std::max(mo[x], m[x] * 256);
      }
      const std::uint8_t* a = alpha.data() + std::size_t(sy) * stride + side;
      for (const Soft& s : r.soft) {
        const int dx = s.dx, wt = s.weight;
        for (int x = l; x < u; ++x) mo[x] = std::max(mo[x], std::max(a[x + dx], a[x - dx]) * wt);
      }
    }
    for (int x = 0; x < from; ++x) o[std::size_t(x) * 4] = 0;
    // Adding 128 rounds to nearest: alpha 255 at weight 128 is 32640, which gives 128.
    for (int x = from; x < to; ++x) o[std::size_t(x) * 4] = std::uint8_t((most[std::size_t(x)] + 128) / 256);
    for (int x = to; x < w; ++x) o[std::size_t(x) * 4] = 0;
  }
  return out;
}

SharperAxes sharper_axes(double res_x, double res_y, double xs, double ys, double scale) {
  // A side already at full size is never too coarse, as there is nothing sharper to read. Held at
  // 0.5625 the limit is 0.57375, so on a target of scale 0.5625 a drawing at 1.01 (0.568) passes
  // and one at 1.05 (0.591) does not.
  auto coarse = [&](double res, double s) { return res < 1 && std::abs(s) * scale > res * 1.02; };
  return {coarse(res_x, xs), coarse(res_y, ys)};
}

TextureRes sharper_res(TextureRes held, bool first, double display, double xs, double ys, SharperAxes more) {
  // The min means this can only lower the unwanted axis. Held at 0.5625 with a display scale of
  // 0.5625, a first drawing at xs 1.5, ys 0.5 that wants x gives x = 1 and y = 0.28125.
  auto other = [&](double h, double s) { return first ? std::min(h, std::max(std::abs(s) * display, 1.0 / 64)) : h; };
  return {more.x ? 1 : other(held.x, xs), more.y ? 1 : other(held.y, ys)};
}

}  // namespace cl
