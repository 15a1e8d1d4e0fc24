#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace cw {

// A decoded sound, loaded once by resource path ("Sounds/button") and shared by the sources that
// play it. Backends attach their own data by deriving from it.
class AudioClip {
 public:
  AudioClip(std::string name, double lengthSeconds)
      : name_(std::move(name)), lengthSeconds_(lengthSeconds) {}
  virtual ~AudioClip() = default;
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  double LengthSeconds() const { return lengthSeconds_; }

 private:
  std::string name_;
  double lengthSeconds_;
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// One emitter with a main clip (played, delayed, looped) and any number of one-shots on top.
// Delays and lengths run on engine time: nothing moves until IAudio::Advance is called.
class AudioSource {
 public:
  virtual ~AudioSource() = default;

  virtual const std::string& Name() const = 0;
  // Plays the clip once at volume x the source's volume, over whatever the source is playing.
  virtual void PlayOneShot(const AudioClipPtr& clip, float volumeScale) = 0;
  // Makes the clip the main clip and starts it after the delay (at once when the delay is <= 0).
  virtual void PlayDelayed(const AudioClipPtr& clip, double delaySeconds) = 0;
  // Starts the main clip from its beginning (looping when the loop is set).
  virtual void Play() = 0;
  // Stops the main clip, a pending delayed start and the one-shots.
  virtual void Stop() = 0;
  virtual void SetVolume(float volume) = 0;  // 0..1
  virtual float Volume() const = 0;
  virtual void SetLoop(bool loop) = 0;
  virtual bool Loop() const = 0;
  // Changing the main clip stops the old one.
  virtual void SetClip(AudioClipPtr clip) = 0;
  virtual const AudioClipPtr& Clip() const = 0;
  // True while the main clip plays or waits for its delay, or a one-shot still sounds.
  virtual bool IsPlaying() const = 0;
};

class IAudio {
 public:
  virtual ~IAudio() = default;
  // "Sounds/<name>" -> <asset folder>/Sounds/<name>.ogg; null (and logged) when it cannot load.
  [[nodiscard]] virtual AudioClipPtr LoadClip(std::string_view resourcePath) = 0;
  // The source lives as long as the audio service.
  virtual AudioSource& CreateSource(std::string_view name) = 0;
  // Moves every source on by this much engine time; called once per frame.
  virtual void Advance(double seconds) = 0;
};

}  // namespace cw
