#pragma once

#include <string_view>

namespace cw {

struct FontMetrics {
  float ascent = 0;      // baseline to the top of the tallest glyphs
  float lineHeight = 0;  // baseline to baseline at spacing 1
};

// Glyph metrics for text layout, so labels can be laid out without a window or a font library.
class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  // Advance width of UTF-8 text set in the font (resource path) at a pixel size.
  virtual float Width(std::string_view font, float size, std::string_view text) = 0;
  virtual FontMetrics Metrics(std::string_view font, float size) = 0;
};

// A stand-in without fonts: every character half an em wide, lines 1.2 em apart.
class ApproximateTextMeasurer final : public ITextMeasurer {
 public:
  float Width(std::string_view, float size, std::string_view text) override {
    float count = 0;
    for (unsigned char c : text) {
      if ((c & 0xC0) != 0x80) count += 1;  // count code points, not bytes
    }
    return count * size * 0.5f;
  }
  FontMetrics Metrics(std::string_view, float size) override { return {size * 0.95f, size * 1.2f}; }
};

}  // namespace cw
