/*
 * Keeps the timing of sounds by arithmetic on engine time, and measures Ogg Vorbis files to learn
 * clip lengths. A loaded clip carries its length; starting it sets a source to waiting or playing,
 * and TimedAudio::Advance then moves each source on by the same step until its delay, clip or
 * one-shots run out. The main clip and the one-shots run independently but share the source's
 * volume. Sound itself goes through the voice hooks, and the timeline runs the same when they
 * return kNoVoice.
 */
#include "services/timed_audio.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "services/file_bytes.hpp"
#include "services/resource_path.hpp"

namespace cw {

namespace {

float ClampVolume(float volume) {
  if (!(volume > 0.0f)) return 0.0f;  // NaN too
  return std::min(volume, 1.0f);
}

std::uint32_t ReadLe32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool TagIs(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
  return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

}  // namespace

void TimedAudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
  if (!clip) return;
  const float scale = ClampVolume(volumeScale);
  const int voice = StartVoice(*clip, volume_ * scale, false);
  // The scale is kept apart from the source's volume so that SetVolume can work out the product
  // anew: volume 0.5 and scale 0.8 play at 0.4, and at volume 1 the same shot goes to 0.8.
  oneShots_.push_back({clip, scale, clip->LengthSeconds(), voice});
}

// The public calls use private steps, never each other, so a backend that overrides them (the
// recorder) sees each call of the game once.
void TimedAudioSource::PlayDelayed(const AudioClipPtr& clip, double delaySeconds) {
  ChangeClip(clip);
  // ChangeClip returns early for the clip already set, so this stop is what cuts off its earlier
  // run or pending delay.
  StopMain();
  if (!clip_) return;
  if (!(delaySeconds > 0.0)) {
    StartMain();
    return;
  }
  state_ = MainState::Waiting;
  delayLeft_ = delaySeconds;
}

void TimedAudioSource::Play() {
  StopMain();
  if (clip_) StartMain();
}

void TimedAudioSource::Stop() {
  StopMain();
  for (const OneShot& shot : oneShots_) {
    if (shot.voice != kNoVoice) StopVoice(shot.voice);
  }
  oneShots_.clear();
}

void TimedAudioSource::SetVolume(float volume) {
  volume_ = ClampVolume(volume);
  if (mainVoice_ != kNoVoice) SetVoiceVolume(mainVoice_, volume_);
  for (const OneShot& shot : oneShots_) {
    if (shot.voice != kNoVoice) SetVoiceVolume(shot.voice, volume_ * shot.scale);
  }
}

void TimedAudioSource::SetClip(AudioClipPtr clip) {
  ChangeClip(std::move(clip));
}

void TimedAudioSource::ChangeClip(AudioClipPtr clip) {
  // Setting the same clip again leaves it playing; a different one, null included, first ends the
  // main clip while one-shots go on.
  if (clip == clip_) return;
  StopMain();
  clip_ = std::move(clip);
}

bool TimedAudioSource::IsPlaying() const {
  return state_ != MainState::Idle || !oneShots_.empty();
}

void TimedAudioSource::StartMain() {
  state_ = MainState::Playing;
  position_ = 0.0;
  // Remembers how the voice was started, since SetLoop changes loop_ alone; Advance compares the
  // two at the clip's end.
  mainVoiceLoops_ = loop_;
  mainVoice_ = StartVoice(*clip_, volume_, loop_);
}

void TimedAudioSource::VoiceTheLoop() {
  if (state_ != MainState::Playing || !loop_ || mainVoice_ != kNoVoice) return;
  mainVoiceLoops_ = true;
  mainVoice_ = StartVoice(*clip_, volume_, true);
}

void TimedAudioSource::StopMain() {
  if (mainVoice_ != kNoVoice) StopVoice(mainVoice_);
  mainVoice_ = kNoVoice;
  state_ = MainState::Idle;
  delayLeft_ = 0.0;
  position_ = 0.0;
}

void TimedAudioSource::Advance(double seconds) {
  if (!(seconds > 0.0)) return;
  double left = seconds;
  if (state_ == MainState::Waiting) {
    // With 0.3 s of delay left and a step of 0.5 s, delayLeft_ becomes -0.2 and the clip starts
    // 0.2 s in.
    delayLeft_ -= seconds;
    if (delayLeft_ > 0.0) {
      left = 0.0;
    } else {
      // The delay ran out part-way through this step: the clip has played for the rest of it.
      left = -delayLeft_;
      delayLeft_ = 0.0;
      StartMain();
    }
  }
  if (state_ == MainState::Playing && left > 0.0) {
    const double length = clip_->LengthSeconds();
    position_ += left;
    if (position_ >= length) {
      // A loop needs a positive length, as fmod by zero gives NaN; a clip of zero length ends here
      // even with loop_ set.
      if (loop_ && length > 0.0) {
        // A loop switched on after the start: the voice was started to play once, so restart it
        // looping.
        if (!mainVoiceLoops_) {
          if (mainVoice_ != kNoVoice) StopVoice(mainVoice_);
          mainVoiceLoops_ = true;
          mainVoice_ = StartVoice(*clip_, volume_, true);
        }
        // Keeps the overshoot, even across several rounds: a 2 s clip at 6.5 s goes on from 0.5 s.
        position_ = std::fmod(position_, length);
      } else {
        StopMain();
      }
    }
  }
  // One-shots have no delay, so they lose the whole step and not what the main clip's delay left
  // of it.
  for (OneShot& shot : oneShots_) shot.remaining -= seconds;
  const auto finished = std::partition(oneShots_.begin(), oneShots_.end(),
                                       [](const OneShot& shot) { return shot.remaining > 0.0; });
  // Voices are stopped before the erase, which drops the source's record of their numbers.
  for (auto it = finished; it != oneShots_.end(); ++it) {
    if (it->voice != kNoVoice) StopVoice(it->voice);
  }
  oneShots_.erase(finished, oneShots_.end());
}

AudioSource& TimedAudio::CreateSource(std::string_view name) {
  // The sources sit behind pointers, so the reference handed out stays valid when the vector
  // grows.
  sources_.push_back(MakeSource(name));
  return *sources_.back();
}

void TimedAudio::Advance(double seconds) {
  if (!(seconds > 0.0)) return;
  time_ += seconds;
  for (const std::unique_ptr<TimedAudioSource>& source : sources_) source->Advance(seconds);
}

std::unique_ptr<TimedAudioSource> TimedAudio::MakeSource(std::string_view name) {
  return std::make_unique<TimedAudioSource>(std::string(name));
}

AudioClipPtr SilentAudio::LoadClip(std::string_view resourcePath) {
  const std::optional<double> length = ReadClipLength(log_, assetDir_, resourcePath);
  if (!length) return nullptr;
  return std::make_shared<AudioClip>(std::string(resourcePath), *length);
}

std::optional<double> OggVorbisLengthSeconds(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kPageHeader = 27;
  std::optional<std::uint32_t> rate;
  std::uint32_t serial = 0;
  std::uint64_t samples = 0;
  std::size_t at = 0;
  // Page by page: the first carries the identification header (its sample rate), each later
  // one the number of samples decoded by its end. A file cut short plays its whole pages.
  while (bytes.size() - at >= kPageHeader && TagIs(bytes, at, "OggS") && bytes[at + 4] == 0) {
    const std::size_t segments = bytes[at + 26];
    if (bytes.size() - at - kPageHeader < segments) break;
    std::size_t bodySize = 0;
    for (std::size_t i = 0; i < segments; ++i) bodySize += bytes[at + kPageHeader + i];
    const std::size_t body = at + kPageHeader + segments;
    if (bytes.size() - body < bodySize) break;
    const std::uint64_t granule = static_cast<std::uint64_t>(ReadLe32(bytes, at + 6)) |
                                  static_cast<std::uint64_t>(ReadLe32(bytes, at + 10)) << 32;
    const std::uint32_t pageSerial = ReadLe32(bytes, at + 14);
    // Up to the end of the rate the header takes 1 + 6 + 4 + 1 + 4 = 16 bytes, hence the size test
    // before the reads. The first page's own position is not counted.
    if (!rate) {
      // 1 "vorbis", version 0, channels, rate.
      if (bodySize < 16 || bytes[body] != 1 ||
          std::memcmp(bytes.data() + body + 1, "vorbis", 6) != 0 ||
          ReadLe32(bytes, body + 7) != 0 || bytes[body + 11] == 0) {
        return std::nullopt;
      }
      rate = ReadLe32(bytes, body + 12);
      if (*rate == 0) return std::nullopt;
      serial = pageSerial;
    } else if (pageSerial != serial) {
      return std::nullopt;  // one clip is one stream
    } else if (granule != ~std::uint64_t{0}) {
      samples = std::max(samples, granule);  // a page that ends no packet has no position
    }
    // Both size tests passed, so at never exceeds bytes.size() and the unsigned subtractions above
    // cannot wrap.
    at = body + bodySize;
  }
  if (!rate || samples == 0) return std::nullopt;
  // 88200 samples at 44100 per second make 2.0 seconds.
  return static_cast<double>(samples) / static_cast<double>(*rate);
}

std::optional<double> ReadClipLength(ILog& log, std::string_view assetDir,
                                     std::string_view resourcePath) {
  const std::optional<std::string> file = ResourceFile(assetDir, resourcePath, kSoundExtension);
  if (!file) {
    log.Error("audio: not a sound path: " + std::string(resourcePath));
    return std::nullopt;
  }
  const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(*file);
  if (!bytes) {
    log.Error("audio: cannot open " + *file);
    return std::nullopt;
  }
  const std::optional<double> length = OggVorbisLengthSeconds(*bytes);
  if (!length) log.Error("audio: not an Ogg Vorbis file: " + *file);
  return length;
}

}  // namespace cw
