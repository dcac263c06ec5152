// The toolbar's pop-up menus: the overflow menu, drop-down menus and the
// style menu.
#include "toolbar/ToolBar.h"

#include "toolbar/TBLanguage.h"

#include "platform/Numbers.h"
#include "platform/Text.h"

// The menu opens 4 below the given point. An empty result means it closed without a choice, and
// Action is then not raised. Both ways out reset the hover.
String ToolBar::ShowPopUpMenu(const Ref<MenuItem>& menu, Int32 x, Int32 y) {
  Ref<MenuItem> chosen = menu->PopUp(x, y + 4);
  if (!chosen) {
    ResetMouse();
    return "";
  }
  const String tag = chosen->Tag();
  if (Action) Action(*this, tag, chosen->Text());
  ResetMouse();
  return tag;
}

void ToolBar::ShowToolbarMenu() {
  if (IsPreference || NoCustomize) return;
  auto menu = New<MenuItem>();
  menu->Append(New<MenuItem>(TBLanguage::TBPopUp1("")));
  menu->Append(New<MenuItem>(TBLanguage::TBPopUp2("")));
  menu->Append(New<MenuItem>(TBLanguage::TBPopUp3("")));
  menu->Append(New<MenuItem>(TBLanguage::TBPopUp4("")));
  menu->Append(New<MenuItem>(TBLanguage::TBPopUp5("")));
  menu->Append(New<MenuItem>("-"));
  menu->Append(New<MenuItem>(TBLanguage::TBPopUp6("") + "..."));
  // The tags are the numbers handed to SetToolbarStyle. Items 0 to 4 carry their own index, but
  // the separator takes index 5, so the last entry sits at 6 and needs its tag 5 set separately.
  for (Int32 i = 0; i <= 4; ++i) menu->Item(i)->Tag(Str(i));
  menu->Item(6)->Tag("5");
  if (Ref<MenuItem> current = menu->Item(GetToolbarStyle())) current->Checked(true);
  Ref<MenuItem> chosen = menu->PopUp();
  if (chosen) SetToolbarStyle(ToInt32(Val(chosen->Tag())));
}
