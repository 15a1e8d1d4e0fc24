#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assert.hpp"
#include "engine/frame_timing.hpp"
#include "engine/handle.hpp"
#include "engine/key_input.hpp"
#include "engine/object.hpp"
#include "engine/pointer_router.hpp"
#include "engine/random.hpp"
#include "engine/routine.hpp"
#include "engine/sprite.hpp"
#include "engine/text_measurer.hpp"

namespace cw {

class Label;

// What the engine tells the game's controller, and when.
class EngineListener {
 public:
  virtual ~EngineListener() = default;
  // Once, when the listener is attached to the engine.
  virtual void OnCreate() {}
  // Once, at the start of the first frame, before anything else of that frame.
  virtual void OnStart() {}
  // On every fixed step, after the components' FixedUpdate.
  virtual void OnFixedStep() {}
  // Every frame, after the components' Update and before the routines resume.
  virtual void OnFrame() {}
  // The application went to the background (true) or came back (false).
  virtual void OnPause(bool /*paused*/) {}
  // A key pressed, during the input phase, after the pointer events.
  virtual void OnKey(Key /*key*/) {}
  // Every frame, once the input phase is over and before the fixed steps: the point where what
  // the input asked of the screens is applied, before anything of the frame is updated.
  virtual void OnInputEnd() {}
};

// The scene and the frame loop. One frame runs, in this order: the input phase (the platform's
// input hook, then the pointer events queued so far, then the keys), the listener's OnInputEnd,
// the fixed steps due, Update of every active component in tree order, the listener's OnFrame,
// the routines that are due, the deletion of everything destroyed during the frame, then drawing.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Scene. A root object is owned by the engine; roots draw in creation order.
  Object* CreateObject(std::string name, Object* parent = nullptr);
  std::size_t RootCount() const { return _roots.size(); }
  Object* Root(std::size_t index) const {
    CW_ASSERT(index < _roots.size());
    return _roots[index].get();
  }
  Object* Find(std::string_view name) const;
  // "Root/Child/Grandchild"; "Name#N" picks the N-th (from 0) object of that name at its level.
  Object* FindByPath(std::string_view path) const;

  void SetListener(EngineListener* listener);

  // Runs one frame of the given duration.
  void RunFrame(Nanos frame);
  void RunFrameSeconds(double seconds) { RunFrame(SecondsToNanos(seconds)); }

  // Engine time: the current frame's duration, and the time since the first frame began.
  float DeltaTime() const { return static_cast<float>(NanosToSeconds(_deltaTime)); }
  double Time() const { return NanosToSeconds(_time); }
  Nanos TimeNanos() const { return _time; }
  std::int64_t FrameCount() const { return _frameCount; }

  void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond; }
  int TargetFrameRate() const { return _targetFrameRate; }
  void SetFixedStep(double seconds) { _fixedStep = SecondsToNanos(seconds); }
  double FixedStep() const { return NanosToSeconds(_fixedStep); }
  Nanos FixedStepNanos() const { return _fixedStep; }
  // The most engine time worth of fixed steps one frame may run.
  void SetMaxCatchUp(double seconds) { _maxCatchUp = SecondsToNanos(seconds); }

  // Background and foreground. While paused, RunFrame does nothing.
  void Pause();
  void Resume();
  bool IsPaused() const { return _paused; }

  IRandom& Random() { return *_random; }
  void SetRandom(std::unique_ptr<IRandom> random);
  // Where the rounds' seeds come from: the system's secure source unless a script fixes them.
  ISeedSource& Seeds() { return *_seeds; }
  void SetSeeds(std::unique_ptr<ISeedSource> seeds);
  // Counts the SetSeeds calls, so a seed drawn ahead can be drawn again from the new source.
  std::uint64_t SeedsVersion() const { return _seedsVersion; }

  // Routines. With an owner, the routine ends when the owner is destroyed.
  RoutineHandle StartRoutine(Routine routine, Object* owner = nullptr);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRunning(RoutineHandle handle) const;
  std::size_t RoutineCount() const { return _routines.size(); }

  // The UI kit's services: sprites by resource path, glyph metrics, pointer routing.
  SpriteCatalog& Sprites() { return _sprites; }
  const SpriteCatalog& Sprites() const { return _sprites; }
  ITextMeasurer& TextMeasurer() { return *_textMeasurer; }
  void SetTextMeasurer(std::unique_ptr<ITextMeasurer> measurer);
  PointerRouter& Pointers() { return _pointers; }
  KeyQueue& Keys() { return _keys; }
  // Texts a label will show later (the names a result panel may take): at its next drawing the
  // renderer sets each in the label's font and box, shown or not, so every font size they take is
  // ready before the frame that first shows one of them. Nothing is drawn.
  struct TextsToPrepare {
    Handle<Label> label;
    std::vector<std::string> texts;
  };
  void PrepareTexts(Label& label, std::vector<std::string> texts);
  std::vector<TextsToPrepare> TakeTextsToPrepare() { return std::exchange(_textsToPrepare, {}); }

  // Hooks of the platform layer: the input phase at the start of a frame, the drawing at its end.
  void SetInputHook(std::function<void(Engine&)> hook) { _inputHook = std::move(hook); }
  void SetDrawHook(std::function<void(Engine&)> hook) { _drawHook = std::move(hook); }

  // Deletes what was destroyed so far; runs by itself at the end of every frame.
  void FlushDestroyed();

 private:
  friend class Object;
  friend class Component;
  friend Nanos detail::RoutineEngineTime(const Engine&);
  friend std::int64_t detail::RoutineEngineFrame(const Engine&);

  struct RoutineEntry {
    Routine::Coroutine coroutine;
    ObjectHandle owner;
    bool hasOwner = false;
    bool running = false;
    bool stopped = false;
  };

  void QueueDestroy(Object* object) { _destroyedObjects.push_back(object); }
  void QueueDestroy(Component* component) { _destroyedComponents.push_back(component); }
  std::vector<Handle<Component>> ComponentsInTreeOrder() const;
  void RunFixedStep();
  void RunUpdates();
  void ResumeRoutines();
  bool IsDue(const RoutineEntry& entry) const;
  // Runs the routine until its next wait; destroys it when it ended or was stopped meanwhile.
  void Resume(std::uint64_t id);
  void Erase(std::uint64_t id);

  std::vector<std::unique_ptr<Object>> _roots;
  EngineListener* _listener = nullptr;
  bool _started = false;
  bool _paused = false;
  Nanos _time = 0;
  Nanos _deltaTime = 0;
  Nanos _accumulator = 0;
  Nanos _fixedStep = 5'000'000;
  Nanos _maxCatchUp = 250'000'000;
  std::int64_t _frameCount = 0;
  int _targetFrameRate = 60;
  std::unique_ptr<IRandom> _random;
  std::unique_ptr<ISeedSource> _seeds;
  std::uint64_t _seedsVersion = 0;
  std::map<std::uint64_t, RoutineEntry> _routines;  // by id, which is also start order
  std::uint64_t _nextRoutineId = 1;
  std::vector<ObjectHandle> _destroyedObjects;
  std::vector<Handle<Component>> _destroyedComponents;
  SpriteCatalog _sprites;
  std::vector<TextsToPrepare> _textsToPrepare;
  std::unique_ptr<ITextMeasurer> _textMeasurer;
  PointerRouter _pointers;
  KeyQueue _keys;
  std::function<void(Engine&)> _inputHook;
  std::function<void(Engine&)> _drawHook;
};

}  // namespace cw
