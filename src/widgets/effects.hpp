#pragma once

#include "engine/component.hpp"
#include "engine/geometry.hpp"

namespace cw {

// Draws the graphic of its object a second time behind itself, shifted in the four diagonal
// directions by the distance, in the effect colour: an outline around glyphs or edges.
class Outline : public Component {
 public:
  Outline() = default;
  explicit Outline(Color color, Vec2 distance = {1, -1})
      : effectColor(color), effectDistance(distance) {}
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{1, -1};
};

// Clips the drawing and the touches of its object's children to the object's rectangle.
class Mask : public Component {
 public:
  Mask() = default;
  explicit Mask(bool showGraphic) : showMaskGraphic(showGraphic) {}
  bool ClipsTouches() const override { return true; }
  bool showMaskGraphic = true;
};

}  // namespace cw
