#pragma once

#include "services/link_opener.hpp"

namespace cw {

// Opens allowed links in a new tab, without handing the new page a way back to this one.
class WebLinkOpener final : public ILinkOpener {
 public:
  bool Open(std::string_view url) override;
};

}  // namespace cw
