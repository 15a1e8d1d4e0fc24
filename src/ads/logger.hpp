#pragma once

#include <string_view>

#include "services/log.hpp"

namespace cw {

// The debug log of the ad components. Write through CW_LOG(...): the call, arguments included,
// is compiled in only when the build defines ENABLE_LOG (cmake -DCW_ENABLE_LOG=ON), so a
// release build neither formats nor writes these texts.
class Logger {
 public:
  static constexpr std::string_view ENABLE_LOGS = "ENABLE_LOG";

  // Where the messages go: the platform's log, set by the controller at its early start-up and
  // cleared when it goes. Without one, messages are dropped.
  static void SetLog(ILog* log);
  static ILog* GetLog();

  static void Log(std::string_view message);
  // With the name of whatever the message is about, as "context: message".
  static void Log(std::string_view message, std::string_view context);

  // Whether this is a debug build (assertions on).
  static constexpr bool isDebugBuild =
#ifdef NDEBUG
      false;
#else
      true;
#endif
};

}  // namespace cw

#ifdef ENABLE_LOG
#define CW_LOG(...) ::cw::Logger::Log(__VA_ARGS__)
#else
#define CW_LOG(...) \
  do {              \
  } while (false)
#endif
