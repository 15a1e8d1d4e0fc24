/*
 * Lays out the label's text within its object's size, taking the colour from GetColor() at each
 * call.
 */
#include "platform/label.hpp"

#include "platform/engine.hpp"

namespace cw {

TextStyle Label::Style() const {
  TextStyle style = _style;
  style.color = GetColor();
  return style;
}

TextLayout Label::Layout(float scale) const {
  return LayOutText(_text, Style(), GetObject().Size(), GetEngine().TextMeasurer(), scale);
}

}  // namespace cw
