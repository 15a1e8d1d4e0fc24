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

// When the audio device opens: at once, or when OpenAudioDevice asks (a page, at the first touch:
// browsers keep sound off until then, and opening it would lengthen the start). Until then the
// audio keeps its timing and is silent, and its clips wait to be decoded.
enum class DeviceOpening { AtOnce, WhenAsked };

// Sound through SDL_mixer when an audio device opens (SDL's dummy driver counts), else a
// SilentAudio that keeps the same timing. A device opened when asked decodes its clips later,
// whatever `decoding` says. Clips must not outlive the returned service.
std::unique_ptr<IAudio> OpenAudio(ILog& log, std::string assetDir,
                                  ClipDecoding decoding = ClipDecoding::AtLoad,
                                  DeviceOpening opening = DeviceOpening::AtOnce);
// Opens the device of an audio made to open when asked, and gives what loops now (the ambient
// sound) its voice. True when the device is open, also when it was already; false when it cannot
// open (said once; the audio stays silent) or the audio is not SDL_mixer's.
[[nodiscard]] bool OpenAudioDevice(IAudio& audio);
// Decodes one loaded clip that still waits for it; false when none does (or the audio is not
// SDL_mixer's, or decodes at load, or its device could not open).
[[nodiscard]] bool DecodeNextClip(IAudio& audio);
// How many of the mixer's channels sound now; 0 without an open device.
[[nodiscard]] int SoundingChannels(IAudio& audio);

}  // namespace cw
