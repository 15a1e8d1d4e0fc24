/*
 * Runs the HTTP client against a small server on the loopback address and checks answers,
 * failures, limits and cancelling. Get only starts a request; its completion is called from a
 * later Poll on the same thread, so the tests poll in a loop as a game's frames would. The fixture
 * registers one route for each behaviour, such as a large body, a delay or a redirect, and then
 * starts the server. Fetch and Await turn the polling into a single call that returns the result.
 */
#include "backends/desktop/curl_http.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_server.hpp"

namespace cw {
namespace {

using namespace std::chrono_literals;

// Gives 1024 bytes, every value four times. The very first is zero, so code that treated the body
// as a C string would lose all of it.
std::vector<std::uint8_t> BinaryBody() {
  std::vector<std::uint8_t> bytes;
  for (int round = 0; round < 4; ++round) {
    for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return bytes;
}

class CurlHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    httplib::Server& routes = _server.Routes();
    routes.Get("/text", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("https://example.test/promo.png|market://details?id=x", "text/plain");
    });
    routes.Get("/bytes", [](const httplib::Request&, httplib::Response& response) {
      const std::vector<std::uint8_t> bytes = BinaryBody();
      response.set_content(reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                           "application/octet-stream");
    });
    routes.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content("no such thing", "text/plain");
    });
    // The length is declared up front here. 5000 bytes lets the tests set a limit one below it or
    // exactly at it.
    routes.Get("/big", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(std::string(5000, 'x'), "text/plain");
    });
    // No Content-Length: only counting the bytes as they arrive can stop this one.
    routes.Get("/big-chunked", [](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
        const std::string piece(1000, 'y');
        // Five pieces of 1000 bytes make the same 5000 as the route above.
        for (int i = 0; i < 5; ++i) sink.write(piece.data(), piece.size());
        sink.done();
        return true;
      });
    });
    routes.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
      _server.SleepUnlessStopping(3000ms);
      response.set_content("late", "text/plain");
    });
    // 200 ms keeps a request pending long enough to look at it or cancel it, yet costs a test
    // little.
    routes.Get("/delayed", [this](const httplib::Request&, httplib::Response& response) {
      _server.SleepUnlessStopping(200ms);
      response.set_content("worth the wait", "text/plain");
    });
    routes.Get("/redirect", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/text");
    });
    routes.Get("/loop", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/loop");
    });
    ASSERT_TRUE(_server.Start());
  }

  // Polls as a frame loop would until the request is answered; the deadline only guards a hang.
  std::optional<HttpResult> Await(IHttp& http, HttpRequestId id, std::optional<HttpResult>& slot,
                                  int* polls = nullptr) {
    // The slot is a reference because the request's completion fills it during Poll. After the
    // deadline it is returned empty, and callers assert on that.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!slot && std::chrono::steady_clock::now() < deadline) {
      http.Poll();
      if (polls != nullptr) ++*polls;
      if (!slot) std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(http.IsPending(id));
    return slot;
  }

  // The completion writes to a local, which stays alive because Await does not return until the
  // request is answered or the deadline passes.
  std::optional<HttpResult> Fetch(IHttp& http, const std::string& url, std::size_t maxBody) {
    std::optional<HttpResult> slot;
    const HttpRequestId id = http.Get(url, maxBody, [&slot](const HttpResult& r) { slot = r; });
    return Await(http, id, slot);
  }

  test::LoopbackServer _server;
};

TEST_F(CurlHttpTest, TextAnswerArrivesWithItsBody) {
  CurlHttp http;
  const std::optional<HttpResult> result = Fetch(http, _server.Url("/text"), kMaxHttpTextBytes);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->ok) << result->error;
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->Text(), "https://example.test/promo.png|market://details?id=x");
  EXPECT_TRUE(result->error.empty());
}

TEST_F(CurlHttpTest, BinaryAnswerKeepsEveryByte) {
  CurlHttp http;
  const std::optional<HttpResult> result = Fetch(http, _server.Url("/bytes"), kMaxHttpPictureBytes);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->ok) << result->error;
  EXPECT_EQ(result->body, BinaryBody());
}

