/*
 * A request goes into a lasting log and into a map of pending entries keyed by a rising id. An
 * answer is stored in its entry and the id queued, so callbacks run in the order of the answers,
 * not of the requests. Poll first offers new requests to the responder, then delivers what is
 * queued. An entry leaves the map on Cancel or just before its callback.
 */
#include "backends/headless/fake_http.hpp"

#include <utility>

namespace cw {

HttpRequestId FakeHttp::Get(std::string url, std::size_t maxBodyBytes, HttpCallback onDone) {
  Pending pending;
  pending.request = Request{_nextId++, std::move(url), maxBodyBytes};
  pending.onDone = std::move(onDone);
  _requests.push_back(pending.request);
  const HttpRequestId id = pending.request.id;
  _pending.emplace(id, std::move(pending));
  return id;
}

bool FakeHttp::Cancel(HttpRequestId id) {
  // The id of an answered request may stay in the queue; Poll finds no entry for it and skips it.
  return _pending.erase(id) > 0;
}

bool FakeHttp::Respond(HttpRequestId id, HttpResult result) {
  const auto found = _pending.find(id);
  if (found == _pending.end() || found->second.answer) return false;
  // The limit itself is allowed: with a limit of 100, a body of 100 bytes passes and one of 101
  // becomes a failure with an empty body. The status is kept.
  if (result.body.size() > found->second.request.maxBodyBytes) {
    result.ok = false;
    result.body.clear();
    result.error =
        "answer larger than " + std::to_string(found->second.request.maxBodyBytes) + " bytes";
  }
  found->second.answer = std::move(result);
  _answered.push_back(id);
  return true;
}

bool FakeHttp::RespondText(HttpRequestId id, int status, std::string_view body) {
  HttpResult result;
  result.status = status;
  // A 404 is not ok and gets the error "HTTP status 404", but its body is still passed on.
  result.ok = status >= 200 && status <= 299;
  if (!result.ok) result.error = "HTTP status " + std::to_string(status);
  result.body.assign(body.begin(), body.end());
  return Respond(id, std::move(result));
}

bool FakeHttp::RespondFailure(HttpRequestId id, std::string error) {
  HttpResult result;
  result.error = std::move(error);
  return Respond(id, std::move(result));
}

std::vector<FakeHttp::Request> FakeHttp::Unanswered() const {
  std::vector<Request> waiting;
  for (const auto& [id, pending] : _pending) {
    if (!pending.answer) waiting.push_back(pending.request);
  }
  return waiting;
}

void FakeHttp::Poll() {
  if (_responder) {
    // Ids are gathered first, so the responder runs after the walk over the map. A request it
    // makes itself is first offered to it at the next Poll.
    std::vector<HttpRequestId> fresh;
    for (auto& [id, pending] : _pending) {
      if (!pending.seenByResponder && !pending.answer) fresh.push_back(id);
      pending.seenByResponder = true;
    }
    for (const HttpRequestId id : fresh) {
      const auto found = _pending.find(id);
      if (found == _pending.end()) continue;
      if (std::optional<HttpResult> answer = _responder(found->second.request)) {
        // Still pending: it was found just above and the responder cannot cancel it.
        static_cast<void>(Respond(id, std::move(*answer)));
      }
    }
  }
  std::deque<HttpRequestId> answered;
  // The queue is emptied first, so an answer given inside a callback waits for the next Poll.
  answered.swap(_answered);
  for (const HttpRequestId id : answered) {
    const auto found = _pending.find(id);
    if (found == _pending.end()) continue;  // cancelled after its answer was given
    Pending pending = std::move(found->second);
    // Erased before the callback, which therefore sees its own request as no longer pending.
    _pending.erase(found);
    if (pending.onDone) pending.onDone(*pending.answer);
  }
}

}  // namespace cw
