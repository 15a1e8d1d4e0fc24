#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace cw {

// The counting amount behind a money meter: shows an integer amount through a composite format
// and counts up to a new amount, one step every 20 fixed steps (every 0.1 s at 0.005 s a step).
// It holds everything but the label: the text goes to the show action, which the meter's
// component points at its label.
class NumberCounter {
 public:
  using Action = std::function<void()>;
  using ShowAction = std::function<void(const std::string& text)>;
  using StepAction = std::function<void(std::int64_t shown)>;

  static constexpr std::string_view kDefaultFormat = "{0:#,###0}";
  static constexpr int kFixedStepsPerCount = 20;

  // Where every new text goes (the label). Without one the text is only kept in Text().
  void SetShow(ShowAction show) { _show = std::move(show); }

  // Shows `number` at once and stops any count. The completion action stays stored.
  void SetNumber(std::int64_t number, std::string_view format = kDefaultFormat, int point = 0);

  // Counts up to a higher `number` on the coming fixed steps, running `callback` when it is
  // reached; a number not above the shown one is shown at once and `callback` is not run.
  void SetNumberWithAnimation(std::int64_t number, std::string_view format = kDefaultFormat,
                              int point = 0, Action callback = {});

  // Empties the text and stops any count (its completion action is not run) until the next set.
  void Invisible();

  // Run at every counting step (the meters play a tick).
  void SetAudio(Action audio) { _audio = std::move(audio); }
  // Run with the amount shown at every counting step and at a count finished early, so what
  // follows the count keeps step with it. Kept until replaced.
  void SetOnStep(StepAction step) { _onStep = std::move(step); }

  // Ends a count under way at once: its target shows, and the step and completion actions run as
  // at its last step. False, with nothing done, when nothing is counting.
  bool Finish();

  // One fixed time step. Must be called on every fixed step, counting or not: the 20-step
  // phase runs on regardless, as the shown cadence depends on it.
  void FixedUpdate();

  // How far one counting step moves for a remaining difference: always less than the difference
  // when the difference is above 1, so a count never passes its target.
  static std::int64_t CountStep(std::uint64_t difference);

  std::int64_t Number() const { return _number; }
  std::int64_t Current() const { return _current; }
  bool IsCounting() const { return _current < _number; }
  const std::string& Text() const { return _shown; }
  const std::string& Format() const { return _format; }
  int Point() const { return _point; }

 private:
  void Show(std::string text);
  // The step action, then the completion action once the target is reached.
  void Stepped();

  std::int64_t _number = 0;
  std::int64_t _current = 0;
  std::string _format{kDefaultFormat};
  int _timer = 0;
  int _point = 0;
  Action _callback;
  Action _audio;
  StepAction _onStep;
  ShowAction _show;
  std::string _shown;
};

}  // namespace cw
