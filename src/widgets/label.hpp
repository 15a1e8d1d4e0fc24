#pragma once

#include <string>
#include <string_view>

#include "widgets/graphic.hpp"
#include "widgets/text_layout.hpp"

namespace cw {

// Text in its object's rectangle (the box). Never takes touches, so a label on a button does
// not block it.
class Label : public Graphic {
 public:
  Label() = default;

  const std::string& Text() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  const std::string& Font() const { return _style.font; }
  void SetFont(std::string font) { _style.font = std::move(font); }
  int FontSize() const { return _style.fontSize; }
  void SetFontSize(int size) { _style.fontSize = size; }
  TextAnchor Anchor() const { return _style.anchor; }
  void SetAnchor(TextAnchor anchor) { _style.anchor = anchor; }
  float LineSpacing() const { return _style.lineSpacing; }
  void SetLineSpacing(float spacing) { _style.lineSpacing = spacing; }
  // Best fit: the largest size from the maximum down to the minimum at which the text fits.
  bool BestFit() const { return _style.bestFit; }
  void SetBestFit(bool on) { _style.bestFit = on; }
  void SetBestFitRange(int minSize, int maxSize) {
    _style.minSize = minSize;
    _style.maxSize = maxSize;
  }
  int BestFitMin() const { return _style.minSize; }
  int BestFitMax() const { return _style.maxSize; }
  bool RichText() const { return _style.richText; }
  void SetRichText(bool on) { _style.richText = on; }

  // The style with the label's colour, for layout and drawing.
  TextStyle Style() const;
  // The layout in the object's box, in layout units (or in pixels with a scale).
  TextLayout Layout(float scale = 1) const;

  bool IsTouchTarget() const override { return false; }
  void SetRaycastTarget(bool) override {}

 private:
  std::string _text;
  TextStyle _style;
};

}  // namespace cw
