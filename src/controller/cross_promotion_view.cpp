// The controller's side of the cross-promotion banner: when to ask for one, the fetch on the
// banner layer (rewards/banner_fetcher.cpp), and the popup that shows it.
#include <memory>
#include <string>
#include <utility>

#include "controller/game.hpp"
#include "rewards/banner_fetcher.hpp"
#include "rewards/cross_promotion.hpp"
#include "settings/preference_keys.hpp"
#include "widgets/effects.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kShade{0, 0, 0, 0.3f};

Object* Place(Object* child, Object* parent, Vec2 at) {
  child->SetParent(parent);
  child->SetLocalPosition(at.x, at.y);
  return child;
}

}  // namespace

PictureWorker& Game::Pictures() {
  if (!pictureWorker) pictureWorker = std::make_unique<PictureWorker>(_platform.imageCodec);
  return *pictureWorker;
}

std::string Game::Language() const {
  return std::string(cw::Language(SystemLanguageFromLocale(_platform.config.locale)));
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
  // A failed save reaches the player through the save watch.
  if (check.storeText)
    static_cast<void>(_platform.preferences.SetString(kBanner.name, *check.storeText));
  if (check.startRequest) StartBannerFetch();
}

BannerFetch Game::BannerFetchFor(bool tapped) {
  BannerFetch fetch;
  fetch.http = &_platform.http;
  fetch.files = &_platform.files;
  fetch.log = &_platform.log;
  fetch.pictures = [this]() -> PictureWorker& { return Pictures(); };
  fetch.host = crossPromotionHost;
  // The platform the ads run as, so a run-time override moves both together.
  fetch.platform = PromotionPlatform(AdIds().platform == AdsPlatform::Ios);
  fetch.language = Language();
  fetch.isShowing = [this] { return isBanner; };
  fetch.show = [this](std::shared_ptr<const RgbaImage> picture, std::string link) {
    ShowBanner(std::move(picture), std::move(link));
  };
  if (tapped) fetch.nothing = [this] { ShowNoPromotion(); };
  fetch.download = [this, tapped](std::string imageUrl, std::string link) {
    _engine.StartRoutine(WWWBannerImage(std::move(imageUrl), std::move(link), tapped),
                         bannerView.Get());
  };
  return fetch;
}

Routine Game::WWWBannerInfo(bool tapped) {
  return FetchBannerInfo(BannerFetchFor(tapped));
}

Routine Game::WWWBannerImage(std::string imageUrl, std::string bannerLink, bool tapped) {
  return FetchBannerImage(BannerFetchFor(tapped), std::move(imageUrl), std::move(bannerLink));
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

  // A failed save reaches the player through the save watch.
  static_cast<void>(
      _platform.preferences.SetString(kBanner.name, _platform.clock.UtcNow().ToText()));
}

}  // namespace cw
