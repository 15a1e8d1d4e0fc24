/*
 * Wraps std::getenv as an EnvLookup; an unset variable comes back as null.
 */
#include "backends/desktop/environment.hpp"

#include <cstdlib>

namespace cw {

EnvLookup ProcessEnvironment() {
  return [](const char* name) -> const char* { return std::getenv(name); };
}

}  // namespace cw
