#include "recording/recorder_thread.h"

#include <pthread.h>

#include <system_error>

#include "recording/av_output.h"

namespace corvane {

void recorder_thread(RecorderReceiver receiver, RecorderThreadInputs inputs) {
  quiet_libav_logs();
  {
    // The receiving end goes before the flag: whoever sees the recorder
    // finished finds every later send failing, not filling a dead queue.
    RecorderReceiver owned = std::move(receiver);
    inputs.loop(owned, inputs.config, inputs.folder, *inputs.markers, *inputs.status, inputs.events);
  }
  inputs.finished->set();
}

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
