#include "nimbra/asset_scope.h"

#include <algorithm>
#include <string>

#include "nimbra/files.h"

namespace nimbra {

namespace {

bool is_within(const std::filesystem::path& folder, const std::filesystem::path& file) {
  auto [folder_end, file_it] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return folder_end == folder.end() && file_it != file.end();
}

}  // namespace

Status AssetScope::allow_directory(const std::filesystem::path& folder, Depth depth) {
  std::error_code error;
  auto resolved = std::filesystem::canonical(folder, error);
  if (error) return make_error(folder.string() + ": " + error.message());
  if (!std::filesystem::is_directory(resolved, error)) return make_error(folder.string() + ": not a folder");
  std::lock_guard lock(mutex_);
  entries_.push_back(Entry{resolved, depth});
  return Status::success();
}

bool AssetScope::in_scope(const std::filesystem::path& resolved) const {
  std::lock_guard lock(mutex_);
  for (const auto& entry : entries_) {
    bool inside = entry.depth == Depth::WithSubfolders ? is_within(entry.folder, resolved)
                                                       : resolved.parent_path() == entry.folder;
    if (inside) return true;
  }
  return false;
}

Expected<std::filesystem::path> AssetScope::resolve(const std::filesystem::path& file) const {
  std::error_code error;
  if (!file.is_absolute()) return make_error("not an absolute path");
  auto resolved = std::filesystem::canonical(file, error);
  if (error || !std::filesystem::is_regular_file(resolved, error)) return make_error("no such file");
  if (!in_scope(resolved)) return make_error("outside the asset scope");
  return resolved;
}

Expected<OpenFile> AssetScope::open(const std::filesystem::path& file) const {
  auto resolved = resolve(file);
  if (!resolved) return make_error(resolved.error());
  auto opened = open_regular_file(*resolved, Links::Refuse);
  if (!opened) return make_error("no such file");
  // Where the open file is, as the system knows it from the descriptor.
  std::error_code error;
  auto place = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(opened->fd()), error);
  if (error || !in_scope(place)) return make_error("outside the asset scope");
  return opened;
}

}  // namespace nimbra
