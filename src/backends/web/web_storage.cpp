#include "backends/web/web_storage.hpp"

#include <emscripten.h>

namespace cw {

namespace {

WebStorage* gStorage = nullptr;

// Set by the page: whether IndexedDB opened and the stores were read back.
EM_JS(int, cw_storage_loaded, (), { return Module.cwStorage && Module.cwStorage.loaded ? 1 : 0; });

// A sync walks the folder, then copies what changed. A file the game removes in between (a
// journal, a temp file of a replace) fails that sync with a file-system error, so such a sync is
// tried again; IndexedDB's own refusals (quota) are answered at once.
EM_JS(void, cw_storage_sync, (double ticket), {
  var attempt = 0;
  var run = function() {
    var answered = false;
    var done = function(error) {
      if (answered) return;
      answered = true;
      var raced = error && typeof error.errno == "number";
      if (raced && ++attempt < 5) {
        setTimeout(run, 20 * attempt);
        return;
      }
      if (error) console.warn("storage: sync failed: " + error);
      Module._cw_storage_synced(ticket, error ? 0 : 1);
    };
    try {
      FS.syncfs(false, done);
    } catch (e) {
      done(e);
    }
  };
  run();
});

}  // namespace

WebStorage::WebStorage(ILog& log)
    : _log(log), _schedule(cw_storage_loaded() != 0, [](std::uint64_t ticket) {
        cw_storage_sync(static_cast<double>(ticket));
      }) {
  gStorage = this;
  if (_schedule.Failed()) {
    _log.Warning("storage: the browser keeps nothing for this page; progress is not saved");
  }
}

WebStorage::~WebStorage() {
  if (gStorage == this) gStorage = nullptr;
}

void WebStorage::Completed(double ticket, bool ok) {
  if (gStorage == nullptr) return;
  gStorage->_schedule.Completed(static_cast<std::uint64_t>(ticket), ok);
  if (!ok && !gStorage->_reported) {
    gStorage->_reported = true;
    gStorage->_log.Error("storage: IndexedDB refused a sync; progress is not saved");
  }
}

}  // namespace cw

extern "C" {

EMSCRIPTEN_KEEPALIVE void cw_storage_synced(double ticket, int ok) {
  cw::WebStorage::Completed(ticket, ok != 0);
}
}
