#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "loopback_server.h"
#include "nimbra/open_file.h"
#include "signing_fixture.h"
#include "updater/update_http.h"
#include "updater/update_run.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocator interface, which libasan exports and
// GCC ships no header of.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*on_allocation)(const volatile void*, std::size_t),
                                              void (*on_release)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* pointer);
}

// The bytes the heap holds, counted at every allocation and release of every
// thread through the address sanitizer's hooks, and the most it held since
// the last `start`.
class HeapWatch {
 public:
  static void start() {
    static bool installed = __sanitizer_install_malloc_and_free_hooks(on_allocation, on_release) != 0;
    if (!installed) throw std::runtime_error("the sanitizer took no allocation hooks");
    peak_ = live_.load();
    start_ = live_.load();
  }
  // The most the heap held beyond what it held at the start.
  static std::int64_t growth() { return peak_.load() - start_; }

 private:
  static void on_allocation(const volatile void*, std::size_t size) {
    std::int64_t now = live_ += static_cast<std::int64_t>(size);
    for (std::int64_t peak = peak_.load(); now > peak && !peak_.compare_exchange_weak(peak, now);) {
    }
  }
  static void on_release(const volatile void* pointer) {
    if (pointer != nullptr) live_ -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(pointer));
  }
  static inline std::atomic<std::int64_t> live_{0}, peak_{0};
  static inline std::int64_t start_ = 0;
};
#endif

// A real program's header followed by filler up to `size` bytes, written in
// pieces so that the test never holds it either.
void write_package(const fs::path& file, std::size_t size) {
  std::string piece = elf_program();
  std::ofstream out(file, std::ios::binary);
  for (std::size_t written = 0; written < size;) {
    std::size_t part = std::min(piece.size(), size - written);
    out.write(piece.data(), static_cast<std::streamsize>(part));
    written += part;
    piece.assign(1 << 20, static_cast<char>('a' + written % 26));
  }
}

TEST(UpdateStreaming, APackageGoesToItsFileWithoutBeingHeldInMemory) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the heap is counted through the address sanitizer's hooks";
#else
  // 2000 times the largest piece libcurl hands over, and four times the
  // most the heap may grow by.
  constexpr std::size_t kPackageBytes = std::size_t{32} << 20;
  constexpr std::int64_t kMostHeapGrowth = std::int64_t{8} << 20;
  fs::path folder = fs::temp_directory_path() / ("corvane-update-stream-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  fs::path served = folder / "served-package";
  fs::path program = folder / "corvane";
  std::ofstream(program, std::ios::binary) << "the old program";
  write_package(served, kPackageBytes);
  SigningFixture signing;
  std::string signature = signing.sign_file(served);

  // The server reads the package from its file piece by piece, so the heap
  // holds no copy of its own.
  LoopbackServer service;
  service.server.Get("/package", [&](const httplib::Request&, httplib::Response& response) {
    auto file = std::make_shared<nimbra::OpenFile>(::open(served.c_str(), O_RDONLY | O_CLOEXEC));
    response.set_content_provider(kPackageBytes, "application/octet-stream",
                                  [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                    char piece[64 << 10];
                                    ssize_t got = ::pread(file->fd(), piece, std::min(length, sizeof piece),
                                                          static_cast<off_t>(offset));
                                    return got > 0 && sink.write(piece, static_cast<std::size_t>(got));
                                  });
  });
  service.start();
  UpdateRelease release;
  release.version = "0.58.0";
  release.url = service.origin() + "/package";
  release.signature = base64_encode(signature);
  release.size = kPackageBytes;
  RefusedPackages refused{""};
  std::uint64_t received = 0;

  HeapWatch::start();
  nimbra::Status installed = download_and_install(
      signing.config({service.origin() + "/latest.json"}), release, {}, program,
      [&](const nimbra::Json& event) {
        if (event["event"] == "Progress") received += event["data"]["chunkLength"].get<std::uint64_t>();
      },
      refused);
  std::int64_t growth = HeapWatch::growth();

  EXPECT_TRUE(installed) << installed.error();
  EXPECT_EQ(received, kPackageBytes);
  EXPECT_EQ(fs::file_size(program), kPackageBytes);
  EXPECT_LT(growth, kMostHeapGrowth) << "the heap grew by " << growth << " bytes for a package of " << kPackageBytes;
  fs::remove_all(folder);
#endif
}


// A manifest of 256 MiB, served with and without its length, is refused at
// the reader's cap without the heap holding it.
TEST(UpdateStreaming, AHugeManifestIsRefusedAtTheCap) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the heap is counted through the address sanitizer's hooks";
#else
  constexpr std::size_t kManifestBytes = std::size_t{256} << 20;
  constexpr std::int64_t kMostHeapGrowth = std::int64_t{8} << 20;
  const std::string piece(64 << 10, ' ');
  LoopbackServer service;
  std::atomic<std::size_t> served{0};
  service.server.Get("/sized.json", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(kManifestBytes, "application/json",
                                  [&](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                    served += std::min(length, piece.size());
                                    return sink.write(piece.data(), std::min(length, piece.size()));
                                  });
  });
  service.server.Get("/chunked.json", [&](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("application/json", [&](std::size_t offset, httplib::DataSink& sink) {
      if (offset >= kManifestBytes) return sink.done(), true;
      served += piece.size();
      return sink.write(piece.data(), piece.size());
    });
  });
  service.start();
  for (const char* path : {"/sized.json", "/chunked.json"}) {
    served = 0;
    HeapWatch::start();
    auto text = fetch_text({service.origin() + path, {}, service.origin()}, kLargestManifest);
    std::int64_t growth = HeapWatch::growth();
    ASSERT_FALSE(text.ok()) << path;
    EXPECT_NE(text.error().find("answered more than " + std::to_string(kLargestManifest) + " bytes"),
              std::string::npos)
        << text.error();
    EXPECT_LT(growth, kMostHeapGrowth) << path << ": the heap grew by " << growth << " bytes";
    EXPECT_LT(served.load(), kManifestBytes) << path << ": the whole manifest was sent";
  }
#endif
}

}  // namespace
}  // namespace corvane
