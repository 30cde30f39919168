#include "config/app_config.h"
#include "qt_backend.h"
#include "startup.h"

int main(int argc, char** argv) {
  return corvane::run(argc, argv, corvane::StartupParts{corvane::generated_context, [](int& count, char** values) {
                                                          return std::shared_ptr<nimbra::Backend>(
                                                              nimbra::QtBackend::create(count, values));
                                                        }});
}
