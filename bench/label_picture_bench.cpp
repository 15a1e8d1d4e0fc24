// Making a label's picture anew, as the meters need after every round: an outlined "CREDIT:"
// line and a result panel's name, drawn by the headless host at the phone's size.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "backends/headless/headless_host.hpp"
#include "backends/sdl/offscreen.hpp"
#include "engine/engine.hpp"
#include "widgets/effects.hpp"
#include "widgets/label.hpp"

namespace {

void NewLabelPicture(benchmark::State& state) {
  std::string error;
  if (!cw::InitSdl(false, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    cw::Engine engine;
    cw::HeadlessHost host(engine, 640, 1136, {720, 1280});
    const bool panel = state.range(0) != 0;
    cw::Object* text = engine.CreateObject("Text");
    text->SetSize(panel ? cw::Vec2{625, 80} : cw::Vec2{400, 60});
    auto* label = text->AddComponent<cw::Label>();
    label->SetFont(panel ? "Fonts/Roboto-BoldCondensed" : "Fonts/Roboto-Bold");
    label->SetFontSize(40);
    label->SetBestFit(true);
    label->SetBestFitRange(2, 40);
    label->SetColor({1, 0.9f, 0, 1});
    text->AddComponent<cw::Outline>(cw::Color{0.3f, 0.3f, 0.3f, 1}, cw::Vec2{2, -2});
    const std::string names[] = {"NOT A WINNING HAND", "JACKS OR BETTER", "TWO PAIR",
                                 "THREE OF A KIND", "STRAIGHT"};
    std::int64_t credit = 6000;
    int round = 0;
    for (auto _ : state) {
      // Ten looks, more than a label keeps, so every one is made anew.
      ++round;
      label->SetText(panel ? names[round % 5] + std::string(round % 10 < 5 ? "" : " ")
                           : "CREDIT: " + std::to_string(++credit));
      host.Render();
    }
  }
  cw::QuitSdl();
}
BENCHMARK(NewLabelPicture)->ArgName("panel")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
