#pragma once

#include <string>
#include <vector>

#include "engine/worker_threads.hpp"
#include "services/ad_config.hpp"

// The settings the game reads at run time. A backend fills them once, from the build's values and
// the environment, before the game is made; the game and everything under it read them only from
// the platform bundle, so one run never sees two values of a setting.
namespace cw {

// The promotion service's scheme and host: CARDWRIGHT_PROMO_HOST when set, else the build's
// value. Anything but an http or https address with a host (a trailing "/" is dropped) means no
// service. A null lookup reads nothing.
[[nodiscard]] std::string ConfiguredPromotionHost(const EnvLookup& env);

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, as POSIX orders them.
[[nodiscard]] std::string LocaleFrom(const EnvLookup& env);

// The folder the generated art and sounds are in: CARDWRIGHT_ASSET_DIR when set and not empty,
// else the build's asset folder. A null lookup reads nothing.
[[nodiscard]] std::string AssetDirFrom(const EnvLookup& env);

struct Configuration {
  // What the game sends to the two ad networks, and the platform it runs as: the ads and the
  // cross-promotion both follow `adIds.platform`.
  AdIdentifiers adIds = BuiltInAdIdentifiers();
  // Scheme and host of the promotion service; empty: none, every request fails at once.
  std::string promotionHost = ConfiguredPromotionHost({});
  // The system's locale name ("fr_FR.UTF-8", "pt-BR"); empty when unknown.
  std::string locale;
  // Where the game's workers (the trainer's tables, the promotion pictures) run: a platform
  // without threads has them work a slice per frame.
  WorkerMode workers = WorkerMode::Thread;
  // Frames that no display paces (a headless run, whose clock moves with its frames): a card
  // that waits for its save holds the frame until the store has it, rather than let frames, and
  // a script's waits, pass while the disk is slow.
  bool framesWaitForSaves = false;
};

// The whole configuration from the build's values and `env`. With `adOverrides` the
// CARDWRIGHT_AD*_ variables apply over the ad identifiers (see ApplyAdIdentifierOverrides),
// each value that does not parse described in `errors`.
[[nodiscard]] Configuration ConfigurationFrom(const EnvLookup& env, bool adOverrides,
                                              std::vector<std::string>& errors);

}  // namespace cw
