#pragma once
// The texts of the toolbar's style menu, looked up as localised constants
// ("TBLanguage.TBPopUp1" ...) with their English defaults.
#include "platform/Types.h"

namespace TBLanguage {
String TBPopUp1(const String& language);  // "Big Icons with Labels"
String TBPopUp2(const String& language);  // "Small Icons with Labels"
String TBPopUp3(const String& language);  // "Big Icons"
String TBPopUp4(const String& language);  // "Small Icons"
String TBPopUp5(const String& language);  // "Labels Only"
String TBPopUp6(const String& language);  // "Customize"
}  // namespace TBLanguage
