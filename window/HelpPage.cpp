#include "window/HelpPage.h"

String HelpPageAddress() { return "http://telvane.example.com/telvane-help"; }
