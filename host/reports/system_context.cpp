#include "system_context.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <climits>

namespace corvane {

SystemContext read_system_context() {
  SystemContext context;
  utsname names{};
  if (uname(&names) == 0) {
    context.os_name = names.sysname;
    context.os_version = names.release;
    context.kernel_build = names.version;
    context.arch = names.machine;
  }
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) == 0) context.server_name = host;
#if defined(__clang__)
  context.runtime_name = "clang";
#else
  context.runtime_name = "gcc";
#endif
  context.runtime_version = __VERSION__;
  return context;
}

}  // namespace corvane
