// The widget page of the gallery: the controller's factory, cards, counting numbers, a stroke
// across the cards and the dialogs, on a controller of its own built on the headless services
// (silent, nothing stored), laid out from the device's screen metrics like the game's screens.
#include <array>
#include <memory>
#include <string>

#include "backends/headless/headless_platform.hpp"
#include "controller/game.hpp"
#include "controller/round_director.hpp"
#include "gallery.hpp"
#include "ui/card.hpp"
#include "ui/dialogs.hpp"
#include "ui/factory.hpp"
#include "ui/number.hpp"
#include "ui/palette.hpp"
#include "ui/swipe.hpp"
#include "ui/text_widgets.hpp"
#include "widgets/effects.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw::app {
using ui::kWhite;

namespace {

constexpr std::string_view kCashFormat = "CASH: ${0:#,##0.00}";
// One value per card of the row, indexed by the loop that builds the cards, so its length must
// match that loop's five.
constexpr std::array<int, 5> kFaces{314, 213, 112, 401, 0};

// Owns the page's controller: it lives as long as the page, whose layout it gives and whose cards
// call it.
class GalleryGame : public Component {
 public:
  // The page reads the window size, safe area and banner height as soon as this component is
  // added, so the layout is worked out here and not later.
  explicit GalleryGame(const ScreenMetrics& screen)
      : _platform(std::make_unique<HeadlessPlatform>(screen)),
        _game(std::make_unique<Game>(GetEngine(), _platform->Services())) {
    _game->ComputeLayoutUnits(screen);
    _game->EstimateBannerHeight();
  }
  Game& Get() { return *_game; }

 private:
  // Declared before _game because members are built in this order and destroyed in reverse: the
  // services exist before the game receives them and outlive it.
  std::unique_ptr<HeadlessPlatform> _platform;
  std::unique_ptr<Game> _game;
};

// The parent is set before the position, because the position is local to that parent. Returning
// the child lets a created object be placed and kept in one expression.
Object* Place(Object* child, Object* parent, float x, float y) {
  child->SetParent(parent);
  child->SetLocalPosition(x, y);
  return child;
}

// Returns the Label component and not its object, so callers can keep a handle to change the text
// later or reach the object to add a Number.
Label* AddText(Engine& engine, Object* parent, std::string_view name, std::string_view text,
               int size, Color color, Vec2 box, float x, float y) {
  Object* object =
      Place(ui::CreateLabel(engine, name, ui::kCommonFont, text, size, color, box), parent, x, y);
  object->AddComponent<Outline>(ui::kOutlineGrey);
  return object->GetComponent<Label>();
}

// The text object gets no parent here; it is handed to TextButton through SetLabel, whose result
// is returned so that a caller can chain further settings.
TextButton* AddButton(Engine& engine, Object* parent, std::string_view name,
                      std::string_view sprite, std::string_view text, float x, float y,
                      std::function<void()> action) {
  Object* button =
      Place(ui::CreateButton(engine, name, sprite, {140, 64}, std::move(action)), parent, x, y);
  Object* label = ui::CreateLabel(engine, "Text", ui::kCommonFont, text, 28, kWhite, Vec2{130, 60});
  label->AddComponent<Outline>(Color{0, 0, 0, 1});
  return button->AddComponent<TextButton>()->SetLabel(label);
}

// The HELD marker of a first-hand card: its first child while held.
void ToggleHeld(Engine& engine, Object* cardObject) {
  auto* card = cardObject->GetComponent<Card>();
  // Objects without a Card and cards still face down are ignored, so a tap or a stroke can hold an
  // open card alone.
  if (card == nullptr || !card->open()) return;
  card->held(!card->held());
  if (card->held()) {
    Object* held = ui::CreateImage(engine, "Held", "Images/txt_held", {0, 0});
    held->SetParent(cardObject);
    // Being first is what lets the release branch find the marker as child 0; anything put before
    // it would be destroyed in its place.
    held->SetAsFirstSibling();
  } else if (cardObject->ChildCount() > 0) {
    cardObject->Child(0)->Destroy();
  }
}

}  // namespace

