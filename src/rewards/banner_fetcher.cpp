#include "rewards/banner_fetcher.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "rewards/cross_promotion.hpp"

namespace cw {

namespace {

// One GET awaited by a routine. The answer lands in shared state, so it is safe even when the
// routine is gone; a routine that goes before the answer (its object destroyed) takes the
// request with it.
class PendingGet {
 public:
  PendingGet(IHttp& http, std::string url, std::size_t maxBodyBytes)
      : _http(http), _state(std::make_shared<State>()) {
    _id = _http.Get(std::move(url), maxBodyBytes, [state = _state](const HttpResult& result) {
      state->result = result;
      state->done = true;
    });
  }
  ~PendingGet() {
    // The answer is dropped whether or not the client still had the request.
    if (!_state->done) static_cast<void>(_http.Cancel(_id));
  }
  PendingGet(const PendingGet&) = delete;
  PendingGet& operator=(const PendingGet&) = delete;

  bool Done() const { return _state->done; }
  const HttpResult& Result() const { return _state->result; }

 private:
  struct State {
    bool done = false;
    HttpResult result;
  };
  IHttp& _http;
  std::shared_ptr<State> _state;
  HttpRequestId _id = kNoHttpRequest;
};

// One picture decoded on the worker, awaited by a routine. The result lands in shared state, so
// a routine that has gone leaves nothing dangling.
using PendingPicture = std::shared_ptr<std::optional<PictureJobResult>>;

PendingPicture DecodeOffThread(PictureWorker& worker, std::vector<std::uint8_t> bytes,
                               std::optional<bool> encodeAsPng) {
  auto pending = std::make_shared<std::optional<PictureJobResult>>();
  worker.Decode(std::move(bytes), encodeAsPng,
                [pending](PictureJobResult result) { *pending = std::move(result); });
  return pending;
}

bool Showing(const BannerFetch& fetch) {
  return fetch.isShowing && fetch.isShowing();
}

void Nothing(const BannerFetch& fetch) {
  if (fetch.nothing) fetch.nothing();
}

}  // namespace

Routine FetchBannerInfo(BannerFetch fetch) {
  // No service configured: the request fails at once, as an unreachable one would.
  if (fetch.host.empty()) {
    Nothing(fetch);
    co_return;
  }
  ILog& log = *fetch.log;
  const std::string url = fetch.host + CrossPromotionPath(fetch.platform, fetch.language);
  PendingGet request(*fetch.http, url, kMaxBannerAnswerBytes);
  while (!request.Done()) co_await NextFrame();
  if (!request.Result().ok) {
    log.Info("banner: no answer from the promotion service: " + request.Result().error);
    Nothing(fetch);
    co_return;
  }
  std::optional<BannerInfo> info = ParseBannerInfo(request.Result().Text());
  if (!info) {
    log.Warning("banner: the promotion service's answer is not a banner");
    Nothing(fetch);
    co_return;
  }
  info->imageUrl = PictureUrlFor(fetch.host, info->imageUrl);
  const std::optional<BannerCacheFile> file = BannerCacheFileFor(info->imageUrl);
  if (!file) {
    Nothing(fetch);
    co_return;
  }
  IFiles& files = *fetch.files;
  if (files.Exists(Folder::Cache, file->fileName)) {
    std::optional<std::vector<std::uint8_t>> bytes = files.ReadAll(Folder::Cache, file->fileName);
    std::shared_ptr<const RgbaImage> picture;
    if (bytes) {
      const PendingPicture pending =
          DecodeOffThread(fetch.pictures(), std::move(*bytes), std::nullopt);
      while (!pending->has_value()) co_await NextFrame();
      picture = (*pending)->picture;
    }
    if (picture) {
      if (!Showing(fetch) && fetch.show) fetch.show(std::move(picture), info->bannerLink);
      co_return;
    }
    // A damaged copy would be shown broken on every later request: fetch the picture again.
    log.Warning("banner: the cached " + file->fileName + " is not a picture");
    if (!files.Remove(Folder::Cache, file->fileName))
      log.Warning("banner: the cached " + file->fileName + " could not be removed");
  }
  if (fetch.download) fetch.download(info->imageUrl, info->bannerLink);
}

Routine FetchBannerImage(BannerFetch fetch, std::string imageUrl, std::string bannerLink) {
  const std::optional<BannerCacheFile> file = BannerCacheFileFor(imageUrl);
  if (!file) {
    Nothing(fetch);
    co_return;
  }
  ILog& log = *fetch.log;
  PendingGet request(*fetch.http, imageUrl, kMaxHttpPictureBytes);
  while (!request.Done()) co_await NextFrame();
  if (!request.Result().ok) {
    log.Info("banner: the picture did not arrive: " + request.Result().error);
    Nothing(fetch);
    co_return;
  }
  // Decoding and encoding a large picture takes longer than a frame: both run on the worker.
  const PendingPicture pending =
      DecodeOffThread(fetch.pictures(), request.Result().body, file->isPng);
  while (!pending->has_value()) co_await NextFrame();
  std::shared_ptr<const RgbaImage> picture = (*pending)->picture;
  if (!picture) {
    log.Warning("banner: " + imageUrl + " is not a picture");
    Nothing(fetch);
    co_return;
  }
  const std::optional<std::vector<std::uint8_t>>& encoded = (*pending)->encoded;
  if (!encoded || !fetch.files->Replace(Folder::Cache, file->fileName, *encoded))
    log.Warning("banner: " + file->fileName + " could not be cached");
  if (!Showing(fetch) && fetch.show) fetch.show(std::move(picture), std::move(bannerLink));
}

}  // namespace cw
