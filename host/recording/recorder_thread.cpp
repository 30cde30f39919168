#include "recording/recorder_thread.h"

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

}  // namespace corvane
