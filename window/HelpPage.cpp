/*
 * Builds the help page's address by passing its path to MakerServerURL.
 */
#include "window/HelpPage.h"

#include "model/MakerServer.h"

String HelpPageAddress() { return MakerServerURL("/telvane-help"); }
