// Memory advice for the arrays, and the release of freed memory.
#include "platform/Memory.h"
#include "platform/Array.h"

#include <malloc.h>
#include <sys/mman.h>
#include <atomic>
#include <cstdint>
#include <cstdio>

namespace array_detail {

void AdviseLargePages(void* p, size_t bytes) {
  constexpr size_t kLarge = size_t{2} << 20;
  if (bytes < 2 * kLarge) return;
  // Only whole large pages inside the range; the rest keeps small pages.
  const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kLarge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace array_detail

void ReleaseFreeMemory() { malloc_trim(0); }

namespace {
std::atomic<Int64> g_testAvailable{-1};
}  // namespace

Int64 AvailableMemory() {
  const Int64 test = g_testAvailable.load();
  if (test >= 0) return test;
  std::FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return -1;
  char line[256];
  Int64 kb = -1;
  while (std::fgets(line, sizeof line, f)) {
    long long v = 0;
    if (std::sscanf(line, "MemAvailable: %lld kB", &v) == 1) {
      kb = v;
      break;
    }
  }
  std::fclose(f);
  return kb < 0 ? -1 : kb * 1024;
}

void SetAvailableMemoryForTesting(Int64 bytes) { g_testAvailable = bytes < 0 ? -1 : bytes; }
