#include "clips/clip_commands.h"

#include <functional>
#include <memory>
#include <optional>

#include "clips/clip_bytes.h"
#include "clips/clip_import.h"
#include "clips/clip_listing.h"
#include "clips/clip_paths.h"
#include "clips/clip_trash.h"
#include "clips/clips_state.h"
#include "clips/edit_sidecar.h"
#include "clips/export_sessions.h"
#include "nimbra/dialogs.h"
#include "nimbra/json.h"
#include "platform/trash.h"

namespace corvane {

namespace {

// Answers the value as JSON (an id, a path text, a listing) or the failure.
template <class T>
void answer(nimbra::CommandRequest& request, nimbra::Expected<T> result) {
  if (!result) return void(request.reply.reject(result.error()));
  request.reply.resolve(nimbra::Json(std::move(*result)));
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

// The page's texts of a file dialog, JSON of {title, filter} and the labels
// of `dialog_labels_from`; text that is not JSON changes nothing.
void use_page_texts(nimbra::DialogRequest& dialog, const std::string& texts) {
  auto given = nimbra::read_json(texts);
  if (!given || !given->is_object()) return;
  dialog.labels = nimbra::dialog_labels_from(*given);
  auto text = [&](const char* key) -> std::optional<std::string> {
    auto found = given->find(key);
    if (found == given->end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
  };
  if (auto title = text("title")) dialog.title = *title;
  if (auto filter = text("filter")) dialog.filters.front().name = *filter;
}

// Shows an open-file dialog with one filter, opened in the clip folder when
// one is open (not the program's working directory), and hands the chosen
// paths, none when the member cancels, to `chosen` once they close it. No
// worker waits meanwhile: a dialog may stay open for minutes, and the few
// workers answer every other command. `texts` are the page's, in its
// language; what they lack keeps the English default.
void ask_for_files(nimbra::HostApp& app, ClipsState& state, const char* filter, std::vector<std::string> extensions,
                   bool several, const std::optional<std::string>& texts,
                   std::function<void(std::vector<std::string>)> chosen) {
  nimbra::DialogRequest dialog;
  dialog.kind = nimbra::DialogRequest::Kind::Open;
  if (auto folder = clips_folder(state)) dialog.default_path = folder->string();
  dialog.multiple = several;
  dialog.filters = {{filter, std::move(extensions)}};
  if (texts) use_page_texts(dialog, *texts);
  app.backend().show_dialog(dialog, [chosen = std::move(chosen)](nimbra::DialogAnswer given) {
    chosen(std::move(given.paths));
  });
}

// The reply of a command, kept until a dialog's answer completes it.
std::shared_ptr<nimbra::Reply> keep_reply(nimbra::CommandRequest& request) {
  return std::make_shared<nimbra::Reply>(std::move(request.reply));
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

void clips_export_begin(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs&) {
  auto state = clips_state(app, request);
  if (!state) return;
  answer(request, begin_edit_export(*state));
}

void clips_import_begin(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args) {
  auto state = clips_state(app, request);
  if (!state) return;
  answer(request, begin_import(*state, args.text("name").value()));
}

void clips_export_write(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs&) {
  auto state = clips_state(app, request);
  if (!state) return;
  ExportWrite target = export_write_target(request).value();
  answer(request, write_export(*state, target.id, target.position, *request.bytes()));
}

void clips_export_finish(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args) {
  auto state = clips_state(app, request);
  if (!state) return;
  answer(request, finish_export(*state, args.u32("id").value(), args.optional_text("meta").value(),
                                args.optional_text("replace").value(), gio_trash()));
}

void clips_export_abort(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args) {
  auto state = clips_state(app, request);
  if (!state) return;
  abort_export(*state, args.u32("id").value());
  request.reply.resolve(nullptr);
}

void clips_import_pick(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args) {
  auto state = clips_state(app, request);
  if (!state) return;
  if (auto folder = clips_folder(*state); !folder) return void(request.reply.reject(folder.error()));
  auto reply = keep_reply(request);
  ask_for_files(app, *state, "Video", kPickableVideoExtensions, true, args.optional_text("labels").value(),
                [state, reply](std::vector<std::string> chosen) {
                  auto picked = add_picked_videos(*state, chosen);
                  if (!picked) return void(reply->reject(picked.error()));
                  reply->resolve(std::move(*picked));
                });
}

void clips_import_copy(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args) {
  auto state = clips_state(app, request);
  if (!state) return;
  auto import = take_import_copy(*state, args.text("token").value());
  if (!import) return void(request.reply.reject(import.error()));
  // A long copy waits on the blocking pool, not on one of the few workers;
  // the pool answers the page when it is done.
  auto reply = std::make_shared<nimbra::Reply>(std::move(request.reply));
  app.runtime().spawn_blocking([reply, copy = std::move(*import), meta = args.text("meta").value()] {
    auto destination = copy_import(copy, meta);
    if (!destination) return void(reply->reject(destination.error()));
    reply->resolve(*destination);
  });
}

void clips_import_audio(nimbra::HostApp& app, nimbra::CommandRequest& request, const CommandArgs& args) {
  auto state = clips_state(app, request);
  if (!state) return;
  auto reply = keep_reply(request);
  ask_for_files(app, *state, "Audio", kAudioExtensions, false, args.optional_text("labels").value(),
                [state, reply](std::vector<std::string> chosen) {
                  if (chosen.empty()) return void(reply->resolve(nullptr));
                  auto picked = add_picked_audio(*state, chosen.front());
                  if (!picked) return void(reply->reject(picked.error()));
                  reply->resolve(std::move(*picked));
                });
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
