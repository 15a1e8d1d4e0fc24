/*
 * Builds three modal panels as trees of engine objects. Small helpers make an image, label or
 * button, and the Build functions place them by arithmetic from the panel's centre with y pointing
 * up, so half the height is the top edge. Names, scores and progress are turned into label text
 * once, so an open screen does not follow later changes. Button listeners hold an ObjectHandle to
 * their screen, not a pointer, so they can find out that it is gone.
 */
#include "backends/desktop/game_services_screens.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/object.hpp"
#include "widgets/effects.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/scroll_rect.hpp"
#include "widgets/selectable.hpp"

namespace cw {
namespace {

constexpr const char* kBold = "Fonts/Roboto-Bold";
constexpr const char* kCondensed = "Fonts/Roboto-BoldCondensed";

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGold{1, 0.84f, 0.2f, 1};
constexpr Color kShadow{0.12f, 0.06f, 0.02f, 0.9f};
constexpr Color kDimmer{0, 0, 0, 0.72f};
constexpr Color kMuted{0.72f, 0.74f, 0.8f, 1};
constexpr Color kUnlockedRow{0.16f, 0.42f, 0.22f, 1};
constexpr Color kLockedRow{0.2f, 0.22f, 0.28f, 1};
constexpr Color kUnlockedText{0.55f, 1, 0.45f, 1};

Object* AddImage(Object* parent, std::string name, std::string_view sprite, Vec2 size, Vec2 at,
                 Color color = kWhite, bool sliced = true) {
  Object* object = parent->CreateChild(std::move(name));
  auto* image = object->AddComponent<Image>(sprite);
  image->SetColor(color);
  image->SetType(sliced ? ImageType::Sliced : ImageType::Simple);
  object->SetSize(size);
  object->SetLocalPosition(at.x, at.y);
  return object;
}

// Best fit lets long text shrink to half the given size, so size 34 may go down to 17. The max
// keeps the lower bound at 1 for a size of 1.
Label* AddLabel(Object* parent, std::string name, std::string text, const char* font, int size,
                Color color, Vec2 box, Vec2 at, TextAnchor anchor = TextAnchor::MiddleCenter) {
  Object* object = parent->CreateChild(std::move(name));
  object->SetSize(box);
  object->SetLocalPosition(at.x, at.y);
  auto* label = object->AddComponent<Label>();
  label->SetFont(font);
  label->SetText(std::move(text));
  label->SetFontSize(size);
  label->SetBestFit(true);
  label->SetBestFitRange(std::max(1, size / 2), size);
  label->SetColor(color);
  label->SetAnchor(anchor);
  return label;
}

void AddOutline(Label* label, Color color = kShadow, Vec2 distance = {2, -2}) {
  label->GetObject().AddComponent<Outline>(color, distance);
}

// The text box is smaller than the button, so best fit keeps the text off the border: a 260 by 92
// button leaves 230 by 76.
Button* AddButton(Object* parent, std::string name, std::string_view sprite, Vec2 size, Vec2 at,
                  std::string text) {
  Object* object = AddImage(parent, std::move(name), sprite, size, at);
  auto* button = object->AddComponent<Button>();
  Label* label =
      AddLabel(object, "Text", std::move(text), kBold, 34, kWhite, {size.x - 30, size.y - 16}, {});
  AddOutline(label, {0, 0, 0, 0.8f});
  return button;
}

// The dimmer that makes a screen modal, and the panel on it.
Object* AddModal(Object* parent, std::string name, Vec2 winSize, Vec2 panelSize) {
  // The screen is returned, not the panel, since destroying the screen takes both away. Callers
  // look the panel up by the name "Panel", so that name must stay the same here and there.
  Object* screen = AddImage(parent, std::move(name), "", winSize, {}, kDimmer);
  AddImage(screen, "Panel", "Images/popup", panelSize, {});
  return screen;
}

Label* AddTitle(Object* panel, std::string text, float y, float width) {
  Label* title = AddLabel(panel, "Title", std::move(text), kBold, 50, kGold, {width, 70}, {0, y});
  AddOutline(title);
  return title;
}

void AddCloseButton(Object* screen, Object* panel, float y) {
  Button* close = AddButton(panel, "CloseButton", "Images/bt_green", {260, 92}, {0, y}, "CLOSE");
  // If the screen has already been destroyed by other means, the handle gives null and the tap
  // does nothing.
  ObjectHandle target = screen;
  close->AddListener([target] {
    if (Object* object = target.Get()) object->Destroy();
  });
}

std::string PlayerLine(std::string_view playerName) {
  std::string text = "PLAYER: ";
  text.append(playerName);
  return text;
}

}  // namespace

std::string GroupThousands(std::int64_t value) {
  // Unsigned, so the most negative value has a magnitude too.
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string text;
  // Room for the digits, the commas and a sign: seven digits reserve 7 + 2 + 1.
  text.reserve(digits.size() + digits.size() / 3 + 1);
  if (value < 0) text.push_back('-');
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: in 1234567 that
    // is at i = 1 (6 left) and i = 4 (3 left). The test i > 0 keeps 123456 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) text.push_back(',');
    text.push_back(digits[i]);
  }
  return text;
}

