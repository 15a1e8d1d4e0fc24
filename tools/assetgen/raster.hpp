// A small software rasteriser: coverage masks from signed distances, painted onto float RGBA.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace cw::assetgen {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

constexpr Rgba Hex(unsigned rgb, float alpha = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xFFu) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xFFu) / 255.0f, static_cast<float>(rgb & 0xFFu) / 255.0f,
          alpha};
}

Rgba Mix(Rgba a, Rgba b, float t);
// Multiplies the colour channels, keeping alpha: lighter above 1, darker below.
Rgba Shade(Rgba c, float k);

struct Vec {
  float x = 0, y = 0;
};

// A colour that may vary over the canvas: solid, vertical gradient or radial gradient.
struct Paint {
  enum class Kind { Solid, Vertical, Radial };
  Kind kind = Kind::Solid;
  std::vector<std::pair<float, Rgba>> stops;  // positions 0..1, ascending
  float y0 = 0, y1 = 1;                       // vertical: from top to bottom in pixels
  float cx = 0, cy = 0, radius = 1;           // radial

  static Paint Solid(Rgba c);
  static Paint Vertical(float top, float bottom, std::vector<std::pair<float, Rgba>> stops);
  static Paint Vertical(float top, float bottom, Rgba a, Rgba b);
  static Paint Radial(float x, float y, float r, Rgba inner, Rgba outer);
  Rgba At(float x, float y) const;
};

// Coverage 0..1 over a rectangle of the canvas (pixel coordinates, y downwards).
struct Mask {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  std::vector<float> a;

  float At(int x, int y) const {
    x -= x0;
    y -= y0;
    if (x < 0 || y < 0 || x >= w || y >= h) return 0.0f;
    return a[static_cast<size_t>(y * w + x)];
  }
  float& Ref(int x, int y) { return a[static_cast<size_t>((y - y0) * w + (x - x0))]; }
  bool Empty() const { return w <= 0 || h <= 0; }

  void Multiply(const Mask& other);  // intersection
  void Subtract(const Mask& other);  // this minus other
  void Scale(float k);
  Mask Shifted(int dx, int dy) const;
  Mask Blurred(int radius) const;  // three box passes, close to a gaussian
  // The mask turned half a turn about the centre of a canvas of the given size.
  Mask Rotated180(int canvasW, int canvasH) const;
  // Sets the tight box of non-zero coverage.
  void Trim();
};

Mask Union(const Mask& a, const Mask& b);

// Rasterises a signed distance (negative inside, in pixels) over a box, one pixel of smoothing.
template <class Sdf>
Mask Rasterise(float left, float top, float right, float bottom, Sdf&& sdf) {
  Mask m;
  m.x0 = static_cast<int>(std::floor(left)) - 1;
  m.y0 = static_cast<int>(std::floor(top)) - 1;
  m.w = std::max(0, static_cast<int>(std::ceil(right)) + 1 - m.x0);
  m.h = std::max(0, static_cast<int>(std::ceil(bottom)) + 1 - m.y0);
  m.a.assign(static_cast<size_t>(m.w * m.h), 0.0f);
  for (int j = 0; j < m.h; ++j) {
    const float py = static_cast<float>(m.y0 + j) + 0.5f;
    for (int i = 0; i < m.w; ++i) {
      const float px = static_cast<float>(m.x0 + i) + 0.5f;
      const float d = sdf(px, py);
      const float cov = 0.5f - d;
      m.a[static_cast<size_t>(j * m.w + i)] = cov < 0.0f ? 0.0f : (cov > 1.0f ? 1.0f : cov);
    }
  }
  return m;
}

// Signed distances, in pixels.
float SdRoundRect(float px, float py, float cx, float cy, float hw, float hh, float r);
float SdCircle(float px, float py, float cx, float cy, float r);
float SdEllipse(float px, float py, float cx, float cy, float rx, float ry);
float SdSegment(float px, float py, Vec a, Vec b);  // unsigned distance to the segment
float SdPolygon(float px, float py, const std::vector<Vec>& poly);

// Ready-made masks.
Mask RoundRect(float x, float y, float w, float h, float r);  // x, y: top-left corner
Mask Circle(float cx, float cy, float r);
Mask Ellipse(float cx, float cy, float rx, float ry);
Mask Polygon(const std::vector<Vec>& poly);
Mask Capsule(Vec a, Vec b, float radius);  // a thick stroke with round ends
Mask RoundRectRing(float x, float y, float w, float h, float r, float thickness);

std::vector<Vec> StarPoints(float cx, float cy, float outer, float inner, int points,
                            float rotation = 0);

class Canvas {
 public:
  Canvas() = default;
  Canvas(int w, int h);
  int W() const { return w_; }
  int H() const { return h_; }

  void Fill(const Mask& m, const Paint& p, float opacity = 1.0f);
  void Fill(const Mask& m, Rgba c, float opacity = 1.0f) { Fill(m, Paint::Solid(c), opacity); }
  // A soft shadow of the mask, offset and blurred.
  void Shadow(const Mask& m, int dx, int dy, int blur, float opacity, Rgba c = {0, 0, 0, 1});
  // Draws another canvas over this one with its top-left corner at (x, y).
  void Draw(const Canvas& src, int x, int y, float opacity = 1.0f);
  // Draws another canvas scaled into the rectangle (x, y, w, h), area-averaged.
  void DrawScaled(const Canvas& src, float x, float y, float w, float h);
  // Draws another canvas turned half a turn, its top-left corner (after turning) at (x, y).
  void DrawRotated180(const Canvas& src, int x, int y);

  // Premultiplied colour of one pixel.
  const Rgba& Pixel(int x, int y) const { return px_[static_cast<size_t>(y * w_ + x)]; }
  Rgba& Pixel(int x, int y) { return px_[static_cast<size_t>(y * w_ + x)]; }

  // 8-bit RGBA with straight alpha, rows top to bottom.
  std::vector<unsigned char> ToRgba8() const;
  static Canvas FromRgba8(const unsigned char* data, int w, int h, int pitch);

 private:
  int w_ = 0, h_ = 0;
  std::vector<Rgba> px_;  // premultiplied
};

bool SavePng(const Canvas& c, const std::string& path);

}  // namespace cw::assetgen
