// Replaces a file again and again with one of two contents, each a few
// megabytes of one letter, until it is killed.
#include <cstdio>
#include <string>

#include "nimbra/files.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string contents[] = {std::string(4 << 20, 'a'), std::string(4 << 20, 'b')};
  // The first write tells the test that writing has begun.
  bool told = false;
  for (int i = 0;; i = 1 - i) {
    if (!nimbra::write_file_atomically(argv[1], contents[i], nimbra::Links::Follow)) return 1;
    if (!told) std::printf("writing\n"), std::fflush(stdout), told = true;
  }
}
