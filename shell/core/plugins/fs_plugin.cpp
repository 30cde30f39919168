#include "nimbra/app.h"
#include "nimbra/assets.h"
#include "nimbra/files.h"
#include "nimbra/system_plugins.h"
#include "plugin_args.h"

namespace nimbra {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPathHeader = "x-fs-path";

// Pages read settings and exports of their own, never near this.
constexpr std::uint64_t kLargestPageFile = 256 << 20;

// The scope check resolved links already, so the file is the one allowed.
Expected<Bytes> read_bytes(const fs::path& path) {
  auto text = read_regular_file(path, kLargestPageFile, Links::Follow);
  if (!text) return make_error("failed to open file " + path.string() + ": " + text.error());
  return Bytes(text->begin(), text->end());
}

// A whole-file write replaces the file at once; an append adds to it in place.
Status write_bytes(const fs::path& path, const char* data, std::size_t size, bool append) {
  if (!append) {
    Status written = write_file_atomically(path, std::string_view(data, size), Links::Follow);
    return written ? written : make_error("failed to write file " + path.string());
  }
  Status appended = append_to_file(path, std::string_view(data, size), Links::Follow);
  return appended ? appended : make_error("failed to write file " + path.string() + ": " + appended.error());
}

}  // namespace

void FsPlugin::allow_file(const fs::path& file) {
  std::error_code error;
  auto resolved = fs::weakly_canonical(file, error);
  if (error) return;
  std::lock_guard lock(mutex_);
  chosen_files_.insert(resolved);
}

bool FsPlugin::allowed(HostApp& app, const std::vector<std::string>& patterns, const fs::path& path) {
  auto config = app.app_config_dir();
  if (config && path_in_scope(patterns, *config, path)) return true;
  std::error_code error;
  auto resolved = fs::weakly_canonical(path, error);
  std::lock_guard lock(mutex_);
  return !error && chosen_files_.contains(resolved);
}

bool FsPlugin::handle(HostApp& app, const std::string& command, CommandRequest& request) {
  static const std::set<std::string> kCommands = {"mkdir", "read_text_file", "write_text_file", "read_file",
                                                  "write_file"};
  if (!kCommands.contains(command)) return false;
  const Capability& capability = app.context().capability;

  if (command == "write_file") {
    // Raw bytes, with the path in a header so nothing is copied into JSON.
    auto header = request.header(kPathHeader);
    const Bytes* bytes = request.bytes();
    if (!header || bytes == nullptr) {
      return request.reply.reject("write_file expects the file's bytes and an x-fs-path header"), true;
    }
    fs::path path(percent_decode(*header));
    if (!allowed(app, capability.fs_scope, path)) return request.reply.reject("forbidden path: " + path.string()), true;
    Status written = write_bytes(path, reinterpret_cast<const char*>(bytes->data()), bytes->size(),
                                 request.header("x-fs-append").has_value());
    return (written ? request.reply.resolve(nullptr) : request.reply.reject(written.error())), true;
  }

  auto args = object_args(request);
  if (!args) return true;
  auto text = text_arg(request, *args, "path");
  if (!text) return true;
  fs::path path(*text);
  const auto& scope = command == "mkdir" ? capability.mkdir_scope : capability.fs_scope;
  if (!allowed(app, scope, path)) return request.reply.reject("forbidden path: " + path.string()), true;

  if (command == "mkdir") {
    std::error_code error;
    if (args->value("recursive", false)) {
      fs::create_directories(path, error);
    } else if (!fs::create_directory(path, error) && !error) {
      error = std::make_error_code(std::errc::file_exists);
    }
    if (error) return request.reply.reject("failed to create folder " + path.string() + ": " + error.message()), true;
    return request.reply.resolve(nullptr), true;
  }
  if (command == "write_text_file") {
    auto data = text_arg(request, *args, "data");
    if (!data) return true;
    Status written = write_bytes(path, data->data(), data->size(), args->value("append", false));
    return (written ? request.reply.resolve(nullptr) : request.reply.reject(written.error())), true;
  }
  auto bytes = read_bytes(path);
  if (!bytes) return request.reply.reject(bytes.error()), true;
  if (command == "read_file") return request.reply.resolve_bytes(std::move(*bytes)), true;
  std::string contents(bytes->begin(), bytes->end());
  if (!is_valid_utf8(contents)) return request.reply.reject("file " + path.string() + " is not UTF-8 text"), true;
  return request.reply.resolve(std::move(contents)), true;
}

}  // namespace nimbra
