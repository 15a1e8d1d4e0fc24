#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cw {

// Every byte of a file, read in large pieces (a stream iterator's byte at a time is slow where
// the code is built for size); empty when it cannot be opened or read to its end.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path);

}  // namespace cw
