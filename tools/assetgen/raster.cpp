/*
 * Turns geometric shapes into soft-edged coverage masks, paints those onto floating-point canvases
 * and saves the result as PNG. A shape function hands Rasterise a signed distance, negative
 * inside, and gets back a Mask that carries its own position in canvas pixels. Masks can be
 * combined, blurred or turned before Canvas::Fill colours them through a Paint. Canvases hold
 * colour premultiplied by alpha, while paints hold it plain; Fill converts one way and ToRgba8 the
 * other. Everything is composited over what is already there, so the order of calls decides what
 * ends up on top.
 */
#include "raster.hpp"

#include <SDL.h>
#include <SDL_image.h>

namespace cw::assetgen {

namespace {

inline float Clamp01(float v) {
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace

// Does not clamp t, so callers keep it within 0 to 1. Alpha is blended like the other channels.
Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// Above 1 the colour moves towards white, otherwise it is scaled towards black; alpha is kept. A
// channel of 0.5 becomes 0.65 with k = 1.3 and 0.4 with k = 0.8. From k = 2 on the result is
// white.
Rgba Shade(Rgba c, float k) {
  if (k > 1.0f) {
    const float t = std::min(k - 1.0f, 1.0f);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
  }
  return {c.r * k, c.g * k, c.b * k, c.a};
}

// Even a plain colour is stored as a stop, since Canvas::Fill and At both read the first stop
// without checking that there is one.
Paint Paint::Solid(Rgba c) {
  Paint p;
  p.stops = {{0.0f, c}};
  return p;
}

// Top and bottom are in canvas pixels. The stops must be non-empty and in rising order, because At
// takes the first one that reaches its position.
Paint Paint::Vertical(float top, float bottom, std::vector<std::pair<float, Rgba>> stops) {
  Paint p;
  p.kind = Kind::Vertical;
  p.y0 = top;
  p.y1 = bottom;
  p.stops = std::move(stops);
  return p;
}

Paint Paint::Vertical(float top, float bottom, Rgba a, Rgba b) {
  return Vertical(top, bottom, {{0.0f, a}, {1.0f, b}});
}

Paint Paint::Radial(float x, float y, float r, Rgba inner, Rgba outer) {
  Paint p;
  p.kind = Kind::Radial;
  p.cx = x;
  p.cy = y;
  p.radius = r;
  p.stops = {{0.0f, inner}, {1.0f, outer}};
  return p;
}

Rgba Paint::At(float x, float y) const {
  if (stops.size() == 1 || kind == Kind::Solid) return stops.front().second;
  float t = 0;
  if (kind == Kind::Vertical) {
    // The lower bound on the span avoids dividing by zero when top and bottom coincide. With y0 =
    // 10 and y1 = 30, y = 15 gives t = 0.25; points beyond either end are clamped to it.
    t = Clamp01((y - y0) / std::max(1e-3f, y1 - y0));
  } else {
    t = Clamp01(std::hypot(x - cx, y - cy) / std::max(1e-3f, radius));
  }
  if (t <= stops.front().first) return stops.front().second;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].first) {
      // Rescales t to its place between two neighbouring stops: with stops at 0, 0.5 and 1, t =
      // 0.75 is halfway between the last two. The minimum span covers stops that share a position.
      const float span = std::max(1e-6f, stops[i].first - stops[i - 1].first);
      return Mix(stops[i - 1].second, stops[i].second, (t - stops[i - 1].first) / span);
    }
  }
  return stops.back().second;
}

// The other mask is read at canvas positions, so two masks with different boxes still line up.
// This mask keeps its own box.
void Mask::Multiply(const Mask& other) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) a[static_cast<size_t>(j * w + i)] *= other.At(x0 + i, y0 + j);
}

void Mask::Subtract(const Mask& other) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      a[static_cast<size_t>(j * w + i)] *= 1.0f - other.At(x0 + i, y0 + j);
}

void Mask::Scale(float k) {
  for (float& v : a) v *= k;
}

