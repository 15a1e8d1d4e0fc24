#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/rewarded_outcome.hpp"
#include "controller/save_watch.hpp"
#include "controller/trainer_session.hpp"
#include "engine/engine.hpp"
#include "engine/geometry.hpp"
#include "rewards/game_service_ids.hpp"
#include "rules/auto_hold.hpp"
#include "rules/card.hpp"
#include "rules/hand_types.hpp"
#include "rules/round_state.hpp"
#include "rules/variants.hpp"
#include "services/ad_config.hpp"
#include "services/audio.hpp"
#include "services/date_time.hpp"
#include "services/platform.hpp"
#include "settings/preference_keys.hpp"
#include "ui/layout.hpp"
#include "ui/money_meters.hpp"
#include "ui/number.hpp"
#include "ui/palette.hpp"
#include "ui/swipe.hpp"
#include "ui/text_widgets.hpp"
#include "widgets/image.hpp"
#include "widgets/text_layout.hpp"

namespace cw {

class Card;
struct BannerFetch;
class DisplayAdsScript;
class Label;
class Number;
class PictureWorker;
class RewardedAdsButton;
class Swipe;
class TextBoard;
class TextButton;
class VideoAdsScript;
struct RgbaImage;
struct Sprite;

// The one controller of the game: money, settings, statistics, the round, and the screens. The
// engine calls it at creation (OnCreate: the early start-up), once before the first frame
// (OnStart: the main start-up), every frame, on every fixed step, and on pause and resume.
//
// Its operations are defined in the folder of the subsystem that owns them: start-up and
// persistence in controller/, the rewards' and the ads' members over the units of rewards/ and
// ads/, which do not know the game. The screens are built by ui/, which knows nothing of the
// controller; their members here, in controller/views.cpp, hand the builders the controller's
// data and actions and keep the widgets they return.
// Each section below names the file that defines it.
class Game final : public EngineListener, public rules::VariantFields {
 public:
  // Constants of the controller.
  static constexpr std::int64_t CASH = kCash.defaultValue;
  static constexpr std::int64_t DENOM = kDenom.defaultValue;
  static constexpr int MAXBET = rules::MAXBET;
  static constexpr std::string_view PROJECT_VERSION = "1.5.3";
  static constexpr std::int64_t FREE_BONUS = 500;
  static constexpr std::int64_t AD_REWARD = 50;

  // Both must outlive the game. Every setting comes from `platform.config`.
  Game(Engine& engine, const Platform& platform);
  ~Game() override;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Engine& GetEngine() const { return _engine; }
  const Platform& GetPlatform() const { return _platform; }
  // What the game sends to the two ad networks.
  const AdIdentifiers& AdIds() const { return _platform.config.adIds; }

  // ---- Engine hooks (controller/game.cpp, controller/startup.cpp) ----
  void OnCreate() override;  // the early start-up, when the engine attaches the game
  void OnStart() override;   // the main start-up, at the start of the first frame
  void OnFrame() override;
  void OnFixedStep() override;
  void OnPause(bool paused) override;
  // A desktop shortcut (controller/round_flow.cpp), during the input phase of a frame.
  void OnKey(Key key) override;

  // ---- Money, settings, statistics (fields of the data model) ----
  std::int64_t _cash = 0;    // coins
  std::int64_t _denom = 0;   // coins per credit
  std::int64_t _credit = 0;  // _cash / _denom, truncating
  int _bet = 0;              // credits per hand, 1..MAXBET
  int _hand = 0;             // hands per round
  int _win = 0;              // credits won by the last finished round
  int _double = 0;           // double-up picks taken on the current win
  // Coins the open round has debited (from its deal until it is paid); 0 between rounds.
  std::int64_t _unsettled = 0;

  bool isSound = true;
  bool isAmbient = true;
  bool isAutoHold = true;
  bool isFourColour = false;  // clubs green and diamonds blue (controller/table_controls.cpp)
  bool isReview = false;
  bool isPlaying = false;
  int _speed = 4;
  int _game = -1;

  int GAMES = 0;                     // number of variants, counted at the main start-up
  std::vector<int> gamePlayedCount;  // finished rounds per variant, GAMES entries