// Builds the whole page under GameView and returns without creating anything when that object is
// missing. Later callbacks keep handles to the widgets they change, because they run after this
// function has returned.
void BuildWidgetGallery(Engine& engine, const ScreenMetrics& screen) {
  Object* root = engine.Find("GameView");
  if (root == nullptr) return;
  Object* page = ui::CreateImage(engine, "Widgets", "", {0, 0}, Color{0.05f, 0.22f, 0.35f, 1});
  Game& game = page->AddComponent<GalleryGame>(screen)->Get();
  // The page is created with no size because its size comes from the controller, which is itself a
  // component of the page.
  page->SetSize(game.WIN_SIZE);
  Place(page, root, 0, 0);

  Object* safe = page->CreateChild("Safe Box");
  safe->SetLocalPosition(game.SAFE_POSITION.x, game.SAFE_POSITION.y);
  const float top = game.SAFE_SIZE.y / 2;
  // Heights are measured from the centre of the safe box, and the bottom is raised by the banner.
  // With a safe height of 1000 and a banner of 100, top is 500 and bottom is -400; the strip,
  // centred at -450, fills -500 to -400.
  const float bottom = game.BANNER_HEIGHT - game.SAFE_SIZE.y / 2;

  // The strip kept free for the banner ad, drawn so the dialogs can be seen to centre above it.
  Object* banner =
      Place(ui::CreateImage(engine, "Banner", "", {game.WIN_SIZE.x, game.BANNER_HEIGHT},
                            Color{0.15f, 0.15f, 0.15f, 1}),
            safe, 0, bottom - game.BANNER_HEIGHT / 2);
  AddText(engine, banner, "Text", "BANNER", 30, {0.6f, 0.6f, 0.6f, 1}, {300, 60}, 0, 0);

  AddText(engine, safe, "Title", "WIDGETS", 50, kWhite, {600, 70}, 0, top - 50);
  Label* cash = AddText(engine, safe, "Cash", "", 40, ui::kTextYellow, {600, 60}, 0, top - 120);
  auto* cashNumber = cash->GetObject().AddComponent<Number>();
  cashNumber->SetNumber(Game::CASH, kCashFormat, 2);
  Label* win = AddText(engine, safe, "Win", "", 40, kWhite, {300, 60}, 0, top - 175);
  auto* winNumber = win->GetObject().AddComponent<Number>();
  winNumber->SetNumber(0);

  // The first hand: five card buttons over a row that strokes can cross to hold them.
  Object* row = Place(ui::CreateImage(engine, "Cards0 Panel", "", {625, 160}, {1, 1, 1, 0}), safe,
                      0, top - 330);
  std::array<Handle<Card>, 5> cards;
  for (int j = 0; j < 5; ++j) {
    Object* cardObject =
        ui::CreateButton(engine, "Card" + std::to_string(j + 1), Card::kBack, {0, 0});
    cardObject->SetParent(row);
    // Cards stand 125 apart around the middle: j = 0 gives -250, j = 2 gives 0 and j = 4 gives
    // 250. The panel's width of 625 is five such cells, and the swipe below is given the same
    // count and pitch, so change them together.
    cardObject->SetLocalPosition({125.0f * static_cast<float>(j) - 250, 0, 70});
    cardObject->SetLocalScale(0.72f);
    // The callback holds the controller by reference, which works because the card and the
    // controller both belong to this page.
    auto* card =
        cardObject->AddComponent<Card>()->Init([&game] { game.Round().OnCardOpenEnded(); });
    card->SetCard(kFaces[static_cast<std::size_t>(j)]);
    cards[static_cast<std::size_t>(j)] = card;
    // The listener looks the card up through a handle when it runs, so a card destroyed meanwhile
    // is skipped.
    ObjectHandle handle = cardObject;
    cardObject->GetComponent<Button>()->AddListener([&engine, handle] {
      if (Object* o = handle.Get()) ToggleHeld(engine, o);
    });
  }
  auto* swipe = row->AddComponent<Swipe>();
  // The handles are copied into the callback since the local array ends with this function. The
  // cell number indexes them directly, and a stroke toggles a card through the same function as a
  // tap.
  swipe->SetList(5, 125, [&engine, cards](int cell) {
    if (Card* card = cards[static_cast<std::size_t>(cell)].Get()) {
      ToggleHeld(engine, &card->GetObject());
    }
  });
  swipe->SetEnable(true);

  Label* answer = AddText(engine, safe, "Answer", "ANSWER: -", 32, kWhite, {600, 50}, 0, top - 470);
  Handle<Label> answerHandle = answer;
  Object* box = safe->CreateChild("Buttons");
  // The two rows of buttons sit at 80 and -10 in this box, so their centres are 310 and 220 above
  // the banner strip. Columns are 150 apart and buttons 140 wide, which leaves gaps of 10.
  box->SetLocalPosition(0, bottom + 230);

  AddButton(engine, box, "FlipButton", "Images/bt_yellow", "FLIP", -225, 80, [cards] {
    for (const Handle<Card>& handle : cards) {
      if (Card* card = handle.Get()) {
        // Closing first makes each press start from the back, whether or not the card was already
        // open.
        card->Close();
        card->Open(3);
      }
    }
  });
  Handle<Number> cashHandle = cashNumber;
  Handle<Number> winHandle = winNumber;
  AddButton(engine, box, "CountButton", "Images/bt_green", "COUNT", -75, 80,
            [cashHandle, winHandle] {
              if (Number* n = cashHandle.Get()) {
                // The sum starts from the counter's present number, so presses add up: two of them
                // add 2469135782, more than a 32-bit signed integer can hold.
                n->SetNumberWithAnimation(n->Counter().Number() + 1234567891, kCashFormat, 2);
              }
              if (Number* n = winHandle.Get())
                n->SetNumberWithAnimation(n->Counter().Number() + 25);
            });
  Object* gameView = root;
  // The frame is worked out once and copied into both dialog callbacks, which then need nothing
  // from the controller. The dialogs are built under GameView, not under this page.
  const ui::PopupFrame frame = ui::PopupFrameOf(game.Units());
  AddButton(engine, box, "ConfirmButton", "Images/bt_orange", "CONFIRM", 75, 80,
            [&engine, frame, gameView, answerHandle] {
              ui::BuildConfirm(engine, gameView, frame, "NOT ENOUGH CREDIT",
                               "Do you want to get\n<color=#FFEB04>MORE COINS</color>?", "YES",
                               "NO", {}, [answerHandle](bool yes) {
                                 if (Label* l = answerHandle.Get())
                                   l->SetText(yes ? "ANSWER: YES" : "ANSWER: NO");
                               });
            });
  AddButton(engine, box, "AlertButton", "Images/bt_sky", "ALERT", 225, 80,
            [&engine, frame, gameView, answerHandle] {
              ui::BuildAlert(engine, gameView, frame, "FREE COINS",
                             "You got <size=36>500</size> coins!", "OK", {}, [answerHandle] {
                               if (Label* l = answerHandle.Get()) l->SetText("ANSWER: OK");
                             });
            });
  // The empty action is never meant to be reached: the button shows the look of one that cannot be
  // pressed.
  AddButton(engine, box, "DisabledButton", "Images/bt_pale", "OFF", -225, -10, {})
      ->SetInteractable(false);
  AddButton(engine, box, "BackButton", "Images/bt_red", "BACK", 225, -10, [&engine] {
    // The gallery is looked up at the press, and nothing happens if the path finds no object.
    if (Object* gallery = engine.FindByPath("MainView/Gallery")) gallery->SetActive(true);
  });

  Object* boardObject =
      Place(ui::CreateImage(engine, "Board", "Images/rect", {300, 64}), box, 0, -10);
  // The text box is 10 narrower and 4 lower than the board's 300 by 64, so centred text keeps a
  // margin of 5 at the sides and 2 above and below.
  Object* boardText = ui::CreateLabel(engine, "Text", ui::kNarrowFont, "FOUR OF A KIND", 34,
                                      ui::kTextYellow, Vec2{290, 60});
  boardText->AddComponent<Outline>(ui::kOutlineGrey);
  boardObject->AddComponent<TextBoard>()->SetLabel(boardText);
}

}  // namespace cw::app
