/*
 * Owns the scene's object tree and drives it one frame at a time: input first, then fixed steps,
 * component updates, routines, deferred destruction and drawing. Passes over components and
 * routines work from lists taken beforehand, so the calls they make may change the tree or the
 * routine map. Destroyed objects and components wait in two lists until the frame's flush.
 * Routines live in a map by id, which StartRoutine, Resume, StopRoutine and Erase share.
 */
#include "engine/engine.hpp"

#include <utility>

#include "cw_config.hpp"

namespace cw {

Nanos detail::RoutineEngineTime(const Engine& engine) {
  return engine._time;
}
std::int64_t detail::RoutineEngineFrame(const Engine& engine) {
  return engine._frameCount;
}
bool detail::RoutineIsRunning(const Engine& engine, RoutineHandle handle) {
  return engine.IsRunning(handle);
}

Engine::Engine()
    : _random(StdRandom::FromOs()),
      _seeds(std::make_unique<SecureSeedSource>()),
      _sprites(config::kAssetDir),
      _textMeasurer(std::make_unique<ApproximateTextMeasurer>()) {}

void Engine::SetTextMeasurer(std::unique_ptr<ITextMeasurer> measurer) {
  if (measurer) _textMeasurer = std::move(measurer);
}

Engine::~Engine() {
  // Routines first: their frames may hold handles and values that refer to the scene.
  StopAllRoutines();
  while (!_roots.empty()) _roots.pop_back();
}

// The tree owns the object and the returned pointer is only borrowed. A new object goes last among
// its siblings, so tree-order passes reach it after them.
Object* Engine::CreateObject(std::string name, Object* parent) {
  auto object = std::make_unique<Object>(*this, std::move(name));
  Object* raw = object.get();
  if (parent != nullptr) {
    raw->_parent = parent;
    parent->_children.push_back(std::move(object));
  } else {
    _roots.push_back(std::move(object));
  }
  return raw;
}

Object* Engine::Find(std::string_view name) const {
  for (const auto& root : _roots) {
    if (root->Name() == name) return root.get();
  }
  return nullptr;
}

Object* Engine::FindByPath(std::string_view path) const {
  return Object::FindPathIn(_roots, path);
}

// OnCreate runs inside this call, for each non-null listener set. OnStart comes once per engine,
// in the first unpaused frame, so a listener set after that gets none.
void Engine::SetListener(EngineListener* listener) {
  _listener = listener;
  if (_listener != nullptr) _listener->OnCreate();
}

void Engine::SetRandom(std::unique_ptr<IRandom> random) {
  if (random) _random = std::move(random);
}

void Engine::SetSeeds(std::unique_ptr<ISeedSource> seeds) {
  if (!seeds) return;
  _seeds = std::move(seeds);
  // Goes up only when a source is accepted, so comparing versions shows that the source was
  // replaced.
  ++_seedsVersion;
}

void Engine::Pause() {
  if (_paused) return;
  _paused = true;
  if (_listener != nullptr) _listener->OnPause(true);
}

void Engine::Resume() {
  if (!_paused) return;
  _paused = false;
  if (_listener != nullptr) _listener->OnPause(false);
}

void Engine::RunFrame(Nanos frame) {
  // A paused frame does nothing at all: no time passes, no input is delivered, and neither the
  // flush nor the draw hook runs.
  if (_paused) return;
  if (frame < 0) frame = 0;
  ++_frameCount;
  _deltaTime = frame;
  _time += frame;
  if (!_started) {
    _started = true;
    if (_listener != nullptr) _listener->OnStart();
  }
  // Pictures decoded since the last frame are ready for this frame's drawing.
  _sprites.CollectPictures();
  if (_inputHook) _inputHook(*this);
  _pointers.Dispatch(*this);
  for (const Key key : _keys.Take()) {
    if (_listener != nullptr) _listener->OnKey(key);
  }
  if (_listener != nullptr) _listener->OnInputEnd();

  const FixedStepResult fixed = AdvanceFixedSteps(_accumulator, frame, _fixedStep, _maxCatchUp);
  // Time the steps did not use is carried into the next frame.
  _accumulator = fixed.accumulator;
  for (int i = 0; i < fixed.steps; ++i) RunFixedStep();

  RunUpdates();
  if (_listener != nullptr) _listener->OnFrame();
  // After the updates, so routines see this frame's results; before the flush, so what they
  // destroy goes in this frame and is gone before the draw hook.
  ResumeRoutines();
  FlushDestroyed();
  if (_drawHook) _drawHook(*this);
}

std::vector<Handle<Component>> Engine::ComponentsInTreeOrder() const {
  std::vector<Handle<Component>> order;
  std::vector<const Object*> stack;
  // Pushed in reverse because the stack pops from its end. With roots A (children B, C) and D, the
  // stack goes D A, then D C B, giving A, B, C, D.
  for (auto it = _roots.rbegin(); it != _roots.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    const Object* object = stack.back();
    stack.pop_back();
    // Skips the whole subtree, as the children are never pushed.
    if (!object->_active || object->IsBeingDestroyed()) continue;
    for (const auto& component : object->_components) order.emplace_back(component.get());
    for (auto it = object->_children.rbegin(); it != object->_children.rend(); ++it) {
      stack.push_back(it->get());
    }
  }
  return order;
}

// The tree is walked once into a list of handles before any call, so components that create,
// move or destroy objects during the pass change nothing about who is called in it; each one is
// checked again right before its call.
void Engine::RunFixedStep() {
  const float step = static_cast<float>(NanosToSeconds(_fixedStep));
  for (const Handle<Component>& handle : ComponentsInTreeOrder()) {
    Component* component = handle.Get();
    // An earlier call in this pass may have destroyed or disabled this component. Start is not
    // awaited here: a component's first FixedUpdate can come before its Start.
    if (component == nullptr || component->IsBeingDestroyed() || !component->_enabled) continue;
    if (!component->_object->ActiveInHierarchy()) continue;
    component->FixedUpdate(step);
  }
  if (_listener != nullptr) _listener->OnFixedStep();
}

void Engine::RunUpdates() {
  const float dt = DeltaTime();
  for (const Handle<Component>& handle : ComponentsInTreeOrder()) {
    Component* component = handle.Get();
    if (component == nullptr || component->IsBeingDestroyed() || !component->_enabled) continue;
    if (!component->_object->ActiveInHierarchy()) continue;
    if (!component->_started) {
      component->_started = true;
      component->Start();
      // Start may have destroyed its own component. The handle is asked first, since the raw
      // pointer could dangle.
      if (handle.Get() == nullptr || component->IsBeingDestroyed()) continue;
    }
    component->Update(dt);
  }
}

void Engine::FlushDestroyed() {
  // Destructors may destroy more; keep going until nothing is left.
  while (!_destroyedObjects.empty() || !_destroyedComponents.empty()) {
    // Emptying the member list first lets destructors queue more without disturbing this loop; the
    // outer loop picks those up. Components go before objects, while the objects holding them
    // still exist.
    std::vector<Handle<Component>> components = std::exchange(_destroyedComponents, {});
    for (const Handle<Component>& handle : components) {
      if (Component* component = handle.Get()) component->_object->RemoveComponent(component);
    }
    std::vector<ObjectHandle> objects = std::exchange(_destroyedObjects, {});
    for (const ObjectHandle& handle : objects) {
      // An object whose ancestor went first is already gone and reads as null here.
      if (Object* object = handle.Get()) object->DetachFromParent().reset();
    }
  }
}

// Runs the routine up to its first suspension before returning, so the handle may already name a
// finished routine. An empty routine gives an empty handle.
RoutineHandle Engine::StartRoutine(Routine routine, Object* owner) {
  Routine::Coroutine coroutine = routine.Release();
  if (!coroutine) return {};
  coroutine.promise().engine = this;
  const std::uint64_t id = _nextRoutineId++;
  RoutineEntry& entry = _routines[id];
  entry.coroutine = coroutine;
  entry.owner = owner;
  // Tells a routine started without an owner from one whose owner has died; both owner handles
  // would read as not alive.
  entry.hasOwner = owner != nullptr;
  Resume(id);
  return {id};
}

void Engine::Resume(std::uint64_t id) {
  auto it = _routines.find(id);
  if (it == _routines.end()) return;
  // While this is set, StopRoutine only marks the entry, and the erase happens below once the
  // coroutine has suspended.
  it->second.running = true;
  it->second.coroutine.resume();
  // The map may have grown meanwhile (routines started from this one), so look it up again.
  it = _routines.find(id);
  if (it == _routines.end()) return;
  it->second.running = false;
  if (it->second.coroutine.done() || it->second.stopped) Erase(id);
}

void Engine::Erase(std::uint64_t id) {
  auto it = _routines.find(id);
  if (it == _routines.end()) return;
  Routine::Coroutine coroutine = it->second.coroutine;
  // The entry leaves the map before the coroutine is destroyed: destructors of its locals may stop
  // or start routines, and a repeated stop then finds nothing to destroy twice.
  _routines.erase(it);
  coroutine.destroy();
}

void Engine::StopRoutine(RoutineHandle handle) {
  auto it = _routines.find(handle.id);
  if (it == _routines.end()) return;
  // A routine cannot be destroyed while it runs; it goes when it next suspends.
  if (it->second.running) {
    it->second.stopped = true;
    return;
  }
  Erase(handle.id);
}

void Engine::StopAllRoutines() {
  // Ids are copied because each stop may erase from the map.
  std::vector<std::uint64_t> ids;
  for (const auto& [id, entry] : _routines) ids.push_back(id);
  for (std::uint64_t id : ids) StopRoutine({id});
}

bool Engine::IsRunning(RoutineHandle handle) const {
  auto it = _routines.find(handle.id);
  // A routine marked stopped counts as ended even while it still runs.
  return it != _routines.end() && !it->second.stopped;
}

bool Engine::IsDue(const RoutineEntry& entry) const {
  const Routine::promise_type& promise = entry.coroutine.promise();
  // At most one resume per frame: a routine suspended in frame 10 is not due in frame 10, whatever
  // it waits for, and can go on from frame 11.
  if (promise.suspendedAt >= _frameCount) return false;
  switch (promise.wait) {
    case Routine::promise_type::WaitKind::Time:
      return _time >= promise.due;
    case Routine::promise_type::WaitKind::Routine:
      // Also true when the awaited routine was stopped or its id is unknown, so the waiter is not
      // left hanging.
      return !IsRunning(promise.awaited);
    case Routine::promise_type::WaitKind::Frame:
    case Routine::promise_type::WaitKind::None:
      return true;
  }
  return true;
}

void Engine::ResumeRoutines() {
  std::vector<std::uint64_t> ids;
  ids.reserve(_routines.size());
  // Routines started during this pass are not in the list, and one erased by an earlier routine
  // fails the lookup below.
  for (const auto& [id, entry] : _routines) ids.push_back(id);
  for (std::uint64_t id : ids) {
    auto it = _routines.find(id);
    if (it == _routines.end() || it->second.running) continue;
    RoutineEntry& entry = it->second;
    // A routine whose owner is gone is destroyed where it is suspended, without being resumed.
    if (entry.hasOwner && !entry.owner.Alive()) {
      Erase(id);
      continue;
    }
    if (IsDue(entry)) Resume(id);
  }
}

}  // namespace cw
