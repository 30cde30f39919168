#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "encoding/base64.h"
#include "updater/updater_plugin.h"

namespace corvane {

// A throwaway key pair of the signing tool in a temporary folder, and
// packages signed with it.
struct SigningFixture {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("corvane-signing-" + std::to_string(::getpid()) + "-" + std::to_string(next_number()));

  static int next_number() {
    static int number = 0;
    return ++number;
  }

  SigningFixture() {
    std::filesystem::create_directories(folder);
    run("minisign -q -G -W -f -p " + (folder / "key.pub").string() + " -s " + (folder / "key.sec").string());
  }
  ~SigningFixture() { std::filesystem::remove_all(folder); }

  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  static void run(const std::string& command) {
    if (std::system((command + " >/dev/null").c_str()) != 0) throw std::runtime_error("failed: " + command);
  }

  // The configured form of the public key: the base64 of its file.
  std::string public_key() const { return base64_encode(read(folder / "key.pub")); }

  UpdaterConfig config(std::vector<std::string> endpoints) const {
    auto config = parse_updater_config({{"endpoints", endpoints}, {"pubkey", public_key()}});
    if (!config) throw std::runtime_error(config.error());
    return config.value();
  }

  // The signature file of the package; `legacy` signs the package itself
  // rather than its hash.
  std::string sign(const std::string& package, bool legacy = false, const std::string& comment = "release") const {
    std::filesystem::path file = folder / "package";
    std::ofstream(file, std::ios::binary) << package;
    return sign_file(file, legacy, comment);
  }
  // The same for a package already in a file.
  std::string sign_file(const std::filesystem::path& file, bool legacy = false,
                        const std::string& comment = "release") const {
    run("minisign -q -S " + std::string(legacy ? "-l " : "") + "-s " + (folder / "key.sec").string() + " -m " +
        file.string() + " -x " + (folder / "package.minisig").string() + " -t '" + comment + "'");
    return read(folder / "package.minisig");
  }
};

// A small real x86-64 program.
inline std::string elf_program() { return SigningFixture::read("/bin/true"); }

}  // namespace corvane
