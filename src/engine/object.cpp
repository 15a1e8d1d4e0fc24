/*
 * Implements the scene tree: ownership, search by name or path, transforms and destruction. A node
 * is owned through one list, its parent's children or, with a null parent, the engine's roots, so
 * the sibling methods pick that list first. Transforms are worked out on request by walking the
 * parent links, with nothing cached. Destroy marks a subtree at once and leaves the deletion to
 * the engine's queue.
 */
#include "engine/object.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "engine/engine.hpp"

namespace cw {

Object::Object(Engine& engine, std::string name) : _engine(&engine), _name(std::move(name)) {}

Object::~Object() {
  // Components go first so that their destructors still see the object and its children whole.
  while (!_components.empty()) _components.pop_back();
  while (!_children.empty()) _children.pop_back();
}

bool Object::IsDescendantOf(const Object* ancestor) const {
  for (const Object* at = _parent; at != nullptr; at = at->_parent) {
    if (at == ancestor) return true;
  }
  return false;
}

// Hands ownership to the caller and leaves _parent as it was, so the caller has to set it. Null
// when the object is not in the list.
std::unique_ptr<Object> Object::DetachFromParent() {
  auto& siblings = _parent != nullptr ? _parent->_children : _engine->_roots;
  auto it =
      std::find_if(siblings.begin(), siblings.end(),
                   [this](const std::unique_ptr<Object>& child) { return child.get() == this; });
  if (it == siblings.end()) return nullptr;
  std::unique_ptr<Object> self = std::move(*it);
  siblings.erase(it);
  return self;
}

bool Object::SetParent(Object* parent) {
  if (parent == _parent) return true;
  if (parent == this || (parent != nullptr && parent->IsDescendantOf(this))) return false;
  if (parent != nullptr && parent->_engine != _engine) return false;
  std::unique_ptr<Object> self = DetachFromParent();
  if (!self) return false;
  _parent = parent;
  auto& siblings = parent != nullptr ? parent->_children : _engine->_roots;
  siblings.push_back(std::move(self));
  return true;
}

Object* Object::CreateChild(std::string name) {
  return _engine->CreateObject(std::move(name), this);
}

std::size_t Object::SiblingIndex() const {
  const auto& siblings = _parent != nullptr ? _parent->_children : _engine->_roots;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return i;
  }
  return 0;
}

void Object::SetSiblingIndex(std::size_t index) {
  auto& siblings = _parent != nullptr ? _parent->_children : _engine->_roots;
  const std::size_t from = SiblingIndex();
  if (index >= siblings.size()) index = siblings.size() - 1;
  if (from == index) return;
  // The index is the place after the move: in [A, B, C], sending A to 2 erases it first, giving
  // [B, C], then inserts at 2 for [B, C, A].
  std::unique_ptr<Object> self = std::move(siblings[from]);
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Object::SetAsLastSibling() {
  const auto& siblings = _parent != nullptr ? _parent->_children : _engine->_roots;
  SetSiblingIndex(siblings.size() - 1);
}

Object* Object::Find(std::string_view name) const {
  for (const auto& child : _children) {
    if (child->_name == name) return child.get();
  }
  return nullptr;
}

namespace detail {

// One step of a path among a list of siblings: an exact name first, then "Name#N".
Object* FindStep(const std::vector<std::unique_ptr<Object>>& siblings, std::string_view step) {
  for (const auto& child : siblings) {
    if (child->Name() == step) return child.get();
  }
  // With no exact match, "Item#1" splits into the name "Item" and index 1: the first Item lowers
  // the index to 0 and the second is returned.
  const std::size_t hash = step.rfind('#');
  if (hash == std::string_view::npos || hash + 1 == step.size()) return nullptr;
  const std::string_view name = step.substr(0, hash);
  const std::string_view digits = step.substr(hash + 1);
  std::size_t index = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (error != std::errc{} || end != digits.data() + digits.size()) return nullptr;
  for (const auto& child : siblings) {
    if (child->Name() != name) continue;
    if (index == 0) return child.get();
    --index;
  }
  return nullptr;
}

}  // namespace detail

Object* Object::FindPathIn(const std::vector<std::unique_ptr<Object>>& top, std::string_view path) {
  if (path.empty()) return nullptr;
  const std::vector<std::unique_ptr<Object>>* level = &top;
  Object* found = nullptr;
  while (true) {
    const std::size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    found = detail::FindStep(*level, step);
    // For "Panel/Icon", the first pass finds Panel in the top list and goes on among its children;
    // the second has no slash left, so its result is final.
    if (found == nullptr || slash == std::string_view::npos) return found;
    path.remove_prefix(slash + 1);
    level = &found->_children;
  }
}

Object* Object::FindByPath(std::string_view path) const {
  return FindPathIn(_children, path);
}

bool Object::ActiveInHierarchy() const {
  for (const Object* at = this; at != nullptr; at = at->_parent) {
    if (!at->_active || at->IsBeingDestroyed()) return false;
  }
  return true;
}

Affine2 Object::LocalTransform() const {
  constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
  // Turning about x or y is seen edge-on by the orthographic camera: a squash by |cos|.
  const float sx = _scale.x * std::fabs(std::cos(_rotation.y * kRadians));
  const float sy = _scale.y * std::fabs(std::cos(_rotation.x * kRadians));
  const float cz = std::cos(_rotation.z * kRadians);
  const float sz = std::sin(_rotation.z * kRadians);
  // Scale, then turn, then move: with scale (2, 3) and z at 90 degrees, local (1, 0) lands at
  // about (0, 2) plus the position.
  return {cz * sx, sz * sx, -sz * sy, cz * sy, _position.x, _position.y};
}

Affine2 Object::WorldTransform() const {
  Affine2 world = LocalTransform();
  for (const Object* at = _parent; at != nullptr; at = at->_parent) {
    // The parent goes on the left so that the child's map applies first: a child at x 5 under an
    // unturned parent at x 10 with scale 2 has its origin at 2 * 5 + 10 = 20.
    world = at->LocalTransform() * world;
  }
  return world;
}

Vec2 Object::WorldToLocal(Vec2 world) const {
  Affine2 inverse;
  // With a zero scale anywhere up the chain there is no inverse, and the result is (0, 0).
  if (!WorldTransform().Invert(inverse)) return {};
  return inverse.Apply(world);
}

void Object::MarkSubtreeDying() {
  MarkDying();
  for (auto& component : _components) component->MarkDying();
  for (auto& child : _children) child->MarkSubtreeDying();
}

void Object::Destroy() {
  if (IsBeingDestroyed()) return;
  // The marks make a repeated call return early, also on a child; only the top is queued here, as
  // it owns the rest.
  MarkSubtreeDying();
  _engine->QueueDestroy(this);
}

void Object::RemoveComponent(Component* component) {
  auto it = std::find_if(_components.begin(), _components.end(),
                         [component](const auto& c) { return c.get() == component; });
  if (it == _components.end()) return;
  // Taken out of the list before it is deleted, so the component's destructor runs when the list
  // no longer holds it.
  std::unique_ptr<Component> removed = std::move(*it);
  _components.erase(it);
}

}  // namespace cw
