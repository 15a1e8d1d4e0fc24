#pragma once

#include <string>
#include <string_view>

#include "engine/geometry.hpp"
#include "engine/object.hpp"
#include "widgets/label.hpp"

namespace cw {

// Builders for screens the platform draws itself (house ads, the component gallery): each makes a
// child of `parent` at `at`. An image with a width takes that size, nine-sliced; without one it
// keeps its sprite's own size.
Object* AddImageChild(Object* parent, std::string name, std::string_view sprite, Vec2 size,
                      Color color, Vec2 at);
// Bold text shrinking to fit its box, never above `size`.
Label* AddLabelChild(Object* parent, std::string name, std::string text, int size, Color color,
                     Vec2 box, Vec2 at, TextAnchor anchor = TextAnchor::MiddleCenter);

}  // namespace cw
