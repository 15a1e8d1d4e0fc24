#pragma once

#include <deque>
#include <map>
#include <memory>

#include "services/http.hpp"

struct emscripten_fetch_t;

namespace cw {

struct WebHttpLimits {
  unsigned totalTimeoutMs = 20'000;
};

// HTTP through the browser's fetch. The browser verifies TLS and follows redirects (never from
// https to http on a secure page); here only http and https are asked for, each request has a
// time limit, and an answer larger than its body limit fails. The browser calls back between
// frames; the completions run from Poll, in the order the transfers finished.
class WebHttp final : public IHttp {
 public:
  explicit WebHttp(WebHttpLimits limits = {});
  ~WebHttp() override;
  WebHttp(const WebHttp&) = delete;
  WebHttp& operator=(const WebHttp&) = delete;

  HttpRequestId Get(std::string url, std::size_t maxBodyBytes, HttpCallback onDone) override;
  bool Cancel(HttpRequestId id) override;
  bool IsPending(HttpRequestId id) const override { return _requests.count(id) != 0; }
  std::size_t PendingCount() const override { return _requests.size(); }
  void Poll() override;

 private:
  struct Request {
    std::size_t maxBodyBytes = 0;
    HttpCallback onDone;
    emscripten_fetch_t* fetch = nullptr;
    HttpResult result;
  };

  static void OnFetchDone(emscripten_fetch_t* fetch);
  void Finished(HttpRequestId id, emscripten_fetch_t* fetch);

  WebHttpLimits _limits;
  HttpRequestId _nextId = 1;
  std::map<HttpRequestId, std::unique_ptr<Request>> _requests;
  std::deque<HttpRequestId> _finished;
};

}  // namespace cw
