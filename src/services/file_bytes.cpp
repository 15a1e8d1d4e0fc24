/*
 * Loads a regular file whole into memory, its length set by what the reads return, not by the
 * reported size.
 */
#include "services/file_bytes.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace cw {

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // Only spares regrowth: if the size is unknown or changes meanwhile, the loop still finds the
  // real length.
  if (!error) bytes.reserve(static_cast<std::size_t>(size));
  std::array<std::uint8_t, 16384> piece;
  for (;;) {
    const std::size_t got = std::fread(piece.data(), 1, piece.size(), file.get());
    bytes.insert(bytes.end(), piece.data(), piece.data() + got);
    // A short read means the end or an error, which ferror then tells apart; 20000 bytes come as
    // 16384, then 3616.
    if (got < piece.size()) break;
  }
  if (std::ferror(file.get()) != 0) return std::nullopt;
  return bytes;
}

}  // namespace cw
