/*
 * Checks the rule for which links may be opened, and that the recording opener used in tests
 * applies the same rule. A link needs one of three schemes in either letter case, then "://" and a
 * host, with no spaces or control characters and no excessive length.
 */
#include "services/link_opener.hpp"

#include <gtest/gtest.h>

#include <string>

#include "backends/headless/recording_link_opener.hpp"

namespace cw {
namespace {

TEST(LinkOpenerTest, AllowsOnlyHttpHttpsAndMarketLinks) {
  // The URLs are std::string so that the one with a NUL inside keeps all its 23 bytes: 21 up to
  // the last slash, then the NUL and the x.
  const std::pair<std::string, bool> cases[] = {
      {"https://play.example.test/store/apps/details?id=com.example.game", true},
      {"http://example.test/", true},
      {"HTTPS://EXAMPLE.TEST/promo", true},
      {"market://details?id=com.example.game", true},
      {"file:///etc/passwd", false},
      {"javascript://alert(1)", false},
      {"intent://scan/#Intent;end", false},
      {"ftp://example.test/x", false},
      {"mailto:someone@example.test", false},
      {"https:example.test", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"-https://example.test", false},
      {"example.test/promo", false},
      {"", false},
      {"https://example.test/a b", false},
      {"https://example.test/\tx", false},
      {"https://example.test/\nx", false},
      {std::string("https://example.test/\0x", 23), false},
      {"https://example.test/\x7f", false},
      {"https://example.test/" + std::string(5000, 'a'), false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(IsOpenableLink(url), allowed) << url;
}

TEST(LinkOpenerTest, RecorderAnswersAsTheRealOpener) {
  RecordingLinkOpener opener;
  EXPECT_TRUE(opener.Open("market://details?id=x"));
  EXPECT_FALSE(opener.Open("file:///tmp/x"));
  // A refused link is recorded too, in call order, while Opened() lists just the accepted ones.
  ASSERT_EQ(opener.Calls().size(), 2u);
  EXPECT_FALSE(opener.Calls()[1].opened);
  EXPECT_EQ(opener.Opened(), std::vector<std::string>{"market://details?id=x"});
}

}  // namespace
}  // namespace cw
