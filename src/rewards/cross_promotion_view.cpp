// The cross-promotion banner: ask the service, take the picture from the cache or download it,
// show it on the banner layer. The requests are awaited a frame at a time and never block one.
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "controller/game.hpp"
#include "cw_config.hpp"
#include "rewards/cross_promotion.hpp"
#include "rewards/picture_worker.hpp"
#include "settings/preference_keys.hpp"
#include "widgets/effects.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kShade{0, 0, 0, 0.3f};
constexpr std::string_view kPromoHostVariable = "CARDWRIGHT_PROMO_HOST";

// One GET awaited by a routine. The answer lands in shared state, so it is safe even when the
// routine is gone; a routine that goes before the answer (its layer destroyed) takes the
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
    if (!_state->done) _http.Cancel(_id);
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
// a routine that has gone (its layer destroyed) leaves nothing dangling.
using PendingPicture = std::shared_ptr<std::optional<PictureJobResult>>;

PendingPicture DecodeOffThread(PictureWorker& worker, std::vector<std::uint8_t> bytes,
                               std::optional<bool> encodeAsPng) {
  auto pending = std::make_shared<std::optional<PictureJobResult>>();
  worker.Decode(std::move(bytes), encodeAsPng,
                [pending](PictureJobResult result) { *pending = std::move(result); });
  return pending;
}

bool IsIos() {
  return std::string_view(config::kAdsPlatform) == "iOS";
}

std::string SystemLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

Object* Place(Object* child, Object* parent, Vec2 at) {
  child->SetParent(parent);
  child->SetLocalPosition(at.x, at.y);
  return child;
}

}  // namespace

std::string ConfiguredPromotionHost(const EnvLookup& env) {
  std::string host = config::kPromoHost;
  if (env) {
    if (const char* value = env(kPromoHostVariable.data()); value != nullptr) host = value;
  }
  while (!host.empty() && host.back() == '/') host.pop_back();
  const std::string_view view = host;
  const bool web = view.starts_with("http://") || view.starts_with("https://");
  const std::size_t afterScheme = view.find("://") + 3;
  if (!web || view.size() <= afterScheme ||
      view.find_first_of("/?# ", afterScheme) != std::string_view::npos) {
    return {};
  }
  return host;
}

PictureWorker& Game::Pictures() {
  if (!pictureWorker) pictureWorker = std::make_unique<PictureWorker>(_platform.imageCodec);
  return *pictureWorker;
}

std::string Game::Language() const {
  return std::string(cw::Language(SystemLanguageFromLocale(SystemLocale())));
}

void Game::OnCompany() {
  PlaySound(buttonSound, 1, 0);
  StartBannerFetch(true);
}

void Game::StartBannerFetch(bool tapped) {
  Object* layer = bannerView.Get();
  if (layer == nullptr) return;
  _engine.StartRoutine(WWWBannerInfo(tapped), layer);
}

void Game::ShowNoPromotion() {
  // A banner that another request brought meanwhile answers the tap already.
  if (isBanner) return;
  ShowAlert(mainView.Get(), kNoPromotionTitle, kNoPromotionBody, "OK");
}

bool Game::RollBannerOnLobby() {
  return cw::RollBannerOnLobby(ReadPreference(_platform.preferences, kOpenCount), _engine.Random());
}

void Game::CheckBannerOnResume() {
  const std::string stored = _platform.preferences.GetString(kBanner.name, "");
  const BannerResumeCheck check = cw::CheckBannerOnResume(stored, _platform.clock.UtcNow());
  if (check.storeText) _platform.preferences.SetString(kBanner.name, *check.storeText);
  if (check.startRequest) StartBannerFetch();
}

Routine Game::WWWBannerInfo(bool tapped) {
  // Every way out without a banner: the player who tapped is told.
  const auto nothing = [this, tapped] {
    if (tapped) ShowNoPromotion();
  };
  // No service configured: the request fails at once, as an unreachable one would.
  if (crossPromotionHost.empty()) {
    nothing();
    co_return;
  }
  const std::string url =
      crossPromotionHost + CrossPromotionPath(PromotionPlatform(IsIos()), Language());
  PendingGet request(_platform.http, url, kMaxBannerAnswerBytes);
  while (!request.Done()) co_await NextFrame();
  if (!request.Result().ok) {
    _platform.log.Info("banner: no answer from the promotion service: " + request.Result().error);
    nothing();
    co_return;
  }
  std::optional<BannerInfo> info = ParseBannerInfo(request.Result().Text());
  if (!info) {
    _platform.log.Warning("banner: the promotion service's answer is not a banner");
    nothing();
    co_return;
  }
  info->imageUrl = PictureUrlFor(crossPromotionHost, info->imageUrl);
  const std::optional<BannerCacheFile> file = BannerCacheFileFor(info->imageUrl);
  if (!file) {
    nothing();
    co_return;
  }
  IFiles& files = _platform.files;
  if (files.Exists(Folder::Cache, file->fileName)) {
    std::optional<std::vector<std::uint8_t>> bytes = files.ReadAll(Folder::Cache, file->fileName);
    std::shared_ptr<const RgbaImage> picture;
    if (bytes) {
      const PendingPicture pending = DecodeOffThread(Pictures(), std::move(*bytes), std::nullopt);
      while (!pending->has_value()) co_await NextFrame();
      picture = (*pending)->picture;
    }
    if (picture) {
      if (!isBanner) ShowBanner(std::move(picture), info->bannerLink);
      co_return;
    }
    // A damaged copy would be shown broken on every later request: fetch the picture again.
    _platform.log.Warning("banner: the cached " + file->fileName + " is not a picture");
    files.Remove(Folder::Cache, file->fileName);
  }
  _engine.StartRoutine(WWWBannerImage(info->imageUrl, info->bannerLink, tapped), bannerView.Get());
}

