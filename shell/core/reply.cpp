#include <atomic>
#include <cstdio>

#include "nimbra/command.h"
#include "nimbra/text.h"

namespace nimbra {

struct Reply::State {
  std::string command;
  AnswerSink sink;
  std::atomic<bool> answered{false};
};

Reply::Reply(std::string command, AnswerSink sink) : state_(std::make_unique<State>()) {
  state_->command = std::move(command);
  state_->sink = std::move(sink);
}

Reply::Reply(Reply&&) noexcept = default;

Reply& Reply::operator=(Reply&& other) noexcept {
  if (this != &other) {
    answer_if_dropped();
    state_ = std::move(other.state_);
  }
  return *this;
}

Reply::~Reply() { answer_if_dropped(); }

std::string Reply::dropped_text(const std::string& command) {
  return "command " + command + " ended without an answer";
}

void Reply::answer_if_dropped() {
  if (!state_ || state_->answered.load()) return;
  // A handler that took a request must answer it; a page would otherwise
  // wait forever. Say so loudly, then answer for it.
  std::fprintf(stderr, "nimbra: %s\n", dropped_text(state_->command).c_str());
  send(Rejection{dropped_text(state_->command)});
}

bool Reply::send(Answer answer) {
  if (!state_ || state_->answered.exchange(true)) return false;
  if (state_->sink) state_->sink(std::move(answer));
  return true;
}

bool Reply::resolve(Json value) { return send(std::move(value)); }
bool Reply::resolve_bytes(Bytes bytes) { return send(std::move(bytes)); }
bool Reply::reject(std::string message) { return send(Rejection{std::move(message)}); }
bool Reply::answered() const { return !state_ || state_->answered.load(); }

std::optional<std::string> CommandRequest::header(std::string_view wanted) const {
  for (const auto& h : headers) {
    if (equals_ignoring_case(h.name, wanted)) return h.value;
  }
  return std::nullopt;
}

std::string command_not_found_text(const std::string& name) { return "Command " + name + " not found"; }

std::string command_failed_text(const std::string& name, const std::string& what) {
  return "command " + name + " failed: " + what;
}

}  // namespace nimbra
