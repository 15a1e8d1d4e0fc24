#pragma once

#include <functional>
#include <string_view>

namespace cw {

class Object;

// How a part asks the player something or tells them, without knowing the game: its dialogs
// (ShowConfirm and ShowAlert of controller/views.hpp).
struct DialogPort {
  std::function<void(Object* view, std::string_view title, std::string_view body,
                     std::string_view ok, std::string_view cancel, std::function<void(bool)>)>
      confirm;
  std::function<void(Object* view, std::string_view title, std::string_view body,
                     std::string_view ok)>
      alert;
};

}  // namespace cw
