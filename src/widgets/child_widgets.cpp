/*
 * Creates a child object, gives it an image or label component and sets its size, look and
 * position in one call, returning the object for images but the label itself for text.
 */
#include "widgets/child_widgets.hpp"

#include <utility>

#include "widgets/image.hpp"

namespace cw {

Object* AddImageChild(Object* parent, std::string name, std::string_view sprite, Vec2 size,
                      Color color, Vec2 at) {
  Object* object = parent->CreateChild(std::move(name));
  auto* image = object->AddComponent<Image>(sprite);
  image->SetColor(color);
  // Only the width decides: a size of {0, 50} takes the sprite's own size and ignores the 50.
  if (size.x > 0) {
    object->SetSize(size);
    image->SetType(ImageType::Sliced);
  } else {
    image->SetNativeSize();
  }
  object->SetLocalPosition(at.x, at.y);
  return object;
}

Label* AddLabelChild(Object* parent, std::string name, std::string text, int size, Color color,
                     Vec2 box, Vec2 at, TextAnchor anchor) {
  Object* object = parent->CreateChild(std::move(name));
  object->SetSize(box);
  object->SetLocalPosition(at.x, at.y);
  auto* label = object->AddComponent<Label>();
  label->SetFont("Fonts/Roboto-Bold");
  label->SetText(std::move(text));
  label->SetFontSize(size);
  label->SetBestFit(true);
  // The requested size is also the upper limit, so short text does not grow to fill a large box.
  label->SetBestFitRange(1, size);
  label->SetColor(color);
  label->SetAnchor(anchor);
  return label;
}

}  // namespace cw
