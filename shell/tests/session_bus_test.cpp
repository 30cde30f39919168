#include "nimbra/session_bus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>

namespace nimbra {
namespace {

namespace fs = std::filesystem;

// A folder with a listening socket "bus", as a user bus's runtime folder has.
class UserBusFolder {
 public:
  explicit UserBusFolder(const std::string& name) : folder_(fs::temp_directory_path() / name) {
    fs::create_directories(folder_);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = (folder_ / "bus").string();
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  }
  ~UserBusFolder() {
    ::close(fd_);
    fs::remove_all(folder_);
  }
  const fs::path& path() const { return folder_; }

 private:
  fs::path folder_;
  int fd_ = -1;
};

TEST(SessionBusTest, TheDesktopsBusIsKeptAndNoneIsStartedWithoutOne) {
  UserBusFolder with_bus("nimbra-bus-" + std::to_string(::getpid()) + " a,b");
  fs::path without_bus = fs::temp_directory_path() / ("nimbra-no-bus-" + std::to_string(::getpid()));
  fs::create_directories(without_bus / "bus");
  std::string user_bus = "unix:path=" + dbus_escaped(with_bus.path() / "bus");
  struct Case {
    const char* named;
    std::string runtime_dir;
    std::optional<std::string> address;
  };
  const Case cases[] = {
      {"unix:path=/run/user/1000/bus", with_bus.path().string(), std::nullopt},
      {"", with_bus.path().string(), user_bus},
      {nullptr, with_bus.path().string(), user_bus},
      // A folder named "bus" is no bus.
      {nullptr, without_bus.string(), kNoSessionBus},
      {nullptr, "", kNoSessionBus},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runtime_dir);
    EXPECT_EQ(session_bus_address(c.named, c.runtime_dir.empty() ? nullptr : c.runtime_dir.c_str()), c.address);
  }
  EXPECT_EQ(user_bus.find(' '), std::string::npos);
  EXPECT_NE(user_bus.find("%20a%2cb/bus"), std::string::npos) << user_bus;
  fs::remove_all(without_bus);
}

}  // namespace
}  // namespace nimbra
