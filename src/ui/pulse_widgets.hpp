#pragma once

#include <string_view>

#include "engine/component.hpp"
#include "engine/geometry.hpp"
#include "engine/handle.hpp"

namespace cw {

// From 0 up to 1 over the first half of every 2 units of t and back down over the second.
float PingPong01(double t);

// Pulses the opacity of the image on its object, or the scale of its object; a scale pulse
// ends by removing the object. Runs on frames. With `times` above 0 a pulse stops by itself a
// little after `period` x `times` seconds; otherwise it runs until stopped.
class Effect : public Component {
 public:
  // Remembers the image's colour, then pulses its opacity between `start` and `bound`.
  void RunEffect(float period = 2, int times = 1, float start = 0.1f, float bound = 1);
  // Gives the image back the colour it had when the pulse began.
  void StopEffect();
  // Pulses the object's scale between `start` and `bound` on all three axes.
  void RunPop(float period = 2, int times = 1, float start = 0.1f, float bound = 1);
  // Shrinks the object to nothing and destroys it (at the end of the frame).
  void StopPop();

  bool IsRunningEffect() const { return isRunningEffect; }
  bool IsRunningPop() const { return isRunningPop; }

  void Update(float dt) override;

 private:
  void Store(float period, int times, float start, float bound);
  float Value() const;

  int _times = 1;
  float _period = 2;
  float _start = 0;
  float _bound = 0;
  float timer = 0;
  Color base_color;
  bool isRunningEffect = false;
  bool isRunningPop = false;
};

// A highlight laid over its object that fades in and out once a second (transparent on whole
// seconds of engine time, opaque on half seconds), paused while the object is pressed.
class Blink : public Component {
 public:
  // Lays a fully transparent image of `sprite`, at its own size, over the object and starts
  // blinking; nothing if already blinking.
  void startBlink(std::string_view sprite);
  // Hides the highlight until resumed.
  void pauseBlink();
  void resumeBlick() { isPaused = false; }

  Object* Cover() const { return cover.Get(); }
  bool IsBlinking() const { return isBlinking; }
  bool IsPaused() const { return isPaused; }

  void Update(float dt) override;
  void OnPointerDown(const PointerEvent&) override { pauseBlink(); }
  void OnPointerUp(const PointerEvent&) override { resumeBlick(); }
  // The press of the highlight (an image on top) comes back here.
  bool HandlesPointer() const override { return true; }

 private:
  void SetCoverAlpha(float alpha);

  ObjectHandle cover;
  bool isBlinking = false;
  bool isPaused = false;
};

}  // namespace cw
