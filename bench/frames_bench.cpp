// The frames around a round, as a phone would draw them: the start-up up to the first frame that
// shows the whole lobby (or the table `--variant` opens), opening a table up to the frame that
// shows it whole, and the frames from the draw of a 50-hand round to its results. The game runs
// on the fakes and draws off-screen at the reference phone's size, with its sprites decoded on
// the loader's thread as in a window, so the figures are the frame thread's own: the CPU time of
// the heaviest frame of each span ("heaviest_ms", also the benchmark's time), the frames it took
// at 60 per second and its wall time. Also the decoding of a card face at each density, which
// those frames no longer do, and the switch to the four-colour deck on an open 50-hand table.
#include <benchmark/benchmark.h>
#include <cstdlib>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/frame_stats.hpp"
#include "backends/headless/headless_host.hpp"
#include "backends/headless/headless_platform.hpp"
#include "backends/sdl/offscreen.hpp"
#include "backends/sdl/sdl_image_codec.hpp"
#include "controller/game.hpp"
#include "controller/table_controls.hpp"
#include "cw_config.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "ui/layout.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// A game started as the app starts it, drawn every frame by a host that does not wait for the
// loader (a frame holds the last picture until what it shows has come).
class Session {
 public:
  explicit Session(int hands, bool fourColour = false) {
    platform.Clock().SetUtcNow(*cw::DateTime::FromCalendar(2026, 3, 14, 15, 9, 26));
    // The bonus is not due, so no prompt covers the lobby.
    if (!platform.Preferences().SetString("BonusTime",
                                          platform.Clock().UtcNow().AddHours(4).ToText()) ||
        !platform.Preferences().SetInt("Hand", hands) ||
        !platform.Preferences().SetString("isFourColour", fourColour ? "True" : "False"))
      std::abort();
    const cw::Vec2 winSize = cw::ComputeLayout(cw::kReferenceScreen).WIN_SIZE;
    host = std::make_unique<cw::HeadlessHost>(engine, cw::kReferenceScreen.width,
                                              cw::kReferenceScreen.height, winSize);
    host->SetWaitsForPictures(false);
    engine.SetDrawHook([this](cw::Engine&) { drawn = host->Render(); });
    for (const char* name : {"GameView", "MainView", "ShopView", "BannerView"})
      engine.CreateObject(name)->SetSize(winSize);
    game = std::make_unique<cw::Game>(engine, platform.Services());
    engine.SetListener(game.get());
  }
  ~Session() {
    engine.StopAllRoutines();
    engine.SetListener(nullptr);
    engine.SetDrawHook(nullptr);
  }

  struct Span {
    double heaviestMs = 0;
    double wallMs = 0;
    int frames = 0;
  };
  // Runs frames until one draws the scene with every picture it shows, at most `limit`.
  Span UntilShownWhole(int limit = 600) {
    return Run(limit, [this] { return drawn && !host->Renderer().PicturesPending(); });
  }
  // Runs `frames` frames.
  Span For(int frames) {
    int left = frames;
    return Run(frames, [&left] { return --left == 0; });
  }
  void Tap(const std::string& path) {
    const cw::Object* object = engine.FindByPath(path);
    if (object == nullptr) return;
    const cw::Vec2 at = object->WorldTransform().Apply({0, 0});
    engine.Pointers().Queue({cw::PointerInput::Type::Down, 1, at, true});
    engine.Pointers().Queue({cw::PointerInput::Type::Up, 1, at, true});
  }

  cw::HeadlessPlatform platform;
  cw::Engine engine;
  std::unique_ptr<cw::HeadlessHost> host;
  std::unique_ptr<cw::Game> game;
  cw::FrameDriver driver{engine};
  bool drawn = false;

