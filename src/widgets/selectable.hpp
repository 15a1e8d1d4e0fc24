#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/sprite.hpp"
#include "widgets/graphic.hpp"

namespace cw {

enum class Transition { None, ColorTint, SpriteSwap };

struct ColorBlock {
  Color normal{1, 1, 1, 1};
  Color pressed{0.784f, 0.784f, 0.784f, 1};
  Color disabled{0.784f, 0.784f, 0.784f, 0.502f};
  float multiplier = 1;
};

// What buttons and toggles share: a target graphic that shows the state (normal, pressed,
// disabled) by tint or by sprite, and the interactable flag.
class Selectable : public Component {
 public:
  // Takes the graphic on its own object as the target, if there is one.
  Selectable();

  Graphic* TargetGraphic() const { return _target.Get(); }
  void SetTargetGraphic(Graphic* graphic);
  Transition GetTransition() const { return _transition; }
  void SetTransition(Transition transition);
  const ColorBlock& Colors() const { return _colors; }
  void SetColors(const ColorBlock& colors);
  void SetPressedSprite(std::string_view path);
  void SetDisabledSprite(std::string_view path);

  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable);
  bool IsPressed() const { return _pressed; }
  // Can be pressed now: interactable, enabled and on an active object.
  bool IsInteractive() const;

  void Start() override { ApplyState(); }
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerExit(const PointerEvent&) override;
  bool HandlesPointer() const override { return true; }

 protected:
  void ApplyState();

 private:
  Handle<Graphic> _target;
  Transition _transition = Transition::ColorTint;
  ColorBlock _colors;
  std::shared_ptr<const Sprite> _pressedSprite;
  std::shared_ptr<const Sprite> _disabledSprite;
  bool _interactable = true;
  bool _pressed = false;
};

// Runs its click listeners, in the order they were added, when tapped while interactable. A
// listener may destroy the button's own object: it goes at the end of the frame, so the rest of
// the listeners still run on a whole button.
class Button : public Selectable {
 public:
  using Listener = std::function<void()>;
  void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }
  void RemoveAllListeners() { _listeners.clear(); }
  std::size_t ListenerCount() const { return _listeners.size(); }
  // Runs the listeners as a tap would (when interactive).
  void Click();

  void OnPointerClick(const PointerEvent&) override { Click(); }

 private:
  std::vector<Listener> _listeners;
};

// An on/off switch whose check graphic is shown while on. A tap flips it; the listeners hear
// every change of value made by a tap or SetIsOn, never one made by SetIsOnWithoutNotify.
class Toggle : public Selectable {
 public:
  using Listener = std::function<void(bool)>;
  bool IsOn() const { return _isOn; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  Graphic* CheckGraphic() const { return _check.Get(); }
  void SetCheckGraphic(Graphic* graphic);
  void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }
  void RemoveAllListeners() { _listeners.clear(); }

  void OnPointerClick(const PointerEvent&) override;

 private:
  void ShowCheck();

  Handle<Graphic> _check;
  std::vector<Listener> _listeners;
  bool _isOn = true;
};

}  // namespace cw