// Progress of 99.7 is clamped to 99 and shows "99%", so only a real 100 reads as unlocked.
std::string AchievementState(double progress) {
  if (progress >= 100) return "UNLOCKED";
  // Shown in whole percent, never rounded up to a full 100.
  const int percent = static_cast<int>(std::floor(std::clamp(progress, 0.0, 99.0)));
  // Anything under one percent, negative values included, counts as not started: 0.6 gives
  // "LOCKED".
  if (percent <= 0) return "LOCKED";
  return std::to_string(percent) + "%";
}

Object* BuildSignInDialog(Object* parent, Vec2 winSize, std::function<void(bool)> onAnswer) {
  constexpr Vec2 kPanel{560, 420};
  Object* dialog = AddModal(parent, "SignInDialog", winSize, kPanel);
  Object* panel = dialog->Find("Panel");
  AddImage(panel, "Star", "Images/star", {88, 88}, {0, 120}, kGold, false);
  Label* title =
      AddLabel(panel, "Title", "SIGN IN TO GAME SERVICES?", kBold, 42, kWhite, {470, 110}, {0, 20});
  AddOutline(title);
  Button* signIn =
      AddButton(panel, "SignInButton", "Images/bt_green", {220, 88}, {-120, -120}, "SIGN IN");
  Button* notNow =
      AddButton(panel, "NotNowButton", "Images/bt_gray", {220, 88}, {120, -120}, "NOT NOW");

  // One answer: both buttons share it, and the first tap takes it.
  auto answer = std::make_shared<std::function<void(bool)>>(std::move(onAnswer));
  ObjectHandle target = dialog;
  // Makes one listener per button, differing only in the answer it carries; both share the
  // callback and the handle.
  const auto listener = [answer, target](bool accepted) {
    return [answer, target, accepted] {
      Object* object = target.Get();
      // Destroy takes effect at the end of the frame, so a second tap in the same frame can still
      // find the object. The IsBeingDestroyed test turns that tap away.
      if (object == nullptr || object->IsBeingDestroyed()) return;
      object->Destroy();
      // The callback is moved out of the shared slot before it runs, so it cannot be called twice
      // even if it leads back here. By then the dialog is already marked for destruction, so the
      // callback may go on to build another screen.
      std::function<void(bool)> call = std::move(*answer);
      *answer = nullptr;
      // An empty onAnswer is allowed; the dialog then just closes.
      if (call) call(accepted);
    };
  };
  signIn->AddListener(listener(true));
  notNow->AddListener(listener(false));
  return dialog;
}

Object* BuildLeaderboardScreen(Object* parent, Vec2 winSize, std::string_view playerName,
                               std::span<const LeaderboardLine> boards) {
  constexpr float kWidth = 580;
  constexpr float kRow = 150;
  // No boards still counts as one row, which leaves room for the message shown in place of the
  // list.
  const float rows = static_cast<float>(std::max<std::size_t>(boards.size(), 1));
  // Two boards ask for 330 + 300 = 630; the window's height less 60 is the limit.
  const float height = std::min(winSize.y - 60, 330 + rows * kRow);
  Object* screen = AddModal(parent, "LeaderboardScreen", winSize, {kWidth, height});
  Object* panel = screen->Find("Panel");
  const float top = height / 2;
  AddTitle(panel, "LEADERBOARD", top - 80, kWidth - 100);
  AddLabel(panel, "Player", PlayerLine(playerName), kCondensed, 28, kMuted, {kWidth - 120, 40},
           {0, top - 135});

  // y is the centre of a row, not its edge. With two boards the height is 630 and top is 315, so
  // the rows sit at 80 and -70. The second ends at -137, above the CLOSE button, whose upper edge
  // is at -174.
  float y = top - 150 - kRow / 2 - 10;
  if (boards.empty()) {
    AddLabel(panel, "Empty", "NO LEADERBOARDS", kBold, 32, kMuted, {kWidth - 120, 60}, {0, y});
  }
  for (std::size_t i = 0; i < boards.size(); ++i) {
    Object* row = AddImage(panel, "Board" + std::to_string(i), "Images/rect",
                           {kWidth - 100, kRow - 16}, {0, y}, kLockedRow);
    AddLabel(row, "Name", boards[i].name, kCondensed, 30, kWhite, {kWidth - 150, 40}, {0, 34});
    // The test is whether a score exists, not its value, so a best of 0 shows as "0".
    Label* score =
        AddLabel(row, "Score", boards[i].best ? GroupThousands(*boards[i].best) : "NO SCORE YET",
                 kBold, 52, boards[i].best ? kGold : kMuted, {kWidth - 150, 66}, {0, -18});
    AddOutline(score);
    y -= kRow;
  }
  AddCloseButton(screen, panel, -top + 95);
  return screen;
}

