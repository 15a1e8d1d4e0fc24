#pragma once

#include "backends/web/sync_schedule.hpp"
#include "services/log.hpp"

namespace cw {

// The page's data folder: IndexedDB mounted at /data, read back into memory by the page before
// the program starts (see page/pre.js), and written back by syncs the schedule starts. One per
// page.
class WebStorage {
 public:
  static constexpr const char* kDataDir = "/data";
  static constexpr const char* kCacheDir = "/cache";

  explicit WebStorage(ILog& log);
  ~WebStorage();
  WebStorage(const WebStorage&) = delete;
  WebStorage& operator=(const WebStorage&) = delete;

  SyncSchedule& Schedule() { return _schedule; }
  // Whatever changed in the folder without telling the schedule (the local stores of the
  // simulated services) goes with the next sync; at pause, one is started for it.
  void SyncNow() { _schedule.Written(); }

  // Called back by the page when a sync has completed.
  static void Completed(double ticket, bool ok);

 private:
  ILog& _log;
  SyncSchedule _schedule;
  bool _reported = false;
};

}  // namespace cw
