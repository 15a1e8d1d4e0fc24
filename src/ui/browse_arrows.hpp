#pragma once

#include <functional>
#include <string_view>

#include "engine/engine.hpp"
#include "engine/geometry.hpp"
#include "engine/handle.hpp"
#include "engine/object.hpp"

namespace cw {

class Button;

namespace ui {

// An arrow that steps through rounds, hands or pages: a finger-sized button under `parent` at
// `at` with "<" or ">" on it, named `name`; its caption is the child "Arrow".
Handle<Button> BuildBrowseArrow(Engine& engine, Object* parent, std::string_view name, bool forward,
                                Vec2 at, std::function<void()> action);
// At either end of what it browses an arrow greys out, caption and all, and takes no tap.
void SetBrowseArrow(const Handle<Button>& arrow, bool on);

}  // namespace ui
}  // namespace cw
