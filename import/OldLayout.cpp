// The old channel layout of logger recordings (header "sample,time,RPM,...").
#include "import/ChannelLayout.h"

namespace layout {

// Its 108 rows are not built yet: with no rows an old-layout recording
// imports nothing.
Table OldLayout() { return {nullptr, 0}; }

}  // namespace layout
