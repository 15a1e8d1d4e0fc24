#include "ui/factory.hpp"

#include <utility>

#include "ui/palette.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw::ui {

namespace {

// The name an object gets when the factory is given none.
constexpr std::string_view kDefaultName = "Object";

Object* NewObject(Engine& engine, std::string_view name) {
  return engine.CreateObject(std::string(name.empty() ? kDefaultName : name));
}

// (0, 0), with room for rounding: such a size asks for the sprite's own.
bool IsZeroSize(Vec2 size) {
  return size.x * size.x + size.y * size.y < 1e-10f;
}

// Sizes the image: its sprite's own size in the plain mode, or the given size in `type`.
void ApplySize(Image& image, Vec2 size, ImageType type) {
  if (IsZeroSize(size)) {
    image.SetNativeSize();
    return;
  }
  image.GetObject().SetSize(size);
  image.SetType(type);
}

// Colour, touches and size of a new image whose sprite is set.
Object* FinishImage(Image& image, Vec2 size, Color color, ImageType type) {
  image.SetColor(color);
  image.SetRaycastTarget(true);
  ApplySize(image, size, type);
  return &image.GetObject();
}

Label* MakeLabel(Engine& engine, std::string_view name, std::string_view font,
                 std::string_view text, Color color, TextAnchor anchor, float lineSpace) {
  Object* object = NewObject(engine, name);
  auto* label = object->AddComponent<Label>();
  label->SetFont(std::string(font));
  label->SetText(std::string(text));
  label->SetColor(color);
  label->SetAnchor(anchor);
  label->SetLineSpacing(lineSpace);
  return label;
}

}  // namespace

Object* Attach(Object* child, Object* parent, Vec2 at) {
  if (parent != nullptr) child->SetParent(parent);
  child->SetLocalPosition(at.x, at.y);
  return child;
}

Object* CreateImage(Engine& engine, std::string_view name, std::string_view file, Vec2 size,
                    Color color, ImageType type) {
  auto* image = NewObject(engine, name)->AddComponent<Image>();
  // A path that names no picture leaves the image without a sprite: a plain rectangle.
  if (!file.empty()) image->SetSprite(file);
  return FinishImage(*image, size, color, type);
}

Object* CreateImage(Engine& engine, std::string_view name, std::string_view file, Vec2 size,
                    ImageType type) {
  return CreateImage(engine, name, file, size, kWhite, type);
}

Object* CreateImage(Engine& engine, std::string_view name, std::shared_ptr<const Sprite> sprite,
                    Vec2 size, Color color, ImageType type) {
  auto* image = NewObject(engine, name)->AddComponent<Image>();
  image->SetSprite(std::move(sprite));
  return FinishImage(*image, size, color, type);
}

Object* CreateLabel(Engine& engine, std::string_view name, std::string_view font,
                    std::string_view label, int font_size, Color color, Vec2 label_size,
                    TextAnchor anchor, float line_space) {
  Label* text = MakeLabel(engine, name, font, label, color, anchor, line_space);
  text->GetObject().SetSize(label_size);
  // Always shrinks to fit; a given size is also the largest the fit may use.
  text->SetBestFit(true);
  if (font_size > 0) {
    text->SetFontSize(font_size);
    text->SetBestFitRange(text->BestFitMin(), font_size);
  }
  return &text->GetObject();
}

Object* CreateLabel(Engine& engine, std::string_view name, std::string_view font,
                    std::string_view label, int font_size, Color color, bool bestFit,
                    TextAnchor anchor, float line_space) {
  Label* text = MakeLabel(engine, name, font, label, color, anchor, line_space);
  if (font_size > 0) {
    text->SetFontSize(font_size);
    text->SetBestFitRange(text->BestFitMin(), font_size);
    text->SetBestFit(bestFit);
  } else {
    // Without a size of its own the text can only be kept in its box by the fit.
    text->SetBestFit(true);
  }
  return &text->GetObject();
}

Object* CreateButton(Engine& engine, std::string_view name, std::string_view file, Vec2 size,
                     std::function<void()> callback, std::string_view pressed,
                     std::string_view disabled) {
  Object* object = CreateImage(engine, name, file, size, kWhite, ImageType::Sliced);
  // The button takes the image on its object as its target graphic.
  auto* button = object->AddComponent<Button>();
  if (callback) button->AddListener(std::move(callback));
  if (!pressed.empty() || !disabled.empty()) {
    button->SetTransition(Transition::SpriteSwap);
    if (!pressed.empty()) button->SetPressedSprite(pressed);
    if (!disabled.empty()) button->SetDisabledSprite(disabled);
  }
  return object;
}

}  // namespace cw::ui
