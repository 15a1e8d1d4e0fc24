#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/engine.hpp"
#include "engine/geometry.hpp"
#include "engine/object.hpp"
#include "engine/sprite.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"

namespace cw::ui {

// The widget factory of every screen. Each call makes one new object that is not yet in any
// screen (a scene root until the caller attaches it, which keeps its local values) and returns
// it; none sets a parent or a position. A size whose squared length is below 1e-10 means the
// sprite's own size and leaves the drawing mode plain; any other size is set together with the
// drawing mode. Images take touches; labels never do. An empty name keeps the default.
Object* CreateImage(Engine& engine, std::string_view name, std::string_view file, Vec2 size,
                    Color color, ImageType type = ImageType::Sliced);
// White.
Object* CreateImage(Engine& engine, std::string_view name, std::string_view file, Vec2 size,
                    ImageType type = ImageType::Sliced);
Object* CreateImage(Engine& engine, std::string_view name, std::shared_ptr<const Sprite> sprite,
                    Vec2 size, Color color, ImageType type = ImageType::Sliced);
// Text in a box of `labelSize`, always shrinking to fit; a fontSize above 0 is both the size and
// the fit's upper bound.
Object* CreateLabel(Engine& engine, std::string_view name, std::string_view font,
                    std::string_view text, int fontSize, Color color, Vec2 labelSize,
                    TextAnchor anchor = TextAnchor::MiddleCenter, float lineSpace = 1);
// In the default box; the fit follows `bestFit` when fontSize is above 0 and is on otherwise.
Object* CreateLabel(Engine& engine, std::string_view name, std::string_view font,
                    std::string_view text, int fontSize, Color color, bool bestFit = true,
                    TextAnchor anchor = TextAnchor::MiddleCenter, float lineSpace = 1);
// A white image (nine-sliced when a size is given) with a button on it: tint feedback, or sprite
// swap when a pressed or disabled sprite is named.
Object* CreateButton(Engine& engine, std::string_view name, std::string_view file, Vec2 size,
                     std::function<void()> callback = {}, std::string_view pressed = {},
                     std::string_view disabled = {});

// Puts a factory-made object into a screen: under `parent` (keeping its local values; a null
// parent leaves it where it is), then at `at` of the parent. Returns the child for chaining.
Object* Attach(Object* child, Object* parent, Vec2 at);
inline Object* Attach(Object* child, Object* parent, float x, float y) {
  return Attach(child, parent, Vec2{x, y});
}

// The label on a factory-made label object.
inline Label* LabelOf(Object* object) {
  return object->GetComponent<Label>();
}

}  // namespace cw::ui
