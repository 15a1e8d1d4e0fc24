// The controller's side of the cross-promotion banner: when to ask for one, the fetch on the
// banner layer (rewards/banner_fetcher.cpp), and the popup that shows it.
#include <memory>
#include <string>
#include <utility>

#include "controller/promotion.hpp"

#include "controller/layout_units.hpp"
#include "engine/engine.hpp"
#include "rewards/banner_fetcher.hpp"
#include "rewards/cross_promotion.hpp"
#include "rewards/picture_worker.hpp"
#include "services/platform.hpp"
#include "settings/preference_keys.hpp"
#include "ui/factory.hpp"
#include "ui/palette.hpp"
#include "widgets/effects.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {

using ui::kWhite;

namespace {

// Black at 30 percent opacity: what lies under the popup stays visible but dimmed.
constexpr Color kShade{0, 0, 0, 0.3f};

}  // namespace

CrossPromotion::CrossPromotion(Engine& engine, const Platform& platform, SoundPort sound,
                               DialogPort dialogs, Views views)
    : crossPromotionHost(platform.config.promotionHost),
      _engine(engine),
      _platform(platform),
      _sound(sound),
      _dialogs(std::move(dialogs)),
      _views(views) {}

// Defined here because the header only forward-declares PictureWorker, and unique_ptr needs the
// complete type to delete it.
CrossPromotion::~CrossPromotion() = default;

PictureWorker& CrossPromotion::Pictures() {
  if (!_pictures)
    _pictures = std::make_unique<PictureWorker>(_platform.imageCodec, _platform.config.workers);
  return *_pictures;
}

std::string CrossPromotion::Language() const {
  return std::string(cw::Language(SystemLanguageFromLocale(_platform.config.locale)));
}

void CrossPromotion::OnCompany() {
  _sound.Click();
  StartBannerFetch(true);
}

void CrossPromotion::Frame(std::int64_t frame) {
  if (_pictures) _pictures->Deliver(frame);
}

void CrossPromotion::StartBannerFetch(bool tapped) {
  Object* layer = _views.bannerView.Get();
  if (layer == nullptr) return;
  _engine.StartRoutine(WWWBannerInfo(tapped), layer);
}

void CrossPromotion::ShowNoPromotion() {
  // A banner that another request brought meanwhile answers the tap already.
  if (isBanner) return;
  _dialogs.alert(_views.mainView.Get(), kNoPromotionTitle, kNoPromotionBody, "OK");
}

bool CrossPromotion::RollBannerOnLobby() {
  return cw::RollBannerOnLobby(ReadPreference(_platform.preferences, kOpenCount), _engine.Random());
}

void CrossPromotion::CheckBannerOnResume() {
  IPreferences& preferences = _platform.preferences;
  const std::string stored = preferences.GetString(kBanner.name, "");
  const BannerResumeCheck check = cw::CheckBannerOnResume(stored, _platform.clock.UtcNow());
  // A failed save reaches the player through the save watch.
  if (check.storeText) static_cast<void>(preferences.SetString(kBanner.name, *check.storeText));
  if (check.startRequest) StartBannerFetch();
}

BannerFetch CrossPromotion::BannerFetchFor(bool tapped) {
  const Platform& platform = _platform;
  BannerFetch fetch;
  fetch.http = &platform.http;
  fetch.files = &platform.files;
  fetch.log = &platform.log;
  fetch.pictures = [this]() -> PictureWorker& { return Pictures(); };
  fetch.host = crossPromotionHost;
  // The platform the ads run as, so a run-time override moves both together.
  fetch.platform = PromotionPlatform(_platform.config.adIds.platform == AdsPlatform::Ios);
  fetch.language = Language();
  fetch.isShowing = [this] { return isBanner; };
  fetch.show = [this](std::shared_ptr<const RgbaImage> picture, std::string link) {
    ShowBanner(std::move(picture), std::move(link));
  };
  if (tapped) fetch.nothing = [this] { ShowNoPromotion(); };
  fetch.download = [this, tapped](std::string imageUrl, std::string link) {
    _engine.StartRoutine(WWWBannerImage(std::move(imageUrl), std::move(link), tapped),
                         _views.bannerView.Get());
  };
  return fetch;
}

// Not a coroutine itself: the BannerFetch is built during this call, before the returned routine
// is started.
Routine CrossPromotion::WWWBannerInfo(bool tapped) {
  return FetchBannerInfo(BannerFetchFor(tapped));
}

Routine CrossPromotion::WWWBannerImage(std::string imageUrl, std::string bannerLink, bool tapped) {
  return FetchBannerImage(BannerFetchFor(tapped), std::move(imageUrl), std::move(bannerLink));
}

void CrossPromotion::ShowBanner(std::shared_ptr<const RgbaImage> texture, std::string bannerLink) {
  Object* layer = _views.bannerView.Get();
  if (layer == nullptr || texture == nullptr || !texture->IsValid()) return;
  isBanner = true;
  Engine& engine = _engine;
  const Platform& platform = _platform;
  const int w = texture->width;
  const int h = texture->height;

  Object* bg =
      ui::Attach(ui::CreateImage(engine, "BG", "", _views.units.WIN_SIZE, kShade), layer, {0, 0});
  const ObjectHandle bgHandle(bg);
  // Both end the banner the same way: the click, then the whole popup goes at the end of the
  // frame. A second tap in the same frame finds the popup already going and does nothing.
  const auto close = [this, bgHandle] {
    Object* popup = bgHandle.Get();
    if (popup == nullptr) return false;
    _sound.Click();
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
  const BannerLayout layout = ComputeBannerLayout(
      w, h, _views.units.SAFE_SIZE, _views.units.SAFE_POSITION, _views.units.BANNER_HEIGHT);
  Object* banner = ui::Attach(
      ui::CreateImage(engine, "Banner", std::move(sprite), Vec2{}, kWhite, ImageType::Simple), bg,
      layout.position);
  banner->SetLocalScale(layout.scale);
  banner->AddComponent<Button>()->AddListener(download);

  // The buttons stay a finger's size however small the picture is drawn.
  const float unscaled = layout.scale > 0 ? 1 / layout.scale : 1;
  ui::Attach(ui::CreateButton(engine, "Close", "Images/bt_close", {kLeastTarget, kLeastTarget},
                              [close] { close(); }),
             banner, layout.closePosition)
      ->SetLocalScale(unscaled);
  Object* button =
      ui::Attach(ui::CreateButton(engine, "Download", "Images/bt_blue", {300, 80}, download),
                 banner, layout.downloadPosition);
  button->SetLocalScale(unscaled);
  Object* label = ui::Attach(ui::CreateLabel(engine, "BannerDownloadText", ui::kCommonFont,
                                             "DOWNLOAD", 37, kWhite, Vec2{240, 80}),
                             button, {0, 0});
  label->AddComponent<Outline>(Color{0, 0, 0, 1});

  // A failed save reaches the player through the save watch.
  static_cast<void>(platform.preferences.SetString(kBanner.name, platform.clock.UtcNow().ToText()));
}

}  // namespace cw
