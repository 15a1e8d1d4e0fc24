/*
 * Forwards writes to the wrapped stores and hands each result back unchanged, noting a failure on
 * the way. Immediate failures go straight into one pending slot through Failed; TakeFailure adds
 * those the stores report late, then empties the slot.
 */
#include "controller/save_watch.hpp"

#include <utility>

namespace cw {

// The wrappers are declared before the bundle, so they exist when it is built around them; its
// entries are positional and must follow the order of Platform's fields.
SaveWatch::SaveWatch(const Platform& platform)
    : _preferences(platform.preferences, *this),
      _files(platform.files, *this),
      _history(platform.history, *this),
      _watched{_preferences,
               _files,
               platform.clock,
               platform.audio,
               platform.log,
               platform.screen,
               platform.gameServices,
               platform.ads,
               platform.consent,
               platform.videoAds,
               platform.notifications,
               platform.http,
               platform.imageCodec,
               platform.linkOpener,
               _history,
               platform.config} {}

SaveWatch::Failure SaveWatch::TakeFailure() {
  // Both stores are asked before the loop body runs, so neither keeps a stale failure; if both
  // have one, the preferences' reason wins.
  for (std::string late : {_preferences.TakeLateFailure(), _files.TakeLateFailure()}) {
    if (late.empty()) continue;
    _lateFailure = true;
    Failed(std::move(late));
  }
  return std::exchange(_failure, {});
}

void SaveWatch::Flush() {
  _preferences.Flush();
  _files.Flush();
}

// With a history failure pending, a coin failure replaces it; with a coin failure pending, nothing
// does.
void SaveWatch::Failed(std::string reason, bool history) {
  // The first reason since the last look is the one shown; later ones are usually its echoes. A
  // failure of the coins outweighs one of the history alone.
  if (!_failure.reason.empty() && (history || !_failure.history)) return;
  // An empty reason means no failure, so a silent store needs a text here.
  _failure.reason = reason.empty() ? "the store did not say why" : std::move(reason);
  _failure.history = history;
}

bool SaveWatch::Preferences::Saved(bool ok) {
  if (!ok) _watch.Failed(_inner.LastWriteError());
  return ok;
}

bool SaveWatch::Files::Replace(Folder folder, std::string_view name,
                               std::span<const std::uint8_t> bytes) {
  const bool ok = _inner.Replace(folder, name, bytes);
  // Only the data folder holds progress; the cache may fail quietly.
  if (!ok && folder == Folder::Data) _watch.Failed(_inner.LastWriteError());
  return ok;
}

std::optional<std::int64_t> SaveWatch::History::Append(const RoundRecord& round) {
  std::optional<std::int64_t> id = _inner.Append(round);
  // True marks the failure as history only.
  if (!id) _watch.Failed("the history store refused it", true);
  return id;
}

bool SaveWatch::History::AddPick(std::int64_t id, const DoublePick& pick, std::int64_t cashAfter) {
  const bool ok = _inner.AddPick(id, pick, cashAfter);
  if (!ok) _watch.Failed("the history store refused its double-up pick", true);
  return ok;
}

}  // namespace cw
