/*
 * Runs HTTP GET requests side by side on one libcurl multi handle, which advances as Poll is
 * called. Get registers a Transfer and adds its easy handle; Poll drives them, Finish turns an
 * ended one into a result and queues its id, and Poll then runs the callbacks from that queue.
 * Failures at start use the same queue, so a callback runs from Poll, not from inside Get, and the
 * caller has the id by then.
 */
#include "backends/desktop/curl_http.hpp"

#include <array>
#include <cctype>
#include <string_view>
#include <utility>

#include "cw_config.hpp"

namespace cw {

// libcurl keeps raw pointers to this object and its errorText, so it must stay at one address
// while the easy handle lives. It is therefore held by unique_ptr.
struct CurlHttp::Transfer {
  HttpRequestId id = kNoHttpRequest;
  CURL* easy = nullptr;
  std::size_t maxBody = 0;
  bool overflow = false;
  bool done = false;
  HttpResult result;
  HttpCallback onDone;
  std::array<char, CURL_ERROR_SIZE> errorText{};

  // Called by libcurl during curl_multi_perform with the next piece of the body.
  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto& self = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    // The body never exceeds maxBody, so the subtraction cannot wrap, whereas adding the lengths
    // could. With a limit of 100 and 90 bytes held, a piece of 10 fits and one of 11 is refused.
    if (length > self.maxBody - self.result.body.size()) {
      // Returning less than given makes libcurl end the transfer with CURLE_WRITE_ERROR.
      self.overflow = true;
      return 0;
    }
    self.result.body.insert(self.result.body.end(), data, data + length);
    return length;
  }
};

namespace {

bool CurlReady() {
  // Once per process, before the first handle; later calls only read the flag.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

// The prefix must already be in lower case: "HTTPS:" matches "https:", but an upper-case prefix
// would match nothing. The cast keeps negative char values out of tolower, where they are
// undefined.
bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != lowerPrefix[i]) return false;
  }
  return true;
}

}  // namespace

CurlHttp::CurlHttp(CurlHttpLimits limits) : _limits(limits) {
  if (CurlReady()) _multi = curl_multi_init();
}

CurlHttp::~CurlHttp() {
  // Completions of requests still pending never run.
  for (auto& entry : _transfers) Release(*entry.second);
  _transfers.clear();
  if (_multi != nullptr) curl_multi_cleanup(_multi);
}

HttpRequestId CurlHttp::Get(std::string url, std::size_t maxBodyBytes, HttpCallback onDone) {
  auto owned = std::make_unique<Transfer>();
  Transfer& transfer = *owned;
  transfer.id = _nextId++;
  transfer.maxBody = maxBodyBytes;
  transfer.onDone = std::move(onDone);
  // Registered before the checks below, because Poll looks up a failed request here to answer it.
  _transfers.emplace(transfer.id, std::move(owned));

  if (_multi == nullptr) {
    FailAtStart(transfer, "HTTP is not available");
    return transfer.id;
  }
  if (url.empty()) {
    FailAtStart(transfer, "empty address");
    return transfer.id;
  }
  transfer.easy = curl_easy_init();
  if (transfer.easy == nullptr) {
    FailAtStart(transfer, "could not create a transfer");
    return transfer.id;
  }

  CURL* easy = transfer.easy;
  const bool secure = StartsWithNoCase(url, "https:");
  static const std::string userAgent = std::string("Cardwright/") + config::kVersion;
  bool set = true;
  // One failed option leaves set false for good, so a transfer is not started half configured.
  const auto check = [&set](CURLcode code) { set = set && code == CURLE_OK; };
  check(curl_easy_setopt(easy, CURLOPT_URL, url.c_str()));
  check(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
  // Following a redirect never downgrades an https request to plain http.
  check(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https"));
  check(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
  check(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, _limits.maxRedirects));
  check(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
  // The value 2 requires the certificate to name the requested host; the option above checks who
  // issued it. Both are needed.
  check(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
  check(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, _limits.connectTimeoutMs));
  check(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, _limits.totalTimeoutMs));
  // A declared length past the limit fails before any byte is read; the write callback catches
  // answers without one.
  check(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes)));
  // Keeps libcurl from using signals for timeouts, since they would affect the whole process.
  check(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
  check(curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str()));
  check(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText.data()));
  check(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write));
  check(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer));
  check(curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer));
  if (!set) {
    FailAtStart(transfer, "could not configure the transfer");
    return transfer.id;
  }
  if (curl_multi_add_handle(_multi, easy) != CURLM_OK) {
    FailAtStart(transfer, "could not start the transfer");
    return transfer.id;
  }
  return transfer.id;
}

