#pragma once

#include "services/date_time.hpp"

namespace cw {

// Wall-clock time: what the bonus timer and the notification schedule count against. Game logic
// that animates uses engine time instead.
class IClock {
 public:
  virtual ~IClock() = default;
  virtual DateTime UtcNow() = 0;
  // The same instant in the device's time zone.
  virtual DateTime LocalNow() = 0;
};

}  // namespace cw
