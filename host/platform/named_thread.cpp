#include "platform/named_thread.h"

#include <pthread.h>

#include <system_error>

namespace corvane {

nimbra::Expected<std::thread> start_named_thread(const std::string& name, std::function<void()> body) {
  try {
    return std::thread([name, body = std::move(body)] {
      pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
      body();
    });
  } catch (const std::system_error& error) {
    return nimbra::make_error(error.what());
  }
}

}  // namespace corvane
