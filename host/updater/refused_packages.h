#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

// The update packages this installation will not fetch again, by their
// signature: those that failed their check, and one that was installed as a
// version the program then did not run as. Kept in a settings file, so that a
// bad package costs one download, not one at every start, and a service that
// keeps offering it cannot restart the program for ever.
class RefusedPackages {
 public:
  // Kept in `file`; an empty path keeps them for this run only.
  explicit RefusedPackages(std::filesystem::path file);

  bool contains(const std::string& signature) const;
  void refuse(const std::string& signature);
  // Remembers the package just installed, to be settled at the next start.
  void installed(const std::string& version, const std::string& signature);
  // At start: the package installed last is refused unless the program runs
  // as the version it was offered as.
  void settle(const std::string& running_version);

  // The most signatures kept; the oldest go first.
  static constexpr std::size_t kMostKept = 16;

 private:
  void save();

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::vector<std::string> refused_;
  // Version and signature.
  std::optional<std::pair<std::string, std::string>> installed_;
};

}  // namespace corvane
