/*
 * Finds the sample and the item that belong to a cursor time or a name, formats a sample's text,
 * and turns a drag position into a scroll step.
 */
#include "commands/TimeCursor.h"

#include "platform/Text.h"
#include "platform/Thread.h"

#include <algorithm>

namespace {
// With times 0, 10, 20 and t = 15 the scan stops at i = 2 and gives 1. The scan relies on
// ascending times. An empty list has Ubound -1, which the final max turns into 0.
template <class Times>
Int32 IndexIn(const Times& times, Double t) {
  for (Int32 i = 0; i <= times.Ubound(); ++i) {
    if (i > 0 && t < times(i)) return i - 1;
    YieldToNextThread();
  }
  return std::max(times.Ubound(), 0);
}
}  // namespace

Int32 ValueIndex(const Array<Double>& times, Double t) { return IndexIn(times, t); }

Int32 ValueIndex(const ArraySlice<Double>& times, Double t) { return IndexIn(times, t); }

Int32 ValueItemIndex(const File& log, const String& name) {
  const Int32 i = log.FirstNamed(name, 2);
  YieldToNextThread();
  return i;
}

bool ValueText(const Item& item, Int32 j, String& text) {
  if (item.FVals.Empty()) {
    text.clear();
    return true;
  }
  if (j < 0 || j > item.FVals.Ubound()) return false;
  text = Str(item.FVals(j));
  return true;
}

Int32 DragPage(Int32 x, Int32 width, Int32 pageStep) {
  if (x > width) return pageStep;
  if (x < 0) return -pageStep;
  return 0;
}
