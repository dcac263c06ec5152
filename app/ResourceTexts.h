#pragma once
// The texts that ship in the program's Resources folder, each read on its
// first use and kept for the run. A file that is missing or unreadable then
// gives "" for the rest of the run.
#include "platform/Types.h"

namespace x_swlicense {
String swlicense();  // "swlicense": the terms of use
}
namespace x_Torvik {
String Torvik();  // "Torvik Hesitation Test.csv": the demo log, a user log
}
namespace x_versionhist {
String versionhist();  // "versionhist": the version history
}
namespace x_logcfg {
String logcfg();  // "logcfg.txt": the logger configuration file
}

namespace ResourceTexts {
// Forgets what was read, so that the next call reads again: at the end of
// the run, and in tests.
void Forget();
}  // namespace ResourceTexts
