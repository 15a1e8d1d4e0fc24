#pragma once

#include <cstdint>
#include <string_view>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "ui/number_counter.hpp"
#include "widgets/label.hpp"

namespace cw {

// A label that shows an amount through a composite format and counts up to a new amount on the
// fixed steps: one step every 20 of them (every 0.1 s), with a tick action per step and a
// completion action when the target is reached. Amounts are formatted exactly from the 64-bit
// integer, so cents stay right at any size of cash.
class Number : public Component {
 public:
  using Action = NumberCounter::Action;
  static constexpr std::string_view kDefaultFormat = NumberCounter::kDefaultFormat;

  Number();

  // Shows `number` at once (the amount / 10^point through `format`). The completion action of
  // an earlier count stays stored.
  void SetNumber(std::int64_t number, std::string_view format = kDefaultFormat, int point = 0);
  // Counts up to a higher `number` from the next fixed steps on and runs `callback` with the
  // last step; a number not above the shown one is shown at once and `callback` is not run.
  void SetNumberWithAnimation(std::int64_t number, std::string_view format = kDefaultFormat,
                              int point = 0, Action callback = {});
  // Empties the text and stops any count (its completion action is not run) until the next set.
  void Invisible();
  // Run at every counting step (the meters play a tick).
  void SetAudio(Action audio) { _counter.SetAudio(std::move(audio)); }
  // Run with the amount shown at every counting step (see NumberCounter::SetOnStep).
  void SetOnStep(NumberCounter::StepAction step) { _counter.SetOnStep(std::move(step)); }
  // Ends a count under way at once (see NumberCounter::Finish).
  bool Finish() { return _counter.Finish(); }

  const NumberCounter& Counter() const { return _counter; }

  void FixedUpdate(float step) override;

 private:
  // The label on this object, looked up until one is found.
  void FindLabel();

  NumberCounter _counter;
  Handle<Label> _text;
};

}  // namespace cw
