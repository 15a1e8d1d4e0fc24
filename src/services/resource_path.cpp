/*
 * Joins an asset folder, a slash-separated resource path and an extension into one file name,
 * checking each path part before adding it.
 */
#include "services/resource_path.hpp"

#include "services/files.hpp"

namespace cw {

std::optional<std::string> ResourceFile(std::string_view assetDir, std::string_view resourcePath,
                                        std::string_view extension) {
  if (assetDir.empty() || resourcePath.empty()) return std::nullopt;
  std::string file(assetDir);
  std::string_view rest = resourcePath;
  while (true) {
    const std::size_t slash = rest.find('/');
    // Without a slash this takes the whole rest, so the last part is checked too.
    const std::string_view part = rest.substr(0, slash);
    if (!IsPlainFileName(part)) return std::nullopt;
    file += '/';
    file += part;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  file += extension;
  return file;
}

}  // namespace cw
