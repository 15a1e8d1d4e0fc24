/*
 * Formats a message with its level's name and writes it to a C stream, flushing at once.
 */
#include "services/log.hpp"

namespace cw {

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

void StderrLog::Write(LogLevel level, std::string_view message) {
  const std::string_view name = LogLevelName(level);
  // A string_view need not end in a null, so the precision passes its length.
  std::fprintf(out_, "cardwright: %.*s: %.*s\n", static_cast<int>(name.size()), name.data(),
               static_cast<int>(message.size()), message.data());
  std::fflush(out_);
}

}  // namespace cw
