#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "nimbra/app.h"
#include "nimbra/desktop_entry.h"
#include "nimbra/files.h"
#include "nimbra/paths.h"
#include "nimbra/system_plugins.h"
#include "nimbra/text.h"

namespace nimbra {

void DeepLinkPlugin::initialize(HostApp& app) {
  const Json& config = app.context().plugin_config;
  auto record = config.find("deep-link");
  if (record == config.end()) return;
  Json schemes = record->value("desktop", Json::object()).value("schemes", Json::array());
  {
    std::lock_guard lock(mutex_);
    for (const auto& scheme : schemes) {
      if (scheme.is_string()) schemes_.push_back(scheme);
    }
  }
  take_link(start_args_);
}

std::optional<std::string> DeepLinkPlugin::take_link(const std::vector<std::string>& args) {
  // The program path, then the link alone.
  if (args.size() != 2) return std::nullopt;
  const std::string& link = args[1];
  std::lock_guard lock(mutex_);
  for (const auto& scheme : schemes_) {
    // Schemes compare without regard to case: "TOLVO:" is ours too.
    if (link.size() > scheme.size() + 1 && link[scheme.size()] == ':' &&
        equals_ignoring_case(std::string_view(link).substr(0, scheme.size()), scheme)) {
      current_ = {link};
      return link;
    }
  }
  return std::nullopt;
}

void DeepLinkPlugin::open_from(HostApp& app, const std::vector<std::string>& args) {
  if (auto link = take_link(args)) app.emit_event(kNewUrlEvent, Json::array({*link}));
}

std::vector<std::string> DeepLinkPlugin::current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

std::vector<std::string> DeepLinkPlugin::schemes() const {
  std::lock_guard lock(mutex_);
  return schemes_;
}

namespace {

namespace fs = std::filesystem;

Expected<fs::path> data_home() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && fs::path(xdg).is_absolute()) return fs::path(xdg);
  const char* home = std::getenv("HOME");
  if (home != nullptr && fs::path(home).is_absolute()) return fs::path(home) / ".local" / "share";
  return make_error("no data folder: neither XDG_DATA_HOME nor HOME is an absolute path");
}

// Sets `entry` as the default of `mime` in the [Default Applications] group,
// keeping every other line of the file.
Status set_default(const fs::path& list, const std::string& mime, const std::string& entry) {
  // A missing list starts empty.
  auto read = read_regular_file(list, kLargestSettingsFile, Links::Follow);
  std::istringstream in(read ? *read : std::string());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string setting = mime + "=" + entry;
  bool in_group = false, done = false;
  std::vector<std::string> out;
  for (const auto& line : lines) {
    if (!line.empty() && line.front() == '[') {
      if (in_group && !done) out.push_back(setting), done = true;
      in_group = line == "[Default Applications]";
    } else if (in_group && line.rfind(mime + "=", 0) == 0) {
      if (!done) out.push_back(setting), done = true;
      continue;
    }
    out.push_back(line);
  }
  if (!done) {
    if (!in_group) out.push_back("[Default Applications]");
    out.push_back(setting);
  }
  std::error_code error;
  fs::create_directories(list.parent_path(), error);
  std::string text;
  for (const auto& line : out) text += line + "\n";
  return write_file_atomically(list, text, Links::Follow);
}

}  // namespace

Status DeepLinkPlugin::register_scheme(HostApp& app, const std::string& scheme) {
  auto data = data_home();
  if (!data) return make_error(data.error());
  auto config = user_config_dir();
  if (!config) return make_error(config.error());
  std::error_code error;
  fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return make_error("cannot find our program: " + error.message());
  const Context& context = app.context();
  std::string entry = context.identifier + "-" + scheme + ".desktop";
  fs::path folder = *data / "applications";
  fs::create_directories(folder, error);
  Status written = write_file_atomically(folder / entry,
                                        "[Desktop Entry]\nType=Application\nName=" + context.product_name +
                                            "\nExec=" + desktop_exec_argument(executable.string()) +
                                            " %u\nNoDisplay=true\nTerminal=false\nMimeType=x-scheme-handler/" +
                                            scheme + ";\n",
                                        Links::Follow);
  if (!written) return written;
  return set_default(*config / "mimeapps.list", "x-scheme-handler/" + scheme, entry);
}

bool DeepLinkPlugin::handle(HostApp&, const std::string& command, CommandRequest& request) {
  if (command != "get_current") return false;
  auto links = current();
  request.reply.resolve(links.empty() ? Json() : Json(links));
  return true;
}

}  // namespace nimbra
