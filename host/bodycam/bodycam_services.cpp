#include "bodycam/bodycam_services.h"

#include <mutex>

#include "bodycam/bodycam_frame_handler.h"

namespace corvane {

namespace {

// The display is opened by the first start that needs it, and a failed open
// is tried again by the next one.
nimbra::Expected<screencap::CaptureBackend*> x11_backend() {
  static std::mutex mutex;
  static std::unique_ptr<screencap::CaptureBackend> backend;
  std::lock_guard lock(mutex);
  if (!backend) {
    auto made = screencap::make_x11_capture_backend();
    if (!made) return nimbra::make_error(made.error());
    backend = std::move(made.value());
  }
  return backend.get();
}

}  // namespace

std::shared_ptr<const BodycamServices> program_bodycam_services() {
  static auto services = std::make_shared<const BodycamServices>(
      BodycamServices{x11_backend, screencap::x11_display_colour(), screencap::x11_capture_capabilities(),
                      program_room_client(), bodycam_frame_handlers(), run_after_on_blocking_pool});
  return services;
}

}  // namespace corvane
