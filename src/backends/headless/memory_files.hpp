#pragma once

#include <map>
#include <string>

#include "services/files.hpp"

namespace cw {

// The two folders of tests, in memory. Names are checked like the real ones; a test can make
// every write fail to see the old content kept.
class MemoryFiles final : public IFiles {
 public:
  [[nodiscard]] std::string FolderPath(Folder folder) override;
  [[nodiscard]] bool Exists(Folder folder, std::string_view name) override;
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadAll(Folder folder,
                                                                 std::string_view name) override;
  [[nodiscard]] bool Replace(Folder folder, std::string_view name,
                             std::span<const std::uint8_t> bytes) override;
  [[nodiscard]] bool Rename(Folder folder, std::string_view from, std::string_view to) override;
  [[nodiscard]] bool Remove(Folder folder, std::string_view name) override;
  [[nodiscard]] std::vector<std::string> List(Folder folder) override;

  void SetFailWrites(bool fail) { failWrites_ = fail; }
  [[nodiscard]] std::string LastWriteError() override {
    return failWrites_ ? "writes are switched off" : "";
  }

 private:
  using Contents = std::map<std::string, std::vector<std::uint8_t>, std::less<>>;
  Contents& In(Folder folder) { return folder == Folder::Data ? data_ : cache_; }

  Contents data_;
  Contents cache_;
  bool failWrites_ = false;
};

}  // namespace cw
