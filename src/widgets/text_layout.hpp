#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.hpp"
#include "engine/text_measurer.hpp"

namespace cw {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// A piece of text with one size and colour, as the inline tags leave it.
struct TextSpan {
  std::string text;
  float size = 0;  // from <size=N>; 0 means the label's own size
  bool hasColor = false;
  Color color;
};

// Splits "<size=N>..</size>" and "<color=#RRGGBB[AA]>..</color>" into spans. Anything that is not
// a well-formed tag stays as text.
std::vector<TextSpan> ParseRichText(std::string_view text, bool richText = true);
[[nodiscard]] bool ParseHexColor(std::string_view hex, Color& color);

struct TextStyle {
  std::string font;
  int fontSize = 14;
  Color color;
  TextAnchor anchor = TextAnchor::UpperLeft;
  float lineSpacing = 1;
  bool bestFit = false;
  int minSize = 1;
  int maxSize = 40;
  bool richText = true;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct TextRun {
  std::string text;
  float size = 0;  // pixel size of the run's glyphs
  Color color;
  float x = 0;  // from the box's left edge
  float width = 0;
};

struct TextLine {
  std::vector<TextRun> runs;
  float width = 0;
  float top = 0;       // from the box's top edge, downwards
  float baseline = 0;  // from the box's top edge, downwards
  float height = 0;
};

struct TextLayout {
  std::vector<TextLine> lines;
  int fontSize = 0;  // the size used, after best fit
  float width = 0;   // widest line
  float height = 0;  // from the first line's top to the last line's bottom
  bool fits = true;
};

// Where a layout's glyph boxes fall, in the local coordinates of an object of size `box` (origin at
// its centre, y up): the union of the lines' runs, empty (w = h = 0) for no text.
Rect TextExtent(const TextLayout& layout, Vec2 box);

// Lays out text in a box (words wrap at spaces, "\n" breaks lines). With best fit the largest
// size from maxSize down to minSize that fits is used; tagged sizes scale along with it.
// `scale` multiplies every length (box and sizes), for drawing at the screen's pixel density.
TextLayout LayOutText(std::string_view text, const TextStyle& style, Vec2 box,
                      ITextMeasurer& measurer, float scale = 1);

}  // namespace cw
