/*
 * Turns a string with inline size and colour tags into positioned lines of runs. ParseRichText
 * cuts the string into spans, SplitPieces cuts those into words, spaces and breaks, and
 * LayOutAtSize wraps, stacks and aligns them for one font size. LayOutText calls it once for a
 * fixed size, or repeatedly while searching for the best fit. Spans hold sizes as written in the
 * tags; from the pieces on, everything is in scaled pixels.
 */
#include "widgets/text_layout.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace cw {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Sizes and colours open at the current position, innermost last. The two stacks are independent,
// so a size may close while a colour opened inside it stays in force.
struct TagState {
  std::vector<float> sizes;
  std::vector<Color> colors;
};

// Tries to read one tag at text[0] == '<'; returns its length, or 0 when it is not a tag.
std::size_t ReadTag(std::string_view text, TagState& state) {
  const std::size_t close = text.find('>');
  if (close == std::string_view::npos) return 0;
  const std::string_view tag = text.substr(1, close - 1);
  if (tag == "/size") {
    if (state.sizes.empty()) return 0;
    state.sizes.pop_back();
    return close + 1;
  }
  if (tag == "/color") {
    if (state.colors.empty()) return 0;
    state.colors.pop_back();
    return close + 1;
  }
  if (tag.rfind("size=", 0) == 0) {
    const std::string_view number = tag.substr(5);
    int size = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), size);
    // The whole number must be used up, so 20px is refused although from_chars reads 20 from it.
    // Zero is refused too, since a span size of 0 stands for the label's own size.
    if (error != std::errc{} || end != number.data() + number.size() || size <= 0) return 0;
    state.sizes.push_back(static_cast<float>(size));
    return close + 1;
  }
  if (tag.rfind("color=", 0) == 0) {
    Color color;
    if (!ParseHexColor(tag.substr(6), color)) return 0;
    state.colors.push_back(color);
    return close + 1;
  }
  return 0;
}

// A word or a forced break, in layout order.
struct Piece {
  std::string text;
  float size;
  Color color;
  bool space;      // a run of spaces: a place to wrap, dropped at line ends
  bool lineBreak;  // "\n"
};

// Sizes come out in pixels: a tagged size is multiplied by sizeScale, an untagged span takes
// baseSize as it is. Only ' ' counts as a space, so a tab stays inside its word.
std::vector<Piece> SplitPieces(const std::vector<TextSpan>& spans, float baseSize, float sizeScale,
                               Color baseColor) {
  std::vector<Piece> pieces;
  for (const TextSpan& span : spans) {
    const float size = span.size > 0 ? span.size * sizeScale : baseSize;
    const Color color = span.hasColor ? span.color : baseColor;
    std::size_t at = 0;
    while (at < span.text.size()) {
      const char c = span.text[at];
      if (c == '\n') {
        pieces.push_back({"", size, color, false, true});
        ++at;
        continue;
      }
      const bool space = c == ' ';
      std::size_t end = at;
      while (end < span.text.size() && span.text[end] != '\n' && (span.text[end] == ' ') == space)
        ++end;
      pieces.push_back({span.text.substr(at, end - at), size, color, space, false});
      at = end;
    }
  }
  return pieces;
}

