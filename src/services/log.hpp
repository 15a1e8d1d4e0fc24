#pragma once

#include <cstdio>
#include <string_view>

namespace cw {

enum class LogLevel { Info, Warning, Error };

// Where services report failures they recover from by themselves (the game goes on).
class ILog {
 public:
  virtual ~ILog() = default;
  virtual void Write(LogLevel level, std::string_view message) = 0;

  void Info(std::string_view message) { Write(LogLevel::Info, message); }
  void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  void Error(std::string_view message) { Write(LogLevel::Error, message); }
};

// One line per message on a stream (standard error unless told otherwise).
class StderrLog final : public ILog {
 public:
  explicit StderrLog(std::FILE* out = stderr) : out_(out) {}
  void Write(LogLevel level, std::string_view message) override;

 private:
  std::FILE* out_;
};

std::string_view LogLevelName(LogLevel level);

}  // namespace cw
