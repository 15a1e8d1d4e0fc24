#include "ui/swipe.hpp"

#include "platform/object.hpp"

namespace cw {

// Pointer positions arrive in world units; the cells are laid out in the row's own.
void Swipe::OnBeginDrag(const PointerEvent& event) {
  _tracker.OnBeginDrag(GetObject().WorldToLocal(event.position));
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
