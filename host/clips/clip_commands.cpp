#include "clips/clip_commands.h"

#include <memory>

#include "clips/clip_listing.h"
#include "clips/clips_state.h"

namespace corvane {

namespace {

void answer(nimbra::CommandRequest& request, nimbra::Expected<nimbra::Json> result) {
  if (!result) return void(request.reply.reject(result.error()));
  request.reply.resolve(std::move(*result));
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

}  // namespace corvane
