/*
 * Builds a demonstration page of UI components in one pass, placing everything at fixed offsets
 * below the top edge of a full-size background under MainView. Small helpers create the outlined
 * buttons and supply the card image names. Once the page is built, its behaviour lives in
 * listeners on the buttons and the toggle, which outlast the builder and so reach their labels
 * through handles or find objects by path. The card grid comes last and falls back to written
 * names where a picture has no sprite.
 */
#include "gallery.hpp"
#include "widgets/child_widgets.hpp"

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "widgets/effects.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/scroll_rect.hpp"
#include "widgets/selectable.hpp"

namespace cw::app {
namespace {

constexpr Color kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr Color kGrey{0.19607843f, 0.19607843f, 0.19607843f, 1};

// Returns the Button rather than its object, so a caller can add a listener or disable it straight
// away. The caption box is 10 narrower than the button, which leaves 5 free on each side.
Button* MakeButton(Object* parent, std::string name, std::string_view sprite, Vec2 size, Vec2 at,
                   std::string text) {
  Object* object = AddImageChild(parent, std::move(name), sprite, size, {1, 1, 1, 1}, at);
  auto* button = object->AddComponent<Button>();
  Label* label = AddLabelChild(object, "Text", std::move(text), 30, {1, 1, 1, 1},
                               {size.x - 10, size.y}, {0, 0});
  label->GetObject().AddComponent<Outline>(Color{0, 0, 0, 1});
  return button;
}

// Every card code the deck can hold, and the back, as the card art names them.
std::vector<std::string> CardFaces(Engine& engine) {
  // The pictures actually listed take precedence. The built-in names serve only when that list is
  // empty: 4 suits of 13 ranks, four ending in _01, then 00 and back, 58 in all.
  std::vector<std::string> faces = engine.Sprites().ListedPaths("Images/Cards/");
  if (!faces.empty()) return faces;
  for (int suit = 1; suit <= 4; ++suit) {
    for (int rank = 2; rank <= 14; ++rank) {
      char name[48];
      std::snprintf(name, sizeof name, "Images/Cards/%02d_%02d", suit, rank);
      faces.emplace_back(name);
    }
  }
  for (int suit = 1; suit <= 4; ++suit)
    faces.push_back("Images/Cards/0" + std::to_string(suit) + "_01");
  faces.emplace_back("Images/Cards/00");
  faces.emplace_back("Images/Cards/back");
  return faces;
}

}  // namespace

void BuildGallery(Engine& engine, Vec2 winSize) {
  Object* root = engine.Find("MainView");
  // Without a MainView there is nothing to attach to, so the call does nothing; the root views
  // must be created first.
  if (root == nullptr) return;
  Object* bg = AddImageChild(root, "Gallery", "", winSize, {0.04f, 0.30f, 0.14f, 1}, {0, 0});
  // Positions are measured from the centre with y upwards, so half the height is the top edge and
  // each row below subtracts from it.
  const float top = winSize.y / 2;

  Label* title = AddLabelChild(bg, "Title", "UI <color=#FFEB04>GALLERY</color>", 56, {1, 1, 1, 1},
                               {600, 80}, {0, top - 60});
  title->GetObject().AddComponent<Outline>(kGrey, Vec2{2, -2});

  // Buttons of every colour; the yellow one counts taps.
  const char* colours[] = {"yellow", "green", "orange", "gray", "sky", "pale", "red", "blue"};
  for (int i = 0; i < 8; ++i) {
    // Four columns 150 apart and two rows 85 apart. The integer division must happen before the
    // cast: i = 5 gives column 1, row 1, so x is -75 and y is top - 235.
    const float x = -225.0f + static_cast<float>(i % 4) * 150.0f;
    const float y = top - 150 - static_cast<float>(i / 4) * 85.0f;
    const std::string colour = colours[i];
    const std::string name = i == 0 ? "DealButton" : "Button_" + colour;
    std::string upper = colour;
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    MakeButton(bg, name, "Images/bt_" + colour, {140, 70}, {x, y}, i == 0 ? "DEAL" : upper);
  }
  Label* counter = AddLabelChild(bg, "Counter", "TAPS: 0", 34, kYellow, {300, 50},
                                 {-150, top - 320}, TextAnchor::MiddleLeft);
  counter->GetObject().AddComponent<Outline>(kGrey);
  // The count is shared with the listener, so it lives on after this function returns.
  auto taps = std::make_shared<int>(0);
  Handle<Label> counterHandle = counter;
  bg->Find("DealButton")->GetComponent<Button>()->AddListener([taps, counterHandle] {
    ++*taps;
    if (Label* label = counterHandle.Get()) label->SetText("TAPS: " + std::to_string(*taps));
  });
  // The game's own widgets wait under this page, on the first root.
  MakeButton(bg, "WidgetsButton", "Images/bt_sky", {160, 60}, {220, top - 390}, "WIDGETS")
      ->AddListener([&engine] {
        // Looked up at each tap, so a gallery that no longer exists is simply skipped. The engine
        // is captured by reference and must outlive the button.
        if (Object* gallery = engine.FindByPath("MainView/Gallery")) gallery->SetActive(false);
      });
  Button* disabled =
      MakeButton(bg, "DisabledButton", "Images/bt_green", {200, 60}, {180, top - 320}, "DISABLED");
  disabled->SetInteractable(false);

  // A toggle: a box with a check mark shown while on.
  Label* sound = AddLabelChild(bg, "Sound", "SOUND", 35, {1, 1, 1, 1}, {360, 80}, {-100, top - 390},
                               TextAnchor::MiddleLeft);
  Object* box = AddImageChild(&sound->GetObject(), "SoundBox", "Images/bt_gray", {50, 50},
                              {1, 1, 1, 1}, {170, 0});
  Object* check =
      AddImageChild(box, "Check", "Images/bt_check", {50, 50}, {0.2f, 1, 0.2f, 1}, {0, 0});
  auto* toggle = box->AddComponent<Toggle>();
  toggle->SetCheckGraphic(check->GetComponent<Image>());
  Handle<Label> soundHandle = sound;
  toggle->AddListener([soundHandle](bool on) {
    if (Label* label = soundHandle.Get()) label->SetText(on ? "SOUND" : "SOUND OFF");
  });

  AddLabelChild(
      bg, "RichText",
      "Rich <size=22>small</size> <color=#FF5050>red</color> <color=#40C0FFC0>blue</color> "
      "\xE2\x99\xA0\xE2\x99\xA5\xE2\x99\xA6\xE2\x99\xA3 \xE2\x98\x85 50\xC2\xA2\n"
      "second line, best fit shrinks it to the box",
      30, {1, 1, 1, 1}, {600, 90}, {0, top - 470})
      ->GetObject()
      .AddComponent<Outline>(Color{0, 0, 0, 1});

  // A masked vertical scroll view.
  Object* view = AddImageChild(bg, "ScrollView", "", {600, 180}, {1, 1, 1, 1}, {0, top - 620});
  view->AddComponent<Mask>(false);
  // The list is 600 tall in a 180 view, so a centre at -210 lines up the top edges: -210 + 300 =
  // 90 = 180 / 2.
  Object* list = AddImageChild(view, "List", "", {560, 600}, {1, 1, 1, 0.2f}, {0, -210});
  for (int row = 0; row < 10; ++row) {
    // Rows step by 60 and are 52 tall, leaving gaps of 8. Centres run from 270 down to -270, so
    // the ten tiles reach from 296 to -296, inside the list's 300 either way.
    Object* tile = AddImageChild(list, "Row", row % 2 == 0 ? "Images/bt_sky" : "Images/bt_orange",
                                 {520, 52}, {1, 1, 1, 1}, {0, 270 - static_cast<float>(row) * 60});
    AddLabelChild(tile, "Text", "ROW " + std::to_string(row + 1), 28, {1, 1, 1, 1}, {500, 50},
                  {0, 0})
        ->GetObject()
        .AddComponent<Outline>(Color{0, 0, 0, 1});
  }
  view->AddComponent<ScrollRect>(list);

  // Every card face, in rows of 14.
  Object* cards = bg->CreateChild("Cards");
  cards->SetLocalPosition(0, top - 800);
  const std::vector<std::string> faces = CardFaces(engine);
  constexpr int kColumns = 14;
  constexpr float kW = 42;
  constexpr float kH = 60;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    // Centres each row on the parent: column 0 lies at -6.5 * 44 = -286 and column 13 at 286.
    // Dividing by 2.0f keeps the half that integer division would drop.
    const float x = (static_cast<float>(i % kColumns) - (kColumns - 1) / 2.0f) * (kW + 2);
    const float y = -static_cast<float>(i / kColumns) * (kH + 4);
    Object* card = AddImageChild(cards, "Card", faces[i], {kW, kH}, {1, 1, 1, 1}, {x, y});
    auto* image = card->GetComponent<Image>();
    image->SetType(ImageType::Simple);
    if (!image->GetSprite()) {
      // No art: a plain card with its name, so the grid still reads.
      image->SetColor({0.95f, 0.95f, 0.9f, 1});
      // Keeps what follows the last slash, so Images/Cards/01_02 shows 01_02. With no slash, npos
      // + 1 wraps to 0 and the whole name is kept.
      const std::string code = faces[i].substr(faces[i].rfind('/') + 1);
      AddLabelChild(card, "Code", code, 14, {0.1f, 0.1f, 0.1f, 1}, {kW - 4, kH - 4}, {0, 0});
    }
  }
}

}  // namespace cw::app
