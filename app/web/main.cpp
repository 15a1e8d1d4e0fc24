// The game as a web page: the canvas filling the viewport, the frame loop the browser paces, the
// page's visibility as pause and resume, and the alert when the browser keeps nothing.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/desktop/system_clock.hpp"
#include "backends/headless/scene_dump.hpp"
#include "backends/sdl/game_window.hpp"
#include "backends/sdl/offscreen.hpp"
#include "backends/sdl/scene_renderer.hpp"
#include "backends/sdl/sdl_image_codec.hpp"
#include "backends/sdl/ttf_fonts.hpp"
#include "backends/web/viewport.hpp"
#include "backends/web/web_platform.hpp"
#include "controller/game.hpp"
#include "controller/relayout.hpp"
#include "controller/round_director.hpp"
#include "engine/engine.hpp"
#include "engine/picture_loader.hpp"
#include "engine/random.hpp"
#include "engine/worker_threads.hpp"
#include "page_script.hpp"
#include "root_views.hpp"
#include "services/picture_files.hpp"
#include "ui/layout.hpp"

namespace cw::web {
namespace {

Viewport ReadViewport() {
  Viewport v;
  v.cssWidth = EM_ASM_DOUBLE({ return window.innerWidth; });
  v.cssHeight = EM_ASM_DOUBLE({ return window.innerHeight; });
  v.pixelRatio = EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; });
  v.insetTop = EM_ASM_DOUBLE({ return Module.safeAreaInsets()[0]; });
  v.insetRight = EM_ASM_DOUBLE({ return Module.safeAreaInsets()[1]; });
  v.insetBottom = EM_ASM_DOUBLE({ return Module.safeAreaInsets()[2]; });
  v.insetLeft = EM_ASM_DOUBLE({ return Module.safeAreaInsets()[3]; });
  return v;
}

// Everything the page runs; made once and kept for the page's life.
class Page {
 public:
  bool Start(std::string& error) {
    if (!InitSdl(true, error)) return false;
    // SDL's renderer draws without depth or stencil: a canvas without them is quicker to make
    // and to show.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    const Viewport viewport = ReadViewport();
    // Laid out for the way the phone is held, and again on every resize and turn (see
    // FollowViewport); the camera fits the whole into the canvas, which follows the viewport.
    _screen = MetricsOfViewport(viewport);
    _winSize = ComputeLayout(_screen).WIN_SIZE;
    if (!_window.Open("Cardwright", static_cast<int>(viewport.cssWidth),
                      static_cast<int>(viewport.cssHeight), error)) {
      return false;
    }
    // The art nearest the screen's density; pictures are decoded ahead within a time budget per
    // frame, since the page has no threads.
    _engine.Sprites().ChooseDensity(_window.CameraFor(_winSize).Scale());
    _engine.Sprites().SetLoader(std::make_unique<PictureLoader>(
        DecodeFilesWith(std::make_shared<SdlImageCodec>()), PictureLoader::Mode::FrameBudget));
    // The page starts with the art of the lobby; the rest is downloaded meanwhile (see
    // cw_files_arrived).
    if (EM_ASM_INT({ return Module.cwLateArt ? 1 : 0; }) != 0) _engine.Sprites().ExpectLateFiles();
    auto fonts = std::make_unique<TtfFonts>();
    _renderer = std::make_unique<SceneRenderer>(_window.Renderer(), *fonts);
    _renderer->SetBackdrop(app::BackdropColour());
    _engine.SetTextMeasurer(std::move(fonts));
    app::CreateRootViews(_engine, _winSize);
    _platform = std::make_unique<WebPlatform>(_screen);
    _platform->AttachEngine(_engine, _winSize);
    _platform->GameServices().Attach(_engine, _winSize);
    if (PageScript::Asked()) {
      _script = std::make_unique<PageScript>(
          _engine, PageScript::AskedClock().value_or(SystemClock().UtcNow()),
          [this] { static_cast<void>(_window.PollEvents(_engine, _winSize)); });
    }
    Platform services =
        _script ? _platform->Services().WithClock(_script->Clock()) : _platform->Services();
    // A script runs its frames inside one call, where no sync can end: they go on as a headless
    // run's do instead of waiting for one.
    services.config.framesWaitForSaves = _script != nullptr;
    _game = std::make_unique<Game>(_engine, services);
    if (_script) _script->AttachGame(*_game);
    _engine.SetListener(_game.get());
    _engine.SetDrawHook([this](Engine& e) {
      // A script's frames are drawn once its command is done (see RunScript).
      if (!_script) Draw(e);
    });
    emscripten_set_visibilitychange_callback(this, 1, &Page::OnVisibility);
    _last = emscripten_get_now();
    // A script's page has started once made (its frames wait for the script): the loading
    // screen goes as at a first frame.
    if (_script) {
      EM_ASM({
        Module.cwFirstFrame = performance.now();
        window.cwStarted = true;
        if (Module.onGameStarted) Module.onGameStarted();
      });
    }
    return true;
  }

