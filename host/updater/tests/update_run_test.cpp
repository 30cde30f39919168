#include "updater/update_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "loopback_server.h"
#include "signing_fixture.h"
#include "updater/update_http.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

const std::vector<nimbra::Header> kBearer = {{"Authorization", "Bearer member-token"}};

ino_t inode_of(const fs::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_ino;
}

class UpdateRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder);
    std::ofstream(program, std::ios::binary) << "the old program";
    service.server.Get("/missing.json",
                       [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
    service.server.Get("/latest.json", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(manifest.dump(), "application/json");
    });
    service.server.Get("/package", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(package, "application/octet-stream");
    });
    // The same bytes without a length: a chunked answer in several pieces.
    service.server.Get("/chunked", [this](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("application/octet-stream",
                                            [this](std::size_t offset, httplib::DataSink& sink) {
                                              if (offset >= package.size()) {
                                                sink.done();
                                                return true;
                                              }
                                              std::size_t piece = std::min<std::size_t>(4096, package.size() - offset);
                                              sink.write(package.data() + offset, piece);
                                              return true;
                                            });
    });
    service.server.Get("/elsewhere", [this](const httplib::Request&, httplib::Response& response) {
      response.set_redirect(other.origin() + "/package");
    });
    other.server.Get("/package", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(package, "application/octet-stream");
    });
    service.start();
    other.start();
  }
  void TearDown() override { fs::remove_all(folder); }

  UpdaterConfig config() {
    return signing.config({service.origin() + "/missing.json", service.origin() + "/latest.json"});
  }

  UpdateRelease offer(const std::string& url, const std::string& signature,
                      std::optional<std::uint64_t> size = std::nullopt) {
    nimbra::Json entry = {{"url", url}, {"signature", base64_encode(signature)}};
    if (size) entry["size"] = *size;
    manifest = {{"version", "0.58.0"}, {"platforms", {{"linux-x86_64", entry}}}};
    auto release = check_for_release(config(), "0.57.0", kBearer, false, refused);
    if (!release || !*release) throw std::runtime_error("no release offered");
    return **release;
  }

  nimbra::Status install(const UpdateRelease& release) {
    events.clear();
    return download_and_install(
        config(), release, kBearer, program, [this](const nimbra::Json& event) { events.push_back(event); }, refused);
  }

  std::vector<std::string> files_in_folder() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
  }

  SigningFixture signing;
  LoopbackServer service, other;
  fs::path folder = fs::temp_directory_path() / ("corvane-update-" + std::to_string(::getpid()));
  fs::path program = folder / "corvane";
  nimbra::Json manifest;
  std::string package = elf_program();
  std::vector<nimbra::Json> events;
  RefusedPackages refused{""};
};

TEST_F(UpdateRunTest, ChecksTheFallbackEndpointWithTheMembersHeaders) {
  UpdateRelease release = offer(service.origin() + "/package", signing.sign(package));
  EXPECT_EQ(release.version, "0.58.0");
  EXPECT_EQ(service.authorization_of("/missing.json"), "Bearer member-token");
  EXPECT_EQ(service.authorization_of("/latest.json"), "Bearer member-token");

  // The same version, or no usable manifest at all.
  manifest["version"] = "0.57.0";
  auto same = check_for_release(config(), "0.57.0", {}, true, refused);
  ASSERT_TRUE(same) << same.error();
  EXPECT_FALSE(*same);
  manifest = {{"version", "0.58.0"}};
  auto none = check_for_release(config(), "0.57.0", {}, false, refused);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "Could not fetch a valid release JSON from the remote");
}

TEST_F(UpdateRunTest, AGoodPackageReplacesTheProgramFile) {
  ino_t before = inode_of(program);
  ASSERT_TRUE(install(offer(service.origin() + "/package", signing.sign(package))));
  EXPECT_EQ(SigningFixture::read(program), package);
  EXPECT_NE(inode_of(program), before);
  EXPECT_TRUE(fs::status(program).permissions() ==
              (fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
               fs::perms::others_exec));
  EXPECT_EQ(files_in_folder(), std::vector<std::string>{"corvane"});
}

