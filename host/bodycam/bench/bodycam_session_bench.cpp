// One bodycam session of the program's own parts, for the benchmark
// test/bench/bodycam_vp8.mjs: X11 capture of the given source at 30 frames
// per second, the frame handler, and the VP8 stage of the recording room
// ("memory:" url) at 1280 × 720 and 1,500,000 bit/s, for the given seconds.
// It writes "vp8 speed N" once the session runs; the handler's summary and
// the room's totals follow on standard error. Set CORVANE_ROOM_RECORDING_DIR
// to keep the stream.
//   bodycam_session_bench <source id> <seconds>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bodycam/bodycam_session.h"
#include "bodycam/vp8_encoder.h"
#include "fake_backend.h"
#include "recording/recording_state.h"

using namespace corvane;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bodycam_session_bench <source id> <seconds>\n");
    return 2;
  }
  auto state = std::make_shared<BodycamState>();
  nimbra::Builder builder;
  builder.manage(state).manage(std::make_shared<RecordingState>());
  auto built = builder.build(nimbra::one_window_context("com.corvane.bench"), std::make_shared<nimbra::FakeBackend>());
  if (!built) {
    std::fprintf(stderr, "%s\n", built.error().c_str());
    return 1;
  }
  nimbra::App& app = built.value();

  BodycamStart start{argv[1], "memory:bench", "bench", 1280, 720, 30, 1'500'000};
  if (auto started = start_bodycam_session(app.handle(), *state, start); !started) {
    std::fprintf(stderr, "%s\n", started.error().c_str());
    return 1;
  }
  std::printf("vp8 speed %d\n", kVp8Speed);
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[2])));
  teardown_session(*state);
  return 0;
}
