/*
 * Hands links that pass IsOpenableLink to window.open; true means the browser was asked, not that
 * a tab opened.
 */
#include "backends/web/web_link_opener.hpp"

#include <emscripten.h>

#include <string>

namespace cw {

bool WebLinkOpener::Open(std::string_view url) {
  if (!IsOpenableLink(url)) return false;
  // UTF8ToString reads up to a NUL, which a string_view need not end in.
  const std::string text(url);
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, text.c_str());
  return true;
}

}  // namespace cw
