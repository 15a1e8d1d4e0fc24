// The two audio sources of the game and the one way effects are played.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "controller/sounds.hpp"

namespace cw {

namespace {
constexpr float kAmbientVolume = 0.15f;
// The ambient loop starts this long into the first frame's engine time.
constexpr double kAmbientDelaySeconds = 0.5;

// Each clip with the file under "Sounds/" it loads from, in loading order.
constexpr std::array<std::pair<AudioClipPtr GameSounds::*, std::string_view>, 12> kClipFiles{{
    {&GameSounds::buttonSound, "button"},
    {&GameSounds::cardSound, "card"},
    {&GameSounds::flipSound, "flip"},
    {&GameSounds::gameSound, "game"},
    {&GameSounds::dealSound, "deal"},
    {&GameSounds::popupSound, "popup"},
    {&GameSounds::creditSound, "credit"},
    {&GameSounds::openSound, "open"},
    {&GameSounds::win1Sound, "win1"},
    {&GameSounds::win2Sound, "win2"},
    {&GameSounds::ambientSound, "ambient"},
    {&GameSounds::handSound, "hand"},
}};
}  // namespace

void GameSounds::LoadClips(IAudio& audio) {
  for (const auto& [clip, file] : kClipFiles)
    this->*clip = audio.LoadClip("Sounds/" + std::string(file));
}

void GameSounds::CreateSources(IAudio& audio) {
  audioSource = &audio.CreateSource("audioSource");
  ambientSource = &audio.CreateSource("ambientSource");
  ambientSource->SetLoop(true);
  ambientSource->SetVolume(kAmbientVolume);
  ambientSource->SetClip(ambientSound);
}

void GameSounds::StartAmbient() {
  if (ambientSource != nullptr)
    ambientSource->PlayDelayed(ambientSource->Clip(), kAmbientDelaySeconds);
}

// The sources catch up with the engine in the game's step of every frame, so a sound asked for
// during a frame is timed from that frame's start: delayed by 0.5 s at the first frame, the
// ambient loop starts in the frame that reaches half a second of engine time.
void GameSounds::Advance(IAudio& audio, double now) {
  if (now > audioTime) {
    audio.Advance(now - audioTime);
    audioTime = now;
  }
}

void GameSounds::Play(const AudioClipPtr& clip, float volume, float delay) const {
  if (audioSource == nullptr) return;
  if (delay > 0.0f) {
    audioSource->PlayDelayed(clip, static_cast<double>(delay));
  } else {
    audioSource->PlayOneShot(clip, volume);
  }
}

}  // namespace cw
