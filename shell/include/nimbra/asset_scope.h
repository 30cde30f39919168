#pragma once

#include <filesystem>
#include <mutex>
#include <vector>

#include "nimbra/open_file.h"
#include "nimbra/result.h"

namespace nimbra {

// The local folders the asset protocol may serve, widened at run time and
// never narrowed. Paths are resolved (".." and links) before every test.
class AssetScope {
 public:
  enum class Depth { WithSubfolders, DirectFilesOnly };

  Status allow_directory(const std::filesystem::path& folder, Depth depth);
  // The resolved file when it is a regular file inside the scope.
  Expected<std::filesystem::path> resolve(const std::filesystem::path& file) const;
  // The file opened for reading when it is a regular file inside the scope.
  // What was opened is checked, not the path: a folder on the way that
  // became a link after the path was resolved leads nowhere outside.
  Expected<OpenFile> open(const std::filesystem::path& file) const;

 private:
  bool in_scope(const std::filesystem::path& resolved) const;

  struct Entry {
    std::filesystem::path folder;
    Depth depth;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace nimbra
