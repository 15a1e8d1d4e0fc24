#pragma once

#include <memory>
#include <string>

#include "backends/sdl/offscreen.hpp"
#include "backends/sdl/scene_renderer.hpp"
#include "backends/sdl/ttf_fonts.hpp"
#include "engine/engine.hpp"

namespace cw {

// Everything a headless run draws with: real fonts as the engine's text metrics, a picture
// loader decoding the sprites on a thread, and an off-screen picture of the device's pixel size
// that the scene is drawn into on demand.
class HeadlessHost {
 public:
  // The engine must outlive the host; it gets the host's fonts as its text measurer and a
  // loader of its own for its sprites.
  HeadlessHost(Engine& engine, int widthPx, int heightPx, Vec2 winSize);

  // By default a drawing that shows a picture not yet decoded waits for it (and only for what it
  // shows), so a run draws the same frames whatever the loader's pace. Off, such a frame keeps
  // the last picture, as a window does.
  void SetWaitsForPictures(bool waits) {
    if (_renderer) _renderer->SetWaitsForPictures(waits);
  }

  bool Ready() const { return _target.Ready(); }
  OffscreenTarget& Target() { return _target; }
  const Camera& GetCamera() const { return _camera; }
  // Only while Ready().
  SceneRenderer& Renderer() { return *_renderer; }
  // Draws the scene as it is now; true when the picture changed (see SceneRenderer::Draw).
  bool Render();
  [[nodiscard]] bool Screenshot(const std::string& file, std::string& error);
  // The world point shown at a pixel of the picture.
  Vec2 PixelToWorld(int x, int y) const;
  Vec2 WorldToPixel(Vec2 world) const { return _camera.WorldToPixels().Apply(world); }

 private:
  Engine& _engine;
  TtfFonts* _fonts;
  OffscreenTarget _target;
  Camera _camera;
  std::unique_ptr<SceneRenderer> _renderer;
};

}  // namespace cw
