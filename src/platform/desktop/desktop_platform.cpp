/*
 * Builds the desktop services in the order their members are declared, because the preference
 * store and the game services ask files_ for the data folder, and files_ itself needs log_.
 */
#include "platform/desktop/desktop_platform.hpp"

#include "platform/resource_path.hpp"
#include "platform/sdl/sdl_audio.hpp"

namespace cw {

DesktopPlatform::DesktopPlatform(DesktopOptions options)
    : files_(log_, ResolveFolders(options.folders)),
      preferences_(files_.FolderPath(Folder::Data), log_),
      audio_(OpenAudio(log_, options.assetDir.empty() ? AssetDir() : options.assetDir)),
      screen_(options.screen),
      gameServices_(files_.FolderPath(Folder::Data), log_),
      platform_{preferences_, files_, clock_, *audio_, log_, screen_, gameServices_} {}

}  // namespace cw