  void Draw(Engine& engine) {
    bool changed = _renderer->Draw(engine, _window.CameraFor(_winSize));
    // Until the first picture is up there is nothing on the canvas to keep smooth: what it
    // shows is decoded at once, instead of a picture a frame.
    if (!_shown && !changed && _renderer->PicturesPending() && !WaitsForLateArt(engine)) {
      const std::vector<std::string> pending = _renderer->PendingFiles();
      engine.Sprites().FinishPictures(pending);
      changed = _renderer->Draw(engine, _window.CameraFor(_winSize));
    }
    SDL_RenderPresent(_window.Renderer());
    // The first picture on the canvas: the renderer holds back a frame whose pictures are still
    // being decoded, so the first frame run is not yet the first one seen.
    if (changed && !_shown) {
      _shown = true;
      EM_ASM(
          {
            Module.cwFirstShown = performance.now();
            Module.cwFirstShownWhole = !!$0;
            if (Module.onGameShown) Module.onGameShown();
          },
          _renderer->PicturesPending() ? 0 : 1);
    }
    // A screen whose art is still being downloaded keeps the last picture up (see the renderer);
    // the page says what it waits for, and no touch reaches what is not yet seen.
    const bool waiting = WaitsForLateArt(engine);
    if (waiting != _waitingForArt) {
      _waitingForArt = waiting;
      EM_ASM(
          {
            if (Module.onWaitingForArt) Module.onWaitingForArt(!!$0);
          },
          waiting ? 1 : 0);
    }
  }

  // What the last picture waits for is decoded at once, so a table held for its cards shows
  // whole as soon as they are in.
  void ArtArrived(bool moreToCome) {
    const std::vector<std::string> pending = _renderer->PendingFiles();
    _engine.Sprites().FilesArrived(moreToCome);
    _engine.Sprites().FinishPictures(pending);
  }
  std::size_t PicturesPending() const { return _renderer->PendingFiles().size(); }

  // Whether the last picture drawn waits for art still being downloaded.
  bool WaitsForLateArt(Engine& engine) const {
    const std::vector<std::string>& pending = _renderer->PendingFiles();
    return std::any_of(pending.begin(), pending.end(), [&engine](const std::string& file) {
      return engine.Sprites().IsLate(file);
    });
  }

  // A resized or turned page is laid out again for its new shape, the round in play kept.
  void FollowViewport() {
    const ScreenMetrics screen = MetricsOfViewport(ReadViewport());
    if (screen == _screen) return;
    _screen = screen;
    _winSize = ComputeLayout(_screen).WIN_SIZE;
    _platform->Resize(_screen, _winSize);
    static_cast<void>(RelayoutScreens(*_game, _screen));
    _renderer->Invalidate();
  }

  // One line of a script (the page opened with ?script); see PageScript::Run.
  std::string RunScript(std::string_view line) {
    if (!_script) return "ERROR the page was not opened for a script";
    FollowViewport();
    std::string answer = _script->Run(line);
    Draw(_engine);
    return answer;
  }

  void Frame() {
    const double begin = emscripten_get_now();
    RunOneFrame();
    // What this frame cost the page, for its benchmark; a bounded record between two reads.
    if (_costs.size() < kMaxCosts) _costs.push_back(emscripten_get_now() - begin);
  }

