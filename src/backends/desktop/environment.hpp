#pragma once

#include "services/ad_config.hpp"

namespace cw {

// The process environment, read at the moment of each lookup.
EnvLookup ProcessEnvironment();

}  // namespace cw