Routine Game::WWWBannerImage(std::string imageUrl, std::string bannerLink, bool tapped) {
  const auto nothing = [this, tapped] {
    if (tapped) ShowNoPromotion();
  };
  const std::optional<BannerCacheFile> file = BannerCacheFileFor(imageUrl);
  if (!file) {
    nothing();
    co_return;
  }
  PendingGet request(_platform.http, imageUrl, kMaxHttpPictureBytes);
  while (!request.Done()) co_await NextFrame();
  if (!request.Result().ok) {
    _platform.log.Info("banner: the picture did not arrive: " + request.Result().error);
    nothing();
    co_return;
  }
  // Decoding and encoding a large picture takes longer than a frame: both run on the worker.
  const PendingPicture pending = DecodeOffThread(Pictures(), request.Result().body, file->isPng);
  while (!pending->has_value()) co_await NextFrame();
  std::shared_ptr<const RgbaImage> picture = (*pending)->picture;
  if (!picture) {
    _platform.log.Warning("banner: " + imageUrl + " is not a picture");
    nothing();
    co_return;
  }
  const std::optional<std::vector<std::uint8_t>>& encoded = (*pending)->encoded;
  if (!encoded || !_platform.files.Replace(Folder::Cache, file->fileName, *encoded))
    _platform.log.Warning("banner: " + file->fileName + " could not be cached");
  if (!isBanner) ShowBanner(std::move(picture), std::move(bannerLink));
}

void Game::ShowBanner(std::shared_ptr<const RgbaImage> texture, std::string bannerLink) {
  Object* layer = bannerView.Get();
  if (layer == nullptr || texture == nullptr || !texture->IsValid()) return;
  isBanner = true;
  Engine& engine = _engine;
  const int w = texture->width;
  const int h = texture->height;

  Object* bg = Place(CreateImage(engine, "BG", "", WIN_SIZE, kShade), layer, {0, 0});
  const ObjectHandle bgHandle(bg);
  // Both end the banner the same way: the click, then the whole popup goes at the end of the
  // frame. A second tap in the same frame finds the popup already going and does nothing.
  const auto close = [this, bgHandle] {
    Object* popup = bgHandle.Get();
    if (popup == nullptr) return false;
    PlaySound(buttonSound, 1, 0);
    popup->Destroy();
    isBanner = false;
    return true;
  };
  const auto download = [this, close, link = std::move(bannerLink)] {
    if (!close()) return;
    if (!_platform.linkOpener.Open(link))
      _platform.log.Warning("banner: the link \"" + link + "\" was not opened");
  };

  auto sprite = std::make_shared<Sprite>();
  sprite->path = "Banner";
  sprite->widthPx = w;
  sprite->heightPx = h;
  sprite->pixels = std::move(texture);
  const BannerLayout layout = ComputeBannerLayout(w, h, SAFE_SIZE, SAFE_POSITION, BANNER_HEIGHT);
  Object* banner =
      Place(CreateImage(engine, "Banner", std::move(sprite), Vec2{}, kWhite, ImageType::Simple), bg,
            layout.position);
  banner->SetLocalScale(layout.scale);
  banner->AddComponent<Button>()->AddListener(download);

  Place(CreateButton(engine, "Close", "Images/bt_close", Vec2{}, [close] { close(); }), banner,
        layout.closePosition);
  Object* button = Place(CreateButton(engine, "Download", "Images/bt_blue", {300, 80}, download),
                         banner, layout.downloadPosition);
  Object* label = Place(
      CreateLabel(engine, "BannerDownloadText", COMMON_FONT, "DOWNLOAD", 37, kWhite, Vec2{240, 80}),
      button, {0, 0});
  label->AddComponent<Outline>(Color{0, 0, 0, 1});

  _platform.preferences.SetString(kBanner.name, _platform.clock.UtcNow().ToText());
}

}  // namespace cw
