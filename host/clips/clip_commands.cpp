#include "clips/clip_commands.h"

#include <memory>

#include "clips/clip_bytes.h"
#include "clips/clip_listing.h"
#include "clips/clip_paths.h"
#include "clips/clip_trash.h"
#include "clips/clips_state.h"
#include "clips/edit_sidecar.h"
#include "platform/trash.h"

namespace corvane {

namespace {

void answer(nimbra::CommandRequest& request, nimbra::Expected<nimbra::Json> result) {
  if (!result) return void(request.reply.reject(result.error()));
  request.reply.resolve(std::move(*result));
}

void answer(nimbra::CommandRequest& request, const nimbra::Status& status) {
  if (!status) return void(request.reply.reject(status.error()));
  request.reply.resolve(nullptr);
}

// Start-up registers the state; an application built without it cannot
// serve the clip commands.
std::shared_ptr<ClipsState> clips_state(nimbra::HostApp& app, nimbra::CommandRequest& request) {
  auto state = app.states().try_get<ClipsState>();
  if (!state) request.reply.reject(request.name + ": the clip library's state is not registered");
  return state;
}

}  // namespace

void clips_open(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args) {
  auto state = clips_state(app, request);
  if (!state) return;
  answer(request, open_clip_folder(*state, app.asset_scope(), args.text("folder").value()));
}

void clips_list(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs&) {
  auto state = clips_state(app, request);
  if (!state) return;
  answer(request, list_clips(*state));
}

void clips_size(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args) {
  auto state = clips_state(app, request);
  if (!state) return;
  auto size = clip_size(*state, args.text("path").value());
  if (!size) return void(request.reply.reject(size.error()));
  request.reply.resolve(*size);
}

void clips_read(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args) {
  auto state = clips_state(app, request);
  if (!state) return;
  auto bytes = read_clip_bytes(*state, args.text("path").value(), args.u64("offset").value(), args.u64("len").value());
  if (!bytes) return void(request.reply.reject(bytes.error()));
  request.reply.resolve_bytes(std::move(*bytes));
}

void clips_read_edit(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args) {
  auto state = clips_state(app, request);
  if (!state) return;
  answer(request, read_edit_sidecar(*state, args.text("path").value()));
}

void clips_write_edit(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args) {
  auto state = clips_state(app, request);
  if (!state) return;
  answer(request, write_edit_sidecar(*state, args.text("path").value(), args.text("json").value()));
}

void clips_trash(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args) {
  auto state = clips_state(app, request);
  if (!state) return;
  answer(request, trash_clips(*state, args.texts("paths").value(), gio_trash()));
}

void clips_reveal(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args) {
  auto state = clips_state(app, request);
  if (!state) return;
  auto clip = resolve_clip_path(*state, args.text("path").value());
  if (!clip) return void(request.reply.reject(clip.error()));
  // The file manager opens on the clip's folder with the clip selected, or
  // on the folder alone where it has no interface for that.
  answer(request, app.backend().reveal_path(*clip));
}

}  // namespace corvane
