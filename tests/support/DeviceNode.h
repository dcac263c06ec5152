#pragma once
// Device nodes of a test's own. A test of what the code does with a device
// (a save that must not replace it, a write that must fail) works on a node
// in its temporary folder, so that a fault in the code replaces or removes
// only that node, never the machine's device.
#include <string>

namespace testsupport {

enum class Device { Null, Full, Zero };

struct DeviceNode {
  std::string path;  // empty when no node could be made
  std::string why;   // why not, for the test's skip message
  explicit operator bool() const { return !path.empty(); }
};

// A character device node at path, which must lie inside the temporary home,
// with the device's numbers, checked by writing and reading it to behave as
// that device. Only root can make one; where that fails (a user
// namespace, a container's device rules, a folder mounted nodev) no node is
// left behind and `why` says so:
//   const DeviceNode null = MakeDeviceNode(Device::Null, dir + "/null");
//   if (!null) GTEST_SKIP() << null.why;
DeviceNode MakeDeviceNode(Device device, const std::string& path);

}  // namespace testsupport
