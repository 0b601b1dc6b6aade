// Where the desktop's notifications go: the session bus the environment
// names, the user's runtime socket, or nowhere, and never a bus started for
// them.
#include "host/notify.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <filesystem>
#include <string>

#include "fixture/testfiles.h"

namespace ranfold::host {
namespace {

namespace fs = std::filesystem;

void setvar(const char* name, const std::string& value) {
  if (value.empty())
    unsetenv(name);
  else
    setenv(name, value.c_str(), 1);
}

// A socket at `path`, as a running bus has.
int listening(const fs::path& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  return fd;
}

TEST(SessionBus, TheAddressComesFromTheEnvironmentOrTheRuntimeSocket) {
  ranfold::testing::TempDir dir;
  fs::path withbus = fs::path(dir.path()) / "run";
  fs::path without = fs::path(dir.path()) / "empty";
  fs::create_directories(withbus);
  fs::create_directories(without);
  int fd = listening(withbus / "bus");
  std::ofstream(without / "bus") << "a plain file is no bus\n";
  struct Case {
    std::string address, runtime, want;
  } cases[] = {
      {"unix:path=/some/bus", withbus.string(), "unix:path=/some/bus"},
      {"", withbus.string(), "unix:path=" + (withbus / "bus").string()},
      {"", without.string(), ""},
      {"", "", ""},
      {"autolaunch:", withbus.string(), ""},
      {"unix:path=/a;autolaunch:", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address + " | " + c.runtime);
    setvar("DBUS_SESSION_BUS_ADDRESS", c.address);
    setvar("XDG_RUNTIME_DIR", c.runtime);
    EXPECT_EQ(session_bus_address(), c.want);
  }
  close(fd);
}

TEST(SessionBus, WithoutABusNothingIsSent) {
  ranfold::testing::TempDir dir;
  for (const std::string& address : {std::string(), "unix:path=" + (fs::path(dir.path()) / "none").string()}) {
    setvar("DBUS_SESSION_BUS_ADDRESS", address);
    setvar("XDG_RUNTIME_DIR", "");
    Notifier n("test");
    EXPECT_FALSE(n.notify("summary", "body"));
    // Asked once: the second is refused as well, without a new try.
    EXPECT_FALSE(n.notify("summary", "body"));
  }
}

}  // namespace
}  // namespace ranfold::host
