// Writes one tile file through the shell's fs plug-in, as the page's
// downloader does, again and again with one of two contents (a WebP header
// and a few megabytes of one letter each) until it is killed.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <variant>

#include "config/app_config.h"
#include "fake_backend.h"
#include "nimbra/app.h"
#include "nimbra/system_plugins.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  auto backend = std::make_shared<nimbra::FakeBackend>();
  nimbra::Builder builder;
  builder.plugin(std::make_shared<nimbra::FsPlugin>());
  auto app = builder.build(corvane::generated_context(), backend);
  if (!app) return 3;
  // Each content is a WebP picture's header followed by one letter.
  const auto picture = [](char letter) {
    nimbra::Bytes bytes(4 << 20, letter);
    const char header[] = "RIFF\0\0\0\0WEBP";
    std::copy(header, header + 12, bytes.begin());
    return bytes;
  };
  const nimbra::Bytes contents[] = {picture('a'), picture('b')};
  // The first write tells the test that writing has begun.
  bool told = false;
  for (int i = 0;; i = 1 - i) {
    auto answer = backend->wait(backend->invoke("main", "plugin:fs|write_file", contents[i], {{"x-fs-path", argv[1]}}));
    if (std::holds_alternative<nimbra::Rejection>(answer)) return 1;
    if (!told) std::printf("writing\n"), std::fflush(stdout), told = true;
  }
}
