#include "model/Globe.h"

#include "platform/Numbers.h"

namespace Globe {

Double mBarToPSI(Int32 mbar) {
  if (mbar < 1013) return mbar;
  Double v = mbar;
  v = v / 1013;
  v = v * 14.7;
  v = v - 14.7;
  v = v * 10;
  v = Round(v);
  return v / 10;
}

Double ConvertmBar(Int32 mbar) {
  if (mbar >= 1013) return mBarToPSI(mbar);
  // Mirrored about 1013 mbar; 0 - 0 keeps a zero positive.
  return 0 - mBarToPSI(ToInt32(2026.0 - mbar));
}

}  // namespace Globe
