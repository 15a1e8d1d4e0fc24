/*
 * Plays clips through SDL_mixer, while a timeline outside the mixer decides when each sound ends.
 * OpenAudio picks the service: an SdlAudio, or a SilentAudio when the device is wanted at once and
 * cannot open. SdlAudio makes the clips and the sources, and a source turns a clip into a voice by
 * putting its chunk on a free mixer channel. All sources share the service's open flag by
 * reference, so sources made before the device opens start to sound once it does. Clips loaded for
 * later wait in a queue that DecodeNext works through, and none is decoded before the device is
 * open.
 */
#include "backends/sdl/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <deque>
#include <map>
#include <memory>

#include "services/resource_path.hpp"

namespace cw {

namespace {

// With 32 sounds playing, Mix_PlayChannel finds no free channel for a 33rd and StartVoice gives
// kNoVoice.
constexpr int kChannels = 32;

// The samples of a clip decoded later are made by the first call to Chunk.
class SdlClip final : public AudioClip {
 public:
  // Takes ownership of the chunk. A null chunk with a file name makes a clip that is decoded
  // later.
  SdlClip(std::string name, double length, Mix_Chunk* chunk, std::string file = {})
      : AudioClip(std::move(name), length), chunk_(chunk), file_(std::move(file)) {}
  ~SdlClip() override { Mix_FreeChunk(chunk_); }
  SdlClip(const SdlClip&) = delete;
  SdlClip& operator=(const SdlClip&) = delete;
  // The name is cleared whether or not the load worked, so a broken file is tried and logged once
  // and the clip then stays null. The fields are mutable because StartVoice gets its clips as
  // const.
  Mix_Chunk* Chunk() const {
    if (chunk_ == nullptr && !file_.empty()) {
      chunk_ = Mix_LoadWAV(file_.c_str());
      if (chunk_ == nullptr) SDL_Log("audio: cannot load %s: %s", file_.c_str(), Mix_GetError());
      file_.clear();
    }
    return chunk_;
  }
  // Means that no decoding is left to try, so it is also true after a failed load.
  bool Decoded() const { return file_.empty(); }

 private:
  mutable Mix_Chunk* chunk_;
  mutable std::string file_;  // until decoded
};

// MIX_MAX_VOLUME is 128, so 0.5 gives 64 and 0.3 gives 38.4, rounded to 38.
int MixerVolume(float volume) {
  return static_cast<int>(std::lround(static_cast<double>(volume) * MIX_MAX_VOLUME));
}

// The timeline decides when sounds end; the mixer's channels only make them heard. A voice is a
// mixer channel, checked against its chunk before it is stopped, since a channel that finished is
// handed to the next sound.
class SdlSource final : public TimedAudioSource {
 public:
  SdlSource(std::string name, const bool& deviceOpen)
      : TimedAudioSource(std::move(name)), deviceOpen_(deviceOpen) {}

 protected:
  int StartVoice(const AudioClip& clip, float volume, bool loop) override {
    if (!deviceOpen_) return kNoVoice;
    const auto* sdlClip = dynamic_cast<const SdlClip*>(&clip);
    if (sdlClip == nullptr) return kNoVoice;
    if (sdlClip->Chunk() == nullptr) return kNoVoice;
    // Channel -1 asks for the first free one; a loop count of -1 repeats for ever and 0 plays
    // once.
    const int channel = Mix_PlayChannel(-1, sdlClip->Chunk(), loop ? -1 : 0);
    if (channel < 0) return kNoVoice;  // every channel busy: this sound is dropped
    // A channel keeps the volume of the sound it played before, so it is set for every new voice.
    Mix_Volume(channel, MixerVolume(volume));
    voices_[channel] = sdlClip->Chunk();
    return channel;
  }
  void StopVoice(int voice) override {
    const auto found = voices_.find(voice);
    if (found == voices_.end()) return;
    // Mix_GetChunk still names the last chunk of a channel that has finished, so the chunk alone
    // does not show that the voice is sounding.
    if (Mix_Playing(voice) != 0 && Mix_GetChunk(voice) == found->second) Mix_HaltChannel(voice);
    voices_.erase(found);
  }
  void SetVoiceVolume(int voice, float volume) override {
    const auto found = voices_.find(voice);
    if (found != voices_.end() && Mix_GetChunk(voice) == found->second) {
      Mix_Volume(voice, MixerVolume(volume));
    }
  }

 private:
  // Refers to SdlAudio's own flag, not a copy, so OpenDevice reaches sources that already exist.
  const bool& deviceOpen_;
  std::map<int, Mix_Chunk*> voices_;
};

// The device with SDL_mixer on it; false (said) when there is none.
bool OpenMixerDevice(ILog& log) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log.Warning(std::string("audio: no audio device (") + SDL_GetError() + "); sounds are silent");
    return false;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log.Warning(std::string("audio: no audio device (") + Mix_GetError() + "); sounds are silent");
    // Undoes the first step, so a false return leaves nothing open for the caller to close.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // The clips are Ogg Vorbis; a mixer built without its decoder plays nothing, and says so.
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
    // Only a warning: the device stays open and the function still returns true.
    log.Warning(std::string("audio: no Ogg Vorbis decoder (") + Mix_GetError() +
                "); sounds are silent");
  }
  Mix_AllocateChannels(kChannels);
  return true;
}