TextLayout LayOutAtSize(const std::vector<TextSpan>& spans, const TextStyle& style, int fontSize,
                        Vec2 box, ITextMeasurer& measurer, float scale) {
  TextLayout layout;
  layout.fontSize = fontSize;
  const float base = static_cast<float>(fontSize) * scale;
  // Tagged sizes keep their proportion to the label's size: with style.fontSize 20, fontSize 30
  // and scale 2, base is 60 and sizeScale 3, so a tag of 10 gives 30 pixels.
  const float sizeScale = style.fontSize > 0 ? base / static_cast<float>(style.fontSize) : scale;
  const std::vector<Piece> pieces = SplitPieces(spans, base, sizeScale, style.color);
  const float boxWidth = box.x * scale;
  const float boxHeight = box.y * scale;

  std::vector<std::vector<const Piece*>> lines(1);
  std::vector<float> widths(1, 0);
  float spaceWidth = 0;
  std::vector<const Piece*> spaces;
  for (const Piece& piece : pieces) {
    if (piece.lineBreak) {
      lines.emplace_back();
      widths.push_back(0);
      spaces.clear();
      spaceWidth = 0;
      continue;
    }
    const float w = measurer.Width(style.font, piece.size, piece.text);
    if (piece.space) {
      spaces.push_back(&piece);
      spaceWidth += w;
      continue;
    }
    // An empty line never wraps, so a word too wide for the box gets a line of its own and fits
    // turns out false. Spaces waiting before the first word of a line reach neither branch and are
    // dropped.
    if (!lines.back().empty() && widths.back() + spaceWidth + w > boxWidth + 0.01f) {
      lines.emplace_back();  // wrap: the spaces before the word are dropped
      widths.push_back(0);
    } else if (!lines.back().empty()) {
      for (const Piece* s : spaces) lines.back().push_back(s);
      widths.back() += spaceWidth;
    }
    spaces.clear();
    spaceWidth = 0;
    lines.back().push_back(&piece);
    widths.back() += w;
  }

  float y = 0;
  float previousSize = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    TextLine line;
    float lineSize = 0;
    for (const Piece* p : lines[i]) lineSize = std::max(lineSize, p->size);
    // A blank line has no pieces to take a size from, so it gets the base size and still has a
    // height.
    if (lineSize == 0) lineSize = base;
    const FontMetrics metrics = measurer.Metrics(style.font, lineSize);
    line.height = metrics.lineHeight;
    // The spacing steps by the line above's height, so a tight spacing would pull a smaller line
    // up into a bigger one ("AUTO-HOLD\n<size=20>...</size>" at 0.5): it stops at that baseline.
    if (i > 0 && lineSize < previousSize) y = std::max(y, layout.lines.back().baseline);
    previousSize = lineSize;
    line.top = y;
    line.baseline = y + metrics.ascent;
    float x = 0;
    for (const Piece* p : lines[i]) {
      const float w = measurer.Width(style.font, p->size, p->text);
      if (!line.runs.empty() && line.runs.back().size == p->size &&
          line.runs.back().color == p->color) {
        line.runs.back().text += p->text;
        line.runs.back().width += w;
      } else {
        line.runs.push_back({p->text, p->size, p->color, x, w});
      }
      x += w;
    }
    line.width = x;
    layout.width = std::max(layout.width, x);
    layout.height = y + line.height;
    y += line.height * style.lineSpacing;
    layout.lines.push_back(std::move(line));
  }
  layout.fits = layout.width <= boxWidth + 0.01f && layout.height <= boxHeight + 0.01f;

  // Alignment within the box.
  const int column = static_cast<int>(style.anchor) % 3;
  // Row and column rely on TextAnchor listing its values row by row: MiddleRight is 5, so column
  // is 2 (right) and row is 1 (middle).
  const int row = static_cast<int>(style.anchor) / 3;
  const float shiftY = row == 0   ? 0
                       : row == 1 ? (boxHeight - layout.height) / 2
                                  : boxHeight - layout.height;
  for (TextLine& line : layout.lines) {
    const float shiftX = column == 0   ? 0
                         : column == 1 ? (boxWidth - line.width) / 2
                                       : boxWidth - line.width;
    for (TextRun& run : line.runs) run.x += shiftX;
    line.top += shiftY;
    line.baseline += shiftY;
  }
  return layout;
}

}  // namespace

// The box has to be in the layout's own units, so a layout made with a scale needs the scaled box.
// In a box of 200 by 100, a run at x 10, 50 wide, with top 20 and height 30 gives x = 10 - 100 =
// -90 and y = 50 - 50 = 0.
Rect TextExtent(const TextLayout& layout, Vec2 box) {
  float left = 0, right = 0, top = 0, bottom = 0;
  bool any = false;
  for (const TextLine& line : layout.lines) {
    for (const TextRun& run : line.runs) {
      if (run.width <= 0) continue;
      const float l = run.x, r = run.x + run.width;
      const float t = line.top, b = line.top + line.height;
      if (!any) {
        left = l, right = r, top = t, bottom = b;
        any = true;
      } else {
        left = std::min(left, l), right = std::max(right, r);
        top = std::min(top, t), bottom = std::max(bottom, b);
      }
    }
  }
  if (!any) return {};
  // From the box's top-left corner, downwards, to its centre, upwards.
  return {left - box.x / 2, box.y / 2 - bottom, right - left, bottom - top};
}

