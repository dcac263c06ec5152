/*
 * Turns seconds into text by splitting off whole minutes with floor; the minutes part is dropped
 * when zero.
 */
#include "model/Globe.h"

#include <cmath>

#include "platform/Numbers.h"
#include "platform/Text.h"

namespace Globe {
String SecToMin(Double seconds) {
  const Double wholeMinutes = std::floor(seconds / 60);
  const Int32 m = ToInt32(wholeMinutes);
  String text = m != 0 ? Str(m) + "m:" : String();
  return text + Format(seconds - wholeMinutes * 60, "#.0") + "s";
}
}  // namespace Globe
