#include "model/File.h"

#include "model/Globe.h"
#include "platform/Thread.h"

#include <algorithm>
#include <utility>

namespace {
// Values copied between two yields.
constexpr Int64 kCopyChunk = 4096;
}  // namespace

void File::Apply() { Apply(Globe::Span()); }

void File::Apply(const SpanView& span) {
  const Double start = span.Start;
  const Double maxTime = span.MaxTime;
  const Double s = Offset + start;
  const Double e = (maxTime + Offset) + start;

  // Read-only use of the list keeps its name index.
  const Array<Ref<Item>>& items = Items;
  const Ref<Item> timeItem = items(1);
  const Array<Double>& t = timeItem->Vals;
  const Int64 n = t.Count();
  const Double* tv = std::as_const(t).data();

  // One pass: the first sample at or after the start (only searched when the
  // span does not begin at the log's start) and the first at or after the end.
  Int64 u = 0;
  bool searchStart = Offset > 0 || start > 0;
  bool reachedStart = !searchStart;
  Int64 len = n - 1;
  for (Int64 i = 0; i < n; ++i) {
    YieldToNextThread();
    if (searchStart && tv[i] >= s) {
      u = i;
      searchStart = false;
      reachedStart = true;
    }
    if (tv[i] >= e) {
      len = i;
      break;
    }
  }
  Len = static_cast<Int32>(len);
  const bool empty = n == 0 || !reachedStart;

  for (Int64 k = 1; k <= items.Ubound(); ++k) {
    YieldToNextThread();
    const Ref<Item> item = items(k);
    ArraySlice<Double>& out = item->FVals;
    out.clear();
    if (empty) continue;
    // A short item is cut only as far as its own samples go.
    const Int64 last = std::min<Int64>(len, item->Vals.Count() - 1);
    if (last < u) continue;
    if (k != 1) {
      out.View(item->Vals, u, last - u + 1);
      continue;
    }
    // The time channel's window holds times from the span's start.
    Array<Double>& own = out.Own();
    own.ResizeUninitialized(static_cast<size_t>(last - u + 1));
    const Double* v = std::as_const(item->Vals).data();
    Double* w = own.data();
    for (Int64 j = u; j <= last; j += kCopyChunk) {
      const Int64 stop = std::min(last + 1, j + kCopyChunk);
      for (Int64 m = j; m < stop; ++m) {
        const Double r = (v[m] - Offset) - start;
        *w++ = r == maxTime ? r - 2 : r;
      }
      YieldToNextThread();
    }
  }
}
