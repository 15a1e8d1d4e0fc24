#pragma once

#include <SDL.h>

#include <string>
#include <utility>

#include "backends/sdl/scene_renderer.hpp"
#include "engine/engine.hpp"

namespace cw {

// The desktop window: a resizable phone-shaped window with a hardware renderer (vsync), whose
// mouse and touch input become pointer reports in world units.
class GameWindow {
 public:
  ~GameWindow();
  [[nodiscard]] bool Open(const std::string& title, int width, int height, std::string& error);
  SDL_Renderer* Renderer() const { return _renderer; }
  // The camera for the window's current pixel size.
  Camera CameraFor(Vec2 winSize) const;
  // Reads the window's events: pointer input goes to the engine's router, shortcut keys to its
  // key queue, going to the background pauses and coming back resumes. False once the window is
  // closed.
  [[nodiscard]] bool PollEvents(Engine& engine, Vec2 winSize);
  // Whether the window's picture was lost (shown again, resized) since last asked: the next
  // frame must draw it all and present it.
  bool TakeExposed() { return std::exchange(_exposed, false); }

 private:
  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  bool _exposed = true;
};

}  // namespace cw
