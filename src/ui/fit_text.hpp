#pragma once

#include "engine/object.hpp"

namespace cw {

// Makes the label on `object` keep its text on one line inside its box: the text shrinks from
// `size` down to a little over half of it until it fits. The box is lowered to one line of the
// full size (it stays centred where it was), so that no smaller size can fit the text by
// wrapping it onto a second line. Past the smallest size a text runs out of its box.
void FitOnOneLine(Object& object, int size);

}  // namespace cw
