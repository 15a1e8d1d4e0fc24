#pragma once

#include "services/date_time.hpp"

namespace cw {

// Wall-clock time: what the bonus timer and the notification schedule count against. Game logic
// that animates uses engine time instead.
class IClock {
 public:
  virtual ~IClock() = default;
  virtual DateTime UtcNow() = 0;
  // The local time of a UTC instant, by the device zone's rules for that instant (a summer date
  // gets the summer offset even when read in winter).
  virtual DateTime ToLocal(DateTime utc) const = 0;
  // The instant of a local time, by the zone's rules for that date. A local time the zone skips
  // or repeats at a change resolves to one of the instants near it.
  virtual DateTime ToUtc(DateTime local) const = 0;
  // One reading of the clock: the instant UtcNow gives, shown in the device's zone. Reading the
  // two separately would make them disagree by the time between the reads.
  DateTime LocalNow() { return ToLocal(UtcNow()); }
};

}  // namespace cw