  // ---- Start-up and persistence (controller/startup.cpp, controller/persistence.cpp) ----
  // Hand-type names and achievement classes by hand-type index, filled at the main start-up.
  std::vector<std::string> TYPES;
  std::vector<rules::ACHIEVEMENT> TYPE_ACHIEVEMENT;

  // When the next free bonus can be collected (UTC), and the UTC ticks of the last bonus timer
  // tick; both set at the main start-up.
  DateTime bonusTime;
  std::int64_t ticks = 0;

  // The four full-screen roots the app creates before attaching the game; found at the main
  // start-up and alive for the whole run.
  ObjectHandle gameView, mainView, shopView, bannerView;

  // _cash from the cash file (or "Cash" when the last save was cut short before the file), else
  // "Cash" when the file is damaged, else the legacy file, else "Cash"; both copies then agree.
  void LoadCash();
  // "Cash" <- the stored cash, and with isPersistent the cash file too; see SaveMoney.
  void SaveCash(bool isPersistent);
  // One durable step of money: "Cash" and whatever `alsoStore` sets in one preference batch, then
  // the cash file (with isPersistent). False when any of it was not stored.
  [[nodiscard]] bool SaveMoney(bool isPersistent, const std::function<void()>& alsoStore);
  // The cash a save stores: _cash without the debit of a round still open, which a kill before
  // its draw must give back.
  std::int64_t CashToStore() const;

  // ---- Sound (controller/sound.cpp) ----
  // Loaded when the game is made; a clip that cannot load is null and plays as silence.
  AudioClipPtr buttonSound, cardSound, flipSound, gameSound, dealSound, popupSound, creditSound,
      openSound, win1Sound, win2Sound, ambientSound, handSound;
  // Made at the early start-up; they live as long as the audio service.
  AudioSource* audioSource = nullptr;    // effects
  AudioSource* ambientSource = nullptr;  // the ambient loop

  // Every effect goes through here; silent while isSound is off.
  void PlaySound(const AudioClipPtr& clip, float volumn, float delay);

  // ---- Round state (the variant's data, isDeuce to reward_full, comes with the table) ----
  rules::RoundState _state = rules::RoundState::kReady;
  int _state_card = 0;
  std::vector<int> _deck;
  std::vector<rules::Hand> _cards;
  std::vector<int> _result;

  // ---- Layout and widget factory (controller/views.cpp, over ui/layout and ui/factory) ----
  static constexpr std::string_view COMMON_FONT = ui::kCommonFont;
  static constexpr std::string_view NARROW_FONT = ui::kNarrowFont;
  static constexpr Color TEXT_YELLOW = ui::kTextYellow;
  static constexpr Color OUTLINE_GREY = ui::kOutlineGrey;

  // Layout units of the reference 640 x 1136 screen scaled to the device, computed once at the
  // early start-up before any screen is built. Only BANNER_HEIGHT changes later.
  Vec2 SAFE_SIZE;
  Vec2 SAFE_POSITION;  // offset of the safe area's centre from the screen's centre
  Vec2 WIN_SIZE;
  float BANNER_HEIGHT = kMinBannerHeight;
  // Half-height of the orthographic camera: one world unit is one layout unit.
  float cameraSize = 0;

  // At the early start-up, before anything is laid out: the scale factor, SAFE_SIZE, WIN_SIZE,
  // SAFE_POSITION and the camera, from the platform's screen metrics.
  void ComputeLayoutUnits();
  // At the early start-up, before the ads start: the banner strip estimated from the pixel
  // density, kept between 100 units and 15 % of the screen height.
  void EstimateBannerHeight();
  // The banner ad measured itself (pixels): the strip becomes exactly that tall, unbounded.
  // Screens built from now on use it; what is already placed stays.
  void ReportBannerHeight(float heightPx);
  // Where popups centre their panel: over the safe area, lifted by half the banner strip.
  Vec2 PopupCentre() const;