  void RunOneFrame() {
    // A script runs the frames itself.
    if (_script) return;
    if (_waitingForArt) {
      SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
      SDL_FlushEvents(SDL_FINGERDOWN, SDL_FINGERMOTION);
    }
    // A page is never closed from inside: it simply stops being run.
    static_cast<void>(_window.PollEvents(_engine, _winSize));
    // A resized or turned page has a new canvas: drawn whole again, the game fitted into it.
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(_window.Renderer(), &outW, &outH);
    if (outW != _outputWidth || outH != _outputHeight) {
      _outputWidth = outW;
      _outputHeight = outH;
      FollowViewport();
      _renderer->Invalidate();
      // A finger reaches a small button from anywhere in the 44 x 44 CSS pixels around it.
      const double cssWidth = EM_ASM_DOUBLE({ return Module.canvas.clientWidth; });
      const double pixelsPerCss = cssWidth > 0 ? outW / cssWidth : 1.0;
      const float scale = _window.CameraFor(_winSize).Scale();
      if (scale > 0) {
        _engine.Pointers().SetMinimumTargetSize(
            static_cast<float>(kFingerCss * pixelsPerCss / static_cast<double>(scale)));
      }
    }
    const double now = emscripten_get_now();
    // A long stall (a busy tab) counts as a quarter second at most.
    const double seconds = std::clamp((now - _last) / 1000.0, 0.0, 0.25);
    _last = now;
    if (_engine.IsPaused()) return;
    _engine.RunFrameSeconds(seconds);
    ++_frames;
    // A sound a frame once the first screen and its pictures are done.
    if (_shown && _soundsToDecode && _engine.Sprites().PicturesOutstanding() == 0)
      _soundsToDecode = _platform->DecodeNextSound();
    if (_frames == 1) {
      EM_ASM({
        Module.cwFirstFrame = performance.now();
        window.cwStarted = true;
        if (Module.onGameStarted) Module.onGameStarted();
      });
    }
    if (!_alerted && _platform->Storage().Schedule().Failed()) {
      _alerted = true;
      // The game's one alert tells it, at the next frame, unless a save failure was told already.
      _game->ReportSaveFailure(
          "this browser does not keep the game's data, so coins won now are lost when the page "
          "closes");
    }
  }

  Engine& GetEngine() { return _engine; }
  const Game& GetGame() const { return *_game; }
  // The milliseconds each frame took since the last call, oldest first.
  std::vector<double> TakeFrameCosts() { return std::exchange(_costs, {}); }
  WebStorage& Storage() { return _platform->Storage(); }
  WebPlatform& PagePlatform() { return *_platform; }
  long Frames() const { return _frames; }

  // The centre of an object in the page's CSS pixels.
  bool CssPoint(const Object& object, double& x, double& y) const {
    const Camera camera = _window.CameraFor(_winSize);
    const Vec2 pixels = camera.WorldToPixels().Apply(object.WorldTransform().Apply({0, 0}));
    int outW = 1;
    int outH = 1;
    SDL_GetRendererOutputSize(_window.Renderer(), &outW, &outH);
    const double cssWidth = EM_ASM_DOUBLE({ return Module.canvas.clientWidth; });
    const double scale = cssWidth / std::max(1, outW);
    x = pixels.x * scale;
    y = pixels.y * scale;
    return true;
  }

 private:
  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
    auto* page = static_cast<Page*>(user);
    if (event->hidden) {
      page->_engine.Pause();
      // What the pause wrote (the notification schedule) and the local stores go to IndexedDB
      // while the page may still run.
      page->Storage().SyncNow();
    } else {
      page->_last = emscripten_get_now();
      page->_engine.Resume();
    }
    return EM_FALSE;
  }

  GameWindow _window;
  Engine _engine;
  ScreenMetrics _screen;
  Vec2 _winSize;
  std::unique_ptr<SceneRenderer> _renderer;
  std::unique_ptr<WebPlatform> _platform;
  std::unique_ptr<Game> _game;
  std::unique_ptr<PageScript> _script;
  static constexpr std::size_t kMaxCosts = 20000;
  static constexpr double kFingerCss = 44.0;
  double _last = 0;
  int _outputWidth = 0;
  int _outputHeight = 0;
  long _frames = 0;
  std::vector<double> _costs;
  bool _alerted = false;
  bool _shown = false;
  bool _waitingForArt = false;
  bool _soundsToDecode = true;
};

Page* gPage = nullptr;

void RunFrame(void* page) {
  static_cast<Page*>(page)->Frame();
}

int& ThreadsRefused() {
  static int refused = 0;
  return refused;
}

std::string& Answer() {
  static std::string answer;
  return answer;
}

}  // namespace
}  // namespace cw::web

// The page's automation interface, for its tests and benchmarks: where an object is, what it
// shows, a seeded deal, what the frames cost, and whether what was written has reached IndexedDB.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* cw_object(const char* path) {
  using namespace cw::web;
  std::string& out = Answer();
  const cw::Object* object = gPage != nullptr ? gPage->GetEngine().FindByPath(path) : nullptr;
  if (object == nullptr) {
    out = "null";
    return out.c_str();
  }
  double x = 0;
  double y = 0;
  gPage->CssPoint(*object, x, y);
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "{\"active\":%s,\"x\":%.2f,\"y\":%.2f}",
                object->ActiveInHierarchy() ? "true" : "false", x, y);
  out = buffer;
  return out.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* cw_dump(const char* path) {
  using namespace cw::web;
  std::string& out = Answer();
  const cw::Object* object = gPage != nullptr ? gPage->GetEngine().FindByPath(path) : nullptr;
  out = object != nullptr ? cw::DumpObject(*object) : "null";
  return out.c_str();
}

