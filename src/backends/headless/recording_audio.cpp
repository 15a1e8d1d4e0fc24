/*
 * Adds a list of calls to the timed audio base. Each source made here passes its calls on to
 * TimedAudioSource and appends a record to the owner's shared list, stamped with the owner's time.
 * Clips get their length from the sound file when there is one, otherwise a default length.
 */
#include "backends/headless/recording_audio.hpp"

#include <sys/stat.h>

#include "services/resource_path.hpp"

namespace cw {

class RecordingAudio::Source final : public TimedAudioSource {
 public:
  Source(std::string name, RecordingAudio& owner)
      : TimedAudioSource(std::move(name)), owner_(owner) {}

  void PlayOneShot(const AudioClipPtr& clip, float volumeScale) override {
    // The volume recorded is this shot's own scale, not the source's volume.
    Record(AudioCall::PlayOneShot, clip, volumeScale, 0.0);
    TimedAudioSource::PlayOneShot(clip, volumeScale);
  }
  void PlayDelayed(const AudioClipPtr& clip, double delaySeconds) override {
    TimedAudioSource::PlayDelayed(clip, delaySeconds);
    Record(AudioCall::PlayDelayed, clip, Volume(), delaySeconds);
  }
  void Play() override {
    TimedAudioSource::Play();
    Record(AudioCall::Play, Clip(), Volume(), 0.0);
  }
  void Stop() override {
    TimedAudioSource::Stop();
    Record(AudioCall::Stop, Clip(), Volume(), 0.0);
  }
  void SetVolume(float volume) override {
    // The base runs first, so the record reads the new volume back from the source; SetLoop relies
    // on the same order.
    TimedAudioSource::SetVolume(volume);
    Record(AudioCall::SetVolume, Clip(), Volume(), 0.0);
  }
  void SetLoop(bool loop) override {
    TimedAudioSource::SetLoop(loop);
    Record(AudioCall::SetLoop, Clip(), Volume(), 0.0);
  }
  void SetClip(AudioClipPtr clip) override {
    TimedAudioSource::SetClip(std::move(clip));
    // The parameter has been moved from by now, so the clip is read back through Clip().
    Record(AudioCall::SetClip, Clip(), Volume(), 0.0);
  }

 private:
  void Record(AudioCall call, const AudioClipPtr& clip, float volume, double delay) {
    owner_.records_.push_back(
        {owner_.Time(), Name(), call, clip ? clip->Name() : std::string(), volume, delay, Loop()});
  }
  // A plain reference: the owner must outlive its sources, as each recorded call writes into it.
  RecordingAudio& owner_;
};

AudioClipPtr RecordingAudio::LoadClip(std::string_view resourcePath) {
  const std::optional<std::string> file = ResourceFile(assetDir_, resourcePath, kSoundExtension);
  if (!file) {
    log_.Error("audio: not a sound path: " + std::string(resourcePath));
    return nullptr;
  }
  struct stat info {};
  if (::stat(file->c_str(), &info) != 0) {
    // Only a file that can't be found by stat gets the default length; one that is there but
    // yields no length gives null below.
    return std::make_shared<AudioClip>(std::string(resourcePath), defaultLength_);
  }
  const std::optional<double> length = ReadClipLength(log_, assetDir_, resourcePath);
  if (!length) return nullptr;
  return std::make_shared<AudioClip>(std::string(resourcePath), *length);
}

std::unique_ptr<TimedAudioSource> RecordingAudio::MakeSource(std::string_view name) {
  return std::make_unique<Source>(std::string(name), *this);
}

}  // namespace cw
