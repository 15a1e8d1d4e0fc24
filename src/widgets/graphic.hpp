#pragma once

#include "engine/component.hpp"
#include "engine/geometry.hpp"

namespace cw {

// Something drawn in its object's rectangle with a colour: images and labels.
class Graphic : public Component {
 public:
  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }
  bool RaycastTarget() const { return _raycastTarget; }
  virtual void SetRaycastTarget(bool on) { _raycastTarget = on; }

  // Feedback of a button or toggle, multiplied over the colour when drawn (the colour itself,
  // which the game sets, is left alone).
  Color StateTint() const { return _stateTint; }
  void SetStateTint(Color tint) { _stateTint = tint; }
  // The toggle's check shows and hides through this.
  float FadeAlpha() const { return _fadeAlpha; }
  void SetFadeAlpha(float alpha) { _fadeAlpha = alpha; }
  Color DrawColor() const {
    Color c = _color * _stateTint;
    c.a *= _fadeAlpha;
    return c;
  }

  bool IsTouchTarget() const override { return _raycastTarget && Enabled(); }

 private:
  Color _color;
  Color _stateTint;
  float _fadeAlpha = 1;
  bool _raycastTarget = true;
};

}  // namespace cw
