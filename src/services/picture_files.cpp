/*
 * Joins file reading and a codec into one function from path to decode result.
 */
#include "services/picture_files.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/file_bytes.hpp"

namespace cw {

PictureLoader::DecodeFile DecodeFilesWith(std::shared_ptr<const IImageCodec> codec) {
  return [codec = std::move(codec)](const std::string& file) {
    const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(file);
    if (!bytes) {
      ImageDecodeResult failed;
      failed.error = "cannot read " + file;
      return failed;
    }
    // This overload applies the default ImageLimits, so a picture 5000 pixels wide exceeds the
    // 4096 allowed.
    return codec->Decode(*bytes);
  };
}

}  // namespace cw
