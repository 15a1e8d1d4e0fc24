#pragma once

#include <memory>

#include "backends/desktop/simulated_ads_config.hpp"
#include "engine/engine.hpp"
#include "services/ads.hpp"
#include "services/consent.hpp"
#include "services/log.hpp"
#include "services/screen_metrics.hpp"
#include "services/video_ads.hpp"

namespace cw {

// Local stand-ins for the two ad networks and the consent service. Nothing is fetched: they
// serve house ads, drawn with the UI kit over the game on a root object "AdOverlay" that is
// kept as the last root (so it draws over every screen and takes touches first). Full-screen
// ads and the consent form lie on a full-screen image, so they are modal. Latency runs on
// engine time; fill and show failures are drawn from the engine's random (only when the chance
// is strictly between 0 and 100, so a run with the defaults draws nothing from it).
//
// Timing: the overlay's component runs in the update phase of every frame (the overlay is the
// last root, so after the game's components). It advances the ads on screen, then delivers every
// answer and event that became due before that frame; whatever they cause waits for the next
// frame. Taps on the house ads arrive in the input phase and are answered in the same frame.
class SimulatedAds {
 public:
  // Without an engine nothing happens until Attach: requests wait, then answer on the first
  // frame after it.
  SimulatedAds(ILog& log, const ScreenMetrics& screen, SimulatedAdsConfig config = {});
  SimulatedAds(Engine& engine, Vec2 winSize, ILog& log, const ScreenMetrics& screen,
               SimulatedAdsConfig config = {});
  ~SimulatedAds();
  SimulatedAds(const SimulatedAds&) = delete;
  SimulatedAds& operator=(const SimulatedAds&) = delete;

  // Creates the overlay root in the engine, in layout units of a window of winSize. Once only.
  void Attach(Engine& engine, Vec2 winSize);
  // The screen was resized or turned: the overlay covers the new one, a banner sits on its edge.
  void Resize(Vec2 winSize, const ScreenMetrics& screen);

  IAdClient& Client();
  IConsentService& Consent();
  IVideoAdClient& Video();
  // Changes apply to requests made from now on.
  SimulatedAdsConfig& Config();
  Object* Overlay() const;

  struct Core;

 private:
  std::shared_ptr<Core> _core;
};

}  // namespace cw
