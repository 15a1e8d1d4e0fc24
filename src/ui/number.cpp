#include "ui/number.hpp"

#include "engine/object.hpp"

namespace cw {

Number::Number() {
  // The counter lives inside this component, so the pointer stays valid as long as it is used.
  _counter.SetShow([this](const std::string& text) {
    if (Label* label = _text.Get()) label->SetText(text);
  });
}

void Number::FindLabel() {
  if (!_text) _text = GetObject().GetComponent<Label>();
}

void Number::SetNumber(std::int64_t number, std::string_view format, int point) {
  FindLabel();
  _counter.SetNumber(number, format, point);
}

void Number::SetNumberWithAnimation(std::int64_t number, std::string_view format, int point,
                                    Action callback) {
  FindLabel();
  _counter.SetNumberWithAnimation(number, format, point, std::move(callback));
}

void Number::Invisible() {
  FindLabel();
  _counter.Invisible();
}

void Number::FixedUpdate(float /*step*/) {
  _counter.FixedUpdate();
}

}  // namespace cw
