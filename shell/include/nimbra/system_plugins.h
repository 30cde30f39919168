#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "nimbra/plugin.h"

namespace nimbra {

// "fs": text and byte files for pages, inside the capability's path scope,
// plus the single files the member chose in a file dialog.
class FsPlugin : public Plugin {
 public:
  std::string name() const override { return "fs"; }
  bool handle(HostApp& app, const std::string& command, CommandRequest& request) override;
  // A file the member picked joins the scope, that file only.
  void allow_file(const std::filesystem::path& file);

 private:
  bool allowed(HostApp& app, const std::vector<std::string>& patterns, const std::filesystem::path& path);

  std::mutex mutex_;
  std::set<std::filesystem::path> chosen_files_;
};

// "opener": URLs within the capability's URL scope go to the system's
// handler; files are shown in the file manager.
class OpenerPlugin : public Plugin {
 public:
  std::string name() const override { return "opener"; }
  bool handle(HostApp& app, const std::string& command, CommandRequest& request) override;
};

// "dialog": native message, open and save dialogs. Chosen files join the fs
// plug-in's scope.
class DialogPlugin : public Plugin {
 public:
  std::string name() const override { return "dialog"; }
  bool handle(HostApp& app, const std::string& command, CommandRequest& request) override;
};

// "deep-link": links of the configured schemes the program was started or
// reached with.
class DeepLinkPlugin : public Plugin {
 public:
  // The links among the program's start arguments are the current ones.
  explicit DeepLinkPlugin(std::vector<std::string> start_args = {}) : start_args_(std::move(start_args)) {}
  std::string name() const override { return "deep-link"; }
  void initialize(HostApp& app) override;
  bool handle(HostApp& app, const std::string& command, CommandRequest& request) override;
  // The event pages hear a newly opened link on, with the links as payload.
  static constexpr const char* kNewUrlEvent = "deep-link://new-url";
  // A program started with exactly one argument, a link of a configured
  // scheme, was opened by that link: it becomes the current one. Answers it.
  std::optional<std::string> take_link(const std::vector<std::string>& args);
  // A later start's arguments: a link among them becomes current and is
  // announced to the pages.
  void open_from(HostApp& app, const std::vector<std::string>& args);
  std::vector<std::string> current() const;
  // The schemes of the configuration's desktop entry; none without one.
  std::vector<std::string> schemes() const;
  // Makes this program the user's handler of `scheme`: a desktop entry in
  // $XDG_DATA_HOME/applications and the default in $XDG_CONFIG_HOME/mimeapps.list.
  Status register_scheme(HostApp& app, const std::string& scheme);

 private:
  std::vector<std::string> start_args_;
  mutable std::mutex mutex_;
  std::vector<std::string> schemes_;
  std::vector<std::string> current_;
};

}  // namespace nimbra
