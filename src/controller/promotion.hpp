#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controller/dialog_port.hpp"
#include "controller/sounds.hpp"
#include "engine/handle.hpp"
#include "engine/routine.hpp"

namespace cw {

class Engine;
class LayoutUnits;
class PictureWorker;
struct Platform;
struct BannerFetch;
struct RgbaImage;

// The cross-promotion banner: when to ask for one, the fetch on the banner layer
// (rewards/banner_fetcher.cpp), and the popup that shows it. The game holds it.
class CrossPromotion {
 public:
  // The layer the banner and its fetch live on, and the lobby the no-banner alert goes over.
  struct Views {
    const ObjectHandle& bannerView;
    const ObjectHandle& mainView;
    const LayoutUnits& units;
  };
  CrossPromotion(Engine& engine, const Platform& platform, SoundPort sound, DialogPort dialogs,
                 Views views);
  ~CrossPromotion();
  CrossPromotion(const CrossPromotion&) = delete;
  CrossPromotion& operator=(const CrossPromotion&) = delete;

  // The lobby's MORE GAMES tile.
  void OnCompany();
  // The game's per-frame step: pictures decoded since the last frame handed in.
  void Frame(std::int64_t frame);

  bool isBanner = false;  // a promotion banner is on screen
  // Decodes the promotion pictures off the main thread; made with the first one.
  PictureWorker& Pictures();
  // Scheme and host of the promotion service; empty: none, every request fails at once.
  std::string crossPromotionHost;

  // Asks the service which banner to show and shows it, from the cache or downloaded. Runs over
  // frames on the banner layer; ends with the layer. The request names the ads' platform and
  // the configured locale's language. `tapped`: the player asked for it, and is told when no
  // banner can be shown.
  Routine WWWBannerInfo(bool tapped = false);
  Routine WWWBannerImage(std::string imageUrl, std::string bannerLink, bool tapped = false);
  // The alert a tap on MORE GAMES gets when no banner comes of it.
  void ShowNoPromotion();
  // The popup: the picture, DOWNLOAD and close; stores the time under "banner".
  void ShowBanner(std::shared_ptr<const RgbaImage> texture, std::string bannerLink);
  // The request's language code from the configured locale.
  std::string Language() const;
  // Starts WWWBannerInfo on the banner layer.
  void StartBannerFetch(bool tapped = false);
  // For the return to the lobby: after more than 10 starts, one draw of 0..99 that is 9 or less.
  bool RollBannerOnLobby();
  // On resume: a banner once four hours have passed since the last one; the first resume only
  // starts the clock.
  void CheckBannerOnResume();

 private:
  // What a banner fetch started now talks to, and how it shows what it gets.
  BannerFetch BannerFetchFor(bool tapped);

  // Drained in the game's per-frame step (Frame).
  std::unique_ptr<PictureWorker> _pictures;
  Engine& _engine;
  const Platform& _platform;
  SoundPort _sound;
  DialogPort _dialogs;
  Views _views;
};

}  // namespace cw
