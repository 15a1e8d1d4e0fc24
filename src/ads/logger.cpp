/*
 * Keeps one log pointer for the whole program, not owned: whoever set it must clear it before the
 * log object is destroyed.
 */
#include "ads/logger.hpp"

#include <string>

namespace cw {

namespace {
ILog* g_log = nullptr;
}  // namespace

void Logger::SetLog(ILog* log) {
  g_log = log;
}

ILog* Logger::GetLog() {
  return g_log;
}

void Logger::Log(std::string_view message) {
  if (g_log != nullptr) g_log->Info(message);
}

void Logger::Log(std::string_view message, std::string_view context) {
  if (g_log == nullptr) return;
  std::string line(context);
  line += ": ";
  line += message;
  g_log->Info(line);
}

}  // namespace cw
