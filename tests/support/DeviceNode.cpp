#include "tests/support/DeviceNode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "tests/support/TempHome.h"

namespace testsupport {
namespace {
std::string errorText(int err) { return std::strerror(err); }

// What the device does with one byte written and one read: /dev/null takes
// every write and reads as empty, /dev/full refuses writes and reads zeros.
std::string misbehaviour(Device device, int fd) {
  const char byte = 'x';
  const ssize_t w = write(fd, &byte, 1);
  const int writeErr = errno;
  char got = 'x';
  const ssize_t r = read(fd, &got, 1);
  if (device == Device::Null) {
    if (w != 1) return "a write fails";
    if (r != 0) return "a read is not empty";
  } else {
    if (w != -1 || writeErr != ENOSPC) return "a write does not fail with ENOSPC";
    if (r != 1 || got != '\0') return "a read gives no zero byte";
  }
  return {};
}
}  // namespace

DeviceNode MakeDeviceNode(Device device, const std::string& path) {
  const char* system = device == Device::Null ? "/dev/null" : "/dev/full";
  DeviceNode node;
  const std::string home = TempHome() + "/";
  if (path.compare(0, home.size(), home) != 0 || path.find("/../") != std::string::npos) {
    node.why = path + " is not inside the temporary home";
    return node;
  }
  if (geteuid() != 0) {
    node.why = std::string("only root can make a node like ") + system;
    return node;
  }
  struct stat st {};
  if (stat(system, &st) != 0 || !S_ISCHR(st.st_mode)) {
    node.why = std::string(system) + " is no character device on this machine";
    return node;
  }
  if (mknod(path.c_str(), S_IFCHR | 0666, st.st_rdev) != 0) {
    node.why = "mknod " + path + ": " + errorText(errno);
    return node;
  }
  // As open as the machine's, whatever the umask.
  chmod(path.c_str(), 0666);
  // A container's device rules (EPERM) or a folder mounted nodev (EACCES)
  // let the node be made but not opened; in a user namespace mknod fails.
  const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    node.why = "the node made at " + path + " cannot be opened: " + errorText(errno);
    unlink(path.c_str());
    return node;
  }
  const std::string wrong = misbehaviour(device, fd);
  close(fd);
  if (!wrong.empty()) {
    node.why = "the node made at " + path + " does not behave as " + system + ": " + wrong;
    unlink(path.c_str());
    return node;
  }
  node.path = path;
  return node;
}

}  // namespace testsupport
