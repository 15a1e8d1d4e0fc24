/*
 * Each folder is a map from file name to bytes, chosen by In. A name that IsPlainFileName refuses
 * is turned away before the map is touched, so reads find nothing and writes return false. With
 * writes switched off, Replace, Rename and Remove return false before changing anything, while
 * reads go on working.
 */
#include "backends/headless/memory_files.hpp"

namespace cw {

// Not a real folder: anything that opens it directly instead of going through IFiles fails.
std::string MemoryFiles::FolderPath(Folder folder) {
  return folder == Folder::Data ? "memory:data" : "memory:cache";
}

bool MemoryFiles::Exists(Folder folder, std::string_view name) {
  return IsPlainFileName(name) && In(folder).find(name) != In(folder).end();
}

std::optional<std::vector<std::uint8_t>> MemoryFiles::ReadAll(Folder folder,
                                                              std::string_view name) {
  if (!IsPlainFileName(name)) return std::nullopt;
  const auto found = In(folder).find(name);
  if (found == In(folder).end()) return std::nullopt;
  // This is a copy, so a later Replace does not change it. An empty file gives an empty vector,
  // not nullopt.
  return found->second;
}

bool MemoryFiles::Replace(Folder folder, std::string_view name,
                          std::span<const std::uint8_t> bytes) {
  if (failWrites_ || !IsPlainFileName(name)) return false;
  In(folder).insert_or_assign(std::string(name),
                              std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  return true;
}

bool MemoryFiles::Rename(Folder folder, std::string_view from, std::string_view to) {
  if (failWrites_ || !IsPlainFileName(from) || !IsPlainFileName(to)) return false;
  Contents& contents = In(folder);
  const auto found = contents.find(from);
  if (found == contents.end()) return false;
  // The bytes are taken out and the old entry erased before the new one is written, so renaming a
  // file to its own name keeps its content. An existing target is overwritten.
  std::vector<std::uint8_t> bytes = std::move(found->second);
  contents.erase(found);
  contents.insert_or_assign(std::string(to), std::move(bytes));
  return true;
}

bool MemoryFiles::Remove(Folder folder, std::string_view name) {
  if (failWrites_ || !IsPlainFileName(name)) return false;
  const auto found = In(folder).find(name);
  if (found == In(folder).end()) return false;
  In(folder).erase(found);
  return true;
}

std::vector<std::string> MemoryFiles::List(Folder folder) {
  std::vector<std::string> names;
  // The names come out sorted, as the map keeps them.
  for (const auto& [name, bytes] : In(folder)) names.push_back(name);
  return names;
}

}  // namespace cw