TEST_F(UpdateRunTest, EventsComeInOrderWithAndWithoutALength) {
  for (bool chunked : {false, true}) {
    ASSERT_TRUE(install(offer(service.origin() + (chunked ? "/chunked" : "/package"), signing.sign(package))));
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(
        events.front(),
        (nimbra::Json{{"event", "Started"},
                      {"data", {{"contentLength", chunked ? nimbra::Json(nullptr) : nimbra::Json(package.size())}}}}));
    EXPECT_EQ(events.back(), (nimbra::Json{{"event", "Finished"}}));
    std::size_t received = 0;
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
      ASSERT_EQ(events[i]["event"], "Progress");
      received += events[i]["data"]["chunkLength"].get<std::size_t>();
    }
    EXPECT_EQ(received, package.size());
    if (chunked) {
      EXPECT_GT(events.size(), 3u) << "several pieces";
    }
  }
}

TEST_F(UpdateRunTest, RefusedPackagesLeaveTheProgramAsItWas) {
  SigningFixture other_key;
  std::string text_package = "#!/bin/sh\necho not a program\n";
  struct Case {
    const char* name;
    std::string served;
    std::string signature;
  } cases[] = {
      {"bad signature", package, signing.sign(package + "x")},
      {"another key", package, other_key.sign(package)},
      {"not an ELF program", text_package, signing.sign(text_package)},
  };
  for (const auto& c : cases) {
    package = c.served;
    ino_t before = inode_of(program);
    EXPECT_FALSE(install(offer(service.origin() + "/package", c.signature))) << c.name;
    EXPECT_EQ(SigningFixture::read(program), "the old program") << c.name;
    EXPECT_EQ(inode_of(program), before) << c.name;
    EXPECT_EQ(files_in_folder(), std::vector<std::string>{"corvane"}) << c.name;
  }
}

TEST_F(UpdateRunTest, AFolderThatCannotBeWrittenFailsWithTheSystemsText) {
  UpdateRelease release = offer(service.origin() + "/package", signing.sign(package));
  // A folder that is gone: the test runs as root in CI, for whom permissions
  // would not stop the write.
  program = folder / "gone" / "corvane";
  nimbra::Status installed = install(release);
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(),
            "updater: cannot write to " + (folder / "gone").string() + ": No such file or directory");
  EXPECT_TRUE(events.empty()) << "nothing was downloaded";
  EXPECT_EQ(files_in_folder(), std::vector<std::string>{"corvane"});
}

TEST_F(UpdateRunTest, TheMembersHeadersNeverLeaveTheServiceOrigin) {
  ASSERT_TRUE(install(offer(other.origin() + "/package", signing.sign(package))));
  EXPECT_EQ(other.authorization_of("/package"), "");
  other.seen.clear();
  ASSERT_TRUE(install(offer(service.origin() + "/elsewhere", signing.sign(package))));
  EXPECT_EQ(service.authorization_of("/elsewhere"), "Bearer member-token");
  EXPECT_EQ(other.authorization_of("/package"), "");
}

std::size_t requests_for(LoopbackServer& server, const std::string& path) {
  std::lock_guard lock(server.mutex);
  return std::count_if(server.seen.begin(), server.seen.end(), [&](const auto& seen) { return seen.first == path; });
}

TEST_F(UpdateRunTest, APackageThatFailsItsCheckIsFetchedOnceAndNeverOfferedAgain) {
  UpdateRelease bad = offer(service.origin() + "/package", signing.sign(package + "x"));
  EXPECT_FALSE(install(bad));
  EXPECT_EQ(requests_for(service, "/package"), 1u);
  auto again = check_for_release(config(), "0.57.0", kBearer, false, refused);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_FALSE(again->has_value());
  // A good package of the same version is offered.
  EXPECT_TRUE(install(offer(service.origin() + "/package", signing.sign(package))));
}

