#pragma once
// The maker's web server, one build setting (the CMake cache variable
// TELVANE_MAKER_SERVER, https by default) for every address the program asks
// or opens: the help page, the version file and the download page.
#include "platform/Types.h"

#include <string_view>

// The server's base address, without a closing "/" ("https://host").
String MakerServerBase();
// The address of a path on the server: MakerServerURL("/telvane-help").
String MakerServerURL(std::string_view path);