Object* BuildAchievementsScreen(Object* parent, Vec2 winSize, std::string_view playerName,
                                std::span<const AchievementLine> achievements) {
  constexpr float kWidth = 600;
  constexpr float kRow = 84;
  constexpr float kRowGap = 8;
  // A window 1280 high gives the full 1000, one 800 high gives 740.
  const float height = std::min(winSize.y - 60, 1000.0f);
  Object* screen = AddModal(parent, "AchievementsScreen", winSize, {kWidth, height});
  Object* panel = screen->Find("Panel");
  const float top = height / 2;
  AddTitle(panel, "ACHIEVEMENTS", top - 80, kWidth - 100);

  // The limit of 100 is the same one that colours the rows below and that AchievementState uses.
  // Change them together, or the summary will disagree with the list.
  const auto unlocked = std::count_if(achievements.begin(), achievements.end(),
                                      [](const AchievementLine& a) { return a.progress >= 100; });
  AddLabel(panel, "Summary",
           std::to_string(unlocked) + " OF " + std::to_string(achievements.size()) + " UNLOCKED",
           kBold, 30, kUnlockedText, {kWidth - 120, 40}, {0, top - 135});
  AddLabel(panel, "Player", PlayerLine(playerName), kCondensed, 24, kMuted, {kWidth - 120, 32},
           {0, top - 170});

  // The list between the summary and the CLOSE button, clipped to its rectangle.
  const float listTop = top - 195;
  const float listBottom = -top + 160;
  // At a height of 1000 the list runs from 305 down to -340, so the view is 645 high. The CLOSE
  // button's upper edge is at -359, just below it.
  const Vec2 viewSize{kWidth - 80, listTop - listBottom};
  Object* view =
      AddImage(panel, "List", "", viewSize, {0, (listTop + listBottom) / 2}, {0, 0, 0, 0.25f});
  view->AddComponent<Mask>(true);
  // The content is never shorter than the view, so a short list stays at the top: 3 rows need 276
  // but get the view's 645. Twenty rows need 1840, and the content's centre then lies at 322.5 -
  // 920 = -597.5.
  const float contentHeight =
      std::max(viewSize.y, static_cast<float>(achievements.size()) * (kRow + kRowGap));
  // Starts with its top at the view's top.
  Object* content = AddImage(view, "Content", "", {viewSize.x, contentHeight},
                             {0, viewSize.y / 2 - contentHeight / 2}, {0, 0, 0, 0});
  view->AddComponent<ScrollRect>(content);

  // Half a gap lies above the first row and half below the last. With content 1840 high the first
  // centre is 920 - 4 - 42 = 874, and each further row is 92 lower.
  float y = contentHeight / 2 - kRowGap / 2 - kRow / 2;
  for (std::size_t i = 0; i < achievements.size(); ++i) {
    const bool done = achievements[i].progress >= 100;
    Object* row = AddImage(content, "Row" + std::to_string(i), "Images/rect",
                           {viewSize.x - 16, kRow}, {0, y}, done ? kUnlockedRow : kLockedRow);
    // Positions in a row count from its centre, so its left edge is negative: a row 504 wide has
    // it at -252, and -left is the right edge.
    const float left = -(viewSize.x - 16) / 2;
    AddImage(row, "Icon", "Images/star", {60, 60}, {left + 46, 0},
             done ? kGold : Color{0.34f, 0.36f, 0.42f, 0.75f}, false);
    // The centre is the box's left edge plus half its width of 270, so the left-aligned text
    // starts 90 from the row's edge, at -162 for an edge of -252.
    Label* name =
        AddLabel(row, "Name", achievements[i].name, kCondensed, 32, done ? kWhite : kMuted,
                 {270, 60}, {left + 90 + 135, 0}, TextAnchor::MiddleLeft);
    if (done) AddOutline(name, {0, 0, 0, 0.6f}, {1, -1});
    // Counted from the right edge in the same way: the box is 130 wide and ends 20 short of it, at
    // 232 in a row 504 wide.
    AddLabel(row, "State", AchievementState(achievements[i].progress), kBold, 28,
             done ? kUnlockedText : kMuted, {130, 50}, {-left - 20 - 65, 0},
             TextAnchor::MiddleRight);
    y -= kRow + kRowGap;
  }
  AddCloseButton(screen, panel, -top + 95);
  return screen;
}

}  // namespace cw
