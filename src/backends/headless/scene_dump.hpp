#pragma once

#include <string>

namespace cw {

class Engine;
class Object;

// The tree under an object as JSON: name, active, position, size, scale, rotation, and what its
// components show (label text and font size, image sprite and colour, button interactable,
// toggle state), with its children in sibling order.
std::string DumpObject(const Object& object);
// Every root of the scene, as a JSON array.
std::string DumpScene(const Engine& engine);

}  // namespace cw
