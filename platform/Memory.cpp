// Memory advice for the arrays, and the release of freed memory.
#include "platform/Array.h"
#include "platform/FileSlices.h"

#include <malloc.h>
#include <sys/mman.h>
#include <cstdint>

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
