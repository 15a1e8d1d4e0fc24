/*
 * Measures the contrast between two colours and uses it to choose white or black words for a row.
 */
#include "ui/palette.hpp"

#include <algorithm>
#include <cmath>

namespace cw::ui {

namespace {

// Relative luminance of an sRGB colour.
float Luminance(Color c) {
  const auto channel = [](float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

}  // namespace

float ContrastRatio(Color a, Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color ReadableTextOn(Color row) {
  // Pure green has luminance 0.7152, so white reaches 1.05 / 0.7652, about 1.37, and black is
  // returned.
  return ContrastRatio(kWhite, row) >= 3 ? kWhite : kBlack;
}

}  // namespace cw::ui