TEST_F(CurlHttpTest, RedirectIsFollowedWithinTheLimit) {
  CurlHttp http;
  const std::optional<HttpResult> result = Fetch(http, _server.Url("/redirect"), 1000);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->ok) << result->error;
  // The text route's body starts this way, so the result is the redirect's target and not the
  // redirect answer itself.
  EXPECT_EQ(result->Text().substr(0, 6), "https:");
}

// The status is 0 where no HTTP answer was received. A case with both path and url empty tests the
// empty address.
struct FailureCase {
  const char* name;
  std::string path;  // on the loopback server; empty for `url`
  std::string url;
  std::size_t maxBody;
  int status;
};

// GoogleTest finds this by argument type and prints the case's name in its messages.
void PrintTo(const FailureCase& failure, std::ostream* out) {
  *out << failure.name;
}

class CurlHttpFailureTest : public CurlHttpTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CurlHttpFailureTest, IsReportedAsAFailedResult) {
  const FailureCase& failure = GetParam();
  CurlHttp http;
  const std::string url = failure.path.empty() ? failure.url : _server.Url(failure.path);
  const std::optional<HttpResult> result = Fetch(http, url, failure.maxBody);
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->ok);
  EXPECT_EQ(result->status, failure.status);
  EXPECT_FALSE(result->error.empty());
  // A 404 is a complete answer, so its body is kept even though the result is not ok. In the other
  // cases the body must be empty, including one that was partly received before it passed the
  // limit.
  if (failure.status == 404) {
    EXPECT_EQ(result->Text(), "no such thing");
  } else {
    EXPECT_TRUE(result->body.empty());
  }
}

// Both large bodies get a limit of 4999, one byte too few, and still report the server's status
// 200: ok depends on more than the status. The redirect loop keeps the 302 of the last answer.
INSTANTIATE_TEST_SUITE_P(
    Answers, CurlHttpFailureTest,
    ::testing::Values(FailureCase{"NotFound", "/missing", "", 1000, 404},
                      FailureCase{"DeclaredLengthOverLimit", "/big", "", 4999, 200},
                      FailureCase{"ChunkedBodyOverLimit", "/big-chunked", "", 4999, 200},
                      FailureCase{"RedirectLoop", "/loop", "", 1000, 302},
                      FailureCase{"RefusedConnection", "",
                                  "http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) +
                                      "/text",
                                  1000, 0},
                      FailureCase{"FileScheme", "", "file:///etc/hostname", 1000, 0},
                      FailureCase{"EmptyAddress", "", "", 1000, 0}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

// The counterpart of the 4999 cases: the limit is inclusive. One client serves both requests in
// turn, so it must also be usable again after an answer.
TEST_F(CurlHttpTest, BodyExactlyAtTheLimitIsAccepted) {
  CurlHttp http;
  for (const char* path : {"/big", "/big-chunked"}) {
    const std::optional<HttpResult> result = Fetch(http, _server.Url(path), 5000);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok) << path << ": " << result->error;
    EXPECT_EQ(result->body.size(), 5000u) << path;
  }
}

// The server waits 3 s and the limit is 1 s, so the request ends as a failure without a body.
TEST_F(CurlHttpTest, SlowServerHitsTheTotalTimeLimit) {
  CurlHttp http(CurlHttpLimits{.connectTimeoutMs = 1000, .totalTimeoutMs = 1000});
  const std::optional<HttpResult> result = Fetch(http, _server.Url("/slow"), 1000);
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->ok);
  EXPECT_FALSE(result->error.empty());
  EXPECT_TRUE(result->body.empty());
}