  // The widget factory (ui/factory.hpp). Each call makes one new object that is not yet in any
  // screen (a scene root until the caller attaches it with SetParent, which keeps its local values)
  // and returns it; none sets a parent or a position. A size whose squared length is below 1e-10
  // means the sprite's own size and leaves the drawing mode plain; any other size is set together
  // with the drawing mode. Images take touches; labels never do. An empty name keeps the default.
  static Object* CreateImage(Engine& engine, std::string_view name, std::string_view file,
                             Vec2 size, Color color, ImageType type = ImageType::Sliced);
  static Object* CreateImage(Engine& engine, std::string_view name, std::string_view file,
                             Vec2 size, ImageType type = ImageType::Sliced);
  static Object* CreateImage(Engine& engine, std::string_view name,
                             std::shared_ptr<const Sprite> sprite, Vec2 size, Color color,
                             ImageType type = ImageType::Sliced);
  // Text in a box of `label_size`, always shrinking to fit; a font_size above 0 is both the
  // size and the fit's upper bound.
  static Object* CreateLabel(Engine& engine, std::string_view name, std::string_view font,
                             std::string_view label, int font_size, Color color, Vec2 label_size,
                             TextAnchor anchor = TextAnchor::MiddleCenter, float line_space = 1);
  // In the default box; the fit follows `bestFit` when font_size is above 0 and is on otherwise.
  static Object* CreateLabel(Engine& engine, std::string_view name, std::string_view font,
                             std::string_view label, int font_size, Color color,
                             bool bestFit = true, TextAnchor anchor = TextAnchor::MiddleCenter,
                             float line_space = 1);
  // An image as CreateImage makes it (white, nine-sliced when a size is given) with a button on
  // it: tint feedback, or sprite swap when a pressed or disabled sprite is named.
  static Object* CreateButton(Engine& engine, std::string_view name, std::string_view file,
                              Vec2 size, std::function<void()> callback = {},
                              std::string_view pressed = {}, std::string_view disabled = {});

  // ---- Free bonus and ad reward (controller/bonus.cpp) ----
  bool isBonus = false;       // the bonus is collectable now
  bool isBonusReady = false;  // the bonus-ready prompt is still owed for it
  bool isWatchAd = false;     // a rewarded ad was tried since the coin screen last opened
  // The labels and counters the bonus and the ad reward update; each is empty until its screen
  // is built (the lobby, the table, the coin screen), and an empty one is skipped.
  Handle<Label> bonusText_main;
  Handle<Label> bonusText_shop;
  Handle<Image> bonusButton_shop;
  Handle<Number> cashNumber_main;
  Handle<Number> cashNumber_shop;
  // The table's cashNumber and creditText are with the table's widgets.

  // Refreshes `ticks`, the bonus state and the countdown texts.
  void UpdateTimer();
  // Right after a bonus button is built: while the bonus counts down, shows the countdown at
  // once instead of the build-time text until the next once-a-second refresh.
  void ShowBonusCountdownNow();
  // Collects the free bonus when it is collectable: +FREE_BONUS coins, saved, and the next one
  // four hours from now. Does nothing while counting down.
  void GetBonus();
  // Pays AD_REWARD coins and saves them.
  void GetAdReward();
  // The bonus-ready prompt over `view` after a 1.5 s wait; a prompt meant for the table view
  // shows only if the player is still at a table by then (else it stays owed).
  Routine ShowBonus(ObjectHandle view);
  // Starts ShowBonus over `view` when the bonus is collectable and its prompt owed (on opening
  // a table, on returning to the lobby).
  void StartBonusPrompt(ObjectHandle view);
  // A result delivered by name from outside the program: "GetAdReward" pays the ad reward.
  void ResultConfirmView(std::string_view strResult);
  // The answer of a rewarded ad tried from the coin screen: watched to the end offers the
  // reward dialog, whose OK pays; otherwise a short alert says why nothing was paid. Either way
  // the closing interstitial is off for this visit.
  void OnAdRewarded(RewardedOutcome outcome);

  // ---- Coin screen (controller/coin_screen.cpp) ----
  // Opens the coin screen over whatever shows, building it on the first call.
  void OnShop();
  // Builds the coin screen into shopView, hidden; only OnShop calls it.
  void InitShopView();
  // The popup's close button: sometimes an interstitial first (30 %, not at a table, and not
  // after a rewarded ad was tried in this visit).
  void OnShopClose();
  // The coin screen has been built (its root has children).
  bool IsShopViewBuilt() const;
  // The rewarded-ad component on the free video button, once the coin screen is built.
  Handle<RewardedAdsButton> rewardedAds_shop;

  // ---- Ads (controller/game_ads.cpp) ----
  // The two ad components, on the controller's object "Ads", made at the early start-up.
  Handle<DisplayAdsScript> displayAdsScript;
  Handle<VideoAdsScript> videoAdsScript;
  // Shows an interstitial of the first network, else the second network's video; `callback`
  // (may be empty) runs once the ad is over, or at once when neither is ready.
  void ShowInterstitial(std::function<void()> callback);

