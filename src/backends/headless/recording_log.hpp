#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/log.hpp"

namespace cw {

// Keeps every message, for tests that check what was reported.
class RecordingLog final : public ILog {
 public:
  struct Entry {
    LogLevel level;
    std::string message;
  };

  void Write(LogLevel level, std::string_view message) override {
    entries_.push_back({level, std::string(message)});
  }

  const std::vector<Entry>& Entries() const { return entries_; }
  // How many messages contain the text.
  std::size_t Count(std::string_view text) const {
    std::size_t count = 0;
    for (const Entry& entry : entries_) count += entry.message.find(text) != std::string::npos;
    return count;
  }
  void Clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace cw
