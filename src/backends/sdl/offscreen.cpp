/*
 * Brings SDL and its image and font libraries up and down, and pairs a memory surface with a
 * software renderer, so what is drawn lands where SavePng and Pixel read it.
 */
#include "backends/sdl/offscreen.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>

namespace cw {

bool InitSdl(bool video, std::string& error) {
  if (SDL_Init(video ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : 0) != 0) {
    error = SDL_GetError();
    return false;
  }
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    error = IMG_GetError();
    return false;
  }
  // TTF_Init counts its calls; the check keeps a repeated InitSdl from adding one that QuitSdl's
  // single TTF_Quit would leave open.
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    error = TTF_GetError();
    return false;
  }
  return true;
}

void QuitSdl() {
  if (TTF_WasInit() > 0) TTF_Quit();
  IMG_Quit();
  SDL_Quit();
}

OffscreenTarget::OffscreenTarget(int width, int height) : _width(width), _height(height) {
  _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (_surface != nullptr) _renderer = SDL_CreateSoftwareRenderer(_surface);
}

OffscreenTarget::~OffscreenTarget() {
  // The renderer draws into the surface, so it goes first.
  if (_renderer != nullptr) SDL_DestroyRenderer(_renderer);
  if (_surface != nullptr) SDL_FreeSurface(_surface);
}

bool OffscreenTarget::SavePng(const std::string& file, std::string& error) const {
  if (_surface == nullptr) {
    error = "no picture to save";
    return false;
  }
  if (IMG_SavePNG(_surface, file.c_str()) != 0) {
    error = IMG_GetError();
    return false;
  }
  return true;
}

Color OffscreenTarget::Pixel(int x, int y) const {
  if (_surface == nullptr || x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
  // Rows are pitch bytes apart, which may exceed width * 4. With a pitch of 40, pixel (2, 1)
  // starts at byte 48.
  const auto* row = static_cast<const Uint8*>(_surface->pixels) + y * _surface->pitch;
  Uint32 value = 0;
  SDL_memcpy(&value, row + x * 4, 4);
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRGBA(value, _surface->format, &r, &g, &b, &a);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

}  // namespace cw