  // ---- Card widget (ui/card.cpp; its signal is answered in controller/round_flow.cpp) ----
  // A card finished opening: at once inside Card::Open for a speed above 3, otherwise at the end
  // of its flip, during the frame's updates.
  void OnCardOpenEnded();

  // ---- Dialogs (controller/views.cpp, built by ui/dialogs.cpp) ----
  // A modal yes/no question over `view`: a dimmer blocks everything under it until "Ok" (true)
  // or "Cancel" (false) is tapped. The answer runs before the dialog goes, which is at the end
  // of that frame. Several may be open; the newest draws on top.
  void ShowConfirm(Object* view, std::string_view title, std::string_view body, std::string_view ok,
                   std::string_view cancel, std::function<void(bool)> callback);
  // As ShowConfirm with one button.
  void ShowAlert(Object* view, std::string_view title, std::string_view body, std::string_view ok,
                 std::function<void()> callback = {});
  // In the per-frame step: when a save has failed since the last frame, and the player has not
  // been told yet this session, an alert over the screen in front says so, with the reason.
  void ShowSaveFailure();

  // ---- The table (controller/views.cpp, built by ui/game_view.cpp) ----
  // Builds the whole table of variant `game` under "GameView", which must hold no earlier
  // table; loads the variant's pay table first.
  void InitGameView(int game);
  // Rebuilds the further hands' grid for `hand` hands; leaves _hand alone.
  void ChangeHand(int hand);

  ObjectHandle gameViewBg;  // "BG", the table's root; the round's routines end with it
  std::array<Handle<Card>, 5> cards0;
  std::vector<std::array<Handle<Card>, 5>> cards;  // cards[0] is cards0
  std::vector<Handle<TextButton>> buttons;    // Option, Lobby, Deal, Plus, Double, Hand, Bet, Denom
  std::vector<Handle<cw::Label>> countText;   // per pay-table row: "3x" or empty
  std::vector<Handle<cw::Label>> rewardText;  // per pay-table row: the pay at the current bet
  ObjectHandle plusObject;
  ObjectHandle doubleObject;
  Handle<TextBoard> idleBoard;
  Handle<Swipe> cardPanelSwipe;
  Handle<TextBoard> winPanel0;
  ObjectHandle cardsPanel;
  std::vector<Handle<TextBoard>> winPanel;  // winPanel[0] is winPanel0
  Handle<TextBoard> messageBoard;
  Handle<TextButton> dealButton;
  Handle<cw::Label> betText;
  Handle<cw::Label> handText;
  Handle<cw::Label> totalText;
  Handle<cw::Label> denomText;
  Handle<cw::Label> creditText;
  Handle<Number> cashNumber;
  Handle<Number> winNumber;
  std::array<std::string, 4> str_idle;
  std::array<Color, 14> colors{};

  // ---- Round flow (controller/round_flow.cpp) ----
  void OnBet();
  void OnBet1();
  void OnBet5();
  void OnSpeed();
  void OnDeal();
  void OnCard(int index);
  void HoldHands(int index, bool isAuto);
  void HoldCard(int index);
  void StartDeal();
  void StartDraw();
  Routine OpenCards(int speed);  // one reveal pass, which starts the next
  Routine AutoHoldCards(rules::HoldList hands);
  void OnOpenCardsEnded();
  int CheckHand(int index) const;  // the pay-table row hand `index` makes, or -1
  rules::HoldList CheckCardsToHold(int row, int index) const;
  // Opens the table of `game` once the main start-up has run (the command line's --variant).
  void OpenTableAtStart(rules::GAME game) { _tableAtStart = static_cast<int>(game); }
  void SetButtonsInteractable(bool interactable);  // every button of the table

  int _idle = 0;
  int timer_idle = 0;

