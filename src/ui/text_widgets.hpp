#pragma once

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {

// A panel image with a label on it, shown and hidden as a whole (win panels, message board,
// idle board).
class TextBoard : public Component {
 public:
  // Takes the image on its own object as the panel.
  TextBoard();

  // Takes the label on `text` and moves `text` onto the board, keeping its local values. An
  // object without a label is left where it is.
  TextBoard* SetLabel(Object* text);
  // Shows or hides the board's object, panel and label together.
  void SetActive(bool active);

  Image* Board() const { return _image.Get(); }
  cw::Label* Label() const { return _text.Get(); }

 private:
  Handle<Image> _image;
  Handle<cw::Label> _text;
};

// A button with a label that fades to half opacity, keeping its colour, while the button cannot
// be pressed (the table's buttons).
class TextButton : public Component {
 public:
  // Takes the button on its own object.
  TextButton();

  // As TextBoard::SetLabel.
  TextButton* SetLabel(Object* text);
  void SetInteractable(bool interactable);

  cw::Label* Label() const { return _text.Get(); }

 private:
  Handle<cw::Label> _text;
  Handle<Button> _button;
};

}  // namespace cw
