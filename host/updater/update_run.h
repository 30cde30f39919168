#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nimbra/command.h"
#include "nimbra/json.h"
#include "nimbra/result.h"
#include "updater/update_manifest.h"
#include "updater/updater_plugin.h"

namespace corvane {

// Asks the endpoints in order; the first usable manifest decides. Nothing
// when it offers no update for the running version.
nimbra::Expected<std::optional<UpdateRelease>> check_for_release(const UpdaterConfig& config,
                                                                 const std::string& current_version,
                                                                 const std::vector<nimbra::Header>& headers,
                                                                 bool allow_downgrades);

// Downloads the package, reporting "Started", one "Progress" per piece and
// "Finished", checks its signature and replaces the program with it. On any
// failure the program file stays as it was.
nimbra::Status download_and_install(const UpdaterConfig& config, const UpdateRelease& release,
                                    const std::vector<nimbra::Header>& headers, const std::filesystem::path& program,
                                    const std::function<void(const nimbra::Json&)>& on_event);

}  // namespace corvane
