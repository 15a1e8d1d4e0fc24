#include "controller/relayout.hpp"

#include <string_view>

#include "controller/game.hpp"
#include "controller/views.hpp"
#include "ui/game_view.hpp"
#include "ui/main_view.hpp"
#include "ui/relayout.hpp"
#include "ui/table_screen.hpp"
#include "ui/trainer_view.hpp"

namespace cw {

namespace {

bool SameUnits(const ui::ScreenUnits& a, const ui::ScreenUnits& b) {
  return a.safeSize == b.safeSize && a.winSize == b.winSize && a.safePosition == b.safePosition &&
         a.bannerHeight == b.bannerHeight;
}

// A screen built afresh under a hidden root of its own, only to be read and thrown away.
class Fresh {
 public:
  explicit Fresh(Engine& engine) : _root(engine.CreateObject("Relayout")) {
    _root->SetActive(false);
  }
  Fresh(const Fresh&) = delete;
  Fresh& operator=(const Fresh&) = delete;
  ~Fresh() { _root->Destroy(); }
  Object* Root() const { return _root; }
  const Object* Screen() const { return _root->ChildCount() > 0 ? _root->Child(0) : nullptr; }

 private:
  Object* _root;
};

void CarryLobby(Game& game, const ui::ScreenUnits& before, const ui::ScreenUnits& after) {
  Object* root = game.mainView.Get();
  Object* live = root != nullptr ? root->Find("BG") : nullptr;
  if (live == nullptr) return;
  const ui::LobbyContent content = LobbyContentOf(game);
  Engine& engine = game.GetEngine();
  Fresh was(engine), will(engine);
  static_cast<void>(ui::BuildLobby(engine, was.Root(), before, content));
  static_cast<void>(ui::BuildLobby(engine, will.Root(), after, content));
  if (was.Screen() != nullptr && will.Screen() != nullptr)
    ui::CarryLayout(*live, *was.Screen(), *will.Screen());
}

// As the table is built when opened: its screen, then the trainer's buttons.
void BuildTableIn(Engine& engine, Object* root, const ui::ScreenUnits& units,
                  const ui::TableContent& content) {
  ui::TableScreen screen;
  screen.Build(engine, root, units, content, {}, {});
  if (Object* safe = root->FindByPath("BG/Safe Box")) {
    static_cast<void>(ui::BuildHintButton(engine, safe, units, {}));
    static_cast<void>(ui::BuildChartButton(engine, safe, units, {}));
  }
}

void CarryTable(Game& game, const ui::ScreenUnits& before, const ui::ScreenUnits& after) {
  Object* live = game.table.bg.Get();
  const int variant = game.Seat().Variant();
  if (live == nullptr || variant < 0) return;
  const rules::VariantFields fields = rules::LoadVariant(static_cast<rules::GAME>(variant));
  const ui::TableContent content = TableContentOf(game, variant, fields);
  Engine& engine = game.GetEngine();
  Fresh was(engine), will(engine);
  BuildTableIn(engine, was.Root(), before, content);
  BuildTableIn(engine, will.Root(), after, content);
  if (was.Screen() != nullptr && will.Screen() != nullptr)
    ui::CarryLayout(*live, *was.Screen(), *will.Screen());
}

// What else a root holds (a popup's dimmer, a cover) is fitted to the new screen; `screen` is
// the root's own screen, which was carried.
void RefitOthers(Object* root, const Object* screen, const ui::PopupFrame& frame) {
  if (root == nullptr) return;
  root->SetSize(frame.winSize);
  for (std::size_t i = 0; i < root->ChildCount(); ++i) {
    Object* child = root->Child(i);
    if (child == screen) continue;
    ui::RefitPopup(*child, frame.winSize, frame.centre);
  }
}

// The options hold nothing of their own (every switch is stored as it is set): open over a root,
// they are opened again, laid out for the new screen.
void ReopenOptions(Game& game, Object* root) {
  Object* options = root != nullptr ? root->Find("Options") : nullptr;
  if (options == nullptr || options->IsBeingDestroyed()) return;
  // Out of the way of the new one's name while it waits for the end of the frame.
  options->SetName("Options (closed)");
  options->SetActive(false);
  options->Destroy();
  ShowOptions(game, root);
}

}  // namespace

bool RelayoutScreens(Game& game, const ScreenMetrics& screen) {
  const ui::ScreenUnits before = game.Units();
  game.LayOutAgain(screen);
  const ui::ScreenUnits after = game.Units();
  if (SameUnits(before, after)) return false;
  CarryLobby(game, before, after);
  CarryTable(game, before, after);
  ReopenOptions(game, game.mainView.Get());
  ReopenOptions(game, game.gameView.Get());
  const ui::PopupFrame frame = ui::PopupFrameOf(after);
  Object* lobbyRoot = game.mainView.Get();
  RefitOthers(lobbyRoot, lobbyRoot != nullptr ? lobbyRoot->Find("BG") : nullptr, frame);
  RefitOthers(game.gameView.Get(), game.table.bg.Get(), frame);
  RefitOthers(game.shopView.Get(), nullptr, frame);
  if (Object* banner = game.bannerView.Get()) banner->SetSize(after.winSize);
  return true;
}

}  // namespace cw
