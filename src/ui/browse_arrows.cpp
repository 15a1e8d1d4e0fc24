/*
 * Builds a small arrow button with an outlined caption, and later switches it on or off. The
 * builder names the caption child "Arrow", and the switch finds it again by that name, so the two
 * must agree.
 */
#include "ui/browse_arrows.hpp"

#include <utility>

#include "ui/factory.hpp"
#include "ui/layout.hpp"
#include "ui/palette.hpp"
#include "widgets/effects.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw::ui {

namespace {

// Plainly grey when off, not just a shade darker than the sky blue.
constexpr Color kArrowOff{0.5f, 0.5f, 0.5f, 1};
constexpr ColorBlock kArrowColours{
    {1, 1, 1, 1}, {0.784f, 0.784f, 0.784f, 1}, {0.45f, 0.45f, 0.45f, 0.9f}, 1};

}  // namespace

Handle<Button> BuildBrowseArrow(Engine& engine, Object* parent, std::string_view name, bool forward,
                                Vec2 at, std::function<void()> action) {
  Object* object = Attach(
      CreateButton(engine, name, "Images/bt_sky", {kLeastTarget, kLeastTarget}, std::move(action)),
      parent, at);
  auto* button = object->GetComponent<Button>();
  button->SetColors(kArrowColours);
  Attach(CreateLabel(engine, "Arrow", kCommonFont, forward ? ">" : "<", 40, kWhite,
                     Vec2{kLeastTarget, kLeastTarget}),
         object, 0, 0)
      ->AddComponent<Outline>(kBlack);
  return Handle<Button>(button);
}

// An empty handle is ignored, so a caller need not check that the arrow still exists. The caption
// is a separate label and gets its own colour here: white when on, grey when off.
void SetBrowseArrow(const Handle<Button>& arrow, bool on) {
  Button* button = arrow.Get();
  if (button == nullptr) return;
  button->SetInteractable(on);
  if (Object* text = button->GetObject().Find("Arrow"))
    text->GetComponent<Label>()->SetColor(on ? kWhite : kArrowOff);
}

}  // namespace cw::ui
