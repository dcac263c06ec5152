#pragma once
// The memory the machine can give, and freed memory given back to it.
#include "platform/Types.h"

// Bytes of memory the machine can still give a process (the kernel's
// estimate of available memory); -1 when unknown.
Int64 AvailableMemory();
// Tests stand a figure in for the machine's; -1 goes back to the machine's.
void SetAvailableMemoryForTesting(Int64 bytes);
// Gives memory that the process has freed back to the system, after large
// work whose scratch space is no longer needed.
void ReleaseFreeMemory();
