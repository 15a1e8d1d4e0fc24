#pragma once

#include "services/audio.hpp"

namespace cw {

// The game's twelve clips and its two audio sources.
struct GameSounds {
  // Loaded when the game is made; a clip that cannot load is null and plays as silence.
  AudioClipPtr buttonSound, cardSound, flipSound, gameSound, dealSound, popupSound, creditSound,
      openSound, win1Sound, win2Sound, ambientSound, handSound;
  // Made at the early start-up; they live as long as the audio service.
  AudioSource* audioSource = nullptr;    // effects
  AudioSource* ambientSource = nullptr;  // the ambient loop
  double audioTime = 0.0;                // engine time the audio sources have been moved on to

  void LoadClips(IAudio& audio);
  // Neither source plays on creation.
  void CreateSources(IAudio& audio);
  // The ambient loop, half a second into the engine's time.
  void StartAmbient();
  // Audio delays and clip lengths run on engine time: the service catches up to `now`.
  void Advance(IAudio& audio, double now);
  // An effect on the effects source: with a delay it becomes the source's main clip, without
  // one it plays at once over whatever sounds.
  void Play(const AudioClipPtr& clip, float volume, float delay) const;
};

// How a part plays an effect without knowing the game: the clips and the game's sound switch.
class SoundPort {
 public:
  SoundPort(const GameSounds& clips, const bool& isSound) : _clips(clips), _isSound(isSound) {}

  const GameSounds& Clips() const { return _clips; }
  bool IsOn() const { return _isSound; }
  // Silent while the switch is off.
  void Play(const AudioClipPtr& clip, float volume, float delay) const {
    if (_isSound) _clips.Play(clip, volume, delay);
  }
  void Click() const { Play(_clips.buttonSound, 1, 0); }

 private:
  const GameSounds& _clips;
  const bool& _isSound;
};

}  // namespace cw