TEST_F(UpdateRunTest, RefusalsOutliveTheRunAndSettleThePackageInstalledLast) {
  fs::path file = folder / "refused.json";
  {
    RefusedPackages kept(file);
    kept.refuse("failed check");
    kept.installed("0.58.0", "installed");
  }
  struct Case {
    const char* running;
    bool refused;
  } cases[] = {{"0.58.0", false}, {"0.57.0", true}};
  for (const auto& c : cases) {
    fs::copy_file(file, folder / "start.json", fs::copy_options::overwrite_existing);
    RefusedPackages next(folder / "start.json");
    EXPECT_TRUE(next.contains("failed check")) << c.running;
    next.settle(c.running);
    EXPECT_EQ(next.contains("installed"), c.refused) << c.running;
    // Settled once: the start after that changes nothing.
    RefusedPackages later(folder / "start.json");
    later.settle("0.59.0");
    EXPECT_EQ(later.contains("installed"), c.refused) << c.running;
  }
}

TEST_F(UpdateRunTest, TheManifestsSizeCapsTheDownload) {
  // The package that fits first: one refused for its size is not offered again.
  struct Case {
    std::uint64_t size;
    bool installed;
  } cases[] = {{package.size(), true}, {package.size() - 1, false}};
  for (const auto& c : cases) {
    std::string before = SigningFixture::read(program);
    nimbra::Status installed = install(offer(service.origin() + "/package", signing.sign(package), c.size));
    EXPECT_EQ(installed.ok(), c.installed) << c.size;
    if (!c.installed) {
      EXPECT_EQ(installed.error(), "updater: the package is larger than " + std::to_string(c.size) + " bytes");
      EXPECT_EQ(SigningFixture::read(program), before);
      auto again = check_for_release(config(), "0.57.0", kBearer, false, refused);
      ASSERT_TRUE(again.ok()) << again.error();
      EXPECT_FALSE(again->has_value()) << "a package refused for its size is fetched again";
    }
    EXPECT_EQ(files_in_folder(), std::vector<std::string>{"corvane"}) << c.size;
  }
  manifest["platforms"]["linux-x86_64"]["size"] = "big";
  EXPECT_FALSE(check_for_release(config(), "0.57.0", kBearer, false, refused).ok());
}

TEST_F(UpdateRunTest, ASignatureOfTheWrongFormOrKeyIsRefusedBeforeTheDownload) {
  SigningFixture other_key;
  struct Case {
    std::string signature;
    const char* error;
  } cases[] = {
      {"hello", "updater: the signature is not a signature file"},
      {other_key.sign(package), "updater: the package is signed with another key"},
  };
  for (const auto& c : cases) {
    nimbra::Status installed = install(offer(service.origin() + "/package", c.signature));
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error(), c.error);
    EXPECT_TRUE(events.empty());
  }
  EXPECT_EQ(requests_for(service, "/package"), 0u);
}

TEST(UpdateHttp, RedirectsNeverLeaveHttps) {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  } cases[] = {
      {"https://api.corvane.app/p", "https://cdn.example.net/p", true},
      {"https://api.corvane.app/p", "http://cdn.example.net/p", false},
      {"https://api.corvane.app/p", "HTTP://api.corvane.app/p", false},
      {"https://api.corvane.app/p", "ftp://cdn.example.net/p", false},
      {"https://api.corvane.app/p", "not a url", false},
      {"http://127.0.0.1:4000/p", "http://127.0.0.1:4001/p", true},
      {"http://127.0.0.1:4000/p", "https://cdn.example.net/p", true},
  };
  for (const auto& c : cases) EXPECT_EQ(redirect_allowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

TEST(UpdateHttp, OriginsCarryTheirPort) {
  EXPECT_EQ(origin_of("https://api.corvane.app/updater/latest.json"), "https://api.corvane.app:443");
  EXPECT_EQ(origin_of("http://127.0.0.1:4000/x"), "http://127.0.0.1:4000");
  EXPECT_EQ(origin_of("not a url"), "");
}

}  // namespace
}  // namespace corvane
