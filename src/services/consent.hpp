#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/ads.hpp"

// The user-consent service that comes before the first ad network's ads. Completions arrive on
// the main thread during a later frame's update phase, like the ad events (see ads.hpp).
namespace cw {

enum class DebugGeography { Disabled, Eea, NotEea };

struct ConsentDebugSettings {
  DebugGeography geography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings debugSettings;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

// What the player answered on the form; the status is Obtained after either answer.
enum class ConsentChoice { None, Consented, Declined };

using ConsentError = AdError;
using ConsentCallback = std::function<void(std::optional<ConsentError>)>;

// A loaded form; Show puts it over the game until the player answers.
class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  // onDismissed runs once the player has answered (no error), or with the error when the form
  // cannot be shown.
  virtual void Show(ConsentCallback onDismissed) = 0;
};

using ConsentFormCallback =
    std::function<void(std::unique_ptr<ConsentForm>, std::optional<ConsentError>)>;

class IConsentService {
 public:
  virtual ~IConsentService() = default;

  // Asks whether this player must give consent; the status and the form's availability are
  // known once onUpdated has run without an error.
  virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                        ConsentCallback onUpdated) = 0;
  virtual bool IsConsentFormAvailable() const = 0;
  virtual ConsentStatus GetConsentStatus() const = 0;
  virtual ConsentChoice GetConsentChoice() const = 0;
  virtual void LoadConsentForm(ConsentFormCallback onLoaded) = 0;
};

}  // namespace cw
