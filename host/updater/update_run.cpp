#include "updater/update_run.h"

#include "encoding/base64.h"
#include "updater/program_replacement.h"
#include "updater/update_http.h"
#include "updater/update_signature.h"

namespace corvane {

namespace {

constexpr const char* kNoManifestText = "Could not fetch a valid release JSON from the remote";

// The service is the origin of the first endpoint; the member's headers are
// meant for it alone.
std::string service_origin_of(const UpdaterConfig& config) { return origin_of(config.endpoints.front()); }

}  // namespace

nimbra::Expected<std::optional<UpdateRelease>> check_for_release(const UpdaterConfig& config,
                                                                 const std::string& current_version,
                                                                 const std::vector<nimbra::Header>& headers,
                                                                 bool allow_downgrades,
                                                                 const RefusedPackages& refused) {
  const std::string platform = std::string(kUpdateTarget) + "-" + kUpdateArch;
  for (const auto& endpoint : config.endpoints) {
    UpdateRequest request{fill_endpoint(endpoint, kUpdateTarget, kUpdateArch), headers, service_origin_of(config)};
    auto text = fetch_text(request, kLargestManifest);
    if (!text) continue;
    auto release = read_release_manifest(*text, platform);
    if (!release) continue;
    if (!offers_update(current_version, release->version, allow_downgrades)) return std::optional<UpdateRelease>();
    // A package that failed once fails again: it is not offered a second time.
    if (refused.contains(release->signature)) return std::optional<UpdateRelease>();
    return std::optional<UpdateRelease>(std::move(*release));
  }
  return nimbra::make_error(kNoManifestText);
}

nimbra::Status download_and_install(const UpdaterConfig& config, const UpdateRelease& release,
                                    const std::vector<nimbra::Header>& headers, const std::filesystem::path& program,
                                    const std::function<void(const nimbra::Json&)>& on_event,
                                    RefusedPackages& refused) {
  auto refuse = [&](nimbra::Error why) {
    refused.refuse(release.signature);
    return nimbra::Status(std::move(why));
  };
  std::optional<std::string> signature_file = base64_decode(release.signature);
  if (!signature_file) return refuse(nimbra::make_error("updater: the signature is not base64"));
  // Checked before the download: a signature of the wrong form or key can
  // never match, whatever the package.
  auto signature = read_update_signature(config.key, *signature_file);
  if (!signature) return refuse(nimbra::make_error(signature.error()));
  auto replacement = ProgramReplacement::begin(program);
  if (!replacement) return nimbra::make_error(replacement.error());
  const std::uint64_t largest = release.size.value_or(kLargestPackage);
  std::uint64_t received = 0;
  bool oversized = false;
  DownloadHandlers handlers{
      [&](std::optional<std::uint64_t> length) {
        on_event({{"event", "Started"},
                  {"data", {{"contentLength", length ? nimbra::Json(*length) : nimbra::Json(nullptr)}}}});
      },
      [&](std::string_view piece) {
        received += piece.size();
        if (received > largest) {
          oversized = true;
          return nimbra::Status(
              nimbra::make_error("updater: the package is larger than " + std::to_string(largest) + " bytes"));
        }
        on_event({{"event", "Progress"}, {"data", {{"chunkLength", piece.size()}}}});
        return replacement->write(piece);
      }};
  nimbra::Status downloaded = fetch_stream({release.url, headers, service_origin_of(config)}, handlers);
  if (!downloaded) return oversized ? refuse(nimbra::make_error(downloaded.error())) : downloaded;
  on_event({{"event", "Finished"}});
  // The package is checked where it was written, never held in memory.
  nimbra::Status checked = replacement->check(
      [&](std::string_view package) { return verify_update_signature(config.key, *signature, package); });
  if (checked && !replacement->holds_program()) {
    checked = nimbra::make_error("updater: the package is not an x86-64 program");
  }
  if (!checked) return refuse(nimbra::make_error(checked.error()));
  nimbra::Status committed = replacement->commit();
  if (committed) refused.installed(release.version, release.signature);
  return committed;
}

}  // namespace corvane