// Only the origin moves; the coverage is copied unchanged and this mask stays as it was.
Mask Mask::Shifted(int dx, int dy) const {
  Mask m = *this;
  m.x0 += dx;
  m.y0 += dy;
  return m;
}

// Three passes of a box average come close to a Gaussian blur. Each pass spreads coverage by
// radius pixels, so the result is padded by three times that on every side to hold all of it:
// radius 3 gives a 7-pixel box and 9 pixels of padding. A radius of zero or less returns a plain
// copy.
Mask Mask::Blurred(int radius) const {
  if (radius <= 0) return *this;
  const int pad = radius * 3;
  Mask m;
  m.x0 = x0 - pad;
  m.y0 = y0 - pad;
  m.w = w + 2 * pad;
  m.h = h + 2 * pad;
  m.a.assign(static_cast<size_t>(m.w * m.h), 0.0f);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      m.a[static_cast<size_t>((j + pad) * m.w + i + pad)] = a[static_cast<size_t>(j * w + i)];
  std::vector<float> line;
  const float inv = 1.0f / static_cast<float>(2 * radius + 1);
  for (int pass = 0; pass < 3; ++pass) {
    // Horizontal then vertical running sums.
    line.resize(static_cast<size_t>(m.w));
    for (int j = 0; j < m.h; ++j) {
      float* row = &m.a[static_cast<size_t>(j * m.w)];
      float sum = 0;
      // Fills the window for the first pixel; positions outside the row count as zero.
      for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < m.w) ? row[i] : 0.0f;
      for (int i = 0; i < m.w; ++i) {
        // Results go to a separate line because the original values are still needed when they
        // leave the window.
        line[static_cast<size_t>(i)] = sum * inv;
        // Slides the window by one instead of summing it anew, so the cost does not grow with the
        // radius. With radius 2 at i = 5 the window is 3 to 7, so pixel 3 leaves and pixel 8
        // enters.
        const int out = i - radius, in = i + radius + 1;
        if (out >= 0) sum -= row[out];
        if (in < m.w) sum += row[in];
      }
      std::copy(line.begin(), line.end(), row);
    }
    line.resize(static_cast<size_t>(m.h));
    for (int i = 0; i < m.w; ++i) {
      auto at = [&](int j) -> float& { return m.a[static_cast<size_t>(j * m.w + i)]; };
      float sum = 0;
      for (int j = -radius; j <= radius; ++j) sum += (j >= 0 && j < m.h) ? at(j) : 0.0f;
      for (int j = 0; j < m.h; ++j) {
        line[static_cast<size_t>(j)] = sum * inv;
        const int out = j - radius, in = j + radius + 1;
        if (out >= 0) sum -= at(out);
        if (in < m.h) sum += at(in);
      }
      for (int j = 0; j < m.h; ++j) at(j) = line[static_cast<size_t>(j)];
    }
  }
  return m;
}

// Turns the mask about the centre of the given canvas, so its right edge decides the new left one:
// x0 = 10 and w = 20 on a canvas 160 wide gives 130. Reversing the row-by-row array flips both
// directions at once.
Mask Mask::Rotated180(int canvasW, int canvasH) const {
  Mask m;
  m.w = w;
  m.h = h;
  m.x0 = canvasW - (x0 + w);
  m.y0 = canvasH - (y0 + h);
  m.a.assign(a.rbegin(), a.rend());
  return m;
}

void Mask::Trim() {
  // The starting values lie outside the box, so maxX stays -1 when no pixel has coverage.
  int minX = w, minY = h, maxX = -1, maxY = -1;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (a[static_cast<size_t>(j * w + i)] > 0.0f) {
        minX = std::min(minX, i);
        maxX = std::max(maxX, i);
        minY = std::min(minY, j);
        maxY = std::max(maxY, j);
      }
  if (maxX < 0) {
    w = h = 0;
    a.clear();
    return;
  }
  // Built separately because the copy below still needs the old width and offsets to read the old
  // array.
  Mask m;
  m.x0 = x0 + minX;
  m.y0 = y0 + minY;
  m.w = maxX - minX + 1;
  m.h = maxY - minY + 1;
  m.a.resize(static_cast<size_t>(m.w * m.h));
  for (int j = 0; j < m.h; ++j)
    for (int i = 0; i < m.w; ++i)
      m.a[static_cast<size_t>(j * m.w + i)] = a[static_cast<size_t>((j + minY) * w + (i + minX))];
  *this = std::move(m);
}

