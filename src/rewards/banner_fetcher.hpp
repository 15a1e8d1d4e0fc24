#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/routine.hpp"
#include "rewards/picture_worker.hpp"
#include "services/files.hpp"
#include "services/http.hpp"
#include "services/image_codec.hpp"
#include "services/log.hpp"

// Fetching a cross-promotion banner: ask the service which banner to show, take its picture from
// the cache or download it, and hand the picture on. The requests are awaited a frame at a time
// and never block one; the pictures are decoded on the worker.
namespace cw {

// What one fetch talks to and tells. The services and the worker must outlive the routines; the
// routines end with the object they run on, and a request still open then is cancelled.
struct BannerFetch {
  IHttp* http = nullptr;
  IFiles* files = nullptr;
  ILog* log = nullptr;
  // The worker the pictures are decoded on; asked for only when a picture is to be decoded.
  std::function<PictureWorker&()> pictures;
  // Scheme and host of the service; empty: no service, nothing is asked.
  std::string host;
  std::string platform;  // "android" or "ios"
  std::string language;  // the request's language code
  // Whether a banner already shows: a picture that arrives then is kept in the cache only.
  std::function<bool()> isShowing;
  // Shows the picture; a tap on it opens `link`.
  std::function<void(std::shared_ptr<const RgbaImage> picture, std::string link)> show;
  // Runs when the fetch ends without a banner (the player who tapped MORE GAMES is told); may
  // be empty.
  std::function<void()> nothing;
  // Runs FetchBannerImage for a picture the cache does not hold (on the same object, so the
  // download ends with it too).
  std::function<void(std::string imageUrl, std::string link)> download;
};

// Asks the service, then shows the cached picture or starts its download. A damaged cached copy
// is removed and fetched again. Every failure is logged and ends the fetch without a banner,
// telling `nothing`.
[[nodiscard]] Routine FetchBannerInfo(BannerFetch fetch);

// Downloads the picture at `imageUrl`, caches it re-encoded (PNG or JPEG after its name), and
// shows it unless a banner already shows.
[[nodiscard]] Routine FetchBannerImage(BannerFetch fetch, std::string imageUrl,
                                       std::string bannerLink);

}  // namespace cw
