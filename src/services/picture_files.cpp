/*
 * Builds a decode function that reads a whole file into memory and hands the bytes to the codec.
 */
#include "services/picture_files.hpp"

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace cw {

PictureLoader::DecodeFile DecodeFilesWith(std::shared_ptr<const IImageCodec> codec) {
  return [codec = std::move(codec)](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // Only a failed open is answered here; an empty file reaches the codec as zero bytes.
    if (!in) {
      ImageDecodeResult failed;
      failed.error = "cannot read " + file;
      return failed;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    return codec->Decode(bytes);
  };
}

}  // namespace cw
