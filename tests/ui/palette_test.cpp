#include "ui/palette.hpp"

#include <gtest/gtest.h>

namespace cw::ui {
namespace {

TEST(Palette, ContrastRatioMatchesTheGuidelinesFigures) {
  struct Case {
    Color a, b;
    float ratio;
  };
  // Published figures: black on white 21, pure red on white 4.0, mid grey #777 on white 4.48.
  const float grey = 0x77 / 255.0f;
  for (const Case& c :
       {Case{kWhite, kBlack, 21.0f}, Case{kBlack, kWhite, 21.0f}, Case{kWhite, kWhite, 1.0f},
        Case{Color{1, 0, 0, 1}, kWhite, 4.0f}, Case{Color{grey, grey, grey, 1}, kWhite, 4.48f}}) {
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01f);
  }
}

TEST(Palette, PayRowsGetWhiteOnlyWhereItReads) {
  for (const Color row : kPayRowColours) {
    const Color ink = ReadableTextOn(row);
    EXPECT_GE(ContrastRatio(ink, row), 3.0f);
    // White is kept wherever it reads, so the dark rows look as they did.
    if (ContrastRatio(kWhite, row) >= 3.0f) {
      EXPECT_EQ(ink, kWhite);
    }
  }
  EXPECT_EQ(ReadableTextOn(kTextYellow), kBlack);
  EXPECT_EQ(ReadableTextOn(Color{0, 0, 1, 1}), kWhite);
}

}  // namespace
}  // namespace cw::ui
