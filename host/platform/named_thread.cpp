#include "platform/named_thread.h"

#include <pthread.h>

#include <system_error>

namespace corvane {

nimbra::Expected<std::thread> start_named_thread(const std::string& name, std::function<void()> body) {
  const std::string shown = name.substr(0, 15);
  try {
    std::thread thread([shown, body = std::move(body)] {
      pthread_setname_np(pthread_self(), shown.c_str());
      body();
    });
    // Named from here too, so the name already holds when this returns,
    // whether or not the thread has run yet.
    pthread_setname_np(thread.native_handle(), shown.c_str());
    return thread;
  } catch (const std::system_error& error) {
    return nimbra::make_error(error.what());
  }
}

}  // namespace corvane
