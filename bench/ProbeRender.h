#pragma once
// The probe's picture of an opened log, drawn off-screen.
#include "platform/Types.h"

#include <functional>

namespace probe {

// Runs body with the drawing layer set up (on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise) and returns its result. The drawing layer
// sees none of the command line, which is the probe's alone.
int WithGui(char* programName, const std::function<int()>& body);

// Writes a PNG of what the user sees after opening the logs in Globe::Files:
// the main window of width x height with their items offered to its graphs.
// False with *error set when it cannot.
bool RenderOpenedLog(const String& pngPath, Int32 width, Int32 height, String* error);

}  // namespace probe
