/*
 * Checks the fake HTTP client: requests wait until the test or a responder answers them, and an
 * answer reaches its completion only when Poll runs. The tests keep results in an optional slot or
 * a counter, so they can tell an answer that has not come yet from a failed one.
 */
#include "backends/headless/fake_http.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace cw {
namespace {

TEST(FakeHttpTest, AnswerGivenByHandArrivesAtTheNextPoll) {
  FakeHttp http;
  std::optional<HttpResult> slot;
  const HttpRequestId id =
      http.GetText("https://promo.test/cross/", [&slot](const HttpResult& r) { slot = r; });
  ASSERT_EQ(http.Unanswered().size(), 1u);
  EXPECT_EQ(http.Unanswered()[0].url, "https://promo.test/cross/");
  EXPECT_EQ(http.Unanswered()[0].maxBodyBytes, kMaxHttpTextBytes);
  http.Poll();
  EXPECT_FALSE(slot);

  EXPECT_TRUE(http.RespondText(id, 200, "a|b"));
  EXPECT_FALSE(http.RespondText(id, 200, "again")) << "a request is answered once";
  EXPECT_FALSE(slot);
  http.Poll();
  ASSERT_TRUE(slot);
  EXPECT_TRUE(slot->ok);
  EXPECT_EQ(slot->Text(), "a|b");
  EXPECT_FALSE(http.IsPending(id));
}

TEST(FakeHttpTest, BodyOverTheLimitArrivesAsAFailure) {
  FakeHttp http;
  std::optional<HttpResult> slot;
  // The limit is 3 bytes and the answer has 4, so the request fails and no cut-off body is passed
  // on.
  const HttpRequestId id = http.Get("http://x/", 3, [&slot](const HttpResult& r) { slot = r; });
  EXPECT_TRUE(http.RespondText(id, 200, "four"));
  http.Poll();
  ASSERT_TRUE(slot);
  EXPECT_FALSE(slot->ok);
  EXPECT_TRUE(slot->body.empty());
}

TEST(FakeHttpTest, CancelAfterAnswerStopsTheCompletion) {
  FakeHttp http;
  int answers = 0;
  const HttpRequestId id = http.Get("http://x/", 10, [&answers](const HttpResult&) { ++answers; });
  EXPECT_TRUE(http.RespondFailure(id, "offline"));
  // The answer is already given, and Cancel must still stop it before Poll delivers it.
  EXPECT_TRUE(http.Cancel(id));
  http.Poll();
  EXPECT_EQ(answers, 0);
  // The record of requests keeps a cancelled one.
  EXPECT_EQ(http.Requests().size(), 1u);
}

TEST(FakeHttpTest, ResponderAnswersNewRequestsOrLeavesThemWaiting) {
  FakeHttp http;
  // Returning nullopt leaves a request pending, so it can still be answered by hand.
  http.SetResponder([](const FakeHttp::Request& request) -> std::optional<HttpResult> {
    if (request.url.ends_with("/hold")) return std::nullopt;
    HttpResult result;
    result.ok = true;
    result.status = 200;
    result.body = {1, 2, 3};
    return result;
  });
  std::optional<HttpResult> answered;
  std::optional<HttpResult> held;
  http.GetPicture("http://x/pic.png", [&answered](const HttpResult& r) { answered = r; });
  const HttpRequestId holdId =
      http.GetPicture("http://x/hold", [&held](const HttpResult& r) { held = r; });
  http.Poll();
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->body, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_FALSE(held);
  EXPECT_TRUE(http.IsPending(holdId));
  EXPECT_TRUE(http.RespondText(holdId, 404, ""));
  http.Poll();
  ASSERT_TRUE(held);
  // The request was answered, but status 404 still makes ok false.
  EXPECT_FALSE(held->ok);
  EXPECT_EQ(held->status, 404);
}

}  // namespace
}  // namespace cw
