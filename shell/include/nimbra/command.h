#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "nimbra/json.h"

namespace nimbra {

class HostApp;

using Bytes = std::vector<std::uint8_t>;

// The arguments of a command as the page sent them: the raw JSON text, kept
// unparsed so that a decoder can still see a key that was given twice.
struct JsonBody {
  std::string text;
};

using RequestBody = std::variant<JsonBody, Bytes>;

struct Rejection {
  std::string message;
};

// What a page receives for one command: a JSON value, raw bytes, or a
// rejection whose text rejects the page's promise.
using Answer = std::variant<Json, Bytes, Rejection>;

using AnswerSink = std::function<void(Answer)>;

struct Header {
  std::string name;
  std::string value;
};

// Takes exactly one answer for one command request. It can be moved into a
// task and answered from any thread; a second answer is refused, and a reply
// destroyed without an answer rejects the call so that no page waits forever.
class Reply {
 public:
  Reply(std::string command, AnswerSink sink);
  Reply(Reply&&) noexcept;
  Reply& operator=(Reply&&) noexcept;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply();

  bool resolve(Json value);
  bool resolve_bytes(Bytes bytes);
  bool reject(std::string message);
  bool answered() const;

  static std::string dropped_text(const std::string& command);

 private:
  bool send(Answer answer);
  void answer_if_dropped();

  struct State;
  std::unique_ptr<State> state_;
};

// One call of a page: the command name, facts about the calling page that the
// page itself cannot write (its window label and origin), the body, the
// request headers and the reply.
struct CommandRequest {
  std::string name;
  std::string window_label;
  std::string origin;
  RequestBody body;
  std::vector<Header> headers;
  Reply reply;

  const JsonBody* json() const { return std::get_if<JsonBody>(&body); }
  const Bytes* bytes() const { return std::get_if<Bytes>(&body); }
  // Header names compare without regard to case, as in HTTP.
  std::optional<std::string> header(std::string_view name) const;
};

// The application's handler for the commands the shell does not answer
// itself. It returns true when it took the request (and so owns its answer).
using CommandHandler = std::function<bool(HostApp&, CommandRequest&)>;

std::string command_not_found_text(const std::string& name);
// The answer of a command whose handler threw.
std::string command_failed_text(const std::string& name, const std::string& what);

}  // namespace nimbra
