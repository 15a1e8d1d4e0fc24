#include "widgets/text_layout.hpp"

#include <gtest/gtest.h>

#include <set>

namespace cw {
namespace {

// ApproximateTextMeasurer: every character is half the size wide, lines are 1.2 x size apart.
class TextLayoutTest : public ::testing::Test {
 protected:
  ApproximateTextMeasurer measurer;
  TextStyle style;
  void SetUp() override {
    style.fontSize = 20;
    style.anchor = TextAnchor::UpperLeft;
  }
};

TEST_F(TextLayoutTest, RichTextTags) {
  const auto spans = ParseRichText("BET\n<size=20>PER <color=#FF0000>HAND</color></size>!");
  ASSERT_EQ(spans.size(), 4u);
  EXPECT_EQ(spans[0].text, "BET\n");
  EXPECT_EQ(spans[0].size, 0);
  EXPECT_EQ(spans[1].text, "PER ");
  EXPECT_EQ(spans[1].size, 20);
  EXPECT_EQ(spans[2].text, "HAND");
  EXPECT_TRUE(spans[2].hasColor);
  EXPECT_EQ(spans[2].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(spans[2].size, 20);
  EXPECT_EQ(spans[3].text, "!");
  EXPECT_FALSE(spans[3].hasColor);

  Color c;
  ASSERT_TRUE(ParseHexColor("#00FF0080", c));
  EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6);
  // Malformed tags are text.
  for (const char* text :
       {"<size=>x", "<size=abc>x", "<color=#12>x", "a < b", "</size>x", "<b>x"}) {
    const auto plain = ParseRichText(text);
    ASSERT_EQ(plain.size(), 1u) << text;
    EXPECT_EQ(plain[0].text, text);
  }
  EXPECT_EQ(ParseRichText("<size=9>x</size>", false)[0].text, "<size=9>x</size>");
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
  style.bestFit = true;
  style.maxSize = 40;
  style.minSize = 1;
  // "ABCDEFGHIJ" at size s is 5 s wide and 1.2 s tall: a 100 x 100 box takes s = 20.
  TextLayout layout = LayOutText("ABCDEFGHIJ", style, {100, 100}, measurer);
  EXPECT_EQ(layout.fontSize, 20);
  EXPECT_TRUE(layout.fits);
  // The height limits instead: 1.2 s <= 30 gives 25; a 5 s-wide word fits 200 wide.
  layout = LayOutText("ABCDEFGHIJ", style, {200, 30}, measurer);
  EXPECT_EQ(layout.fontSize, 25);
  // Never above the maximum, however big the box.
  layout = LayOutText("A", style, {1000, 1000}, measurer);
  EXPECT_EQ(layout.fontSize, 40);
  // Without best fit the size stays and the text may overflow.
  style.bestFit = false;
  layout = LayOutText("ABCDEFGHIJ", style, {50, 10}, measurer);
  EXPECT_EQ(layout.fontSize, 20);
  EXPECT_FALSE(layout.fits);
}

// Counts the sizes a layout asks about: each new one is a font opened at that size.
class SizeCountingMeasurer final : public ITextMeasurer {
 public:
  float Width(std::string_view font, float size, std::string_view text) override {
    sizes.insert(size);
    return inner.Width(font, size, text);
  }
  FontMetrics Metrics(std::string_view font, float size) override {
    sizes.insert(size);
    return inner.Metrics(font, size);
  }
  ApproximateTextMeasurer inner;
  std::set<float> sizes;
};

// The search lands where walking down from the largest size would, and asks about few sizes.
TEST_F(TextLayoutTest, BestFitFindsTheSizeTheFullWalkFindsWithFewSizesTried) {
  style.bestFit = true;
  struct Case {
    const char* text;
    Vec2 box;
    int minSize;
    int maxSize;
  };
  const Case cases[] = {
      {"JACKS OR BETTER", {600, 50}, 10, 60},
      {"NOT A WINNING HAND", {625, 80}, 1, 80},
      {"2x", {32, 30}, 1, 40},
      {"A", {1000, 1000}, 1, 40},
      {"AAA BBB CCC DDD EEE", {90, 200}, 1, 60},
      {"BET\n<size=20>PER HAND</size>", {140, 100}, 1, 60},
      {"ABCDEFGHIJ", {10, 10}, 5, 40},
      {"ABCDEFGHIJ", {100, 100}, 20, 20},
  };
  for (const Case& c : cases) {
    style.minSize = c.minSize;
    style.maxSize = c.maxSize;
    for (const float scale : {1.0f, 1.83f}) {
      int walked = c.minSize;
      for (int size = c.maxSize; size > c.minSize; --size) {
        TextStyle fixed = style;  // best fit over one size: tagged sizes scale the same way
        fixed.minSize = fixed.maxSize = size;
        if (LayOutText(c.text, fixed, c.box, measurer, scale).fits) {
          walked = size;
          break;
        }
      }
      SizeCountingMeasurer counting;
      const TextLayout layout = LayOutText(c.text, style, c.box, counting, scale);
      EXPECT_EQ(layout.fontSize, walked) << c.text << " at " << scale;
      EXPECT_LE(counting.sizes.size(), 16u) << c.text;
    }
  }
  // A one-line text is settled by the top size, the guess and its neighbour.
  SizeCountingMeasurer counting;
  style.minSize = 1;
  style.maxSize = 60;
  EXPECT_EQ(LayOutText("JACKS OR BETTER", style, {600, 50}, counting).fontSize, 41);
  EXPECT_LE(counting.sizes.size(), 3u);
}

TEST_F(TextLayoutTest, BestFitScalesTaggedSizesAlong) {
  style.bestFit = true;
  style.fontSize = 40;
  style.maxSize = 40;
  // Two lines: 40 then <size=20>; in a box too small at 40 both shrink by the same factor.
  const TextLayout layout = LayOutText("AAAA\n<size=20>BBBB</size>", style, {40, 1000}, measurer);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.fontSize, 20);
  EXPECT_FLOAT_EQ(layout.lines[0].runs[0].size, 20);
  EXPECT_FLOAT_EQ(layout.lines[1].runs[0].size, 10);
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksAtNewlines) {
  // Each character 10 wide at size 20: "AAA BBB" is 70 wide, wraps in a 50 box.
  TextLayout layout = LayOutText("AAA BBB", style, {50, 100}, measurer);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0].runs[0].text, "AAA");
  EXPECT_EQ(layout.lines[1].runs[0].text, "BBB");
  EXPECT_FLOAT_EQ(layout.lines[1].top, 24);
  layout = LayOutText("AAA BBB", style, {100, 100}, measurer);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_FLOAT_EQ(layout.width, 70);
  style.lineSpacing = 0.5f;
  layout = LayOutText("A\nB\n\nC", style, {100, 100}, measurer);
  ASSERT_EQ(layout.lines.size(), 4u);
  EXPECT_FLOAT_EQ(layout.lines[3].top, 36);  // three steps of 0.5 x 24
  EXPECT_FLOAT_EQ(layout.height, 60);
}

