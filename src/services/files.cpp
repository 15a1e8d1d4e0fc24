/*
 * Tests a name by its text alone; ".." is refused anywhere, so "a..b" fails too.
 */
#include "services/files.hpp"

namespace cw {

bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name.size() <= 255 && name != "." &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

}  // namespace cw
