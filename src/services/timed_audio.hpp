#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/audio.hpp"
#include "services/log.hpp"

namespace cw {

// The timeline every audio backend shares: what each source plays and for how long, moved on by
// engine time. A backend makes sound by overriding the voice hooks, which run during the call
// that starts or stops the sound (or during Advance, when a delay or a clip runs out).
class TimedAudioSource : public AudioSource {
 public:
  explicit TimedAudioSource(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const override { return name_; }
  void PlayOneShot(const AudioClipPtr& clip, float volumeScale) override;
  void PlayDelayed(const AudioClipPtr& clip, double delaySeconds) override;
  void Play() override;
  void Stop() override;
  void SetVolume(float volume) override;
  float Volume() const override { return volume_; }
  void SetLoop(bool loop) override { loop_ = loop; }
  bool Loop() const override { return loop_; }
  void SetClip(AudioClipPtr clip) override;
  const AudioClipPtr& Clip() const override { return clip_; }
  bool IsPlaying() const override;

  void Advance(double seconds);
  // Gives a looping main clip that plays without a voice (its device opened since) a voice.
  void VoiceTheLoop();
  // How many one-shots still sound (for tests and the recorder).
  std::size_t OneShotCount() const { return oneShots_.size(); }

 protected:
  static constexpr int kNoVoice = -1;
  // Starts a sound now; returns its voice, or kNoVoice when nothing plays (silence).
  virtual int StartVoice(const AudioClip& /*clip*/, float /*volume*/, bool /*loop*/) {
    return kNoVoice;
  }
  virtual void StopVoice(int /*voice*/) {}
  virtual void SetVoiceVolume(int /*voice*/, float /*volume*/) {}

 private:
  enum class MainState { Idle, Waiting, Playing };
  struct OneShot {
    AudioClipPtr clip;
    float scale;
    double remaining;
    int voice;
  };

  void ChangeClip(AudioClipPtr clip);
  void StartMain();
  void StopMain();

  std::string name_;
  AudioClipPtr clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  MainState state_ = MainState::Idle;
  double delayLeft_ = 0.0;
  double position_ = 0.0;
  int mainVoice_ = kNoVoice;
  bool mainVoiceLoops_ = false;
  std::vector<OneShot> oneShots_;
};

// Owns the sources and moves them all on together.
class TimedAudio : public IAudio {
 public:
  AudioSource& CreateSource(std::string_view name) override;
  void Advance(double seconds) override;
  // Engine time passed to Advance so far.
  double Time() const { return time_; }

 protected:
  virtual std::unique_ptr<TimedAudioSource> MakeSource(std::string_view name);
  const std::vector<std::unique_ptr<TimedAudioSource>>& Sources() const { return sources_; }

 private:
  std::vector<std::unique_ptr<TimedAudioSource>> sources_;
  double time_ = 0.0;
};

// No device: every call keeps its timing, nothing is heard. Clips are read from their WAV files
// for their lengths.
class SilentAudio : public TimedAudio {
 public:
  SilentAudio(ILog& log, std::string assetDir) : log_(log), assetDir_(std::move(assetDir)) {}
  [[nodiscard]] AudioClipPtr LoadClip(std::string_view resourcePath) override;

 private:
  ILog& log_;
  std::string assetDir_;
};

// The clips are Ogg Vorbis files: "Sounds/button" is <asset folder>/Sounds/button.ogg.
inline constexpr std::string_view kSoundExtension = ".ogg";
// Length of the sound in an Ogg Vorbis file, from its sample rate and the last page's position;
// empty when the bytes are not one Vorbis stream.
[[nodiscard]] std::optional<double> OggVorbisLengthSeconds(std::span<const std::uint8_t> bytes);
// Reads the clip's file and measures it; empty (logged) when missing or not Ogg Vorbis.
[[nodiscard]] std::optional<double> ReadClipLength(ILog& log, std::string_view assetDir,
                                                   std::string_view resourcePath);

}  // namespace cw