TEST_F(CurlHttpTest, CompletionRunsOnlyFromALaterPoll) {
  CurlHttp http;
  std::optional<HttpResult> slot;
  const HttpRequestId id =
      http.Get(_server.Url("/delayed"), 1000, [&slot](const HttpResult& r) { slot = r; });
  EXPECT_FALSE(slot) << "answered inside Get";
  EXPECT_TRUE(http.IsPending(id));
  http.Poll();
  EXPECT_FALSE(slot) << "the first Poll waited for a 200 ms answer";
  // Starts at one for the Poll already made above.
  int polls = 1;
  ASSERT_TRUE(Await(http, id, slot, &polls));
  EXPECT_TRUE(slot->ok) << slot->error;
  EXPECT_EQ(slot->Text(), "worth the wait");
  // A Poll that waited for the answer would have finished it in one call.
  EXPECT_GT(polls, 2);
}

// An empty address fails at once, but the caller still hears of it from Poll, so a completion
// never runs before Get has returned.
TEST_F(CurlHttpTest, FailureAtStartIsStillAnsweredByPoll) {
  CurlHttp http;
  std::optional<HttpResult> slot;
  http.Get("", 1000, [&slot](const HttpResult& r) { slot = r; });
  EXPECT_FALSE(slot);
  http.Poll();
  ASSERT_TRUE(slot);
  EXPECT_FALSE(slot->ok);
}

TEST_F(CurlHttpTest, CancelledRequestNeverCompletes) {
  CurlHttp http;
  int answers = 0;
  const HttpRequestId cancelled =
      http.Get(_server.Url("/delayed"), 1000, [&answers](const HttpResult&) { ++answers; });
  std::optional<HttpResult> other;
  const HttpRequestId kept =
      http.Get(_server.Url("/text"), 1000, [&other](const HttpResult& r) { other = r; });
  // One Poll lets both transfers start, so the cancel below hits a request that is under way.
  http.Poll();
  EXPECT_TRUE(http.Cancel(cancelled));
  EXPECT_FALSE(http.Cancel(cancelled));
  EXPECT_FALSE(http.IsPending(cancelled));
  ASSERT_TRUE(Await(http, kept, other));
  // Give the cancelled one time to have answered had it not been dropped.
  for (int i = 0; i < 300; ++i) {
    http.Poll();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(http.PendingCount(), 0u);
  EXPECT_FALSE(http.Cancel(kept)) << "a completed request cannot be cancelled";
}

// The first completion runs inside Poll and changes the client's set of requests from there,
// removing one and adding another. The victim uses the delayed route so that it is still pending
// when the quick answer arrives.
TEST_F(CurlHttpTest, CompletionMayStartAndCancelRequests) {
  CurlHttp http;
  std::optional<HttpResult> second;
  int cancelledAnswers = 0;
  HttpRequestId victim = kNoHttpRequest;
  HttpRequestId follow = kNoHttpRequest;
  victim = http.Get(_server.Url("/delayed"), 1000,
                    [&cancelledAnswers](const HttpResult&) { ++cancelledAnswers; });
  std::optional<HttpResult> first;
  const HttpRequestId firstId = http.Get(_server.Url("/text"), 1000, [&](const HttpResult& r) {
    first = r;
    EXPECT_TRUE(http.Cancel(victim));
    follow = http.Get(_server.Url("/bytes"), kMaxHttpPictureBytes,
                      [&second](const HttpResult& s) { second = s; });
  });
  ASSERT_TRUE(Await(http, firstId, first));
  ASSERT_NE(follow, kNoHttpRequest);
  ASSERT_TRUE(Await(http, follow, second));
  EXPECT_TRUE(second->ok) << second->error;
  EXPECT_EQ(cancelledAnswers, 0);
}

// The count outlives the client, so it would show a completion called from the destructor.
TEST_F(CurlHttpTest, DestroyingTheClientDropsPendingRequests) {
  int answers = 0;
  {
    CurlHttp http;
    http.Get(_server.Url("/delayed"), 1000, [&answers](const HttpResult&) { ++answers; });
    http.Poll();
  }
  EXPECT_EQ(answers, 0);
}

}  // namespace
}  // namespace cw
