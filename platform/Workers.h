#pragma once
// Operating-system threads beside the event loop, for work that touches no
// platform object and never yields: parsing a log's slices, taking statistics,
// decimating lines. The caller keeps yielding to the cooperative threads while
// it waits, so they run as before.
#include "platform/Types.h"

#include <functional>

namespace workers {

// How many tasks run at once: the machine's hardware threads, or what SetCount
// chose; at least 1.
Int32 Count();
// 0 goes back to the machine's count. For tests and benchmarks.
void SetCount(Int32 n);

// Runs task(i, worker) once for every i from 0 to n - 1 on up to Count()
// threads, in no fixed order, and returns when all have run; worker, from 0 to
// Count() - 1, tells the thread, so that tasks can share scratch space. Meanwhile the calling thread
// yields (YieldToNextThread) about every quarter millisecond. When a task
// throws, tasks not yet begun are skipped and the first exception is raised
// here once the running ones have ended.
void ForEach(size_t n, const std::function<void(size_t i, size_t worker)>& task);

}  // namespace workers