// Also works on a request that has finished but is not yet answered: its id stays in _finished,
// and Poll skips it there.
bool CurlHttp::Cancel(HttpRequestId id) {
  const auto found = _transfers.find(id);
  if (found == _transfers.end()) return false;
  Release(*found->second);
  _transfers.erase(found);
  return true;
}

bool CurlHttp::IsPending(HttpRequestId id) const {
  return _transfers.contains(id);
}

void CurlHttp::Poll() {
  if (_multi != nullptr && !_transfers.empty()) {
    int running = 0;
    curl_multi_perform(_multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(_multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      char* owner = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
      if (owner == nullptr) continue;
      // The result code is passed by value, since Finish removes the handle and the message must
      // not be read after that.
      Finish(*reinterpret_cast<Transfer*>(owner), message->data.result);
    }
  }

  // Completions run last, on a list taken beforehand: one may start or cancel requests, and a
  // request finished now is answered on the next Poll.
  std::deque<HttpRequestId> finished;
  finished.swap(_finished);
  for (const HttpRequestId id : finished) {
    const auto found = _transfers.find(id);
    if (found == _transfers.end() || !found->second->done) continue;  // cancelled meanwhile
    // Taken out of the map before the callback runs, so the callback may change the map through
    // Get or Cancel, and IsPending is already false for this id.
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    _transfers.erase(found);
    if (transfer->onDone) transfer->onDone(transfer->result);
  }
}

void CurlHttp::Finish(Transfer& transfer, CURLcode code) {
  long status = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  HttpResult& result = transfer.result;
  result.status = static_cast<int>(status);
  // Tested first because a body refused by Write arrives as a general write error, which would
  // hide the real reason.
  if (transfer.overflow || code == CURLE_FILESIZE_EXCEEDED) {
    result.ok = false;
    result.body.clear();
    result.error = "answer larger than " + std::to_string(transfer.maxBody) + " bytes";
  } else if (code != CURLE_OK) {
    result.ok = false;
    result.body.clear();
    result.error = transfer.errorText[0] != '\0' ? std::string(transfer.errorText.data())
                                                 : std::string(curl_easy_strerror(code));
  } else if (status < 200 || status > 299) {
    result.ok = false;
    // Unlike the failures above, this one keeps the body: a 404 gives ok false together with the
    // page the server sent.
    result.error = "HTTP status " + std::to_string(status);
  } else {
    result.ok = true;
  }
  // Comes after the status has been read, since that needs the live handle.
  Release(transfer);
  transfer.done = true;
  _finished.push_back(transfer.id);
}

void CurlHttp::FailAtStart(Transfer& transfer, std::string error) {
  Release(transfer);
  transfer.result.ok = false;
  transfer.result.error = std::move(error);
  transfer.done = true;
  _finished.push_back(transfer.id);
}

// The handle must leave the multi handle before it is cleaned up. Setting it to null makes a
// second call harmless, as when the destructor meets a transfer that Finish has already released.
void CurlHttp::Release(Transfer& transfer) {
  if (transfer.easy == nullptr) return;
  if (_multi != nullptr) curl_multi_remove_handle(_multi, transfer.easy);
  curl_easy_cleanup(transfer.easy);
  transfer.easy = nullptr;
}

}  // namespace cw