  // ---- Payout (controller/payout.cpp) ----
  void UpdateResult(const std::vector<int>& count);
  // The win meter counts up, with the coin shower or a chime.
  void CountUpWin(std::int64_t from, std::int64_t to, std::int64_t amount);
  // Empties the win meter for the next deal or pick: a count still running stops, and so does its
  // coin shower, which only the count's end would have stopped.
  void BlankWin();
  // ---- Notifications (controller/notifications.cpp, rewards/notifier.cpp) ----
  // At the end of the early start-up: the one channel every notification goes on.
  void RegisterNotificationChannel();
  // Rebuilds the whole schedule: the bonus (only while it is still counting down), the
  // reminders, the yearly and dated greetings, and the coming Friday. At the main start-up and
  // on every pause. Sent as one batch of the service (one durable write).
  void SendNotifications();
  // One notification `delaySecond` seconds from now, in place of whatever the id held.
  void SendNotification(int id, std::int64_t delaySecond, std::string_view text);
  // One notification on a date "yyyy-MM-dd" ("xxxx" for every year) at a random hour from 12 to
  // 20; a fixed date already past schedules nothing and leaves the id as it was.
  void SendNotification(int id, std::string_view fireDate, std::string_view text);
  // Notification 1 alone, for the bonus time as it is now; nothing when the bonus is collectable.
  void SendBonusNotification();
  // Asks for the right to post and waits, a frame at a time, until the answer is in. The answer
  // is not used.
  Routine RequestNotificationPermission();

  // ---- Game services and rating (controller/game_services.cpp, controller/rating.cpp) ----
  // By achievement class, and for 5, 10, 15 and 20 rounds played.
  std::array<std::string, kHandAchievements> achievementID = HandAchievementIds();
  std::array<std::string, kGameCountAchievements> achievementID_games = GameCountAchievementIds();
  // In the main start-up, once the lobby is built: the leaderboard and achievements registered
  // with the client, then the silent sign-in; a success stores "Authenticated".
  void StartGameServices();
  // The options' LEADERBOARD and ACHIEVEMENTS: the client's screen, signing in first (with a
  // prompt) when needed; after such a sign-in the score is reported before the screen shows.
  void OnLeaderBoard();
  void OnAchievement();
  // The store page of the game.
  void OnReview();
  // The rating prompt over `view` when `show`: RATE NOW does OnRateNow, LATER nothing.
  void ShowReviewAlert(bool show, Object* view);
  // RATE NOW, of the prompt and of the options: never asked again in this version, then the
  // store page.
  void OnRateNow();
  // For OnLobby's continuation: one draw of 0..99; true when it is 4 or less, the player has not
  // chosen to rate and more than 30 rounds were played in this version.
  bool RollReviewAlert();

  // ---- Cross-promotion (controller/cross_promotion_view.cpp, rewards/banner_fetcher.cpp) ----
  bool isBanner = false;  // a promotion banner is on screen
  // Decodes the promotion pictures off the main thread; made with the first one, drained in
  // OnFrame.
  std::unique_ptr<PictureWorker> pictureWorker;
  PictureWorker& Pictures();
  // Scheme and host of the promotion service; empty: none, every request fails at once.
  std::string crossPromotionHost;  // from the configuration
  // The lobby's MORE GAMES tile.
  void OnCompany();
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
  // For OnLobby: after more than 10 starts, one draw of 0..99 that is 9 or less.
  bool RollBannerOnLobby();
  // On resume: a banner once four hours have passed since the last one; the first resume only
  // starts the clock.
  void CheckBannerOnResume();

  // ---- Double-up (controller/double_up.cpp) ----
  void OnDouble();
  void StartDouble();
  void OpenCard(int index);  // the player's pick, position 1..4 of the first hand
  bool CheckDoubleWin() const;
  void UpdateDoubleResult(bool result);

  // ---- Lobby navigation (controller/navigation.cpp) ----
  void OnGame(int game);
  void OnLobby();
  void PlaceFlags();

  // ---- The lobby (controller/views.cpp, built by ui/main_view.cpp) ----
  // Builds the lobby under "MainView"; once, at the main start-up.
  void InitMainView();
  ObjectHandle gameListPanel;  // the tiles: 22 variants, then MORE GAMES and FREE COINS
  ObjectHandle lastPlayedFlag;
  ObjectHandle mostPlayedFlag;

