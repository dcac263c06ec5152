#include "model/File.h"

#include "app/Globe.h"
#include "platform/Thread.h"

void File::Apply() {
  const Double start = Globe::Start;
  const Double maxTime = Globe::MaxTime;
  const Double s = Offset + start;
  const Double e = (maxTime + Offset) + start;

  const Array<Double>& t = Items(1)->Vals;
  const Int64 n = t.Count();
  const Double* tv = t.data();

  Int64 u = 0;
  bool reachedStart = !(Offset > 0 || start > 0);
  bool searchStart = !reachedStart;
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

  for (Int64 k = 1; k <= Items.Ubound(); ++k) {
    YieldToNextThread();
    Item& item = *Items(k);
    item.FVals.clear();
    if (empty) continue;
    // Never past the end of this item's own samples.
    const Int64 last = std::min<Int64>(len, item.Vals.Count() - 1);
    if (last < u) continue;
    item.FVals.reserve(static_cast<size_t>(last - u + 1));
    const Double* v = item.Vals.data();
    if (k == 1) {
      for (Int64 j = u; j <= last; ++j) {
        YieldToNextThread();
        Double r = (v[j] - Offset) - start;
        item.FVals.Append(r == maxTime ? r - 2 : r);
      }
    } else {
      for (Int64 j = u; j <= last; ++j) {
        YieldToNextThread();
        item.FVals.Append(v[j]);
      }
    }
  }
}
