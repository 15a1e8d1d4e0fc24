#pragma once

#include <functional>
#include <string_view>

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "ui/layout.hpp"

namespace cw::ui {

// The two modal dialogs. A dialog keeps nothing outside itself: its dimmer and the caller's
// answer live in its buttons' actions until a tap destroys the dimmer at the end of that frame.
// Each is built as the last child of `view`, so the newest draws on top, and its dimmer, which
// it returns, blocks every touch under it. `click` runs first on every tap of a button.

// "Ok" answers true, "Cancel" false.
Object* BuildConfirm(Engine& engine, Object* view, const PopupFrame& frame, std::string_view title,
                     std::string_view body, std::string_view ok, std::string_view cancel,
                     std::function<void()> click, std::function<void(bool)> answer);
// One "Ok" button; `answer` may be empty.
Object* BuildAlert(Engine& engine, Object* view, const PopupFrame& frame, std::string_view title,
                   std::string_view body, std::string_view ok, std::function<void()> click,
                   std::function<void()> answer);

// A dimmer over the whole of `view` that says "Loading...", while the next screen is made ready.
Object* BuildLoadingCover(Engine& engine, Object* view, Vec2 winSize);

}  // namespace cw::ui
