#include "nimbra/process_plugin.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>

#include "nimbra/app.h"

namespace nimbra {

bool ProcessPlugin::handle(HostApp& app, const std::string& command, CommandRequest& request) {
  if (command == "restart") {
    restart_requested_ = true;
    request.reply.resolve(nullptr);
    app.exit(0);
    return true;
  }
  if (command != "exit") return false;
  const JsonBody* body = request.json();
  auto read = body == nullptr ? Expected<Json>(Json()) : read_json(body->text);
  if (!read) return request.reply.reject("invalid args for command " + request.name + ": " + read.error()), true;
  const Json& args = *read;
  Json code = args.is_object() ? args.value("code", Json(0)) : Json();
  if (!code.is_number_integer() || code.get<long long>() < std::numeric_limits<int>::min() ||
      code.get<long long>() > std::numeric_limits<int>::max()) {
    request.reply.reject("invalid args for command " + request.name + ": expected an integer exit code");
    return true;
  }
  request.reply.resolve(nullptr);
  app.exit(code.get<int>());
  return true;
}

void ProcessPlugin::loop_ended(HostApp&) {
  if (!restart_requested_ || args_.empty()) return;
  std::vector<char*> argv;
  for (auto& arg : args_) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::cout.flush();
  std::fflush(nullptr);
  // Not every descriptor was opened close-on-exec (libraries open their
  // own): the new image must not inherit sockets, locks or files, which would
  // keep ports and locks it needs taken by itself. Standard streams stay.
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    std::cerr << "restart failed: " << std::strerror(errno) << std::endl;
    return;
  }
  ::execv(program_.c_str(), argv.data());
  std::cerr << "restart failed: " << std::strerror(errno) << std::endl;
}

}  // namespace nimbra
