/*
 * Binds a board or button component to its neighbours on the same object and to a label adopted
 * from another object, all through handles that are checked before use.
 */
#include "ui/text_widgets.hpp"

#include "engine/object.hpp"

namespace cw {

namespace {

// The label on `text`, after moving `text` under `owner` keeping its local values.
Handle<Label> AdoptLabel(Object& owner, Object* text) {
  if (text == nullptr) return {};
  auto* label = text->GetComponent<Label>();
  if (label != nullptr) text->SetParent(&owner);
  return label;
}

}  // namespace

// Looked up only here, so the Image must be on the object before the board is added.
TextBoard::TextBoard() : _image(GetObject().GetComponent<Image>()) {}

TextBoard* TextBoard::SetLabel(Object* text) {
  _text = AdoptLabel(GetObject(), text);
  return this;
}

void TextBoard::SetActive(bool active) {
  GetObject().SetActive(active);
}

TextButton::TextButton() : _button(GetObject().GetComponent<Button>()) {}

TextButton* TextButton::SetLabel(Object* text) {
  _text = AdoptLabel(GetObject(), text);
  return this;
}

void TextButton::SetInteractable(bool interactable) {
  if (Button* button = _button.Get()) button->SetInteractable(interactable);
  if (cw::Label* label = _text.Get()) {
    Color color = label->GetColor();
    // Only alpha changes, so a colour set elsewhere survives.
    color.a = interactable ? 1.0f : 0.5f;
    label->SetColor(color);
  }
}

}  // namespace cw
