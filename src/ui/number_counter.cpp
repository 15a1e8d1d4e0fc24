#include "ui/number_counter.hpp"

#include <utility>

#include "money/number_format.hpp"

namespace cw {

void NumberCounter::SetNumber(std::int64_t number, std::string_view format, int point) {
  _format = format;
  _point = point;
  _current = _number = number;
  Show(FormatComposite(_format, _current, _point));
}

void NumberCounter::SetNumberWithAnimation(std::int64_t number, std::string_view format, int point,
                                           Action callback) {
  _number = number;
  _format = format;
  _callback = std::move(callback);
  _point = point;
  // Counting up is left to the fixed steps; anything else shows at once.
  if (number > _current) return;
  _current = number;
  Show(FormatComposite(_format, _current, _point));
}

void NumberCounter::Invisible() {
  // The count ends where it is: a later step would bring the old amount back into a box that
  // should stay empty (the WIN box through the next deal), and its completion never runs.
  _number = _current;
  Show(std::string());
}

std::int64_t NumberCounter::CountStep(std::uint64_t difference) {
  if (difference > 1000000) return 975321;
  if (difference > 100000) return 97321;
  if (difference > 10000) return 7321;
  if (difference > 1000) return 731;
  if (difference > 100) return 71;
  if (difference > 10) return 7;
  return 1;
}

void NumberCounter::FixedUpdate() {
  _timer = (_timer + 1) % kFixedStepsPerCount;
  if (_timer != 0) return;
  if (_current >= _number) return;

  // Unsigned, so the difference of any two amounts fits.
  const std::uint64_t difference =
      static_cast<std::uint64_t>(_number) - static_cast<std::uint64_t>(_current);
  _current += CountStep(difference);
  Show(FormatComposite(_format, _current, _point));
  if (_audio) {
    const Action audio = _audio;
    audio();
  }
  Stepped();
}

bool NumberCounter::Finish() {
  if (_current >= _number) return false;
  _current = _number;
  Show(FormatComposite(_format, _current, _point));
  Stepped();
  return true;
}

void NumberCounter::Stepped() {
  // The actions run on copies: either may set this counter again, replacing the stored ones.
  if (_onStep) {
    const StepAction step = _onStep;
    step(_current);
  }
  if (_current == _number && _callback) {
    const Action callback = _callback;
    callback();
  }
}

void NumberCounter::Show(std::string text) {
  _shown = text;
  if (_show) {
    const ShowAction show = _show;
    show(text);
  }
}

}  // namespace cw