// The result's box encloses both masks. An empty one is returned around first, so its position
// cannot enlarge that box.
Mask Union(const Mask& p, const Mask& q) {
  if (p.Empty()) return q;
  if (q.Empty()) return p;
  Mask m;
  m.x0 = std::min(p.x0, q.x0);
  m.y0 = std::min(p.y0, q.y0);
  m.w = std::max(p.x0 + p.w, q.x0 + q.w) - m.x0;
  m.h = std::max(p.y0 + p.h, q.y0 + q.h) - m.y0;
  m.a.resize(static_cast<size_t>(m.w * m.h));
  for (int j = 0; j < m.h; ++j)
    for (int i = 0; i < m.w; ++i) {
      const float u = p.At(m.x0 + i, m.y0 + j), v = q.At(m.x0 + i, m.y0 + j);
      // Adds the two and removes the shared part, so overlaps never exceed 1: two halves give
      // 0.75.
      m.a[static_cast<size_t>(j * m.w + i)] = u + v - u * v;
    }
  return m;
}

// Takes the centre and half sizes. The radius is limited to the smaller half size so that the
// straight part cannot turn negative.
float SdRoundRect(float px, float py, float cx, float cy, float hw, float hh, float r) {
  r = std::min({r, hw, hh});
  const float qx = std::fabs(px - cx) - (hw - r);
  const float qy = std::fabs(py - cy) - (hh - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  // The root measures distance outside the inner rectangle, the minimum handles points within it,
  // and subtracting r rounds the corners. For half sizes of 10 and r = 2, a point 10 right of the
  // centre gives 2 + 0 - 2 = 0, on the edge, and the centre gives -10.
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float SdCircle(float px, float py, float cx, float cy, float r) {
  return std::hypot(px - cx, py - cy) - r;
}

float SdEllipse(float px, float py, float cx, float cy, float rx, float ry) {
  // Scaled-circle approximation, good enough for highlights and coins.
  const float dx = (px - cx) / rx, dy = (py - cy) / ry;
  const float k = std::sqrt(dx * dx + dy * dy);
  // At the centre the gradient below would divide by zero, so the depth is given directly as the
  // shorter radius.
  if (k < 1e-6f) return -std::min(rx, ry);
  const float gx = dx / (rx), gy = dy / (ry);
  const float grad = std::sqrt(gx * gx + gy * gy) / k;
  // k is 1 on the outline; dividing by the gradient's length turns the excess into pixels. With
  // radii 20 and 10, a point 30 along the long axis has k = 1.5 and gradient 0.05, giving 10.
  return (k - 1.0f) / std::max(grad, 1e-6f);
}

// The projection is clamped to the segment, so points past an end measure to that end. A segment
// of no length acts as the point a. The result is never negative; Capsule subtracts its radius to
// get an inside.
float SdSegment(float px, float py, Vec a, Vec b) {
  const float bax = b.x - a.x, bay = b.y - a.y;
  const float pax = px - a.x, pay = py - a.y;
  const float len2 = bax * bax + bay * bay;
  const float t = len2 > 0 ? Clamp01((pax * bax + pay * bay) / len2) : 0.0f;
  return std::hypot(pax - bax * t, pay - bay * t);
}

// Needs at least one vertex. The size of the result is the distance to the nearest edge, and its
// sign comes from counting edge crossings, so the winding direction does not matter.
float SdPolygon(float px, float py, const std::vector<Vec>& v) {
  const size_t n = v.size();
  float d2 = (px - v[0].x) * (px - v[0].x) + (py - v[0].y) * (py - v[0].y);
  bool inside = false;
  // j trails i by one and starts at the last vertex, which closes the outline.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
    const float wx = px - v[i].x, wy = py - v[i].y;
    const float len2 = ex * ex + ey * ey;
    const float t = len2 > 0 ? Clamp01((wx * ex + wy * ey) / len2) : 0.0f;
    const float bx = wx - ex * t, by = wy - ey * t;
    d2 = std::min(d2, bx * bx + by * by);
    // Counts edges that cross the point's height to its right. The strict comparison on both ends
    // counts a shared vertex once and rules out horizontal edges, so the division cannot be by
    // zero.
    if ((v[i].y > py) != (v[j].y > py) &&
        px < (v[j].x - v[i].x) * (py - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  const float d = std::sqrt(d2);
  return inside ? -d : d;
}

Mask RoundRect(float x, float y, float w, float h, float r) {
  const float cx = x + w / 2, cy = y + h / 2;
  return Rasterise(x, y, x + w, y + h, [&](float px, float py) {
    return SdRoundRect(px, py, cx, cy, w / 2, h / 2, r);
  });
}

Mask RoundRectRing(float x, float y, float w, float h, float r, float thickness) {
  const float cx = x + w / 2, cy = y + h / 2;
  return Rasterise(x, y, x + w, y + h, [&](float px, float py) {
    const float d = SdRoundRect(px, py, cx, cy, w / 2, h / 2, r);
    // Keeps points that are inside the outline but no deeper than the thickness, so the ring grows
    // inwards. With thickness 3, d = -1 gives -1, inside, and d = -5 gives 2, in the hole.
    return std::max(d, -d - thickness);
  });
}

Mask Circle(float cx, float cy, float r) {
  return Rasterise(cx - r, cy - r, cx + r, cy + r,
                   [&](float px, float py) { return SdCircle(px, py, cx, cy, r); });
}

Mask Ellipse(float cx, float cy, float rx, float ry) {
  return Rasterise(cx - rx, cy - ry, cx + rx, cy + ry,
                   [&](float px, float py) { return SdEllipse(px, py, cx, cy, rx, ry); });
}

Mask Polygon(const std::vector<Vec>& poly) {
  float l = poly[0].x, r = poly[0].x, t = poly[0].y, b = poly[0].y;
  for (const Vec& p : poly) {
    l = std::min(l, p.x);
    r = std::max(r, p.x);
    t = std::min(t, p.y);
    b = std::max(b, p.y);
  }
  return Rasterise(l, t, r, b, [&](float px, float py) { return SdPolygon(px, py, poly); });
}

Mask Capsule(Vec a, Vec b, float radius) {
  return Rasterise(std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius,
                   std::max(a.x, b.x) + radius, std::max(a.y, b.y) + radius,
                   [&](float px, float py) { return SdSegment(px, py, a, b) - radius; });
}

// Alternates outer and inner vertices, starting with an outer one pointing up, since y grows
// downwards. Five points make ten vertices 36 degrees apart.
std::vector<Vec> StarPoints(float cx, float cy, float outer, float inner, int points,
                            float rotation) {
  std::vector<Vec> v;
  constexpr float kPi = 3.14159265f;
  for (int i = 0; i < points * 2; ++i) {
    const float ang = rotation - kPi / 2 + static_cast<float>(i) * kPi / static_cast<float>(points);
    const float rr = (i % 2 == 0) ? outer : inner;
    v.push_back({cx + rr * std::cos(ang), cy + rr * std::sin(ang)});
  }
  return v;
}

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h), Rgba{0, 0, 0, 0}) {}

void Canvas::Fill(const Mask& m, const Paint& p, float opacity) {
  // Clips the mask's box to the canvas, so shapes may hang over any side.
  const int xa = std::max(0, m.x0), xb = std::min(w_, m.x0 + m.w);
  const int ya = std::max(0, m.y0), yb = std::min(h_, m.y0 + m.h);
  const bool solid = p.kind == Paint::Kind::Solid || p.stops.size() == 1;
  Rgba c = p.stops.front().second;
  for (int y = ya; y < yb; ++y) {
    // A vertical gradient is constant along a row, so it is evaluated once per row, at the pixel
    // centre; a radial one has to be evaluated per pixel.
    if (p.kind == Paint::Kind::Vertical && !solid) c = p.At(0, static_cast<float>(y) + 0.5f);
    for (int x = xa; x < xb; ++x) {
      const float cov = m.a[static_cast<size_t>((y - m.y0) * m.w + (x - m.x0))];
      if (cov <= 0.0f) continue;
      if (p.kind == Paint::Kind::Radial && !solid)
        c = p.At(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const float a = Clamp01(cov * c.a * opacity);
      Rgba& d = Pixel(x, y);
      // The paint's colour is multiplied by its final alpha here, which keeps the canvas
      // premultiplied: white at 0.5 on an empty pixel stores 0.5 in all four channels.
      d.r = c.r * a + d.r * (1 - a);
      d.g = c.g * a + d.g * (1 - a);
      d.b = c.b * a + d.b * (1 - a);
      d.a = a + d.a * (1 - a);
    }
  }
}

// Call it before filling the shape itself, or the shadow lands on top.
void Canvas::Shadow(const Mask& m, int dx, int dy, int blur, float opacity, Rgba c) {
  Fill(m.Shifted(dx, dy).Blurred(blur), c, opacity);
}

void Canvas::Draw(const Canvas& src, int x, int y, float opacity) {
  for (int j = 0; j < src.h_; ++j) {
    const int ty = y + j;
    if (ty < 0 || ty >= h_) continue;
    for (int i = 0; i < src.w_; ++i) {
      const int tx = x + i;
      if (tx < 0 || tx >= w_) continue;
      const Rgba& s = src.Pixel(i, j);
      Rgba& d = Pixel(tx, ty);
      // The source is already premultiplied, so opacity scales all four channels alike and colour
      // is not multiplied by alpha again.
      const float k = opacity, inv = 1 - s.a * k;
      d.r = s.r * k + d.r * inv;
      d.g = s.g * k + d.g * inv;
      d.b = s.b * k + d.b * inv;
      d.a = s.a * k + d.a * inv;
    }
  }
}

// Averages the source area under each target pixel, so shrinking loses no detail to skipped
// pixels. At 320 to 160 pixels wide, target column 3 averages source columns 6 and 7.
void Canvas::DrawScaled(const Canvas& src, float x, float y, float w, float h) {
  if (w <= 0 || h <= 0) return;
  const float sx = static_cast<float>(src.w_) / w, sy = static_cast<float>(src.h_) / h;
  const int xa = std::max(0, static_cast<int>(std::floor(x)));
  const int xb = std::min(w_, static_cast<int>(std::ceil(x + w)));
  const int ya = std::max(0, static_cast<int>(std::floor(y)));
  const int yb = std::min(h_, static_cast<int>(std::ceil(y + h)));
  for (int ty = ya; ty < yb; ++ty) {
    // Source rows covered by this target row.
    const float s0 = (static_cast<float>(ty) - y) * sy, s1 = s0 + sy;
    for (int tx = xa; tx < xb; ++tx) {
      const float r0 = (static_cast<float>(tx) - x) * sx, r1 = r0 + sx;
      Rgba acc{0, 0, 0, 0};
      float wsum = 0;
      for (int j = std::max(0, static_cast<int>(s0));
           j < std::min(src.h_, static_cast<int>(std::ceil(s1))); ++j) {
        // The height of the source row that falls inside the target's span; together with the
        // width below it weights the pixel by overlapping area.
        const float wy =
            std::min(s1, static_cast<float>(j + 1)) - std::max(s0, static_cast<float>(j));
        for (int i = std::max(0, static_cast<int>(r0));
             i < std::min(src.w_, static_cast<int>(std::ceil(r1))); ++i) {
          const float wx =
              std::min(r1, static_cast<float>(i + 1)) - std::max(r0, static_cast<float>(i));
          const float wgt = wx * wy;
          const Rgba& s = src.Pixel(i, j);
          acc.r += s.r * wgt;
          acc.g += s.g * wgt;
          acc.b += s.b * wgt;
          acc.a += s.a * wgt;
          wsum += wgt;
        }
      }
      if (wsum <= 0) continue;
      // Partial coverage of the target pixel at the rectangle's edges.
      const float cover =
          (std::min(x + w, static_cast<float>(tx + 1)) - std::max(x, static_cast<float>(tx))) *
          (std::min(y + h, static_cast<float>(ty + 1)) - std::max(y, static_cast<float>(ty)));
      // Dividing by the total weight gives the average even where the span runs past the source,
      // and the cover fades edge pixels: a rectangle starting at x = 2.25 covers 0.75 of column 2.
      const float k = Clamp01(cover) / wsum;
      Rgba& d = Pixel(tx, ty);
      const float inv = 1 - acc.a * k;
      d.r = acc.r * k + d.r * inv;
      d.g = acc.g * k + d.g * inv;
      d.b = acc.b * k + d.b * inv;
      d.a = acc.a * k + d.a * inv;
    }
  }
}

// x and y place the top-left corner of the turned picture; the source is read from its last pixel
// backwards.
void Canvas::DrawRotated180(const Canvas& src, int x, int y) {
  for (int j = 0; j < src.h_; ++j) {
    const int ty = y + j;
    if (ty < 0 || ty >= h_) continue;
    for (int i = 0; i < src.w_; ++i) {
      const int tx = x + i;
      if (tx < 0 || tx >= w_) continue;
      const Rgba& s = src.Pixel(src.w_ - 1 - i, src.h_ - 1 - j);
      if (s.a <= 0.0f) continue;
      Rgba& d = Pixel(tx, ty);
      const float inv = 1 - s.a;
      d.r = s.r + d.r * inv;
      d.g = s.g + d.g * inv;
      d.b = s.b + d.b * inv;
      d.a = s.a + d.a * inv;
    }
  }
}

std::vector<unsigned char> Canvas::ToRgba8() const {
  std::vector<unsigned char> out(static_cast<size_t>(w_ * h_ * 4));
  auto q = [](float v) { return static_cast<unsigned char>(std::lround(Clamp01(v) * 255.0f)); };
  for (size_t i = 0; i < px_.size(); ++i) {
    const Rgba& p = px_[i];
    const float a = Clamp01(p.a);
    // PNG stores colour without alpha multiplied in, so it is divided out: 0.25 at alpha 0.5
    // becomes 0.5 and is written as 128. Fully transparent pixels come out as zeros instead of
    // dividing by zero.
    const float inv = a > 1e-6f ? 1.0f / a : 0.0f;
    out[i * 4 + 0] = q(p.r * inv);
    out[i * 4 + 1] = q(p.g * inv);
    out[i * 4 + 2] = q(p.b * inv);
    out[i * 4 + 3] = q(a);
  }
  return out;
}

// The pitch is the byte length of a row and may be larger than w * 4. Colour is premultiplied on
// the way in, the reverse of ToRgba8.
Canvas Canvas::FromRgba8(const unsigned char* data, int w, int h, int pitch) {
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* s = data + y * pitch + x * 4;
      const float a = static_cast<float>(s[3]) / 255.0f;
      c.Pixel(x, y) = {static_cast<float>(s[0]) / 255.0f * a, static_cast<float>(s[1]) / 255.0f * a,
                       static_cast<float>(s[2]) / 255.0f * a, a};
    }
  return c;
}

bool SavePng(const Canvas& c, const std::string& path) {
  // The surface only borrows this buffer, so it must live until the surface is freed. RGBA32 means
  // the bytes lie in the order R, G, B, A whatever the machine's endianness.
  std::vector<unsigned char> bytes = c.ToRgba8();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), c.W(), c.H(), 32, c.W() * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (s == nullptr) return false;
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace cw::assetgen
