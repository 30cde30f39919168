#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "nimbra/files.h"

namespace nimbra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Ends the process, naming the call, when one call has not returned within
// a bound far above what any takes: a read that waits on a pipe or reads a
// device without end fails here instead of holding the run.
class HangGuard {
 public:
  HangGuard()
      : thread_([this] {
          std::unique_lock lock(mutex_);
          while (!stopping_) {
            if (what_.empty()) {
              changed_.wait(lock);
              continue;
            }
            std::uint64_t call = calls_;
            if (!changed_.wait_for(lock, 60s, [&] { return stopping_ || calls_ != call; })) {
              std::fprintf(stderr, "hung: %s\n", what_.c_str());
              std::abort();
            }
          }
        }) {}
  ~HangGuard() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  template <typename Call>
  auto bounded(const std::string& what, Call call) {
    set(what);
    auto answer = call();
    set("");
    return answer;
  }

 private:
  void set(const std::string& what) {
    {
      std::lock_guard lock(mutex_);
      what_ = what;
      ++calls_;
    }
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string what_;
  std::uint64_t calls_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

// What a name can be. The regular ones, directly or through a link, are
// the only ones read.
enum class Kind {
  Regular,
  HugeSparse,
  Changing,
  Fifo,
  FifoWithWriter,
  Folder,
  Socket,
  LinkToRegular,
  LinkToFolder,
  LinkToFifo,
  LinkToDevice,
  DanglingLink,
  LinkLoop,
  kCount
};
const char* const kKindNames[] = {"regular",        "huge sparse", "changing",       "fifo",
                                  "fifo with writer", "folder",    "socket",         "link to regular",
                                  "link to folder", "link to fifo", "link to /dev/zero", "dangling link",
                                  "link loop"};

class RegularFileFuzz : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }

  std::string random_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(draw() & 0xff);
    return bytes;
  }

  fs::path folder = fs::temp_directory_path() / ("nimbra-file-fuzz-" + std::to_string(::getpid()));
  std::mt19937_64 draw{20261217};
  HangGuard guard;
};

// A seeded fuzz of the one opener and reader of files in folders: each
// round makes one kind of thing under a name, of a drawn size, read under a
// drawn cap and link rule. A regular file the rule reaches is read whole or
// refused as larger than the cap; a file that changes while read is read no
// further than the cap, or refused; anything else is refused with the
// reader's own error, and no call ever waits.
TEST_F(RegularFileFuzz, EveryKindOfNameIsReadOrRefusedAtOnce) {
  const std::uint64_t caps[] = {0, 1, 100, 4096, 65536, kLargestSettingsFile};
  for (int round = 0; round < 1500; ++round) {
    auto kind = static_cast<Kind>(draw() % static_cast<unsigned>(Kind::kCount));
    std::uint64_t cap = caps[draw() % std::size(caps)];
    Links links = draw() % 2 ? Links::Follow : Links::Refuse;
    std::size_t size = cap <= 65536 && draw() % 2 ? cap + draw() % 3 - (cap > 0) : draw() % 8192;
    fs::path name = folder / ("round-" + std::to_string(round));
    fs::path target = folder / ("target-" + std::to_string(round));
    std::string content = kind == Kind::Changing ? std::string(size, 'c') : random_bytes(size);
    auto put = [&](const fs::path& file) { std::ofstream(file, std::ios::binary) << content; };
    OpenFile writer, listener;
    std::atomic<bool> read_done{false};
    std::thread changer;
    switch (kind) {
      case Kind::Regular:
        put(name);
        break;
      case Kind::HugeSparse:
        put(name);
        fs::resize_file(name, std::uint64_t{1} << 40);
        break;
      case Kind::Changing:
        put(name);
        // Grows and shrinks it, in bytes 'c' and the zeros of a file
        // extended by truncation, until the read is done.
        changer = std::thread([&, file = OpenFile(::open(name.c_str(), O_WRONLY | O_CLOEXEC))] {
          std::mt19937 sizes(round);
          std::string piece(4096, 'c');
          while (!read_done) {
            ::ftruncate(file.fd(), static_cast<off_t>(sizes() % (2 * cap + 2)));
            ::pwrite(file.fd(), piece.data(), piece.size(), static_cast<off_t>(sizes() % (2 * cap + 2)));
          }
        });
        break;
      case Kind::Fifo:
      case Kind::LinkToFifo:
        ::mkfifo((kind == Kind::Fifo ? name : target).c_str(), 0600);
        break;
      case Kind::FifoWithWriter:
        ::mkfifo(name.c_str(), 0600);
        writer = OpenFile(::open(name.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
        ::write(writer.fd(), content.data(), std::min<std::size_t>(content.size(), 4096));
        break;
      case Kind::Folder:
      case Kind::LinkToFolder:
        fs::create_directory(kind == Kind::Folder ? name : target);
        break;
      case Kind::Socket: {
        listener = OpenFile(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name.c_str());
        ASSERT_EQ(::bind(listener.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        break;
      }
      case Kind::LinkToRegular:
        put(target);
        break;
      case Kind::LinkLoop:
        fs::create_symlink(name, target);
        break;
      default:
        break;
    }
    if (kind == Kind::LinkToDevice) {
      fs::create_symlink("/dev/zero", name);
    } else if (kind >= Kind::LinkToRegular) {
      fs::create_symlink(target, name);
    }

    std::string what = std::string(kKindNames[static_cast<int>(kind)]) + ", " + std::to_string(size) +
                       " bytes, cap " + std::to_string(cap) + (links == Links::Follow ? ", links followed" : "");
    auto opened = guard.bounded("open " + what, [&] { return open_regular_file(name, links); });
    auto read = guard.bounded("read " + what, [&] { return read_regular_file(name, cap, links); });
    read_done = true;
    if (changer.joinable()) changer.join();

    bool reaches_regular = kind == Kind::Regular || kind == Kind::HugeSparse || kind == Kind::Changing ||
                           (kind == Kind::LinkToRegular && links == Links::Follow);
    ASSERT_EQ(opened.ok(), reaches_regular) << what;
    if (read) {
      ASSERT_TRUE(reaches_regular) << what;
      ASSERT_LE(read->size(), cap) << what;
      if (kind == Kind::Changing) {
        ASSERT_EQ(read->find_first_not_of(std::string("c\0", 2)), std::string::npos) << what;
      } else {
        ASSERT_EQ(*read, content) << what;
      }
    } else {
      ASSERT_TRUE(read.error().starts_with("cannot read " + name.string() + ": ")) << what << ": " << read.error();
      ASSERT_GT(read.error().size(), ("cannot read " + name.string() + ": ").size()) << what;
      // A file the rule reaches, and that holds still, is refused only for
      // its size.
      if (reaches_regular && kind != Kind::Changing) {
        ASSERT_EQ(read.error(), "cannot read " + name.string() + ": larger than " + std::to_string(cap) + " bytes")
            << what;
      }
    }
    if (reaches_regular && kind != Kind::Changing && kind != Kind::HugeSparse) {
      ASSERT_EQ(read.ok(), size <= cap) << what;
    }
  }
}

}  // namespace
}  // namespace nimbra
