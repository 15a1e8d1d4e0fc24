/*
 * Runs HTTP GETs through Emscripten's fetch and delivers the results from Poll. Get files a
 * Request under a new id and starts a fetch carrying a Ticket; when the fetch ends, OnFetchDone
 * uses the ticket to find the client, and Finished fills in the result and queues the id.
 * Callbacks run only in Poll, so a request that fails at once is queued like the others rather
 * than reported inside Get.
 */
#include "backends/web/web_http.hpp"

#include <emscripten/fetch.h>

#include <cstring>
#include <set>

namespace cw {

namespace {

// The clients alive; a late callback for one that has gone finds nothing.
std::set<WebHttp*>& Live() {
  static std::set<WebHttp*> live;
  return live;
}

// Only text is lowered, so the prefix has to be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != prefix[i]) return false;
  }
  return true;
}

// The fetch's user data: the client and the request's id, owned by the fetch until it ends.
struct Ticket {
  WebHttp* http;
  HttpRequestId id;
};

}  // namespace

WebHttp::WebHttp(WebHttpLimits limits) : _limits(limits) {
  Live().insert(this);
}

WebHttp::~WebHttp() {
  Live().erase(this);
  for (auto& [id, request] : _requests) {
    if (request->fetch != nullptr) {
      delete static_cast<Ticket*>(request->fetch->userData);
      emscripten_fetch_close(request->fetch);
    }
  }
}

HttpRequestId WebHttp::Get(std::string url, std::size_t maxBodyBytes, HttpCallback onDone) {
  const HttpRequestId id = _nextId++;
  auto request = std::make_unique<Request>();
  request->maxBodyBytes = maxBodyBytes;
  request->onDone = std::move(onDone);
  // The Request lives on the heap, so this reference stays good after its pointer moves into the
  // map.
  Request& r = *request;
  _requests.emplace(id, std::move(request));
  if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) {
    r.result.error = "only http and https are fetched";
    _finished.push_back(id);
    return id;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = _limits.totalTimeoutMs;
  attr.onsuccess = &WebHttp::OnFetchDone;
  attr.onerror = &WebHttp::OnFetchDone;
  attr.userData = new Ticket{this, id};
  r.fetch = emscripten_fetch(&attr, url.c_str());
  if (r.fetch == nullptr) {
    delete static_cast<Ticket*>(attr.userData);
    r.result.error = "the browser refused the request";
    _finished.push_back(id);
  }
  return id;
}

void WebHttp::OnFetchDone(emscripten_fetch_t* fetch) {
  auto* ticket = static_cast<Ticket*>(fetch->userData);
  fetch->userData = nullptr;
  // The set is searched by address before the client is touched, since the ticket's pointer may
  // refer to one already destroyed.
  if (ticket != nullptr && Live().count(ticket->http) != 0) {
    ticket->http->Finished(ticket->id, fetch);
  } else {
    emscripten_fetch_close(fetch);
  }
  delete ticket;
}

void WebHttp::Finished(HttpRequestId id, emscripten_fetch_t* fetch) {
  const auto found = _requests.find(id);
  if (found == _requests.end() || found->second->fetch != fetch) {
    emscripten_fetch_close(fetch);
    return;
  }
  Request& r = *found->second;
  // The fetch is closed below, so the request forgets it; Cancel would otherwise close it a second
  // time.
  r.fetch = nullptr;
  HttpResult& result = r.result;
  result.status = fetch->status;
  const auto bytes = static_cast<std::size_t>(fetch->numBytes);
  if (fetch->status == 0) {
    // Status 0 means no HTTP answer arrived. Size is tested before the status, so an oversized 404
    // is reported as too large.
    result.error = "no answer (network, timeout or refused by the browser)";
  } else if (bytes > r.maxBodyBytes) {
    result.error = "the answer is larger than " + std::to_string(r.maxBodyBytes) + " bytes";
  } else if (fetch->status < 200 || fetch->status > 299) {
    result.error = "HTTP " + std::to_string(fetch->status);
  } else {
    result.ok = true;
    const auto* data = reinterpret_cast<const std::uint8_t*>(fetch->data);
    if (data != nullptr) result.body.assign(data, data + bytes);
  }
  emscripten_fetch_close(fetch);
  _finished.push_back(id);
}

// Returns false for an id that is unknown or already delivered. A request that has finished but
// awaits Poll can still be cancelled: its id stays queued, and Poll skips it.
bool WebHttp::Cancel(HttpRequestId id) {
  const auto found = _requests.find(id);
  if (found == _requests.end()) return false;
  if (emscripten_fetch_t* fetch = found->second->fetch) {
    delete static_cast<Ticket*>(fetch->userData);
    fetch->userData = nullptr;
    emscripten_fetch_close(fetch);
  }
  _requests.erase(found);
  return true;
}

void WebHttp::Poll() {
  // Only what finished before this Poll; a completion may start requests that finish later.
  std::deque<HttpRequestId> ready;
  ready.swap(_finished);
  for (const HttpRequestId id : ready) {
    const auto found = _requests.find(id);
    if (found == _requests.end()) continue;  // cancelled
    // Taken out of the map before the callback runs, so the callback may call Get or Cancel
    // without disturbing this request; cancelling its own id just returns false.
    std::unique_ptr<Request> request = std::move(found->second);
    _requests.erase(found);
    if (request->onDone) request->onDone(request->result);
  }
}

}  // namespace cw
