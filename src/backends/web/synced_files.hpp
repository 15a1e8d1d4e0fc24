#pragma once

#include "backends/web/sync_schedule.hpp"
#include "services/files.hpp"

namespace cw {

// The files of the browser's folders, on another IFiles (the memory-backed mount), telling the
// sync schedule about every change to the data folder so it reaches IndexedDB.
class SyncedFiles final : public IFiles {
 public:
  SyncedFiles(IFiles& inner, SyncSchedule& schedule) : _inner(inner), _schedule(schedule) {}

  std::string FolderPath(Folder folder) override { return _inner.FolderPath(folder); }
  bool Exists(Folder folder, std::string_view name) override { return _inner.Exists(folder, name); }
  std::optional<std::vector<std::uint8_t>> ReadAll(Folder folder, std::string_view name) override {
    return _inner.ReadAll(folder, name);
  }
  LimitedRead ReadAtMost(Folder folder, std::string_view name, std::size_t maxBytes) override {
    return _inner.ReadAtMost(folder, name, maxBytes);
  }
  bool Replace(Folder folder, std::string_view name, std::span<const std::uint8_t> bytes) override;
  bool Rename(Folder folder, std::string_view from, std::string_view to) override;
  bool Remove(Folder folder, std::string_view name) override;
  std::vector<std::string> List(Folder folder) override { return _inner.List(folder); }
  [[nodiscard]] std::string LastWriteError() override { return _inner.LastWriteError(); }

 private:
  bool Changed(Folder folder, bool done);

  IFiles& _inner;
  SyncSchedule& _schedule;
};

}  // namespace cw
