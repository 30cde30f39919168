#include "updater/update_signature.h"

#include <gtest/gtest.h>

#include "signing_fixture.h"

namespace corvane {
namespace {

std::string replace_line(const std::string& file, std::size_t index, const std::string& line) {
  std::stringstream in(file);
  std::string out, current;
  for (std::size_t i = 0; std::getline(in, current); ++i) out += (i == index ? line : current) + "\n";
  return out;
}

TEST(UpdateSignature, AcceptsOnlyThePackageOurKeySigned) {
  SigningFixture ours, other;
  UpdateKey key = ours.config({"http://127.0.0.1/"}).key;
  const std::string package = elf_program();
  const std::string good = ours.sign(package);
  struct Case {
    const char* name;
    std::string package;
    std::string signature;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {"prehashed", package, good, nullptr},
      {"legacy", package, ours.sign(package, true), nullptr},
      {"changed package", package + "x", good, "updater: the package's signature does not match"},
      {"another key", package, other.sign(package), "updater: the package is signed with another key"},
      {"changed trusted comment", package, replace_line(good, 2, "trusted comment: forged"),
       "updater: the signature's trusted comment does not match"},
      {"not a signature", package, "hello", "updater: the signature is not a signature file"},
  };
  for (const auto& c : cases) {
    auto read = read_update_signature(key, c.signature);
    nimbra::Status verified = read ? verify_update_signature(key, *read, c.package) : nimbra::make_error(read.error());
    if (c.error == nullptr) {
      EXPECT_TRUE(verified) << c.name << ": " << verified.error();
    } else {
      ASSERT_FALSE(verified) << c.name;
      EXPECT_EQ(verified.error(), c.error) << c.name;
    }
  }
}

}  // namespace
}  // namespace corvane
