#pragma once

#include <curl/curl.h>

#include <deque>
#include <map>
#include <memory>

#include "services/http.hpp"

namespace cw {

struct CurlHttpLimits {
  long connectTimeoutMs = 10'000;
  long totalTimeoutMs = 20'000;
  long maxRedirects = 3;
};

// HTTP over libcurl's multi interface, moved on by Poll once per frame. TLS peers and host names
// are verified, only http and https are spoken (a redirect from https may only go to https), and
// every request has a body limit and connect and total time limits. Name resolution runs on
// libcurl's resolver thread, so Poll never waits on the network.
class CurlHttp final : public IHttp {
 public:
  explicit CurlHttp(CurlHttpLimits limits = {});
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  HttpRequestId Get(std::string url, std::size_t maxBodyBytes, HttpCallback onDone) override;
  [[nodiscard]] bool Cancel(HttpRequestId id) override;
  [[nodiscard]] bool IsPending(HttpRequestId id) const override;
  std::size_t PendingCount() const override { return _transfers.size(); }
  void Poll() override;

 private:
  struct Transfer;

  void Finish(Transfer& transfer, CURLcode code);
  void FailAtStart(Transfer& transfer, std::string error);
  void Release(Transfer& transfer);

  CurlHttpLimits _limits;
  CURLM* _multi = nullptr;
  HttpRequestId _nextId = 1;
  std::map<HttpRequestId, std::unique_ptr<Transfer>> _transfers;
  // Finished during this or an earlier Poll, completion not yet run; in the order they finished.
  std::deque<HttpRequestId> _finished;
};

}  // namespace cw
