// The game itself: a phone-shaped window, or a headless run driven by a script.
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "backends/desktop/desktop_platform.hpp"
#include "backends/desktop/engine_time_clock.hpp"
#include "backends/desktop/system_clock.hpp"
#include "backends/headless/headless_host.hpp"
#include "backends/headless/script_runner.hpp"
#include "backends/sdl/game_window.hpp"
#include "backends/sdl/offscreen.hpp"
#include "backends/sdl/scene_renderer.hpp"
#include "backends/sdl/sdl_image_codec.hpp"
#include "backends/sdl/ttf_fonts.hpp"
#include "commands.hpp"
#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "engine/frame_timing.hpp"
#include "gallery.hpp"
#include "root_views.hpp"
#include "rules/round_state.hpp"
#include "rules/variants.hpp"
#include "script_hint.hpp"
#include "services/picture_files.hpp"
#include "services/screen_metrics.hpp"
#include "settings/preference_keys.hpp"
#include "ui/layout.hpp"

namespace cw::app {
namespace {

struct Options {
  std::string device = "reference";
  bool headless = false;
  bool demo = false;
  bool gallery = false;  // hidden: the component gallery instead of the game
  // Hidden, headless only, until the lobby's buttons lead there: after the first frame, open
  // the coin screen ("coins") or start the bonus-ready prompt over the lobby ("bonus").
  std::string open;
  std::optional<std::string> script;
  std::optional<std::string> assetDir;
  std::optional<std::string> dataDir;
  std::optional<std::string> cacheDir;
  std::optional<rules::GAME> variant;  // the table to open at start
  std::optional<DateTime> clock;       // headless: where the game's clock starts (UTC)
};

void PrintUsage() {
  std::fputs(
      "usage: cardwright [--device NAME] [--variant NAME] [--headless [--script FILE|-] [--demo]]\n"
      "                  [--clock ISO-TIME] [--assets DIR] [--data-dir DIR] [--cache-dir DIR]\n"
      "       cardwright rules|analyze|prefs|notifications|history|strategy ...\n"
      "devices: reference, phone-tall, tablet, phone-notch, or a viewport WIDTHxHEIGHT@RATIO\n",
      stderr);
}

// False (after saying why) on anything it does not know.
bool ParseOptions(std::span<char*> args, Options& options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "cardwright: %s needs a value\n", args[i]);
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--demo") {
      options.demo = true;
    } else if (arg == "--gallery") {
      options.gallery = true;
    } else if (arg == "--open") {
      if (!value(options.open)) return false;
      if (options.open != "coins" && options.open != "bonus") {
        std::fprintf(stderr, "cardwright: --open takes coins or bonus\n");
        return false;
      }
    } else if (arg == "--device") {
      if (!value(options.device)) return false;
    } else if (arg == "--script") {
      if (!value(text)) return false;
      options.script = text;
    } else if (arg == "--clock") {
      if (!value(text)) return false;
      options.clock = ParseDateTime(text);
      if (!options.clock) {
        std::fprintf(stderr,
                     "cardwright: --clock takes an ISO time such as 2026-12-24T20:30:00Z\n");
        return false;
      }
    } else if (arg == "--assets") {
      if (!value(text)) return false;
      options.assetDir = text;
    } else if (arg == "--data-dir") {
      if (!value(text)) return false;
      options.dataDir = text;
    } else if (arg == "--cache-dir") {
      if (!value(text)) return false;
      options.cacheDir = text;
    } else if (arg == "--variant") {
      if (!value(text)) return false;
      options.variant = rules::FindGame(text);
      if (!options.variant) {
        std::fprintf(stderr, "cardwright: unknown variant %s (for example jacks_or_better)\n",
                     text.c_str());
        return false;
      }
    } else if (arg == "--help" || arg == "-h") {
      PrintUsage();
      return false;
    } else {
      std::fprintf(stderr, "cardwright: unknown option %s\n", args[i]);
      PrintUsage();
      return false;
    }
  }
  return true;
}

