// Built without the debug log, whatever the build says; used by logger_test.cpp.
#ifdef ENABLE_LOG
#undef ENABLE_LOG
#endif
#include <string>

#include "ads/logger.hpp"
#include "backends/headless/recording_log.hpp"

namespace cw {

int LoggerCallsWithoutEnableLog(RecordingLog& log, int& evaluated) {
  Logger::SetLog(&log);
  CW_LOG("paid " + std::to_string(++evaluated));
  CW_LOG("closed", "DisplayAdsScript");
  Logger::SetLog(nullptr);
  return evaluated;
}

}  // namespace cw
