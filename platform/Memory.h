#pragma once
// The memory the machine can give, and freed memory given back to it.
#include "platform/Types.h"

#include <vector>

// Bytes of memory this process can still take: the smallest of the kernel's
// estimate of available memory, what the address-space and data limits
// (RLIMIT_AS, RLIMIT_DATA) leave beside what the process already uses, and
// what every memory control group it is in leaves below its limit; -1 when
// none of these is known.
Int64 AvailableMemory();
// Tests stand a figure in for the machine's; -1 goes back to the machine's.
void SetAvailableMemoryForTesting(Int64 bytes);

// What AvailableMemory is computed from; -1 for a figure that is unknown or
// unlimited.
struct MemoryReadings {
  Int64 Available = -1;     // the kernel's MemAvailable
  Int64 AddressLimit = -1;  // RLIMIT_AS
  Int64 AddressUsed = 0;    // the process's address space (VmSize)
  Int64 DataLimit = -1;     // RLIMIT_DATA
  Int64 DataUsed = 0;       // its data segments and private writable mappings (VmData)
  // Per control group from the process's own up to the hierarchy's top: its
  // limit and its usage less what it could drop at once (inactive file cache).
  struct Group {
    Int64 Limit = -1;
    Int64 Used = 0;
  };
  std::vector<Group> Groups;
};
// The smallest room the readings leave; never below 0, -1 when none is known.
Int64 AvailableMemoryFrom(const MemoryReadings& r);
// The readings of this process. Every file is read below root ("" for the
// machine's own /proc and /sys); the limits come from getrlimit.
MemoryReadings ReadMemoryReadings(const String& root = "");

// Gives memory that the process has freed back to the system, after large
// work whose scratch space is no longer needed.
void ReleaseFreeMemory();