std::filesystem::path CacheDir(const Options& options) {
  if (options.cacheDir) return *options.cacheDir;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg != '\0') {
    return std::filesystem::path(xdg) / "cardwright";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".cache" / "cardwright";
  }
  return std::filesystem::temp_directory_path() / "cardwright";
}

bool ShowsGallery(const Options& options) {
  return options.gallery;
}

DesktopOptions MakeDesktopOptions(const Options& options, const ScreenMetrics& profile,
                                  IClock* clock, ILinkOpener* links) {
  DesktopOptions desktop;
  desktop.clock = clock;
  desktop.linkOpener = links;
  if (options.dataDir) desktop.folders.dataDir = *options.dataDir;
  if (options.cacheDir) desktop.folders.cacheDir = *options.cacheDir;
  if (options.assetDir) desktop.assetDir = *options.assetDir;
  desktop.screen = profile;
  return desktop;
}

// The game, attached to the engine for as long as it lives; the scene's four roots must exist
// first, since the main start-up finds them. Without the game, only the gallery.
class Session {
 public:
  // `clock` and `links`, when given, stand in for the system clock and xdg-open and must outlive
  // the session.
  Session(Engine& engine, const Options& options, const ScreenMetrics& profile, Vec2 winSize,
          IClock* clock = nullptr, ILinkOpener* links = nullptr)
      : _engine(engine) {
    CreateRootViews(engine, winSize);
    if (ShowsGallery(options)) {
      BuildGallery(engine, winSize);
      BuildWidgetGallery(engine, profile);
      return;
    }
    _platform =
        std::make_unique<DesktopPlatform>(MakeDesktopOptions(options, profile, clock, links));
    if (options.demo) {
      // The demo plays a round at once: its bonus is not due yet, so no prompt covers the table.
      const Platform services = _platform->Services();
      // A failed save reaches the player through the save watch.
      static_cast<void>(services.preferences.SetString(
          kBonusTime.name, services.clock.UtcNow().AddHours(4).ToText()));
    }
    // The house ads draw in this engine from the first frame on.
    _platform->AttachEngine(engine, winSize);
    // The client's root goes after the game's four, so its prompts and screens draw on top.
    _platform->GameServices().Attach(engine, winSize);
    _services.emplace(_platform->Services());
    _services->config.framesWaitForSaves = options.headless;
    _game = std::make_unique<Game>(engine, *_services);
    if (options.variant) _game->OpenTableAtStart(*options.variant);
    engine.SetListener(_game.get());
  }
  // The game's routines end before the game does.
  ~Session() {
    if (!_game) return;
    _engine.StopAllRoutines();
    _engine.SetListener(nullptr);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // See Options::open.
  void Open(std::string_view what) {
    if (!_game) return;
    // The refresh the next wall-clock second would bring, so a first run's bonus is due now.
    _game->Rewards().UpdateTimer();
    if (what == "coins") {
      _game->Shop().OnShop();
    } else if (what == "bonus") {
      _game->Rewards().StartBonusPrompt(_game->mainView);
    }
  }

  // The script's `hint`: the trainer's holds of the dealt first hand, at the table's bet and
  // hands. Waits for the variant's tables the first time.
  bool Hint(std::string& json, std::string& error) {
    if (!_game) {
      error = "hint needs a dealt hand, between DEAL and DRAW";
      return false;
    }
    return ScriptHint(*_game, json, error);
  }

 private:
  Engine& _engine;
  std::unique_ptr<DesktopPlatform> _platform;
  // The platform's services as this run's game sees them.
  std::optional<Platform> _services;
  std::unique_ptr<Game> _game;
};

// A headless run (a script, a test, a server) opens nothing on the machine it runs on: each link
// is answered as the window's opener would answer it and named on stderr instead.
class HeadlessLinks final : public ILinkOpener {
 public:
  [[nodiscard]] bool Open(std::string_view url) override {
    std::fprintf(stderr, "cardwright: headless run, link not opened: %.*s\n",
                 static_cast<int>(url.size()), url.data());
    return IsOpenableLink(url);
  }
};

int RunHeadless(const Options& options, const ScreenMetrics& profile) {
  std::string error;
  if (!InitSdl(false, error)) {
    std::fprintf(stderr, "cardwright: cannot start SDL: %s\n", error.c_str());
    return 1;
  }
  // Never a sound from a headless run: SDL's dummy device keeps the timing, plays nothing.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  int code = 0;
  {
    const Vec2 winSize = RootViewSize(profile);
    Engine engine;
    if (options.assetDir) engine.Sprites().SetAssetDir(*options.assetDir);
    HeadlessHost host(engine, profile.width, profile.height, winSize);
    // Every frame is drawn off-screen, as a window would draw it, so a frame's measured cost
    // includes its drawing.
    engine.SetDrawHook([&host](Engine&) { host.Render(); });
    // Wall-clock time moves with the frames, so a script's waits count on the bonus clock too.
    EngineTimeClock clock(engine, options.clock.value_or(SystemClock().UtcNow()));
    HeadlessLinks links;
    Session session(engine, options, profile, winSize, &clock, &links);
    FrameDriver driver(engine, 1.0 / engine.TargetFrameRate());
    if (!options.open.empty()) {
      driver.Step();
      session.Open(options.open);
    }
    ScriptRunner runner(engine, driver, [&host](const std::string& file, std::string& why) {
      return host.Screenshot(file, why);
    });
    runner.SetClock([&clock](DateTime utc) { clock.Set(utc); });
    runner.SetHint(
        [&session](std::string& json, std::string& why) { return session.Hint(json, why); });
    if (options.demo) {
      std::error_code ignored;
      const std::filesystem::path dir = CacheDir(options);
      std::filesystem::create_directories(dir, ignored);
      const std::string shot = (dir / "demo.png").string();
      // A new player's first round: the lobby, JACKS OR BETTER, deal, draw.
      std::istringstream demo(
          "wait 1\n"
          "tap MainView/BG/Safe Box/ScrollView/GameListPanel/Game0\n"
          "wait 1\n"
          "seed 1\n"
          "key space\n"
          "wait 3\n"
          "key space\n"
          "wait 5\n"
          "screenshot " +
          shot + "\n");
      code = runner.Run(demo, std::cout, std::cerr);
      if (code == 0) std::printf("Demo screenshot saved to %s\n", shot.c_str());
    } else if (options.script) {
      if (*options.script == "-") {
        code = runner.Run(std::cin, std::cout, std::cerr);
      } else {
        std::error_code kind;
        // A folder opens as a stream that reads nothing: it is no script.
        std::ifstream file;
        if (!std::filesystem::is_directory(*options.script, kind)) file.open(*options.script);
        if (!file.is_open() || !file) {
          std::fprintf(stderr, "cardwright: cannot read script %s\n", options.script->c_str());
          code = 1;
        } else {
          code = runner.Run(file, std::cout, std::cerr);
        }
      }
    } else {
      driver.Step();
    }
    engine.SetDrawHook(nullptr);
  }
  QuitSdl();
  return code;
}

int RunWindow(const Options& options, const ScreenMetrics& profile) {
  std::string error;
  if (!InitSdl(true, error)) {
    std::fprintf(stderr, "cardwright: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  // SDL's stand-in drivers open a window nobody sees, and the game would run on unseen.
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver == nullptr ||
                                                        std::string_view(driver) == "dummy" ||
                                                        std::string_view(driver) == "offscreen") {
    std::fprintf(stderr, "cardwright: no display for a window (video driver %s); use --headless\n",
                 driver != nullptr ? driver : "none");
    QuitSdl();
    return 1;
  }
  {
    const Vec2 winSize = RootViewSize(profile);
    // The phone's shape, as large as fits in most of the desktop's height.
    SDL_Rect display{0, 0, 1280, 1024};
    SDL_GetDisplayUsableBounds(0, &display);
    const float fit =
        std::min(0.9f * static_cast<float>(display.h) / static_cast<float>(profile.height),
                 0.9f * static_cast<float>(display.w) / static_cast<float>(profile.width));
    const float scale = std::min(1.0f, fit);
    GameWindow window;
    if (!window.Open("Cardwright", static_cast<int>(static_cast<float>(profile.width) * scale),
                     static_cast<int>(static_cast<float>(profile.height) * scale), error)) {
      std::fprintf(stderr, "cardwright: cannot open a window: %s\n", error.c_str());
      QuitSdl();
      return 1;
    }
    Engine engine;
    if (options.assetDir) engine.Sprites().SetAssetDir(*options.assetDir);
    // The art drawn nearest the window's density, as it opens.
    engine.Sprites().ChooseDensity(window.CameraFor(winSize).Scale());
    engine.Sprites().SetLoader(std::make_unique<PictureLoader>(
        DecodeFilesWith(std::make_shared<SdlImageCodec>()), PictureLoader::Mode::Thread));
    auto fonts = std::make_unique<TtfFonts>();
    SceneRenderer renderer(window.Renderer(), *fonts);
    renderer.SetBackdrop(BackdropColour());
    engine.SetTextMeasurer(std::move(fonts));
    Session session(engine, options, profile, winSize);
    int unchanged = 0;  // frames in a row that presented nothing
    engine.SetDrawHook([&](Engine& e) {
      if (window.TakeExposed()) renderer.Invalidate();
      // A frame that changed nothing is not presented: an idle table costs almost nothing.
      if (renderer.Draw(e, window.CameraFor(winSize))) {
        SDL_RenderPresent(window.Renderer());
        unchanged = 0;
      } else if (unchanged < INT_MAX) {
        ++unchanged;
      }
    });

    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    bool open = true;
    while (open) {
      open = window.PollEvents(engine, winSize);
      const Uint64 now = SDL_GetPerformanceCounter();
      // A long stall (a dragged window, a debugger) counts as a quarter second at most.
      const double seconds = std::min(0.25, static_cast<double>(now - last) / frequency);
      last = now;
      if (engine.IsPaused()) {
        SDL_Delay(50);
        continue;
      }
      engine.RunFrameSeconds(seconds);
      // A presented frame waits for the display's refresh; otherwise wait out what is left of
      // the frame, or for input, which ends the wait at once.
      WindowPacing pacing;
      pacing.frame = SecondsToNanos(1.0 / std::max(1, engine.TargetFrameRate()));
      const Nanos spent =
          SecondsToNanos(static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency);
      const Nanos wait = WaitBeforeNextFrame(pacing, spent, unchanged);
      if (unchanged > 0 || wait > pacing.frame / 2)
        SDL_WaitEventTimeout(nullptr, static_cast<int>(wait / 1'000'000));
    }
    engine.SetDrawHook(nullptr);
  }
  QuitSdl();
  return 0;
}

}  // namespace

int RunGame(std::span<char*> args) {
  // A write past a file-size limit then fails with EFBIG, which a save reports to the player,
  // instead of ending the game unsaved and unannounced.
  std::signal(SIGXFSZ, SIG_IGN);
  Options options;
  if (!ParseOptions(args, options)) return kUsageStatus;
  const std::optional<ScreenMetrics> profile = FindDeviceProfile(options.device);
  if (!profile) {
    std::fprintf(stderr, "cardwright: unknown device %s\n", options.device.c_str());
    PrintUsage();
    return kUsageStatus;
  }
  // The demo plays as a new player in a folder of its own, never on the player's own stores.
  const bool freshDemo = options.demo && !options.dataDir;
  if (freshDemo) options.dataDir = (CacheDir(options) / "demo-data").string();
  // The gallery keeps nothing; the game holds its data folder until it ends.
  std::unique_ptr<DataFolderLock> lock;
  if (!ShowsGallery(options)) {
    FolderOverrides folders;
    if (options.dataDir) folders.dataDir = *options.dataDir;
    const FolderPaths paths = ResolveFolders(folders);
    if (!paths.data.empty()) {
      lock = LockDataFolder(paths.data, "cardwright");
      if (!lock) return kFolderInUseStatus;
    }
  }
  if (freshDemo) {
    // Emptied once it is held, so a demo already running keeps its stores.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(*options.dataDir, ignored))
      std::filesystem::remove_all(entry.path(), ignored);
  }
  if (options.headless || options.demo) return RunHeadless(options, *profile);
  return RunWindow(options, *profile);
}

}  // namespace cw::app
