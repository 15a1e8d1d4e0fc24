#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cw {

// "Sounds/button" + ".ogg" -> "<assetDir>/Sounds/button.ogg". Empty when a part of the path is
// not a plain name (so nothing outside the asset folder is reached).
[[nodiscard]] std::optional<std::string> ResourceFile(std::string_view assetDir,
                                                      std::string_view resourcePath,
                                                      std::string_view extension);

}  // namespace cw
