/*
 * Reads overrides through the given lookup and writes them into the config in place. Percent,
 * Seconds and Flag share one pattern: an absent variable leaves its field alone, a parsed value
 * replaces it, and a refused one keeps the field and goes to Reject, so a bad variable does not
 * stop those after it. The order matters only for the two fill settings, where the later one wins
 * for the second network.
 */
#include "backends/desktop/simulated_ads_config.hpp"

#include <cstdio>
#include <string_view>

namespace cw {

namespace {

void Reject(std::vector<std::string>& errors, const char* name, std::string_view value,
            const char* expected) {
  errors.push_back(std::string(name) + "=\"" + std::string(value) + "\" ignored: expected " +
                   expected);
}

void Percent(const EnvLookup& env, const char* name, int& out, std::vector<std::string>& errors) {
  const char* value = env(name);
  if (value == nullptr) return;
  if (auto parsed = ParseWholeNumber(value, 0, 100)) {
    out = *parsed;
  } else {
    Reject(errors, name, value, "a whole number from 0 to 100");
  }
}

void Seconds(const EnvLookup& env, const char* name, double min, double max, double& out,
             std::vector<std::string>& errors) {
  const char* value = env(name);
  if (value == nullptr) return;
  if (auto parsed = ParseSeconds(value, min, max)) {
    out = *parsed;
  } else {
    // The bounds differ per variable, so the text is built here. The longest one used, "seconds
    // from 0.1 to 120, as a plain decimal", has 43 characters and fits.
    char expected[64];
    std::snprintf(expected, sizeof expected, "seconds from %g to %g, as a plain decimal", min, max);
    Reject(errors, name, value, expected);
  }
}

void Flag(const EnvLookup& env, const char* name, bool& out, std::vector<std::string>& errors) {
  const char* value = env(name);
  if (value == nullptr) return;
  if (auto parsed = ParseFlag(value)) {
    out = *parsed;
  } else {
    Reject(errors, name, value, "0 or 1");
  }
}

}  // namespace

void ApplySimulatedAdsOverrides(SimulatedAdsConfig& config, const EnvLookup& env,
                                std::vector<std::string>& errors) {
  // -1 is outside what Percent accepts, so it still stands when the variable is absent or refused,
  // and neither network changes. With CARDWRIGHT_ADS_FILL=40 and CARDWRIGHT_VIDEO_ADS_FILL=90 both
  // become 40, then the second 90; the other order would lose the 90.
  int fill = -1;
  Percent(env, "CARDWRIGHT_ADS_FILL", fill, errors);
  if (fill >= 0) config.fillPercent = config.videoFillPercent = fill;
  Percent(env, "CARDWRIGHT_VIDEO_ADS_FILL", config.videoFillPercent, errors);
  Seconds(env, "CARDWRIGHT_ADS_LATENCY", 0, 60, config.latencySeconds, errors);
  Percent(env, "CARDWRIGHT_ADS_SHOW_FAILS", config.showFailPercent, errors);
  Flag(env, "CARDWRIGHT_ADS_CONSENT_REQUIRED", config.consentRequired, errors);
  Flag(env, "CARDWRIGHT_VIDEO_ADS_INIT_FAILS", config.videoInitFails, errors);
  Seconds(env, "CARDWRIGHT_ADS_CLOSE_DELAY", 0, 60, config.closeDelaySeconds, errors);
  Seconds(env, "CARDWRIGHT_ADS_VIDEO_SECONDS", 0.1, 120, config.videoSeconds, errors);
  if (const char* value = env("CARDWRIGHT_ADS_CONSENT_ERROR")) {
    // The words must match exactly: "None" is refused and keeps the current fault.
    const std::string_view text = value;
    if (text == "none") {
      config.consentFault = ConsentFault::None;
    } else if (text == "update") {
      config.consentFault = ConsentFault::Update;
    } else if (text == "load") {
      config.consentFault = ConsentFault::Load;
    } else if (text == "show") {
      config.consentFault = ConsentFault::Show;
    } else {
      Reject(errors, "CARDWRIGHT_ADS_CONSENT_ERROR", value, "none, update, load or show");
    }
  }
}

}  // namespace cw
