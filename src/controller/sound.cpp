#include "controller/game.hpp"

namespace cw {

void Game::PlaySound(const AudioClipPtr& clip, float volumn, float delay) {
  if (!isSound || audioSource == nullptr) return;
  if (delay > 0) {
    audioSource->PlayDelayed(clip, delay);
  } else {
    audioSource->PlayOneShot(clip, volumn);
  }
}

}  // namespace cw
