#include "updater/update_manifest.h"

#include <charconv>
#include <vector>

#include "nimbra/json.h"

namespace corvane {

namespace {

struct Version {
  unsigned long long core[3] = {0, 0, 0};
  std::vector<std::string> pre;
};

std::optional<unsigned long long> number_of(std::string_view text) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  unsigned long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::optional<Version> parse_version(std::string_view text) {
  if (!text.empty() && text[0] == 'v') text.remove_prefix(1);
  text = text.substr(0, text.find('+'));
  Version version;
  std::size_t dash = text.find('-');
  std::vector<std::string_view> core = split(text.substr(0, dash), '.');
  if (core.size() != 3) return std::nullopt;
  for (int i = 0; i < 3; ++i) {
    auto number = number_of(core[i]);
    if (!number) return std::nullopt;
    version.core[i] = *number;
  }
  if (dash != std::string_view::npos) {
    for (std::string_view part : split(text.substr(dash + 1), '.')) {
      if (part.empty()) return std::nullopt;
      version.pre.emplace_back(part);
    }
  }
  return version;
}

int compare_identifiers(const std::string& a, const std::string& b) {
  auto na = number_of(a), nb = number_of(b);
  if (na && nb) return *na < *nb ? -1 : *na > *nb ? 1 : 0;
  if (na || nb) return na ? -1 : 1;
  return a < b ? -1 : a > b ? 1 : 0;
}

const nimbra::Json* text_member(const nimbra::Json& object, const char* name) {
  auto found = object.find(name);
  return found != object.end() && found->is_string() ? &*found : nullptr;
}

}  // namespace

std::string fill_endpoint(std::string endpoint, std::string_view target, std::string_view arch) {
  for (auto [placeholder, value] : {std::pair{std::string_view("{{target}}"), target}, {"{{arch}}", arch}}) {
    for (std::size_t at = endpoint.find(placeholder); at != std::string::npos; at = endpoint.find(placeholder, at)) {
      endpoint.replace(at, placeholder.size(), value);
      at += value.size();
    }
  }
  return endpoint;
}

nimbra::Expected<UpdateRelease> read_release_manifest(std::string_view text, const std::string& platform) {
  auto read = nimbra::read_json(text);
  if (!read) return nimbra::make_error("the release JSON is unreadable: " + read.error());
  nimbra::Json manifest = std::move(*read);
  if (!manifest.is_object()) return nimbra::make_error("the release JSON is not an object");
  const nimbra::Json* version = text_member(manifest, "version");
  if (version == nullptr || !parse_version(version->get<std::string>())) {
    return nimbra::make_error("the release JSON has no semantic version");
  }
  const nimbra::Json* source = &manifest;
  auto platforms = manifest.find("platforms");
  if (platforms != manifest.end() && platforms->is_object() && platforms->contains(platform) &&
      (*platforms)[platform].is_object()) {
    source = &(*platforms)[platform];
  }
  const nimbra::Json* url = text_member(*source, "url");
  const nimbra::Json* signature = text_member(*source, "signature");
  if (url == nullptr || signature == nullptr) {
    return nimbra::make_error("the release JSON has no url and signature for " + platform);
  }
  UpdateRelease release;
  release.version = version->get<std::string>();
  if (release.version.starts_with('v')) release.version.erase(0, 1);
  if (const nimbra::Json* date = text_member(manifest, "pub_date")) release.date = *date;
  if (const nimbra::Json* notes = text_member(manifest, "notes")) release.body = *notes;
  release.url = *url;
  release.signature = *signature;
  if (auto size = source->find("size"); size != source->end()) {
    if (!size->is_number_unsigned()) return nimbra::make_error("the release JSON's size is not a number of bytes");
    release.size = size->get<std::uint64_t>();
  }
  release.raw = std::move(manifest);
  return release;
}

std::optional<int> compare_versions(std::string_view a, std::string_view b) {
  auto va = parse_version(a), vb = parse_version(b);
  if (!va || !vb) return std::nullopt;
  for (int i = 0; i < 3; ++i) {
    if (va->core[i] != vb->core[i]) return va->core[i] < vb->core[i] ? -1 : 1;
  }
  // A pre-release comes before its release.
  if (va->pre.empty() || vb->pre.empty()) return va->pre.empty() == vb->pre.empty() ? 0 : va->pre.empty() ? 1 : -1;
  for (std::size_t i = 0; i < va->pre.size() && i < vb->pre.size(); ++i) {
    if (int order = compare_identifiers(va->pre[i], vb->pre[i])) return order;
  }
  return va->pre.size() == vb->pre.size() ? 0 : va->pre.size() < vb->pre.size() ? -1 : 1;
}

bool offers_update(std::string_view current, std::string_view offered, bool allow_downgrades) {
  auto order = compare_versions(offered, current);
  if (!order) return false;
  return allow_downgrades ? *order != 0 : *order > 0;
}

}  // namespace corvane
