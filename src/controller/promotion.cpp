// The controller's side of the cross-promotion banner: when to ask for one, the fetch on the
// banner layer (rewards/banner_fetcher.cpp), and the popup that shows it.
#include <memory>
#include <string>
#include <utility>

#include "controller/promotion.hpp"

#include "controller/game.hpp"
#include "rewards/banner_fetcher.hpp"
#include "rewards/cross_promotion.hpp"
#include "rewards/picture_worker.hpp"
#include "settings/preference_keys.hpp"
#include "ui/factory.hpp"
#include "ui/palette.hpp"
#include "widgets/effects.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {

using ui::kWhite;

namespace {

constexpr Color kShade{0, 0, 0, 0.3f};

}  // namespace

CrossPromotion::CrossPromotion(Game& game, std::string host)
    : GamePart(game), crossPromotionHost(std::move(host)) {}

CrossPromotion::~CrossPromotion() = default;

PictureWorker& CrossPromotion::Pictures() {
  if (!pictureWorker)
    pictureWorker = std::make_unique<PictureWorker>(_owner.GetPlatform().imageCodec,
                                                    _owner.GetPlatform().config.workers);
  return *pictureWorker;
}

std::string CrossPromotion::Language() const {
  return std::string(cw::Language(SystemLanguageFromLocale(_owner.GetPlatform().config.locale)));
}

void Game::OnCompany() {
  PlaySound(sounds.buttonSound, 1, 0);
  promotion.StartBannerFetch(true);
}

void CrossPromotion::StartBannerFetch(bool tapped) {
  Object* layer = _owner.bannerView.Get();
  if (layer == nullptr) return;
  _owner.GetEngine().StartRoutine(WWWBannerInfo(tapped), layer);
}

void CrossPromotion::ShowNoPromotion() {
  // A banner that another request brought meanwhile answers the tap already.
  if (isBanner) return;
  _owner.ShowAlert(_owner.mainView.Get(), kNoPromotionTitle, kNoPromotionBody, "OK");
}

bool CrossPromotion::RollBannerOnLobby() {
  return cw::RollBannerOnLobby(ReadPreference(_owner.GetPlatform().preferences, kOpenCount),
                               _owner.GetEngine().Random());
}

void CrossPromotion::CheckBannerOnResume() {
  IPreferences& preferences = _owner.GetPlatform().preferences;
  const std::string stored = preferences.GetString(kBanner.name, "");
  const BannerResumeCheck check =
      cw::CheckBannerOnResume(stored, _owner.GetPlatform().clock.UtcNow());
  // A failed save reaches the player through the save watch.
  if (check.storeText) static_cast<void>(preferences.SetString(kBanner.name, *check.storeText));
  if (check.startRequest) StartBannerFetch();
}

BannerFetch CrossPromotion::BannerFetchFor(bool tapped) {
  const Platform& platform = _owner.GetPlatform();
  BannerFetch fetch;
  fetch.http = &platform.http;
  fetch.files = &platform.files;
  fetch.log = &platform.log;
  fetch.pictures = [this]() -> PictureWorker& { return Pictures(); };
  fetch.host = crossPromotionHost;
  // The platform the ads run as, so a run-time override moves both together.
  fetch.platform = PromotionPlatform(_owner.AdIds().platform == AdsPlatform::Ios);
  fetch.language = Language();
  fetch.isShowing = [this] { return isBanner; };
  fetch.show = [this](std::shared_ptr<const RgbaImage> picture, std::string link) {
    ShowBanner(std::move(picture), std::move(link));
  };
  if (tapped) fetch.nothing = [this] { ShowNoPromotion(); };
  fetch.download = [this, tapped](std::string imageUrl, std::string link) {
    _owner.GetEngine().StartRoutine(WWWBannerImage(std::move(imageUrl), std::move(link), tapped),
                                    _owner.bannerView.Get());
  };
  return fetch;
}

Routine CrossPromotion::WWWBannerInfo(bool tapped) {
  return FetchBannerInfo(BannerFetchFor(tapped));
}

Routine CrossPromotion::WWWBannerImage(std::string imageUrl, std::string bannerLink, bool tapped) {
  return FetchBannerImage(BannerFetchFor(tapped), std::move(imageUrl), std::move(bannerLink));
}

void CrossPromotion::ShowBanner(std::shared_ptr<const RgbaImage> texture, std::string bannerLink) {
  Object* layer = _owner.bannerView.Get();
  if (layer == nullptr || texture == nullptr || !texture->IsValid()) return;
  isBanner = true;
  Engine& engine = _owner.GetEngine();
  const Platform& platform = _owner.GetPlatform();
  const int w = texture->width;
  const int h = texture->height;

  Object* bg =
      ui::Attach(ui::CreateImage(engine, "BG", "", _owner.WIN_SIZE, kShade), layer, {0, 0});
  const ObjectHandle bgHandle(bg);
  // Both end the banner the same way: the click, then the whole popup goes at the end of the
  // frame. A second tap in the same frame finds the popup already going and does nothing.
  const auto close = [this, bgHandle] {
    Object* popup = bgHandle.Get();
    if (popup == nullptr) return false;
    _owner.PlaySound(_owner.sounds.buttonSound, 1, 0);
    popup->Destroy();
    isBanner = false;
    return true;
  };
  const auto download = [this, close, link = std::move(bannerLink)] {
    if (!close()) return;
    if (!_owner.GetPlatform().linkOpener.Open(link))
      _owner.GetPlatform().log.Warning("banner: the link \"" + link + "\" was not opened");
  };

  auto sprite = std::make_shared<Sprite>();
  sprite->path = "Banner";
  sprite->widthPx = w;
  sprite->heightPx = h;
  sprite->pixels = std::move(texture);
  const BannerLayout layout =
      ComputeBannerLayout(w, h, _owner.SAFE_SIZE, _owner.SAFE_POSITION, _owner.BANNER_HEIGHT);
  Object* banner = ui::Attach(
      ui::CreateImage(engine, "Banner", std::move(sprite), Vec2{}, kWhite, ImageType::Simple), bg,
      layout.position);
  banner->SetLocalScale(layout.scale);
  banner->AddComponent<Button>()->AddListener(download);

  ui::Attach(ui::CreateButton(engine, "Close", "Images/bt_close", Vec2{}, [close] { close(); }),
             banner, layout.closePosition);
  Object* button =
      ui::Attach(ui::CreateButton(engine, "Download", "Images/bt_blue", {300, 80}, download),
                 banner, layout.downloadPosition);
  Object* label = ui::Attach(ui::CreateLabel(engine, "BannerDownloadText", ui::kCommonFont,
                                             "DOWNLOAD", 37, kWhite, Vec2{240, 80}),
                             button, {0, 0});
  label->AddComponent<Outline>(Color{0, 0, 0, 1});

  // A failed save reaches the player through the save watch.
  static_cast<void>(platform.preferences.SetString(kBanner.name, platform.clock.UtcNow().ToText()));
}

}  // namespace cw
