#pragma once

#include <string>
#include <vector>

#include "services/ad_config.hpp"

namespace cw {

// Which consent step fails, so that each error branch of the game can be reached.
enum class ConsentFault { None, Update, Load, Show };

// How the local networks behave. The defaults: everything fills, nothing fails, no consent
// needed, answers after half a second of engine time.
struct SimulatedAdsConfig {
  int fillPercent = 100;        // first network: chance that a load (banner, interstitial,
                                // rewarded) gets an ad
  int videoFillPercent = 100;   // second network: the same for a placement
  double latencySeconds = 0.5;  // engine time from a request to its answer
  int showFailPercent = 0;      // chance that showing a loaded ad fails (both networks)
  bool consentRequired = false;
  ConsentFault consentFault = ConsentFault::None;
  bool videoInitFails = false;       // the second network's initialisation fails
  double closeDelaySeconds = 3;      // until an interstitial (or a video placement) can be closed
  double videoSeconds = 5;           // length of a rewarded or video ad
  double bannerRefreshSeconds = 60;  // 0: banners never refresh
};

// Applies the environment's overrides, each parsed strictly; a bad value keeps the current one
// and adds a line to `errors`:
//   CARDWRIGHT_ADS_FILL=0..100 (both networks), then CARDWRIGHT_VIDEO_ADS_FILL=0..100
//   CARDWRIGHT_ADS_LATENCY=seconds (0..60)     CARDWRIGHT_ADS_SHOW_FAILS=0..100
//   CARDWRIGHT_ADS_CONSENT_REQUIRED=0|1        CARDWRIGHT_ADS_CONSENT_ERROR=none|update|load|show
//   CARDWRIGHT_VIDEO_ADS_INIT_FAILS=0|1        CARDWRIGHT_ADS_CLOSE_DELAY=seconds (0..60)
//   CARDWRIGHT_ADS_VIDEO_SECONDS=seconds (0.1..120)
void ApplySimulatedAdsOverrides(SimulatedAdsConfig& config, const EnvLookup& env,
                                std::vector<std::string>& errors);

}  // namespace cw
