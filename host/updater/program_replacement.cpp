#include "updater/program_replacement.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "nimbra/files.h"

namespace corvane {

namespace {

constexpr std::size_t kElfHeaderBytes = 20;

nimbra::Error system_error(const std::string& what) { return nimbra::make_error(what + ": " + std::strerror(errno)); }

}  // namespace

bool is_x86_64_executable(std::string_view header) {
  if (header.size() < kElfHeaderBytes || header.substr(0, 4) !=
                                             "\x7f"
                                             "ELF")
    return false;
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(header[at]); };
  constexpr unsigned kClass64 = 2, kLittleEndian = 1, kExecutable = 2, kSharedObject = 3, kX86_64 = 62;
  unsigned type = byte(16) | byte(17) << 8;
  unsigned machine = byte(18) | byte(19) << 8;
  return byte(4) == kClass64 && byte(5) == kLittleEndian && (type == kExecutable || type == kSharedObject) &&
         machine == kX86_64;
}

void sweep_replacement_leftovers(const std::filesystem::path& program) {
  const std::string prefix = "." + program.filename().string() + ".update-";
  nimbra::sweep_leftovers(program.parent_path(), [&](std::string_view name) {
    return name.starts_with(prefix) && name.size() == prefix.size() + 6;
  });
}

ProgramReplacement::ProgramReplacement(std::filesystem::path program, std::filesystem::path temporary, int fd)
    : program_(std::move(program)), temporary_(std::move(temporary)), fd_(fd) {}

ProgramReplacement::ProgramReplacement(ProgramReplacement&& other) noexcept
    : program_(std::move(other.program_)),
      temporary_(std::move(other.temporary_)),
      fd_(other.fd_),
      header_(std::move(other.header_)) {
  other.fd_ = -1;
  other.temporary_.clear();
}

ProgramReplacement::~ProgramReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

nimbra::Expected<ProgramReplacement> ProgramReplacement::begin(const std::filesystem::path& program) {
  std::string pattern = (program.parent_path() / ("." + program.filename().string() + ".update-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return system_error("updater: cannot write to " + program.parent_path().string());
  return ProgramReplacement(program, name.data(), fd);
}

nimbra::Status ProgramReplacement::write(std::string_view bytes) {
  if (header_.size() < kElfHeaderBytes) header_ += bytes.substr(0, kElfHeaderBytes - header_.size());
  while (!bytes.empty()) {
    ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return system_error("updater: cannot write " + temporary_.string());
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return nimbra::Status::success();
}

nimbra::Status ProgramReplacement::check(const std::function<nimbra::Status(std::string_view)>& check) const {
  struct stat info;
  if (::fstat(fd_, &info) != 0) return system_error("updater: cannot read " + temporary_.string());
  auto size = static_cast<std::size_t>(info.st_size);
  if (size == 0) return check({});
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd_, 0);
  if (mapped == MAP_FAILED) return system_error("updater: cannot read " + temporary_.string());
  nimbra::Status checked = check(std::string_view(static_cast<const char*>(mapped), size));
  ::munmap(mapped, size);
  return checked;
}

nimbra::Status ProgramReplacement::commit() {
  if (!is_x86_64_executable(header_)) return nimbra::make_error("updater: the package is not an x86-64 program");
  if (::fchmod(fd_, 0755) != 0) return system_error("updater: cannot make " + temporary_.string() + " executable");
  if (::fsync(fd_) != 0) return system_error("updater: cannot write " + temporary_.string());
  ::close(fd_);
  fd_ = -1;
  if (::rename(temporary_.c_str(), program_.c_str()) != 0)
    return system_error("updater: cannot replace " + program_.string());
  temporary_.clear();
  return nimbra::Status::success();
}

}  // namespace corvane
