#include "rules/strategy_chart.hpp"

#include <gtest/gtest.h>

#include <numeric>

#include "rules/hand_table.hpp"
#include "rules/perfect_returns.hpp"

namespace cw::rules {
namespace {

const HoldPattern kDiscard{HoldKind::discard, 0, 0};
const HoldPattern kFourFlush{HoldKind::flush, 4, 0};
const HoldPattern kLowPair{HoldKind::group, 2, 0, 2, 0};

TEST(ChartHold, TheFirstLineThatFitsDecides) {
  const VariantFields v = LoadVariant(GAME::jacks_or_better);
  const PatternContext context = PatternContext::Of(v);
  const Hand dealt{105, 205, 108, 111, 113};  // a low pair and four to a flush
  const std::vector<ChartLine> flushFirst{{kFourFlush}, {kLowPair}, {kDiscard}};
  const std::vector<ChartLine> pairFirst{{kLowPair}, {kFourFlush}, {kDiscard}};
  const auto a = ChartHold(flushFirst, context, v, dealt);
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->line, 0);
  EXPECT_EQ(a->mask, 0b11101u);
  const auto b = ChartHold(pairFirst, context, v, dealt);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->line, 0);
  EXPECT_EQ(b->mask, 0b00011u);
  const auto none = ChartHold(pairFirst, context, v, {102, 204, 306, 408, 110});
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->line, 2);
  EXPECT_EQ(none->mask, 0u);
  const std::vector<ChartLine> noDiscard{{kFourFlush}};
  EXPECT_FALSE(ChartHold(noDiscard, context, v, {102, 204, 306, 408, 110}).has_value());
}

// Discarding everything is worth the same on every dealt hand whatever the chart's other lines,
// so a chart of that line alone returns the mean of that hold, and one line more can only move
// the hands it takes.
TEST(CheckChart, FollowsTheChartOnEveryDealtHand) {
  const Analyzer analyzer(LoadVariant(GAME::jacks_or_better));
  const std::vector<ChartLine> discardOnly{{kDiscard}};
  const ChartCheck alone = CheckChart(analyzer, discardOnly);
  EXPECT_EQ(alone.hands[0], Choose(52, 5));
  EXPECT_LT(alone.chartReturn, 0.5);
  EXPECT_NEAR(alone.perfectReturn, PerfectReturnTenThousandths(GAME::jacks_or_better) / 1e6,
              0.5e-6);
  const std::vector<ChartLine> withPairs{{kLowPair}, {kDiscard}};
  const ChartCheck pairs = CheckChart(analyzer, withPairs);
  EXPECT_GT(pairs.chartReturn, alone.chartReturn);
  EXPECT_EQ(pairs.perfectReturn, alone.perfectReturn);
  // Every hand where two cards of one rank from 2 to 10 can be held alone: one pair (9 ranks,
  // 6 suit pairs, 220 x 64 odd cards), two pair with a low one (72 of the 78 rank pairs, 6 x 6 x
  // 44), full houses with a low pair (9 x 12 ranks, 6 x 4 suits) or low three (9 x 4 high pair
  // ranks x 4 x 6), low three of a kind (9 x 4 x 66 x 16) and low four (9 x 48).
  EXPECT_EQ(pairs.hands[0], 9 * 6 * 220 * 64 + 72 * 36 * 44 + 9 * 12 * 24 + 9 * 4 * 4 * 6 +
                                9 * 4 * 66 * 16 + 9 * 48);
  EXPECT_EQ(pairs.hands[0] + pairs.hands[1], Choose(52, 5));
}

TEST(KeptChart, EveryTableIsWithinItsBound) {
  for (int g = 0; g < GAMES; ++g) {
    const auto game = static_cast<GAME>(g);
    const StrategyChart& chart = KeptChart(game);
    const VariantFields v = LoadVariant(game);
    SCOPED_TRACE(std::string(GameName(game)));
    ASSERT_FALSE(chart.lines.empty());
    EXPECT_EQ(chart.lines.back().pattern, kDiscard);
    EXPECT_NEAR(chart.perfectReturn, PerfectReturnTenThousandths(game) / 1e6, 0.5e-6);
    EXPECT_LE(chart.chartReturn, chart.perfectReturn);
    EXPECT_LE(chart.perfectReturn - chart.chartReturn, ChartBound(v));
    std::int64_t hands = 0;
    for (const ChartLine& line : chart.lines) {
      EXPECT_GT(line.hands, 0);
      hands += line.hands;
    }
    EXPECT_EQ(hands, Choose(52 + v.isJoker, 5));
  }
}

