#pragma once
// The address of the help page on the maker's web server.
#include "platform/Types.h"

String HelpPageAddress();
