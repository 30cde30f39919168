#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "nimbra/result.h"

namespace corvane {

// True for the start of a 64-bit little-endian x86-64 ELF executable.
bool is_x86_64_executable(std::string_view header);

// Removes the temporary files of replacements that earlier runs never got
// to rename (".<program>.update-" and six characters), and nothing else of
// the program's folder.
void sweep_replacement_leftovers(const std::filesystem::path& program);

// Replaces the program file with a downloaded one. The new bytes go to a
// temporary file beside the program, so that the final rename is one step
// on one file system: the program is either the old file or the whole new
// one. A replacement that is not committed removes its temporary file.
class ProgramReplacement {
 public:
  static nimbra::Expected<ProgramReplacement> begin(const std::filesystem::path& program);
  ProgramReplacement(ProgramReplacement&& other) noexcept;
  ProgramReplacement& operator=(ProgramReplacement&&) = delete;
  ~ProgramReplacement();

  nimbra::Status write(std::string_view bytes);
  // Runs `check` on the bytes written so far, read from the file.
  nimbra::Status check(const std::function<nimbra::Status(std::string_view)>& check) const;
  // Whether the bytes written start an x86-64 ELF executable.
  bool holds_program() const { return is_x86_64_executable(header_); }
  // Only an x86-64 ELF executable replaces the program.
  nimbra::Status commit();

 private:
  ProgramReplacement(std::filesystem::path program, std::filesystem::path temporary, int fd);

  std::filesystem::path program_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  std::string header_;
};

}  // namespace corvane