// color is written only at the end, so it keeps its value when false is returned. Without a fourth
// pair alpha stays 1; the pair 80 gives 8 * 16 + 0 = 128, about 0.502.
bool ParseHexColor(std::string_view hex, Color& color) {
  if (hex.empty() || hex.front() != '#') return false;
  hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return false;
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < hex.size() / 2; ++i) {
    const int high = HexDigit(hex[2 * i]);
    const int low = HexDigit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  color = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

std::vector<TextSpan> ParseRichText(std::string_view text, bool richText) {
  std::vector<TextSpan> spans;
  TagState state;
  std::string current;
  // Ends the span collected so far with the innermost open size and colour. It must run before a
  // tag changes state, or the text in front of the tag would take the tag's style.
  const auto flush = [&] {
    if (current.empty()) return;
    TextSpan span;
    span.text = std::move(current);
    span.size = state.sizes.empty() ? 0 : state.sizes.back();
    span.hasColor = !state.colors.empty();
    if (span.hasColor) span.color = state.colors.back();
    spans.push_back(std::move(span));
    // A moved-from string has no specified content, so it is emptied before more is added.
    current.clear();
  };
  std::size_t at = 0;
  while (at < text.size()) {
    if (richText && text[at] == '<') {
      TagState trial = state;
      const std::size_t length = ReadTag(text.substr(at), trial);
      if (length > 0) {
        flush();
        state = std::move(trial);
        at += length;
        continue;
      }
    }
    // A '<' that starts no tag is added alone and the scan goes on behind it, so a real tag
    // further on is still found.
    current += text[at++];
  }
  flush();
  return spans;
}

TextLayout LayOutText(std::string_view text, const TextStyle& style, Vec2 box,
                      ITextMeasurer& measurer, float scale) {
  const std::vector<TextSpan> spans = ParseRichText(text, style.richText);
  if (!style.bestFit) return LayOutAtSize(spans, style, style.fontSize, box, measurer, scale);
  const int top = std::max(style.maxSize, 1);
  // top is at least 1 by now, which gives clamp a valid range even if minSize is above maxSize.
  const int bottom = std::clamp(style.minSize, 1, top);
  if (top == bottom) return LayOutAtSize(spans, style, bottom, box, measurer, scale);
  TextLayout largest = LayOutAtSize(spans, style, top, box, measurer, scale);
  if (largest.fits) return largest;
  // The largest size that fits, found by bisection: every size tried costs a text measure, and a
  // font opened at that size the first time. The first guess scales the top size to the box (by
  // the square root when the text wraps, whose height grows with the square of the size), the
  // second tries its neighbour; a good guess settles it in those two.
  const float widthShare = largest.width > 0 ? box.x * scale / largest.width : 1;
  const float heightShare = largest.height > 0 ? box.y * scale / largest.height : 1;
  float share = std::min(widthShare, heightShare);
  // The check on share keeps a negative value away from sqrt. With top 40 and a share of 0.25, a
  // single line gives a guess of 10 and wrapped text 20.
  if (largest.lines.size() > 1 && share > 0) share = std::sqrt(share);
  int guess = static_cast<int>(std::floor(static_cast<float>(top) * share));
  int fitting = bottom;  // the size known to fit, or the smallest allowed
  int failing = top;     // the smallest size known not to fit
  TextLayout best;
  bool haveBest = false;
  // The answer lies from fitting up to, but not including, failing. If the guess 20 fits, 21 is
  // tried next; when that fails the gap is 1 and the loop ends after two layouts.
  for (int tries = 0; failing - fitting > 1; ++tries) {
    int size = fitting + (failing - fitting) / 2;
    if (tries < 2 && guess > fitting && guess < failing) size = guess;
    TextLayout layout = LayOutAtSize(spans, style, size, box, measurer, scale);
    if (layout.fits) {
      fitting = size;
      best = std::move(layout);
      haveBest = true;
      guess = size + 1;
    } else {
      failing = size;
      guess = size - 1;
    }
  }
  // The loop never lays out bottom itself, so that is done here when nothing larger fitted, and
  // the result may still have fits false.
  return haveBest ? best : LayOutAtSize(spans, style, bottom, box, measurer, scale);
}

}  // namespace cw