TEST_F(TextLayoutTest, ATightSpacingStopsASmallerLineAtTheBaselineAbove) {
  style.lineSpacing = 0.5f;
  const TextLayout layout = LayOutText("AAA\n<size=10>bbb</size>", style, {100, 100}, measurer);
  ASSERT_EQ(layout.lines.size(), 2u);
  // Half the first line's height would put the small line's top above the first baseline.
  EXPECT_GT(layout.lines[0].baseline, layout.lines[0].top + layout.lines[0].height * 0.5f);
  EXPECT_FLOAT_EQ(layout.lines[1].top, layout.lines[0].baseline);
}

TEST_F(TextLayoutTest, NineAlignments) {
  // "AB" is 20 x 24 in a 100 x 60 box.
  struct Case {
    TextAnchor anchor;
    float x, top;
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, 0},      {TextAnchor::UpperCenter, 40, 0},
      {TextAnchor::UpperRight, 80, 0},    {TextAnchor::MiddleLeft, 0, 18},
      {TextAnchor::MiddleCenter, 40, 18}, {TextAnchor::MiddleRight, 80, 18},
      {TextAnchor::LowerLeft, 0, 36},     {TextAnchor::LowerCenter, 40, 36},
      {TextAnchor::LowerRight, 80, 36},
  };
  for (const Case& c : cases) {
    style.anchor = c.anchor;
    const TextLayout layout = LayOutText("AB", style, {100, 60}, measurer);
    EXPECT_FLOAT_EQ(layout.lines[0].runs[0].x, c.x) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(layout.lines[0].top, c.top) << static_cast<int>(c.anchor);
  }
}

TEST_F(TextLayoutTest, ScaleMultipliesEveryLength) {
  const TextLayout one = LayOutText("AB CD", style, {100, 60}, measurer, 1);
  const TextLayout two = LayOutText("AB CD", style, {100, 60}, measurer, 2);
  EXPECT_EQ(one.lines.size(), two.lines.size());
  EXPECT_FLOAT_EQ(two.width, 2 * one.width);
  EXPECT_FLOAT_EQ(two.lines[0].runs[0].size, 40);
}

}  // namespace
}  // namespace cw
