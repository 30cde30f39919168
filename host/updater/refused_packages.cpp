#include "updater/refused_packages.h"

#include <algorithm>

#include "nimbra/files.h"
#include "nimbra/json.h"

namespace corvane {

using nimbra::Json;

RefusedPackages::RefusedPackages(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty()) return;
  auto text = nimbra::read_regular_file(file_, nimbra::kLargestSettingsFile, nimbra::Links::Follow);
  if (!text) return;
  auto saved = nimbra::read_json(*text);
  if (!saved || !saved->is_object()) {
    nimbra::report_ignored_file(file_, "not a list of refused packages");
    return;
  }
  for (const Json& signature : saved->value("refused", Json::array())) {
    if (signature.is_string() && refused_.size() < kMostKept) refused_.push_back(signature);
  }
  Json installed = saved->value("installed", Json());
  if (installed.is_object() && installed.value("version", Json()).is_string() &&
      installed.value("signature", Json()).is_string()) {
    installed_.emplace(installed["version"], installed["signature"]);
  }
}

bool RefusedPackages::contains(const std::string& signature) const {
  std::lock_guard lock(mutex_);
  return std::find(refused_.begin(), refused_.end(), signature) != refused_.end();
}

void RefusedPackages::refuse(const std::string& signature) {
  std::lock_guard lock(mutex_);
  if (std::find(refused_.begin(), refused_.end(), signature) != refused_.end()) return;
  refused_.push_back(signature);
  if (refused_.size() > kMostKept) refused_.erase(refused_.begin());
  save();
}

void RefusedPackages::installed(const std::string& version, const std::string& signature) {
  std::lock_guard lock(mutex_);
  installed_.emplace(version, signature);
  save();
}

void RefusedPackages::settle(const std::string& running_version) {
  std::lock_guard lock(mutex_);
  if (!installed_) return;
  auto [version, signature] = std::move(*installed_);
  installed_.reset();
  if (version != running_version && std::find(refused_.begin(), refused_.end(), signature) == refused_.end()) {
    refused_.push_back(signature);
    if (refused_.size() > kMostKept) refused_.erase(refused_.begin());
  }
  save();
}

void RefusedPackages::save() {
  if (file_.empty()) return;
  Json saved = {{"refused", refused_}};
  if (installed_) saved["installed"] = {{"version", installed_->first}, {"signature", installed_->second}};
  std::error_code ignored;
  std::filesystem::create_directories(file_.parent_path(), ignored);
  nimbra::write_file_atomically(file_, saved.dump(), nimbra::Links::Follow);
}

}  // namespace corvane
