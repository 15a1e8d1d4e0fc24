#pragma once

#include <string>
#include <vector>

#include "services/log.hpp"
#include "services/timed_audio.hpp"

namespace cw {

enum class AudioCall { PlayOneShot, PlayDelayed, Play, Stop, SetVolume, SetLoop, SetClip };

struct AudioRecord {
  double time;         // engine time of the call (sum of Advance so far)
  std::string source;  // the source's name
  AudioCall call;
  std::string clip;  // the clip's resource path; the main clip for Play, Stop, SetVolume, SetLoop
  float volume;      // PlayOneShot: its volume; SetVolume: the new volume; else the source's
  double delay;      // PlayDelayed only
  bool loop;         // the source's loop after the call
};

// The audio of tests: keeps the same timeline as the other backends and lists every call. Clips
// load without their files: a clip whose WAV exists gets its real length, one whose file is
// missing gets DefaultLength(), so tests need no generated assets.
class RecordingAudio final : public TimedAudio {
 public:
  RecordingAudio(ILog& log, std::string assetDir) : log_(log), assetDir_(std::move(assetDir)) {}

  [[nodiscard]] AudioClipPtr LoadClip(std::string_view resourcePath) override;

  const std::vector<AudioRecord>& Records() const { return records_; }
  void ClearRecords() { records_.clear(); }
  void SetDefaultLength(double seconds) { defaultLength_ = seconds; }
  double DefaultLength() const { return defaultLength_; }

 protected:
  std::unique_ptr<TimedAudioSource> MakeSource(std::string_view name) override;

 private:
  class Source;
  ILog& log_;
  std::string assetDir_;
  double defaultLength_ = 1.0;
  std::vector<AudioRecord> records_;
};

}  // namespace cw
