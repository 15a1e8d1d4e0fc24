#pragma once

#include "engine/object.hpp"

namespace cw::ui {

// Lays a screen that is already built out for another screen size, keeping what the game changed
// on it since it was built: `before` and `after` are the same screen built afresh for the old
// and for the new size. Every position, scale and size of `live`, each axis on its own, and every
// text size that is still what `before` has takes `after`'s; a value the game has moved since
// (a board resized for its text, a card turning, a list scrolled) stays. Children are matched by
// name and by their order among the siblings of that name; what only `live` has (a marker put on
// a card) moves with its parent.
void CarryLayout(Object& live, const Object& before, const Object& after);

// The same, for a popup that has no fresh build to follow: its dimmer covers `winSize` and its
// panel centres on `centre`, made smaller only when it would not fit the new screen.
void RefitPopup(Object& dimmer, Vec2 winSize, Vec2 centre);

// A panel built upright, too tall for a screen wider than tall, laid out in two columns instead:
// what sits above `split` on the left, the rest on the right, each from the new top down, the
// panel twice as wide and as low as its taller column; its CLOSE goes to the new corner.
void FoldPanel(Object& panel, float split);

}  // namespace cw::ui
