#include "config/app_config.h"
#include "global_keys/key_listener.h"
#include "nimbra/program_output.h"
#include "overlay/overlay_loops.h"
#include "qt_backend.h"
#include "startup.h"

int main(int argc, char** argv) {
  // Before anything writes a line: no secret reaches the error output.
  nimbra::scrub_program_output();
  corvane::StartupParts parts;
  parts.build_context = corvane::generated_context;
  parts.make_backend = [](int& count, char** values) {
    return std::shared_ptr<nimbra::Backend>(nimbra::QtBackend::create(count, values));
  };
  parts.start_global_keys = corvane::start_global_keys;
  parts.start_overlay_loops = [](const nimbra::HostApp& app) { corvane::start_overlay_loops(app); };
  return corvane::run(argc, argv, parts);
}
