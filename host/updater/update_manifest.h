#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "nimbra/json.h"
#include "nimbra/result.h"

namespace corvane {

// What a release manifest offers this build.
struct UpdateRelease {
  std::string version;
  std::string date;
  std::string body;
  std::string url;
  std::string signature;
  // The package's size in bytes, when the manifest gives one.
  std::optional<std::uint64_t> size;
  nimbra::Json raw;
};

// The platform key of this build's manifests, and the values of the
// endpoints' placeholders.
inline constexpr const char* kUpdateTarget = "linux";
inline constexpr const char* kUpdateArch = "x86_64";

// Replaces "{{target}}" and "{{arch}}" in an endpoint.
std::string fill_endpoint(std::string endpoint, std::string_view target, std::string_view arch);

// Reads a manifest: a JSON object with a semantic `version` and `url`,
// `signature` and optionally `size` (a whole number of bytes) under
// `platforms`[platform] or, failing that, at the top.
nimbra::Expected<UpdateRelease> read_release_manifest(std::string_view text, const std::string& platform);

// Orders two semantic versions (-1, 0, 1); nothing when either is not one.
std::optional<int> compare_versions(std::string_view a, std::string_view b);

// A higher version is offered; with downgrades allowed, any other one.
bool offers_update(std::string_view current, std::string_view offered, bool allow_downgrades);

}  // namespace corvane
