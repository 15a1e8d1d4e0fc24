#include "backends/web/sync_schedule.hpp"

namespace cw {

void SyncSchedule::Written() {
  ++_written;
  if (_usable && _running == 0) StartNext();
}

void SyncSchedule::Completed(std::uint64_t ticket, bool ok) {
  // A stale or repeated answer changes nothing.
  if (ticket == 0 || ticket != _running) return;
  _running = 0;
  if (!ok) {
    // Refused (quota, private mode): the next write tries again, rather than a loop of syncs.
    _failed = true;
    return;
  }
  _durable = _covers;
  if (_durable < _written) StartNext();
}

void SyncSchedule::StartNext() {
  _running = _nextTicket++;
  _covers = _written;
  // The start may answer at once; _running is set first so that answer is accepted.
  _start(_running);
}

}  // namespace cw
