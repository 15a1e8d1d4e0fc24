#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/http.hpp"

namespace cw {

// HTTP for tests: requests are recorded and wait until the test answers them, by hand with
// Respond or automatically through a responder. As with the real client, an answer is delivered
// by the next Poll, never at once, and a body past the request's limit arrives as a failure.
class FakeHttp final : public IHttp {
 public:
  struct Request {
    HttpRequestId id = kNoHttpRequest;
    std::string url;
    std::size_t maxBodyBytes = 0;
  };
  // Looks at each new request at the next Poll; an answer given is delivered in that Poll,
  // no answer leaves the request pending for Respond.
  using Responder = std::function<std::optional<HttpResult>(const Request&)>;

  HttpRequestId Get(std::string url, std::size_t maxBodyBytes, HttpCallback onDone) override;
  [[nodiscard]] bool Cancel(HttpRequestId id) override;
  [[nodiscard]] bool IsPending(HttpRequestId id) const override { return _pending.contains(id); }
  std::size_t PendingCount() const override { return _pending.size(); }
  void Poll() override;

  void SetResponder(Responder responder) { _responder = std::move(responder); }
  // Answers a pending request; false when it is not pending or already answered.
  [[nodiscard]] bool Respond(HttpRequestId id, HttpResult result);
  [[nodiscard]] bool RespondText(HttpRequestId id, int status, std::string_view body);
  [[nodiscard]] bool RespondFailure(HttpRequestId id, std::string error);

  // Every request made, in order, including answered and cancelled ones.
  const std::vector<Request>& Requests() const { return _requests; }
  // Requests still waiting for an answer, oldest first.
  std::vector<Request> Unanswered() const;

 private:
  struct Pending {
    Request request;
    HttpCallback onDone;
    std::optional<HttpResult> answer;
    bool seenByResponder = false;
  };

  HttpRequestId _nextId = 1;
  std::vector<Request> _requests;
  std::map<HttpRequestId, Pending> _pending;
  std::deque<HttpRequestId> _answered;
  Responder _responder;
};

}  // namespace cw
