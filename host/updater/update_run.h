#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nimbra/command.h"
#include "nimbra/json.h"
#include "nimbra/result.h"
#include "updater/refused_packages.h"
#include "updater/update_manifest.h"
#include "updater/updater_plugin.h"

namespace corvane {

// The largest package downloaded when the manifest names no size.
inline constexpr std::uint64_t kLargestPackage = std::uint64_t{512} << 20;
// The largest release manifest read: a few hundred bytes of versions, notes
// and signatures, far below this.
inline constexpr std::uint64_t kLargestManifest = std::uint64_t{1} << 20;

// Asks the endpoints in order; the first usable manifest decides. Nothing
// when it offers no update for the running version, or a refused package.
nimbra::Expected<std::optional<UpdateRelease>> check_for_release(const UpdaterConfig& config,
                                                                 const std::string& current_version,
                                                                 const std::vector<nimbra::Header>& headers,
                                                                 bool allow_downgrades, const RefusedPackages& refused);

// Checks the signature's form and key, then streams the package into a
// temporary file beside the program, reporting "Started", one "Progress" per
// piece and "Finished"; refuses a package larger than the manifest's size
// (kLargestPackage without one), checks its signature on the written file
// and replaces the program with it. On any failure the program file stays as
// it was. A package refused for what it is (its signature, its size, its
// check, not a program) is refused from then on, so that it is not fetched
// again at every start; a failed transfer or a folder that cannot be written
// is tried again. One installed is remembered for RefusedPackages::settle.
nimbra::Status download_and_install(const UpdaterConfig& config, const UpdateRelease& release,
                                    const std::vector<nimbra::Header>& headers, const std::filesystem::path& program,
                                    const std::function<void(const nimbra::Json&)>& on_event, RefusedPackages& refused);

}  // namespace corvane
