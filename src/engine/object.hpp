#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assert.hpp"
#include "engine/component.hpp"
#include "engine/geometry.hpp"
#include "engine/handle.hpp"

namespace cw {

class Engine;

// A node of the scene. Its origin is its centre; it is anchored at its parent's centre and
// pivots about its own centre; y grows upwards. Children are owned by their parent and draw in
// sibling order (a later sibling over an earlier one). Make objects with Engine::CreateObject
// or CreateChild; remove them with Destroy().
class Object final : public Tracked {
 public:
  Object(Engine& engine, std::string name);
  ~Object() override;

  Engine& GetEngine() const { return *_engine; }
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  // Hierarchy. A null parent is the scene root. Re-parenting keeps local position, size, scale
  // and rotation (not the place on screen). Moving under one's own descendant is refused.
  Object* Parent() const { return _parent; }
  bool SetParent(Object* parent);
  Object* CreateChild(std::string name);
  std::size_t ChildCount() const { return _children.size(); }
  Object* Child(std::size_t index) const {
    CW_ASSERT(index < _children.size());
    return _children[index].get();
  }
  std::size_t SiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  // Moves this object to the end of its parent's children: it now draws over its siblings.
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  bool IsDescendantOf(const Object* ancestor) const;

  // The first direct child with this name, or null.
  Object* Find(std::string_view name) const;
  // Names joined by "/" below this object; "Name#N" picks the N-th (from 0) child of that name.
  Object* FindByPath(std::string_view path) const;

  // Active flags: an inactive object and its subtree get no updates, events or drawing.
  bool ActiveSelf() const { return _active; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active) { _active = active; }

  Vec3 LocalPosition() const { return _position; }
  void SetLocalPosition(Vec3 position) { _position = position; }
  void SetLocalPosition(float x, float y) { _position = {x, y, _position.z}; }
  Vec2 Size() const { return _size; }
  void SetSize(Vec2 size) { _size = size; }
  Vec3 LocalScale() const { return _scale; }
  void SetLocalScale(Vec3 scale) { _scale = scale; }
  void SetLocalScale(float uniform) { _scale = {uniform, uniform, uniform}; }
  // Euler angles in degrees. z turns in the screen's plane; x and y turn out of it, which the
  // orthographic camera shows as a squash by |cos| of the angle.
  Vec3 LocalRotation() const { return _rotation; }
  void SetLocalRotation(Vec3 degrees) { _rotation = degrees; }

  Affine2 LocalTransform() const;
  Affine2 WorldTransform() const;
  Vec2 WorldToLocal(Vec2 world) const;
  // The rectangle of this object's size in its own coordinates, centred on its origin.
  Rect LocalRect() const { return {-_size.x / 2, -_size.y / 2, _size.x, _size.y}; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    Object*& constructing = detail::ConstructingObject();
    Object* previous = constructing;
    constructing = this;
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    constructing = previous;
    T* raw = component.get();
    _components.push_back(std::move(component));
    return raw;
  }
  // The first component of type T (or derived from it) not being destroyed, or null.
  template <class T>
  T* GetComponent() const {
    for (const auto& component : _components) {
      if (component->IsBeingDestroyed()) continue;
      if (auto* found = dynamic_cast<T*>(component.get())) return found;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Object* at = this; at != nullptr; at = at->_parent) {
      if (T* found = at->GetComponent<T>()) return found;
    }
    return nullptr;
  }
  std::size_t ComponentCount() const { return _components.size(); }
  Component* ComponentAt(std::size_t index) const {
    CW_ASSERT(index < _components.size());
    return _components[index].get();
  }

  // Marks this object and its subtree as being destroyed at once (no more updates or events);
  // they are deleted at the end of the frame.
  void Destroy();

 private:
  friend class Engine;
  friend class Component;
  void MarkSubtreeDying();
  [[nodiscard]] std::unique_ptr<Object> DetachFromParent();
  void RemoveComponent(Component* component);
  static Object* FindPathIn(const std::vector<std::unique_ptr<Object>>& top, std::string_view path);

  Engine* _engine;
  std::string _name;
  Object* _parent = nullptr;
  std::vector<std::unique_ptr<Object>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  bool _active = true;
  Vec3 _position;
  Vec2 _size{100, 100};
  Vec3 _scale{1, 1, 1};
  Vec3 _rotation;
};

}  // namespace cw
