/*
 * Each function hands its own key, an English text and the caller's language to
 * System::GetLocalizedString and stores nothing, so every call is a fresh lookup. The keys are
 * plain strings: renaming a function does not rename the constant it looks up.
 */
#include "toolbar/TBLanguage.h"

#include "platform/desktop/System.h"

namespace TBLanguage {
String TBPopUp1(const String& language) {
  return System::GetLocalizedString("TBLanguage.TBPopUp1", "Big Icons with Labels", language);
}
String TBPopUp2(const String& language) {
  return System::GetLocalizedString("TBLanguage.TBPopUp2", "Small Icons with Labels", language);
}
String TBPopUp3(const String& language) {
  return System::GetLocalizedString("TBLanguage.TBPopUp3", "Big Icons", language);
}
String TBPopUp4(const String& language) {
  return System::GetLocalizedString("TBLanguage.TBPopUp4", "Small Icons", language);
}
String TBPopUp5(const String& language) {
  return System::GetLocalizedString("TBLanguage.TBPopUp5", "Labels Only", language);
}
String TBPopUp6(const String& language) {
  return System::GetLocalizedString("TBLanguage.TBPopUp6", "Customize", language);
}
}  // namespace TBLanguage
