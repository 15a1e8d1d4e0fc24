#pragma once

#include <memory>
#include <string>

#include "services/log.hpp"
#include "services/timed_audio.hpp"

namespace cw {

// When the clips are decoded into samples: all as they are loaded, or one at a time later (a
// page, whose start must stay short): a clip then takes its length from its file's header and
// is decoded when first played, or by DecodeNextClip, whichever comes first.
enum class ClipDecoding { AtLoad, Later };

// Sound through SDL_mixer when an audio device opens (SDL's dummy driver counts), else a
// SilentAudio that keeps the same timing. Clips must not outlive the returned service.
std::unique_ptr<IAudio> OpenAudio(ILog& log, std::string assetDir,
                                  ClipDecoding decoding = ClipDecoding::AtLoad);
// Decodes one loaded clip that still waits for it; false when none does (or the audio is not
// SDL_mixer's, or decodes at load).
[[nodiscard]] bool DecodeNextClip(IAudio& audio);

}  // namespace cw
