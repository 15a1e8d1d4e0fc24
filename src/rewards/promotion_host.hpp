#pragma once

#include <string>

#include "services/ad_config.hpp"

namespace cw {

// The promotion service's scheme and host: CARDWRIGHT_PROMO_HOST when set, else the build's
// value. Anything but an http or https address with a host (a trailing "/" is dropped) means no
// service.
std::string ConfiguredPromotionHost(const EnvLookup& env = ProcessEnvironment());

}  // namespace cw
