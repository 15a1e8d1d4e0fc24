#pragma once

#include <memory>

#include "engine/picture_loader.hpp"
#include "services/image_codec.hpp"

namespace cw {

// A picture loader's decoder: reads the file and decodes it with the codec, which the function
// keeps alive (it runs on the loader's thread).
PictureLoader::DecodeFile DecodeFilesWith(std::shared_ptr<const IImageCodec> codec);

}  // namespace cw
