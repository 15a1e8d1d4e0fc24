#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cw::test {

// A mono clip of `frames` samples at `rate` (a quiet tone) as Ogg Vorbis bytes, as the asset
// generator writes them.
std::vector<std::uint8_t> EncodeOggVorbis(int rate, int frames);

// A decoded Ogg Vorbis file: its format and its samples (16-bit, channels interleaved).
struct DecodedClip {
  int channels = 0;
  int rate = 0;
  std::vector<std::int16_t> samples;
};
// Empty samples and `why` set when the file is not Ogg Vorbis.
DecodedClip DecodeOggVorbis(const std::filesystem::path& file, std::string& why);

}  // namespace cw::test