EMSCRIPTEN_KEEPALIVE void cw_seed(double seed) {
  using namespace cw::web;
  if (gPage != nullptr) {
    gPage->GetEngine().SetRandom(std::make_unique<cw::StdRandom>(static_cast<std::uint64_t>(seed)));
    gPage->GetEngine().SetSeeds(
        std::make_unique<cw::SequenceSeedSource>(static_cast<std::uint64_t>(seed)));
  }
}

// One line of the desktop headless driver's script language (the page opened with ?script):
// "OK\n" and what the command printed, or "ERROR " and why.
EMSCRIPTEN_KEEPALIVE const char* cw_script(const char* line) {
  using namespace cw::web;
  std::string& out = Answer();
  out = gPage != nullptr ? gPage->RunScript(line) : "ERROR the page has not started";
  return out.c_str();
}

// The page's first touch or key: the audio device opens inside it, as browsers start sound only
// from one. 1 when it is open or cannot open (nothing more to ask), 0 before the game runs.
EMSCRIPTEN_KEEPALIVE int cw_open_audio() {
  using namespace cw::web;
  if (gPage == nullptr) return 0;
  static_cast<void>(gPage->PagePlatform().OpenSound());
  return 1;
}

// A part of the art has been written to the asset folder; more_to_come when it was not the last.
EMSCRIPTEN_KEEPALIVE void cw_files_arrived(int more_to_come) {
  using namespace cw::web;
  if (gPage != nullptr) gPage->ArtArrived(more_to_come != 0);
}

EMSCRIPTEN_KEEPALIVE const char* cw_frame_costs() {
  using namespace cw::web;
  std::string& out = Answer();
  out = "[";
  if (gPage != nullptr) {
    char number[32];
    for (const double ms : gPage->TakeFrameCosts()) {
      std::snprintf(number, sizeof number, "%s%.3f", out.size() > 1 ? "," : "", ms);
      out += number;
    }
  }
  out += "]";
  return out.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* cw_status() {
  using namespace cw::web;
  std::string& out = Answer();
  if (gPage == nullptr) {
    out = "null";
    return out.c_str();
  }
  const cw::SyncSchedule& schedule = gPage->Storage().Schedule();
  char buffer[384];
  std::snprintf(buffer, sizeof buffer,
                "{\"written\":%llu,\"durable\":%llu,\"syncing\":%s,\"failed\":%s,\"frames\":%ld,"
                "\"paused\":%s,\"threadsRefused\":%d,\"cash\":%lld,\"unsettled\":%lld,\"state\":%d,"
                "\"picturesPending\":%zu,\"replaying\":%s,\"voices\":%d}",
                static_cast<unsigned long long>(schedule.WrittenCount()),
                static_cast<unsigned long long>(schedule.DurableCount()),
                schedule.SyncRunning() ? "true" : "false", schedule.Failed() ? "true" : "false",
                gPage->Frames(), gPage->GetEngine().IsPaused() ? "true" : "false", ThreadsRefused(),
                static_cast<long long>(gPage->GetGame().Money().Cash()),
                static_cast<long long>(gPage->GetGame().Money().Unsettled()),
                static_cast<int>(gPage->GetGame().Seat().State()), gPage->PicturesPending(),
                gPage->GetGame().Round().Replaying() ? "true" : "false",
                gPage->PagePlatform().SoundingVoices());
  out = buffer;
  return out.c_str();
}

}  // extern "C"

int main() {
  using namespace cw::web;
  // The page has no threads: a worker that asks for one is refused, goes on a slice per frame,
  // and is reported on the console and in cw_status, where the browser tests look.
  cw::ForbidThreads([](std::string_view who) {
    ++ThreadsRefused();
    const std::string name(who);
    EM_ASM(
        { console.error('cardwright: a thread was asked for in the page: ' + UTF8ToString($0)); },
        name.c_str());
  });
  auto* page = new Page();
  std::string error;
  if (!page->Start(error)) {
    std::fprintf(stderr, "cardwright: cannot start: %s\n", error.c_str());
    EM_ASM({ cwFail('THE GAME COULD NOT START ON THIS BROWSER.'); });
    return 1;
  }
  gPage = page;
  // The browser paces the frames (requestAnimationFrame); main returns and the page lives on.
  emscripten_set_main_loop_arg(&RunFrame, page, 0, 0);
  return 0;
}
