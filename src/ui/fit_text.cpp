#include "ui/fit_text.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "widgets/label.hpp"

namespace cw {

void FitOnOneLine(Object& object, int size) {
  Label* label = object.GetComponent<Label>();
  if (label == nullptr) return;
  const float line =
      object.GetEngine().TextMeasurer().Metrics(label->Font(), static_cast<float>(size)).lineHeight;
  if (line > 0 && line < object.Size().y) object.SetSize({object.Size().x, line});
  label->SetBestFit(true);
  // Two lines of the smallest size are taller than one line of the full size.
  label->SetBestFitRange(std::max(1, size / 2 + 1), size);
}

}  // namespace cw
