// Placeholder until the fiber scheduler lands: a yield never switches.
#include "platform/Thread.h"

namespace threading_detail {
Int32 yieldCountdown = 1 << 30;
void yieldSlow() { yieldCountdown = 1 << 30; }
}  // namespace threading_detail
