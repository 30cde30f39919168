// What capturing a 1280 × 720 window at 30 frames per second costs this
// process: CPU time over wall time, in per cent of one core.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "screencap/bitmap.h"
#include "screencap/capture_stream.h"
#include "screencap/tests/xvfb_display.h"

using namespace corvane::screencap;
using namespace std::chrono_literals;

namespace {

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  XvfbDisplay x;
  if (!x.display()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  ::Window window = XCreateSimpleWindow(x.display(), DefaultRootWindow(x.display()), 0, 0, 1280, 720, 0, 0, 0x336699);
  XMapWindow(x.display(), window);
  XSync(x.display(), False);

  auto backend = make_x11_capture_backend();
  if (!backend.ok()) {
    std::fprintf(stderr, "%s\n", backend.error().c_str());
    return 1;
  }
  std::atomic<int> frames{0};
  CaptureConfig config;
  config.target = WindowTarget{window};
  config.width = 1280;
  config.height = 720;
  auto started = start_capture_stream({*backend.value(), x11_display_colour()}, config, false, [&](StreamEvent event) {
    if (std::holds_alternative<VideoEvent>(event)) ++frames;
  });
  if (auto* error = std::get_if<StreamStartError>(&started)) {
    std::fprintf(stderr, "%s\n", error->debug_text().c_str());
    return 1;
  }
  // Past the start-up work, so that only the steady state is measured.
  std::this_thread::sleep_for(1s);
  int first_frames = frames;
  double cpu_before = cpu_seconds();
  auto wall_before = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  double cpu = cpu_seconds() - cpu_before;
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
  int captured = frames - first_frames;
  std::get<0>(started)->stop();
  std::printf("%d frames in %.2f s (%.1f fps), CPU %.3f s: %.2f %% of one core, %.2f ms per frame\n", captured, wall,
              captured / wall, cpu, 100.0 * cpu / wall, 1000.0 * cpu / captured);
  return 0;
}