class SdlAudio final : public TimedAudio {
 public:
  // With the device already open, or to be opened by OpenDevice.
  SdlAudio(ILog& log, std::string assetDir, ClipDecoding decoding, bool deviceOpen)
      : log_(log), assetDir_(std::move(assetDir)), decoding_(decoding), deviceOpen_(deviceOpen) {
    // The device may have opened with another rate or channel count than was asked for, and
    // LoadClip needs the real ones to work out lengths.
    if (deviceOpen_) Mix_QuerySpec(&frequency_, &format_, &channels_);
  }
  ~SdlAudio() override {
    if (!deviceOpen_) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool OpenDevice() {
    if (deviceOpen_) return true;
    // A failure is remembered, so later calls neither try again nor repeat the warning.
    if (deviceFailed_) return false;
    if (!OpenMixerDevice(log_)) {
      deviceFailed_ = true;
      return false;
    }
    // Must be set before the loops are voiced, since StartVoice refuses while the flag is false.
    deviceOpen_ = true;
    Mix_QuerySpec(&frequency_, &format_, &channels_);
    // One-shots that started before are nearly over; a loop is heard from its start.
    for (const std::unique_ptr<TimedAudioSource>& source : Sources()) source->VoiceTheLoop();
    return true;
  }
  int Sounding() const { return deviceOpen_ ? Mix_Playing(-1) : 0; }

  [[nodiscard]] AudioClipPtr LoadClip(std::string_view resourcePath) override {
    const std::optional<std::string> file = ResourceFile(assetDir_, resourcePath, kSoundExtension);
    if (!file) {
      log_.Error("audio: not a sound path: " + std::string(resourcePath));
      return nullptr;
    }
    if (decoding_ == ClipDecoding::Later) {
      const std::optional<double> length = ReadClipLength(log_, assetDir_, resourcePath);
      if (!length) return nullptr;
      auto clip = std::make_shared<SdlClip>(std::string(resourcePath), *length, nullptr, *file);
      // The queue holds weak pointers, so a clip its users have dropped is not kept alive just to
      // be decoded.
      waiting_.push_back(clip);
      return clip;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file->c_str());
    if (chunk == nullptr) {
      log_.Error("audio: cannot load " + *file + ": " + Mix_GetError());
      return nullptr;
    }
    // Mix_LoadWAV converts to the device's format, so the length follows from that. For 16-bit
    // stereo at 44100 Hz a frame is 2 * 2 = 4 bytes, and 352800 bytes last 352800 / 176400 = 2
    // seconds.
    const int bytesPerFrame = channels_ * static_cast<int>(SDL_AUDIO_BITSIZE(format_) / 8);
    const double length = frequency_ > 0 && bytesPerFrame > 0
                              ? static_cast<double>(chunk->alen) / (frequency_ * bytesPerFrame)
                              : 0.0;
    return std::make_shared<SdlClip>(std::string(resourcePath), length, chunk);
  }

  // True means there may be more to do, not that a clip was decoded: with the device still closed
  // and clips waiting it returns true and does nothing.
  bool DecodeNext() {
    // The mixer decodes into the device's format, so nothing is decoded before it opens.
    if (!deviceOpen_) return !deviceFailed_ && !waiting_.empty();
    while (!waiting_.empty()) {
      // Clips that are gone or were already decoded by being played are skipped, so one call
      // decodes at most one clip.
      const std::shared_ptr<SdlClip> clip = waiting_.front().lock();
      waiting_.pop_front();
      if (clip && !clip->Decoded()) {
        static_cast<void>(clip->Chunk());
        return true;
      }
    }
    return false;
  }

 protected:
  std::unique_ptr<TimedAudioSource> MakeSource(std::string_view name) override {
    return std::make_unique<SdlSource>(std::string(name), deviceOpen_);
  }

 private:
  ILog& log_;
  std::string assetDir_;
  ClipDecoding decoding_;
  std::deque<std::weak_ptr<SdlClip>> waiting_;
  bool deviceOpen_;
  bool deviceFailed_ = false;
  int frequency_ = 0;
  Uint16 format_ = 0;
  int channels_ = 0;
};

}  // namespace

std::unique_ptr<IAudio> OpenAudio(ILog& log, std::string assetDir, ClipDecoding decoding,
                                  DeviceOpening opening) {
  // Without a device there is no format to decode into, so Later replaces the caller's choice.
  if (opening == DeviceOpening::WhenAsked)
    return std::make_unique<SdlAudio>(log, std::move(assetDir), ClipDecoding::Later, false);
  if (!OpenMixerDevice(log)) return std::make_unique<SilentAudio>(log, std::move(assetDir));
  return std::make_unique<SdlAudio>(log, std::move(assetDir), decoding, true);
}

bool OpenAudioDevice(IAudio& audio) {
  auto* sdl = dynamic_cast<SdlAudio*>(&audio);
  return sdl != nullptr && sdl->OpenDevice();
}

bool DecodeNextClip(IAudio& audio) {
  auto* sdl = dynamic_cast<SdlAudio*>(&audio);
  return sdl != nullptr && sdl->DecodeNext();
}

int SoundingChannels(IAudio& audio) {
  const auto* sdl = dynamic_cast<const SdlAudio*>(&audio);
  return sdl != nullptr ? sdl->Sounding() : 0;
}

}  // namespace cw
