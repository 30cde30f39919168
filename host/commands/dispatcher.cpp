#include "commands/dispatcher.h"

#include <memory>
#include <vector>

#include "app/tray_labels.h"
#include "commands/args.h"
#include "commands/host_commands.h"
#include "overlay/hit_regions.h"
#include "recording/recording_config.h"

namespace corvane {

namespace {

using nimbra::CommandRequest;
using nimbra::Expected;
using nimbra::HostApp;
using nimbra::Json;

// Checks every argument of the row in order; the first failure's text.
std::optional<std::string> decode_failure(const CommandRow& row, const CommandRequest& request,
                                          const CommandArgs& args) {
  for (const auto& [key, kind] : row.args) {
    std::optional<std::string> failure;
    auto check = [&failure](const auto& decoded) {
      if (!decoded) failure = decoded.error();
    };
    switch (kind) {
      case ArgKind::Text:
        check(args.text(key));
        break;
      case ArgKind::U32:
        check(args.u32(key));
        break;
      case ArgKind::U64:
        check(args.u64(key));
        break;
      case ArgKind::Bool:
        check(args.flag(key));
        break;
      case ArgKind::OptionalText:
        check(args.optional_text(key));
        break;
      case ArgKind::OptionalU32:
        check(args.optional_u32(key));
        break;
      case ArgKind::Texts:
        check(args.texts(key));
        break;
      case ArgKind::HitRects:
        check(args.decoded(key, hit_rects_from));
        break;
      case ArgKind::TrayLabels:
        check(args.decoded(key, tray_labels_from));
        break;
      case ArgKind::RecordingConfig:
        check(args.decoded(key, recording_config_from));
        break;
      case ArgKind::ExportHeaders:
        check(export_write_target(request));
        break;
    }
    if (failure) return failure;
  }
  return std::nullopt;
}

void run(const CommandRow& row, HostApp& app, CommandRequest& request) {
  CommandArgs args(request);
  if (auto failure = decode_failure(row, request, args)) {
    request.reply.reject(*failure);
    return;
  }
  row.body(app, request, args);
}

}  // namespace

bool invoke_handler(HostApp& app, CommandRequest& request) {
  for (const CommandRow& row : command_table()) {
    if (request.name != row.name) continue;
    if (row.runs == Runs::Main) {
      run(row, app, request);
    } else {
      // The task owns the request from here and answers when it ends.
      auto owned = std::make_shared<CommandRequest>(std::move(request));
      app.runtime().spawn(
          [&row, app, owned]() mutable { run(row, app, *owned); },
          [owned](const std::string& what) { owned->reply.reject(nimbra::command_failed_text(owned->name, what)); });
    }
    return true;
  }
  return false;
}

}  // namespace corvane
