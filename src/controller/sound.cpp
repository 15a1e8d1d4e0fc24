// The two audio sources of the game and the one way effects are played.
#include "controller/game.hpp"

namespace cw {

namespace {
constexpr float kAmbientVolume = 0.15f;
// The ambient loop starts this long into the first frame's engine time.
constexpr double kAmbientDelaySeconds = 0.5;
}  // namespace

void Game::LoadClips() {
  IAudio& audio = _platform.audio;
  buttonSound = audio.LoadClip("Sounds/button");
  cardSound = audio.LoadClip("Sounds/card");
  flipSound = audio.LoadClip("Sounds/flip");
  gameSound = audio.LoadClip("Sounds/game");
  dealSound = audio.LoadClip("Sounds/deal");
  popupSound = audio.LoadClip("Sounds/popup");
  creditSound = audio.LoadClip("Sounds/credit");
  openSound = audio.LoadClip("Sounds/open");
  win1Sound = audio.LoadClip("Sounds/win1");
  win2Sound = audio.LoadClip("Sounds/win2");
  ambientSound = audio.LoadClip("Sounds/ambient");
  handSound = audio.LoadClip("Sounds/hand");
}

// Neither source plays on creation.
void Game::CreateAudioSources() {
  audioSource = &_platform.audio.CreateSource("audioSource");
  ambientSource = &_platform.audio.CreateSource("ambientSource");
  ambientSource->SetLoop(true);
  ambientSource->SetVolume(kAmbientVolume);
  ambientSource->SetClip(ambientSound);
}

void Game::StartAmbient() {
  if (!isAmbient || ambientSource == nullptr) return;
  ambientSource->PlayDelayed(ambientSource->Clip(), kAmbientDelaySeconds);
}

// With a delay the clip becomes the effects source's main clip and starts after `delay` seconds
// of engine time, at the source's volume; without one it plays at once over whatever sounds, at
// `volumn`.
void Game::PlaySound(const AudioClipPtr& clip, float volumn, float delay) {
  if (!isSound || audioSource == nullptr) return;
  if (delay > 0.0f) {
    audioSource->PlayDelayed(clip, static_cast<double>(delay));
  } else {
    audioSource->PlayOneShot(clip, volumn);
  }
}

// Audio delays and clip lengths run on engine time. The sources catch up with the engine in the
// game's step of every frame, so a sound asked for during a frame is timed from that frame's
// start: delayed by 0.5 s at the first frame, the ambient loop starts in the frame that reaches
// Half a second of engine time.
void Game::AdvanceAudio() {
  const double now = _engine.Time();
  if (now > _audioTime) {
    _platform.audio.Advance(now - _audioTime);
    _audioTime = now;
  }
}

}  // namespace cw
