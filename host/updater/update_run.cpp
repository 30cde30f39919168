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
                                                                 bool allow_downgrades) {
  const std::string platform = std::string(kUpdateTarget) + "-" + kUpdateArch;
  for (const auto& endpoint : config.endpoints) {
    UpdateRequest request{fill_endpoint(endpoint, kUpdateTarget, kUpdateArch), headers, service_origin_of(config)};
    auto text = fetch_text(request);
    if (!text) continue;
    auto release = read_release_manifest(*text, platform);
    if (!release) continue;
    if (!offers_update(current_version, release->version, allow_downgrades)) return std::optional<UpdateRelease>();
    return std::optional<UpdateRelease>(std::move(*release));
  }
  return nimbra::make_error(kNoManifestText);
}

nimbra::Status download_and_install(const UpdaterConfig& config, const UpdateRelease& release,
                                    const std::vector<nimbra::Header>& headers, const std::filesystem::path& program,
                                    const std::function<void(const nimbra::Json&)>& on_event) {
  std::optional<std::string> signature = base64_decode(release.signature);
  if (!signature) return nimbra::make_error("updater: the signature is not base64");
  auto replacement = ProgramReplacement::begin(program);
  if (!replacement) return nimbra::make_error(replacement.error());
  std::string package;
  DownloadHandlers handlers{
      [&](std::optional<std::uint64_t> length) {
        on_event({{"event", "Started"},
                  {"data", {{"contentLength", length ? nimbra::Json(*length) : nimbra::Json(nullptr)}}}});
      },
      [&](std::string_view piece) {
        package += piece;
        on_event({{"event", "Progress"}, {"data", {{"chunkLength", piece.size()}}}});
        return replacement->write(piece);
      }};
  nimbra::Status downloaded = fetch_stream({release.url, headers, service_origin_of(config)}, handlers);
  if (!downloaded) return downloaded;
  on_event({{"event", "Finished"}});
  nimbra::Status signed_by_us = verify_update_signature(config.key, *signature, package);
  if (!signed_by_us) return signed_by_us;
  return replacement->commit();
}

}  // namespace corvane
