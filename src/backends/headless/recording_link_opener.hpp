#pragma once

#include <string>
#include <vector>

#include "services/link_opener.hpp"

namespace cw {

// Opens nothing; remembers every link asked for and answers as the real opener would.
class RecordingLinkOpener final : public ILinkOpener {
 public:
  struct Call {
    std::string url;
    bool opened = false;
  };

  [[nodiscard]] bool Open(std::string_view url) override {
    const bool opened = IsOpenableLink(url);
    _calls.push_back(Call{std::string(url), opened});
    return opened;
  }

  const std::vector<Call>& Calls() const { return _calls; }
  // Only the links that would have been opened, in order.
  std::vector<std::string> Opened() const {
    std::vector<std::string> urls;
    for (const Call& call : _calls) {
      if (call.opened) urls.push_back(call.url);
    }
    return urls;
  }

 private:
  std::vector<Call> _calls;
};

}  // namespace cw