 private:
  template <typename Done>
  Span Run(int limit, Done done) {
    Span span;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < limit; ++i) {
      // Frames come at 60 per second, as a display's refresh paces them, which is the time the
      // loader has between two frames.
      std::this_thread::sleep_until(start + std::chrono::microseconds(16'667) * i);
      const std::int64_t cpu = cw::FrameStats::ThreadCpuNanos();
      driver.Step();
      span.heaviestMs = std::max(span.heaviestMs,
                                 static_cast<double>(cw::FrameStats::ThreadCpuNanos() - cpu) / 1e6);
      ++span.frames;
      if (done()) break;
    }
    span.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return span;
  }
};

void Report(benchmark::State& state, const Session::Span& span) {
  state.SetIterationTime(span.heaviestMs / 1e3);
  state.counters["heaviest_ms"] = span.heaviestMs;
  state.counters["frames"] = span.frames;
  state.counters["wall_ms"] = span.wallMs;
}

bool StartSdl(benchmark::State& state) {
  std::string error;
  if (cw::InitSdl(false, error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

constexpr const char* kFirstTable = "MainView/BG/Safe Box/ScrollView/GameListPanel/Game0";

void FirstLobbyFrame(benchmark::State& state) {
  if (!StartSdl(state)) return;
  for (auto _ : state) {
    Session session(5);
    Report(state, session.UntilShownWhole());
  }
  cw::QuitSdl();
}
BENCHMARK(FirstLobbyFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

// `--variant`: the table built at start, over the lobby, up to the frame that shows it whole; with
// the usual deck and with the four-colour one.
void VariantFirstFrame(benchmark::State& state) {
  if (!StartSdl(state)) return;
  for (auto _ : state) {
    Session session(50, state.range(0) != 0);
    session.game->OpenTableAtStart(cw::rules::GAME::deuces_wild);
    Report(state, session.UntilShownWhole());
  }
  cw::QuitSdl();
}
BENCHMARK(VariantFirstFrame)
    ->ArgName("four_colour")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

void TableOpen(benchmark::State& state) {
  if (!StartSdl(state)) return;
  for (auto _ : state) {
    Session session(static_cast<int>(state.range(0)));
    session.UntilShownWhole();
    session.For(60);
    session.Tap(kFirstTable);
    Report(state, session.UntilShownWhole());
  }
  cw::QuitSdl();
}
BENCHMARK(TableOpen)
    ->ArgName("hands")
    ->Arg(5)
    ->Arg(50)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

// A seeded 50-hand table opened and its round dealt and drawn; returns the frames from the draw
// to the end of its results.
Session::Span PlayRound50(Session& session) {
  session.engine.SetRandom(std::make_unique<cw::StdRandom>(7));
  session.UntilShownWhole();
  session.For(60);
  session.Tap(kFirstTable);
  session.UntilShownWhole();
  session.For(60);
  session.engine.Keys().Queue(cw::Key::Space);
  session.For(180);
  session.engine.Keys().Queue(cw::Key::Space);
  return session.For(300);
}

// From the draw of a 50-hand round to the end of its results, the frame that shows them included.
void ResultsFrame50(benchmark::State& state) {
  if (!StartSdl(state)) return;
  for (auto _ : state) {
    Session session(50);
    Report(state, PlayRound50(session));
  }
  cw::QuitSdl();
}
BENCHMARK(ResultsFrame50)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

// A 50-hand round's results showing, then the four-colour deck switched on as the options' switch
// does it: the frames up to the one that shows every new face.
void FourColourSwitch50(benchmark::State& state) {
  if (!StartSdl(state)) return;
  for (auto _ : state) {
    Session session(50);
    static_cast<void>(PlayRound50(session));
    session.game->isFourColour = true;
    cw::ShowDeckColours(*session.game);
    Report(state, session.UntilShownWhole());
  }
  cw::QuitSdl();
}
BENCHMARK(FourColourSwitch50)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

// One card face, read from memory and decoded, at one and two pixels per unit.
void ImageDecode(benchmark::State& state) {
  if (!StartSdl(state)) return;
  const std::string dir = state.range(0) == 1 ? std::string(cw::config::kAssetDir) + "/1x"
                                              : std::string(cw::config::kAssetDir);
  std::ifstream in(dir + "/Images/Cards/01_13.png", std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  const cw::SdlImageCodec codec;
  Clock::duration spent{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    cw::ImageDecodeResult decoded = codec.Decode(bytes);
    spent += Clock::now() - start;
    if (!decoded.ok) {
      state.SkipWithError(decoded.error.c_str());
      break;
    }
    benchmark::DoNotOptimize(decoded.image.pixels.data());
  }
  // All 59 faces of a table, as a table's opening decoded them in one frame before.
  if (state.iterations() > 0)
    state.counters["faces_59_ms"] = std::chrono::duration<double, std::milli>(spent).count() * 59 /
                                    static_cast<double>(state.iterations());
  cw::QuitSdl();
}
BENCHMARK(ImageDecode)->ArgName("density")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
