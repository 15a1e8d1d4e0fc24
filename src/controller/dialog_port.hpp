#pragma once

#include <functional>
#include <string_view>

namespace cw {

class Object;

// How a part asks the player something or tells them, without knowing the game: its dialogs
// (Game::ShowConfirm and Game::ShowAlert).
struct DialogPort {
  std::function<void(Object* view, std::string_view title, std::string_view body,
                     std::string_view ok, std::string_view cancel, std::function<void(bool)>)>
      confirm;
  std::function<void(Object* view, std::string_view title, std::string_view body,
                     std::string_view ok)>
      alert;
};

}  // namespace cw
