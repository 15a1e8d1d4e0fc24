/*
 * Owns the SDL window and renderer and translates SDL's events for the engine. Open has to succeed
 * before the other methods are used, as they work on the handles it creates. PollEvents empties
 * the event queue once per call: positions become pixels and then world units through the camera,
 * keys go to the key queue, and window or application changes pause, resume or mark the picture as
 * lost. That mark stays set until TakeExposed reads it.
 */
#include "backends/sdl/game_window.hpp"

#include <optional>

namespace cw {

GameWindow::~GameWindow() {
  // The renderer belongs to the window, so it goes first. The null checks cover an Open that
  // failed or was never called.
  if (_renderer != nullptr) SDL_DestroyRenderer(_renderer);
  if (_window != nullptr) SDL_DestroyWindow(_window);
}

bool GameWindow::Open(const std::string& title, int width, int height, std::string& error) {
  _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (_window == nullptr) {
    error = SDL_GetError();
    return false;
  }
  _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Without a GPU the software renderer draws the same picture.
  if (_renderer == nullptr) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
  if (_renderer == nullptr) {
    // The window stays in its member on this path, and the destructor frees it.
    error = SDL_GetError();
    return false;
  }
  // Stops SDL from making mouse events out of touches, which already arrive as finger events.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  return true;
}

Camera GameWindow::CameraFor(Vec2 winSize) const {
  int w = 0;
  int h = 0;
  // Asks for the renderer's size in pixels, since on a high density screen the window's size in
  // points is smaller.
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  return {winSize, w, h};
}

namespace {

// The desktop's shortcut keys; a held key repeats nothing.
std::optional<Key> KeyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_1:
      return Key::Digit1;
    case SDLK_2:
      return Key::Digit2;
    case SDLK_3:
      return Key::Digit3;
    case SDLK_4:
      return Key::Digit4;
    case SDLK_5:
      return Key::Digit5;
    case SDLK_b:
      return Key::B;
    case SDLK_d:
      return Key::D;
    case SDLK_h:
      return Key::H;
    case SDLK_m:
      return Key::M;
    case SDLK_s:
      return Key::S;
    default:
      return std::nullopt;
  }
}

}  // namespace

bool GameWindow::PollEvents(Engine& engine, Vec2 winSize) {
  const Camera camera = CameraFor(winSize);
  int windowW = 1;
  int windowH = 1;
  SDL_GetWindowSize(_window, &windowW, &windowH);
  int outputW = 1;
  int outputH = 1;
  SDL_GetRendererOutputSize(_renderer, &outputW, &outputH);
  // Mouse coordinates are in window points; the output may have more pixels (high density).
  const float density = static_cast<float>(outputW) / static_cast<float>(std::max(windowW, 1));
  // With a window 800 points wide and an output of 1600 pixels the density is 2, so a click at
  // (100, 50) is pixel (200, 100) before the camera maps it.
  const auto mouseToWorld = [&](int x, int y) {
    return camera.PixelsToWorld({static_cast<float>(x) * density, static_cast<float>(y) * density});
  };
  SDL_Event event;
  bool open = true;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        // The loop goes on after a quit, so events queued behind it are still handled.
        open = false;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Mouse events that stem from a touch are dropped, or one finger would act as two
        // pointers. Buttons other than the left one do nothing.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
          break;
        engine.Pointers().Queue(
            {event.type == SDL_MOUSEBUTTONDOWN ? PointerInput::Type::Down : PointerInput::Type::Up,
             0, mouseToWorld(event.button.x, event.button.y), false});
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        // Motion is reported whether or not a button is down.
        engine.Pointers().Queue(
            {PointerInput::Type::Move, 0, mouseToWorld(event.motion.x, event.motion.y), false});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // SDL gives finger positions as fractions of the window, so they scale by the output size
        // and need no density: 0.5 across 1600 pixels is 800.
        const Vec2 world = camera.PixelsToWorld({event.tfinger.x * static_cast<float>(outputW),
                                                 event.tfinger.y * static_cast<float>(outputH)});
        const PointerInput::Type type = event.type == SDL_FINGERDOWN ? PointerInput::Type::Down
                                        : event.type == SDL_FINGERUP ? PointerInput::Type::Up
                                                                     : PointerInput::Type::Move;
        // Finger ids start above the mouse's 0.
        engine.Pointers().Queue(
            {type, static_cast<int>(event.tfinger.fingerId % 1000) + 1, world, true});
        break;
      }
      case SDL_KEYDOWN:
        if (event.key.repeat != 0) break;
        // Keys without a shortcut give nullopt and are ignored.
        if (const std::optional<Key> key = KeyOf(event.key.keysym.sym)) engine.Keys().Queue(*key);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        engine.Pause();
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        engine.Resume();
        break;
      case SDL_RENDER_TARGETS_RESET:
        // The contents of render targets are gone after this event, so the next frame has to draw
        // everything again.
        _exposed = true;
        break;
      case SDL_WINDOWEVENT:
        // Minimizing pauses just as going to the background does. Restoring both resumes the
        // engine and, below, asks for a full redraw.
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) engine.Pause();
        if (event.window.event == SDL_WINDOWEVENT_RESTORED) engine.Resume();
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_RESTORED)
          _exposed = true;
        break;
      default:
        break;
    }
  }
  return open;
}

}  // namespace cw
