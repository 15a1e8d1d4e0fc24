#include "ui/swipe.hpp"

#include "engine/object.hpp"

namespace cw {

// Pointer positions arrive in world units; the cells are laid out in the row's own. The stroke
// starts from the cell under the press, not where the drag threshold was crossed: a quick flick
// has already left the first card by then.
void Swipe::OnBeginDrag(const PointerEvent& event) {
  _tracker.OnBeginDrag(GetObject().WorldToLocal(event.pressPosition));
}

void Swipe::OnDrag(const PointerEvent& event) {
  _tracker.OnDrag(GetObject().WorldToLocal(event.position));
}

void Swipe::OnEndDrag(const PointerEvent&) {
  _tracker.OnEndDrag();
}

void Swipe::OnPointerExit(const PointerEvent&) {
  _tracker.OnPointerExit();
}

}  // namespace cw
