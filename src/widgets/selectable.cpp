/*
 * Keeps a control's look in step with its state and runs listeners on clicks. Selectable's setters
 * and pointer events store their change first, then call ApplyState, which works out the look
 * afresh from _interactable, _pressed and _transition. Button and Toggle build on this, and a tap
 * on either does nothing unless IsInteractive holds.
 */
#include "widgets/selectable.hpp"

#include "engine/engine.hpp"
#include "widgets/image.hpp"

namespace cw {

Selectable::Selectable() {
  _target = GetObject().GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
  if (Graphic* old = _target.Get()) old->SetStateTint({});
  _target = graphic;
  ApplyState();
}

void Selectable::SetTransition(Transition transition) {
  _transition = transition;
  if (Graphic* graphic = _target.Get()) {
    // ApplyState writes only what the new transition uses, so the tint and sprite left by the old
    // one must be cleared here.
    graphic->SetStateTint({});
    if (auto* image = dynamic_cast<Image*>(graphic)) image->SetOverrideSprite(nullptr);
  }
  ApplyState();
}

void Selectable::SetColors(const ColorBlock& colors) {
  _colors = colors;
  ApplyState();
}

void Selectable::SetPressedSprite(std::string_view path) {
  _pressedSprite = GetEngine().Sprites().Load(path);
  ApplyState();
}

void Selectable::SetDisabledSprite(std::string_view path) {
  _disabledSprite = GetEngine().Sprites().Load(path);
  ApplyState();
}

void Selectable::SetInteractable(bool interactable) {
  _interactable = interactable;
  // Drops a press in progress, or the control would look pressed once it is interactable again.
  if (!interactable) _pressed = false;
  ApplyState();
}

bool Selectable::IsInteractive() const {
  return _interactable && Enabled() && !IsBeingDestroyed() && GetObject().ActiveInHierarchy();
}

void Selectable::OnPointerDown(const PointerEvent&) {
  if (!IsInteractive()) return;
  _pressed = true;
  ApplyState();
}

void Selectable::OnPointerUp(const PointerEvent&) {
  // Not gated by IsInteractive: a press must end even if the control was switched off meanwhile.
  _pressed = false;
  ApplyState();
}

void Selectable::OnPointerExit(const PointerEvent&) {
  _pressed = false;
  ApplyState();
}

void Selectable::ApplyState() {
  Graphic* graphic = _target.Get();
  if (graphic == nullptr) return;
  switch (_transition) {
    case Transition::None:
      break;
    case Transition::ColorTint: {
      // Disabled wins over pressed. The multiplier goes into alpha too.
      Color tint = !_interactable ? _colors.disabled : _pressed ? _colors.pressed : _colors.normal;
      tint = tint *
             Color{_colors.multiplier, _colors.multiplier, _colors.multiplier, _colors.multiplier};
      graphic->SetStateTint(tint);
      break;
    }
    case Transition::SpriteSwap:
      if (auto* image = dynamic_cast<Image*>(graphic)) {
        image->SetOverrideSprite(!_interactable ? _disabledSprite
                                 : _pressed     ? _pressedSprite
                                                : nullptr);
      }
      break;
  }
}

void Button::Click() {
  // Checked once, before the loop: a listener that disables the button does not stop the rest.
  if (!IsInteractive()) return;
  // A copy: listeners may add or remove listeners while they run.
  const std::vector<Listener> listeners = _listeners;
  for (const Listener& listener : listeners) {
    if (listener) listener();
  }
}

void Toggle::SetCheckGraphic(Graphic* graphic) {
  _check = graphic;
  ShowCheck();
}

void Toggle::ShowCheck() {
  if (Graphic* check = _check.Get()) check->SetFadeAlpha(_isOn ? 1.0f : 0.0f);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  _isOn = on;
  ShowCheck();
}

void Toggle::SetIsOn(bool on) {
  // Ends the recursion when a listener sets the same value again.
  if (on == _isOn) return;
  // Stored before the listeners run, so IsOn() already gives them the new value.
  SetIsOnWithoutNotify(on);
  const std::vector<Listener> listeners = _listeners;
  for (const Listener& listener : listeners) {
    if (listener) listener(on);
  }
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (IsInteractive()) SetIsOn(!_isOn);
}

}  // namespace cw
