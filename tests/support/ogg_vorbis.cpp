/*
 * Makes and reads back Ogg Vorbis clips in memory with the Vorbis libraries. The encoder sends PCM
 * through analysis blocks, packets and Ogg pages into one byte vector; the decoder pulls 16-bit
 * PCM from a file until its end. Both report failure by an empty result, the decoder with a reason
 * as well.
 */
#include "support/ogg_vorbis.hpp"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>

namespace cw::test {

std::vector<std::uint8_t> EncodeOggVorbis(int rate, int frames) {
  std::vector<std::uint8_t> out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, rate, 0.3f) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  ogg_page page;
  const auto put = [&] {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet headers[3];
  vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
  // The three headers go first, and the flush closes their page so that audio starts on a fresh
  // one.
  for (ogg_packet& header : headers) ogg_stream_packetin(&stream, &header);
  while (ogg_stream_flush(&stream, &page) != 0) put();
  // Moves every block that is ready into packets, and writes only the pages that have filled up;
  // the rest waits for the final flush.
  const auto drain = [&] {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) put();
      }
    }
  };
  // Zero frames must skip this, since a written count of zero means end of input.
  if (frames > 0) {
    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int i = 0; i < frames; ++i) {
      buffer[0][i] = 0.3f * static_cast<float>(std::sin(2.0 * 3.14159265 * 440.0 * i / rate));
    }
    vorbis_analysis_wrote(&dsp, frames);
    drain();
  }
  // Ends the input: the encoder releases the samples it held back and marks the last packet, hence
  // the second drain.
  vorbis_analysis_wrote(&dsp, 0);
  drain();
  while (ogg_stream_flush(&stream, &page) != 0) put();
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

DecodedClip DecodeOggVorbis(const std::filesystem::path& file, std::string& why) {
  DecodedClip clip;
  OggVorbis_File vf;
  if (ov_fopen(file.c_str(), &vf) != 0) {
    why = "not an Ogg Vorbis file";
    return clip;
  }
  const vorbis_info* info = ov_info(&vf, -1);
  clip.channels = info->channels;
  clip.rate = static_cast<int>(info->rate);
  char buffer[8192];
  int section = 0;
  for (;;) {
    const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
    // Samples read before the damage are dropped too, so a partial clip never passes for a good
    // one.
    if (got < 0) {
      why = "damaged audio data";
      clip.samples.clear();
      break;
    }
    if (got == 0) break;
    const auto* samples = reinterpret_cast<const std::int16_t*>(buffer);
    // The count is in bytes: 4096 bytes give 2048 values, over all channels together.
    clip.samples.insert(clip.samples.end(), samples, samples + got / 2);
  }
  ov_clear(&vf);
  // Keeps the damage message; `why` must come in empty, as it is not reset here.
  if (clip.samples.empty() && why.empty()) why = "no samples";
  return clip;
}

}  // namespace cw::test
