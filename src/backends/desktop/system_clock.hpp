#pragma once

#include "services/clock.hpp"

namespace cw {

// The system's real-time clock; local time follows the system time zone (TZ or /etc/localtime),
// read again at every call so a zone change is seen.
class SystemClock final : public IClock {
 public:
  DateTime UtcNow() override;
  DateTime LocalNow() override;
};

}  // namespace cw
