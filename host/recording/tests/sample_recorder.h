#pragma once

// Runs the sample recorder (record_sample) for the tests that kill a writer
// or take its files apart, and moves their bytes.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/tests/child_program.h"

namespace corvane {

// Starts the sample recorder and answers its process and the ".part" path
// it prints once the file is open.
inline std::pair<pid_t, std::filesystem::path> start_recorder(const std::filesystem::path& folder,
                                                              const std::string& seconds, bool real_time) {
  int out[2];
  if (::pipe(out) != 0) return {-1, {}};
  std::vector<std::string> args = {RECORD_SAMPLE, folder.string(), seconds};
  if (real_time) args.push_back("--real-time");
  pid_t child = start_program(args, -1, out[1]);
  ::close(out[1]);
  std::string line;
  char c = 0;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  ::close(out[0]);
  return {child, line};
}

// Records a finished sample with pictures stamped 1/30 s apart; answers its
// path, or an empty one when the recorder failed.
inline std::filesystem::path record_finished_sample(const std::filesystem::path& folder, const std::string& seconds) {
  auto [child, part] = start_recorder(folder, seconds, false);
  int status = -1;
  if (child > 0) ::waitpid(child, &status, 0);
  if (status != 0) return {};
  return folder / part.stem();
}

inline std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace corvane
