#include "tests/support/DeviceNode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "tests/support/TempHome.h"

namespace testsupport {
namespace {
std::string errorText(int err) { return std::strerror(err); }

// What the device does with one byte written and one read: the null device
// takes every write and reads as empty, the full device refuses writes and
// reads zeros, the zero device takes writes and reads zeros.
std::string misbehaviour(Device device, int fd) {
  const char byte = 'x';
  const ssize_t w = write(fd, &byte, 1);
  const int writeErr = errno;
  char got = 'x';
  const ssize_t r = read(fd, &got, 1);
  if (device == Device::Full) {
    if (w != -1 || writeErr != ENOSPC) return "a write does not fail with ENOSPC";
  } else if (w != 1) {
    return "a write fails";
  }
  if (device == Device::Null) {
    if (r != 0) return "a read is not empty";
  } else if (r != 1 || got != '\0') {
    return "a read gives no zero byte";
  }
  return {};
}

struct Known {
  const char* what;
  unsigned minor;
};

// Linux's fixed numbers of the memory devices (major 1): the node is made
// from them, never from the machine's own node, which the test leaves alone.
Known known(Device device) {
  switch (device) {
    case Device::Null: return {"the null device", 3};
    case Device::Full: return {"the full device", 7};
    case Device::Zero: break;
  }
  return {"the zero device", 5};
}
}  // namespace

DeviceNode MakeDeviceNode(Device device, const std::string& path) {
  const char* what = known(device).what;
  const dev_t numbers = makedev(1, known(device).minor);
  DeviceNode node;
  const std::string home = TempHome() + "/";
  if (path.compare(0, home.size(), home) != 0 || path.find("/../") != std::string::npos) {
    node.why = path + " is not inside the temporary home";
    return node;
  }
  if (geteuid() != 0) {
    node.why = std::string("only root can make a node of ") + what;
    return node;
  }
  if (mknod(path.c_str(), S_IFCHR | 0666, numbers) != 0) {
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
    node.why = "the node made at " + path + " does not behave as " + what + ": " + wrong;
    unlink(path.c_str());
    return node;
  }
  node.path = path;
  return node;
}

}  // namespace testsupport
