/*
 * Drives two time-based pulses, each turning a clock into a triangle wave. Effect keeps one timer
 * and one set of parameters for both its modes, so starting either restarts the timing of both,
 * and the opacity pulse takes precedence if both flags are set. Blink keeps no timer and reads the
 * engine clock instead.
 */
#include "ui/pulse_widgets.hpp"

#include <cmath>

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "ui/factory.hpp"
#include "widgets/image.hpp"

namespace cw {

float PingPong01(double t) {
  const double phase = std::fmod(std::fabs(t), 2.0);
  return static_cast<float>(phase <= 1.0 ? phase : 2.0 - phase);
}

void Effect::Store(float period, int times, float start, float bound) {
  _period = period;
  _times = times;
  _start = start;
  _bound = bound;
  timer = 0;
}

void Effect::RunEffect(float period, int times, float start, float bound) {
  // Taken before the first Update, which overwrites the colour with white and a changing alpha.
  if (auto* image = GetObject().GetComponent<Image>()) base_color = image->GetColor();
  Store(period, times, start, bound);
  isRunningEffect = true;
}

void Effect::StopEffect() {
  if (auto* image = GetObject().GetComponent<Image>()) image->SetColor(base_color);
  timer = 0;
  isRunningEffect = false;
}

void Effect::RunPop(float period, int times, float start, float bound) {
  Store(period, times, start, bound);
  isRunningPop = true;
}

void Effect::StopPop() {
  GetObject().SetLocalScale(0);
  GetObject().Destroy();
  timer = 0;
  isRunningPop = false;
}

float Effect::Value() const {
  const float half = _period / 2;
  // One period goes there and back. With period 2, start 0.1 and bound 1, a timer of 0.5 gives u
  // 0.5 and the value 0.55. A period of zero skips the division and holds at the bound.
  const float u = half > 0 ? PingPong01(timer / half) : 1.0f;
  return _start + (_bound - _start) * u;
}

void Effect::Update(float dt) {
  if (isRunningEffect) {
    timer += dt;
    if (auto* image = GetObject().GetComponent<Image>()) image->SetColor({1, 1, 1, Value()});
  } else if (isRunningPop) {
    timer += dt;
    GetObject().SetLocalScale(Value());
  }
  if (_times > 0 && timer > _period * static_cast<float>(_times)) {
    if (isRunningEffect) {
      StopEffect();
    } else if (isRunningPop) {
      StopPop();
    }
  }
}

void Blink::startBlink(std::string_view sprite) {
  if (isBlinking) return;
  Object* made = ui::CreateImage(GetEngine(), "", sprite, {0, 0}, Color{1, 1, 1, 0});
  made->SetParent(&GetObject());
  made->SetLocalPosition(0, 0);
  cover = made;
  isBlinking = true;
}

void Blink::SetCoverAlpha(float alpha) {
  Object* object = cover.Get();
  if (object == nullptr) return;
  if (auto* image = object->GetComponent<Image>()) image->SetColor({1, 1, 1, alpha});
}

void Blink::pauseBlink() {
  if (!isBlinking || isPaused) return;
  SetCoverAlpha(0);
  isPaused = true;
}

void Blink::Update(float /*dt*/) {
  if (!isBlinking || isPaused) return;
  // Resuming rejoins the clock's current phase, not the one at the pause.
  SetCoverAlpha(PingPong01(2.0 * GetEngine().Time()));
}

}  // namespace cw