  // ---- Options and pickers (controller/views.cpp, built by ui/options_view.cpp, ui/pickers.cpp)
  // Coins per credit the denomination picker offers, and the hand counts of the hand picker:
  // what the stored values are checked against.
  static constexpr std::array<std::int64_t, 15> DENOMS = kDenomChoices;
  static constexpr std::array<int, 6> HANDS = [] {
    std::array<int, 6> hands{};
    for (std::size_t i = 0; i < hands.size(); ++i) hands[i] = static_cast<int>(kHandChoices[i]);
    return hands;
  }();
  // The options popup over `view` (the lobby's or the table's root).
  void ShowOptions(Object* view);
  // The click, then the options.
  void OnOptions(Object* view);
  // The denomination and hand-count pickers over the table.
  void ShowDenom();
  void ShowHand();

  // ---- Round history (controller/round_history.cpp, ui/history_view.cpp) ----
  // At the draw, before any card is replaced: the dealt first hand and its holds.
  void NoteDrawn();
  // Once the round's money is stored: the round appended to the player's history.
  void RecordRound(const std::vector<int>& count);
  // Once a pick's money is stored: the pick added to its round.
  void RecordPick(bool won, std::int64_t stake);
  // The HISTORY screen over `view` (the lobby's or the table's root); reads the history once.
  void ShowHistory(Object* view);
  rules::Hand historyDealt{};
  std::array<bool, 5> historyHeld{};
  int historyPicked = 1;            // position of the current pick
  std::int64_t historyRoundId = 0;  // the last recorded round, 0 when it was not recorded

  // ---- The trainer (controller/trainer_session.cpp, ui/trainer_view.cpp) ----
  TrainerSession trainer{*this};

 private:
  // ---- Start-up steps and sound (controller/startup.cpp, persistence.cpp, sound.cpp) ----
  void LoadClips();
  void CreateAudioSources();
  void ReadSettings();
  void ReadBonusTime();
  void ReadMoneySettings();
  void BuildTypeTables();
  void ReadGamePlayed();
  void FindRootViews();
  void CountOpen();
  void StartAmbient();
  // The round flow's own steps (controller/round_flow.cpp, controller/payout.cpp).
  void EndDeal();
  void EndDraw();
  void FinishHolding();
  void StepIdle();
  void ShowBet();
  void SetBet(int bet);
  void StartReveal(int speed);
  void ToggleHeldMarker(int index, bool withSound);
  void OpenTable(int game);
  bool Reachable(const Object* object, bool pressable) const;
  std::array<bool, 5> HeldPositions() const;
  MoneyMeters Meters() const;  // the money meters of the screens built so far
  void AdvanceAudio();
  // Keeps a damaged cash file under another name, so that the save that follows cannot lose it.
  void KeepDamagedCashFile(std::string_view name);
  // Removes temporary files a kill inside the cash file's replace left behind.
  void RemoveCashFileLeftovers();
  // What the cash file holds as far as this run knows; empty when it held nothing readable.
  std::optional<std::int64_t> _cashOnFile;

  // ---- Double-up, pickers (controller/double_up.cpp, controller/views.cpp) ----
  // The end of a pick, once its last card has turned.
  void EndDouble();
  // The layout units as they are now, for a screen built now (controller/views.cpp).
  ui::ScreenUnits Units() const;
  // A choice of a picker, by its index in DENOMS or HANDS; the picker closes after it.
  void SelectDenom(std::size_t k);
  void SelectHand(std::size_t k);

  // ---- Ads and bonus steps (controller/game_ads.cpp, controller/bonus.cpp) ----
  // In the early start-up, once the banner strip is estimated: the ad components, the debug log,
  // and the first network started (its first banner then measures the strip).
  void InitDisplayAds();
  // Last in the main start-up: the second network, loading its first video once ready.
  void InitVideoAds();
  // When the game goes: the ad components drop their ads while the ad clients still exist.
  void ReleaseAds();
  // The bonus half of the per-frame step: a refresh once per wall-clock second.
  void TickBonusTimer();
  // What a banner fetch started now talks to, and how it shows what it gets.
  BannerFetch BannerFetchFor(bool tapped);

  Engine& _engine;
  // Before _platform, which is its watched bundle.
  SaveWatch _saveWatch;
  Platform _platform;
  bool _saveAlertShown = false;  // "PROGRESS NOT SAVED" comes once a session
  double _audioTime = 0.0;       // engine time the audio sources have been moved on to
  // The layout as computed at the start-up; the public fields above are its working copy.
  Layout _layout;
  int _tableAtStart = -1;  // the variant to open at the end of the main start-up, or -1
};

}  // namespace cw
