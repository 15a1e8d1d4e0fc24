/*
 * Checks that ReadFileBytes returns a file's exact content at sizes around its piece boundary, and
 * no value for a missing path or a folder.
 */
#include "services/file_bytes.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace cw {
namespace {

std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  // The values repeat every 251 bytes, which does not divide 16384, so a piece put in the wrong
  // place changes the content.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + 7) % 251);
  return bytes;
}

// Sizes around the pieces the reader takes (16 KB), so a lost or doubled last piece shows.
TEST(ReadFileBytes, GivesEveryByteWhateverTheSize) {
  const test::TempFolder folder;
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{16383},
                                 std::size_t{16384}, std::size_t{16385}, std::size_t{100000}}) {
    SCOPED_TRACE(size);
    const std::string path = folder / ("f" + std::to_string(size));
    const std::vector<std::uint8_t> written = Pattern(size);
    {
      // The inner block closes the stream, so all bytes are written before the file is read back.
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(written.data()),
                static_cast<std::streamsize>(written.size()));
    }
    const auto read = ReadFileBytes(path);
    // A file of size 0 gives an empty vector, not a missing value.
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, written);
  }
}

TEST(ReadFileBytes, IsEmptyForWhatCannotBeRead) {
  const test::TempFolder folder;
  std::filesystem::create_directory(folder / "folder");
  EXPECT_FALSE(ReadFileBytes(folder / "missing").has_value());
  EXPECT_FALSE(ReadFileBytes(folder / "folder").has_value());
}

}  // namespace
}  // namespace cw
