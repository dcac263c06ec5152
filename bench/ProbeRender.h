#pragma once
// The probe's picture of an opened log, drawn off-screen.
#include "platform/Types.h"

namespace probe {

// Sets up the drawing layer (on the offscreen platform unless QT_QPA_PLATFORM
// says otherwise); call once, before RenderOpenedLog.
void StartGui(int& argc, char** argv);

// Writes a PNG of what the user sees after opening the logs in Globe::Files:
// their items offered to the first graph panel, width x height, drawn.
// False with *error set when it cannot.
bool RenderOpenedLog(const String& pngPath, Int32 width, Int32 height, String* error);

}  // namespace probe
