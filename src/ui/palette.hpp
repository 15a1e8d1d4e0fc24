#pragma once

#include <array>
#include <string_view>

#include "engine/geometry.hpp"

namespace cw::ui {

// The fonts and colours every screen of the game shares.
inline constexpr std::string_view kCommonFont = "Fonts/Roboto-Bold";
inline constexpr std::string_view kNarrowFont = "Fonts/Roboto-BoldCondensed";

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
// White at zero alpha: a panel that takes touches and draws nothing.
inline constexpr Color kClear{1, 1, 1, 0};
// The half-black cover under every popup, which makes it modal.
inline constexpr Color kDimmer{0, 0, 0, 0.5f};
// The blue behind the lobby and the table.
inline constexpr Color kBackgroundBlue{0, 0, 0.7f, 1};
inline constexpr Color kTextYellow{1, 0.92156863f, 0.015686275f, 1};
inline constexpr Color kOutlineGrey{0.19607843f, 0.19607843f, 0.19607843f, 1};

// The pay table's rows, top of the left column first.
inline constexpr std::array<Color, 14> kPayRowColours{
    Color{0.75f, 0, 0, 1},      Color{1, 0, 0, 1},
    Color{1, 0.5f, 0, 1},       kTextYellow,
    Color{0, 1, 0, 1},          Color{0, 0.75f, 0, 1},
    Color{0.2f, 0.8f, 0.8f, 1}, Color{0, 0, 1, 1},
    Color{0.4f, 0, 0.9f, 1},    Color{0.5f, 0, 0.5f, 1},
    Color{0.9f, 0, 0.4f, 1},    Color{0.9f, 0.4f, 0.4f, 1},
    Color{0.9f, 0.9f, 0.9f, 1}, Color{0.5f, 0.5f, 0.9f, 1}};

// Contrast between two opaque colours as the accessibility guidelines measure it: from 1 (the
// same) to 21 (black on white).
float ContrastRatio(Color a, Color b);
// The pay table's words on a row: white where white reads at 3:1 or better, else black.
Color ReadableTextOn(Color row);

}  // namespace cw::ui
