#include "widgets/label.hpp"

#include <utility>

#include "engine/engine.hpp"

namespace cw {

// Defined beside the label, so the engine's library needs none of the widgets.
void Engine::PrepareTexts(Label& label, std::vector<std::string> texts) {
  _textsToPrepare.push_back({Handle<Label>(&label), std::move(texts)});
}

TextStyle Label::Style() const {
  TextStyle style = _style;
  style.color = GetColor();
  return style;
}

TextLayout Label::Layout(float scale) const {
  return LayOutText(_text, Style(), GetObject().Size(), GetEngine().TextMeasurer(), scale);
}

}  // namespace cw