// The kept figures against a fresh exact pass, on a plain, a wild-deuce and a two-joker table.
TEST(KeptChart, ItsReturnIsTheExactReturnOfFollowingIt) {
  for (GAME game : {GAME::jacks_or_better, GAME::deuces_wild, GAME::double_joker_poker}) {
    SCOPED_TRACE(std::string(GameName(game)));
    const StrategyChart& chart = KeptChart(game);
    const Analyzer analyzer(LoadVariant(game));
    const ChartCheck check = CheckChart(analyzer, chart.lines);
    EXPECT_NEAR(check.chartReturn, chart.chartReturn, 1e-11);
    EXPECT_NEAR(check.perfectReturn, chart.perfectReturn, 1e-11);
    for (std::size_t i = 0; i < chart.lines.size(); ++i) {
      EXPECT_EQ(check.hands[i], chart.lines[i].hands) << "line " << i + 1;
    }
  }
}

// The Jacks or Better chart keeps the published charts' backbone in their order.
TEST(KeptChart, JacksOrBetterReadsLikeTheHandWrittenCharts) {
  const VariantFields v = LoadVariant(GAME::jacks_or_better);
  const PatternContext context = PatternContext::Of(v);
  std::vector<std::string> texts;
  for (const ChartLine& line : KeptChart(GAME::jacks_or_better).lines) {
    texts.push_back(PatternText(line.pattern, context));
  }
  auto at = [&texts](const std::string& text) {
    const auto it = std::find(texts.begin(), texts.end(), text);
    EXPECT_NE(it, texts.end()) << text;
    return it - texts.begin();
  };
  EXPECT_LT(at("4 TO A ROYAL FLUSH"), at("HIGH PAIR"));
  EXPECT_LT(at("HIGH PAIR"), at("3 TO A ROYAL FLUSH"));
  EXPECT_LT(at("3 TO A ROYAL FLUSH"), at("4 TO A FLUSH"));
  EXPECT_LT(at("4 TO A FLUSH"), at("LOW PAIR"));
  EXPECT_LT(at("LOW PAIR"), at("4 TO AN OUTSIDE STRAIGHT"));
  EXPECT_LT(at("2 SUITED HIGH CARDS"), at("2 UNSUITED HIGH CARDS"));
  EXPECT_LT(at("2 UNSUITED HIGH CARDS"), at("1 HIGH CARD"));
  EXPECT_EQ(texts.back(), "DISCARD EVERYTHING");
}

TEST(ChartVerdict, NamesTheLineThatBeatsTheChosenHold) {
  const GAME game = GAME::jacks_or_better;
  const VariantFields v = LoadVariant(game);
  const PatternContext context = PatternContext::Of(v);
  const std::vector<ChartLine>& lines = KeptChart(game).lines;
  auto lineOf = [&](const std::string& text) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (PatternText(lines[i].pattern, context) == text) return std::to_string(i + 1);
    }
    ADD_FAILURE() << "no line " << text;
    return std::string();
  };
  // Four to a flush with a low pair in it: the pair is the mistake.
  const Hand flushDraw{105, 205, 108, 111, 113};
  EXPECT_EQ(ChartVerdict(game, flushDraw, 0b00011u),
            "LINE " + lineOf("4 TO A FLUSH") + ": 4 TO A FLUSH BEATS LOW PAIR");
  // Four to a royal flush over the high pair of aces.
  const Hand royalDraw{114, 113, 112, 111, 214};
  EXPECT_EQ(ChartVerdict(game, royalDraw, 0b10001u),
            "LINE " + lineOf("4 TO A ROYAL FLUSH") + ": 4 TO A ROYAL FLUSH BEATS HIGH PAIR");
  // A hold no line names (ace, king and queen unsuited) gets the deciding line alone.
  EXPECT_EQ(ChartVerdict(game, royalDraw, 0b10110u),
            "LINE " + lineOf("4 TO A ROYAL FLUSH") + ": 4 TO A ROYAL FLUSH");
  // The chart's own hold is blamed on no line.
  EXPECT_EQ(ChartVerdict(game, royalDraw, 0b01111u), "");
}

TEST(MakeChart, MakesAChartWithinTheBound) {
  const Analyzer analyzer(LoadVariant(GAME::bonus_poker));
  const StrategyChart chart = MakeChart(GAME::bonus_poker, analyzer);
  EXPECT_LE(chart.perfectReturn - chart.chartReturn, ChartBound(analyzer.variant()));
  EXPECT_LT(chart.lines.size(), 60u);
  // A dealt royal is held whole.
  const auto pick = ChartHold(chart.lines, PatternContext::Of(analyzer.variant()),
                              analyzer.variant(), {314, 313, 312, 311, 310});
  ASSERT_TRUE(pick.has_value());
  EXPECT_EQ(pick->mask, 31u);
}

}  // namespace
}  // namespace cw::rules
