#pragma once

#include <string_view>

namespace cw {

// Whether a link may be handed to the system: its scheme is http, https or market (any case),
// followed by "://" and something more, and it holds no spaces or control characters.
[[nodiscard]] bool IsOpenableLink(std::string_view url);

// Opens store pages and promoted links in whatever the system uses for them.
class ILinkOpener {
 public:
  virtual ~ILinkOpener() = default;
  // True when the link passed IsOpenableLink and the opener was started. Returns at once; what the
  // system then does with the link is not waited for.
  [[nodiscard]] virtual bool Open(std::string_view url) = 0;
};

}  // namespace cw
