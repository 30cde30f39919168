// One start of a program that keeps a single instance: a start that becomes
// the running instance prints "instance" and answers later starts until it is
// ended; a later start hands its arguments over and exits with code 0.
#include <chrono>
#include <cstdio>
#include <thread>

#include "fake_backend.h"
#include "nimbra/app.h"
#include "nimbra/single_instance.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  auto backend = std::make_shared<nimbra::FakeBackend>();
  nimbra::Context context;
  context.identifier = argv[1];
  nimbra::Builder builder;
  builder.plugin(std::make_shared<nimbra::SingleInstancePlugin>(
      std::vector<std::string>(argv, argv + argc),
      [](nimbra::HostApp&, const std::vector<std::string>&, const std::string&) {}));
  auto app = builder.build(context, backend);
  if (!app) return 3;
  std::printf("instance\n");
  std::fflush(stdout);
  for (;;) {
    backend->pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
