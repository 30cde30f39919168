#include "recording/disk_full.h"

#include <cerrno>
#include <cstring>

namespace corvane {

namespace {

constexpr std::uint64_t kNearlyFull = 16 * 1024 * 1024;

}  // namespace

std::optional<DiskFull> disk_full_at(const std::filesystem::path& folder, const std::string& error) {
  std::error_code failed;
  std::filesystem::space_info space = std::filesystem::space(folder, failed);
  if (failed) return std::nullopt;
  bool said = error.find(std::strerror(ENOSPC)) != std::string::npos;
  if (!said && space.available >= kNearlyFull) return std::nullopt;
  return DiskFull{folder, space.available};
}

}  // namespace corvane
