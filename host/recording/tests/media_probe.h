#pragma once

// Runs FFmpeg's tools on the files the recording tests write.
#include <cstdio>
#include <filesystem>
#include <string>

#include "nimbra/json.h"

namespace corvane {

inline std::string run(const std::string& command) {
  std::string output;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[65536];
  while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
  ::pclose(pipe);
  return output;
}

inline nimbra::Json probe(const std::filesystem::path& file, const std::string& arguments) {
  return nimbra::Json::parse(
      run(std::string(FFPROBE) + " -v error -of json " + arguments + " '" + file.string() + "'"));
}

}  // namespace corvane
