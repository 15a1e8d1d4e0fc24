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
};

}  // namespace cw
