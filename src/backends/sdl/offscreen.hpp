#pragma once

#include <SDL.h>

#include <string>

#include "engine/geometry.hpp"

namespace cw {

// A software renderer drawing into memory, for headless runs and tests; saved as PNG.
class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  bool Ready() const { return _renderer != nullptr; }
  SDL_Renderer* Renderer() const { return _renderer; }
  SDL_Surface* Surface() const { return _surface; }
  int Width() const { return _width; }
  int Height() const { return _height; }
  // Writes the picture; false (and the reason in error) when the file cannot be written.
  [[nodiscard]] bool SavePng(const std::string& file, std::string& error) const;
  // The colour at a pixel, channels 0..255 as 0..1.
  Color Pixel(int x, int y) const;

 private:
  int _width;
  int _height;
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _renderer = nullptr;
};

// Starts the parts of SDL the drawing needs (images, fonts; video only for a window).
[[nodiscard]] bool InitSdl(bool video, std::string& error);
void QuitSdl();

}  // namespace cw
