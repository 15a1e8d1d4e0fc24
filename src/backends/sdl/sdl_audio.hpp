#pragma once

#include <memory>
#include <string>

#include "services/log.hpp"
#include "services/timed_audio.hpp"

namespace cw {

// Sound through SDL_mixer when an audio device opens (SDL's dummy driver counts), else a
// SilentAudio that keeps the same timing. Clips must not outlive the returned service.
std::unique_ptr<IAudio> OpenAudio(ILog& log, std::string assetDir);

}  // namespace cw
