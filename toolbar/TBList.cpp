/*
 * Fills an available item in one of four ways: as a button, a spacer, a hosted control or a copy.
 * The three that make a new item store the given index and visibility twice, as current and as
 * default values, so the defaults survive later changes to Index and Visible.
 */
#include "toolbar/TBList.h"

#include "platform/desktop/Control.h"
#include "platform/desktop/Graphics.h"
#include "platform/desktop/Menu.h"

TBList::TBList(const String& name, const String& caption, const String& helpTag, const Ref<Picture>& icon,
               const Ref<Picture>& iconMask, const Ref<Picture>& icon16, const Ref<Picture>& iconMask16,
               Boolean visible, Boolean enabled, Boolean selected, Int32 index, const Ref<MenuItem>& menu)
    : Name(name),
      Caption(caption),
      HelpTag(helpTag),
      Icon(icon),
      IconMask(iconMask),
      Visible(visible),
      Enabled(enabled),
      Icon16(icon16),
      IconMask16(iconMask16),
      Selected(selected),
      Index(index),
      DefaultIndex(index),
      DefaultVisible(visible),
      Menu(menu) {}

TBList::TBList(Boolean visible, Int32 index)
    : Caption("----"),
      Visible(visible),
      Enabled(true),
      IsSpace(true),
      Index(index),
      DefaultIndex(index),
      DefaultVisible(visible) {
  Icon = IconMask = Icon16 = IconMask16 = NewPicture(1, 1, 32);
}

// The members are listed by hand, so a new one must be added here or the copy gets its in-class
// default. Current and default values are copied separately: Index 5 with DefaultIndex 2 stays
// that way.
TBList::TBList(const TBList& s)
    : Name(s.Name),
      Caption(s.Caption),
      HelpTag(s.HelpTag),
      Icon(s.Icon),
      IconMask(s.IconMask),
      Visible(s.Visible),
      Enabled(s.Enabled),
      Icon16(s.Icon16),
      IconMask16(s.IconMask16),
      IsSpace(s.IsSpace),
      Selected(s.Selected),
      Index(s.Index),
      DefaultIndex(s.DefaultIndex),
      DefaultVisible(s.DefaultVisible),
      Menu(s.Menu),
      RectControl(s.RectControl),
      DefaultWidth(s.DefaultWidth),
      Stretch(s.Stretch) {}

// The control must not be nil, as its width is read here; DefaultWidth keeps that width when
// painting later stretches the control.
TBList::TBList(const String& name, const String& caption, const String& helpTag, Boolean visible, Int32 index,
               const Ref<::RectControl>& control, Boolean stretch)
    : Name(name),
      Caption(caption),
      HelpTag(helpTag),
      Visible(visible),
      Enabled(true),
      Index(index),
      DefaultIndex(index),
      DefaultVisible(visible),
      RectControl(control),
      DefaultWidth(control->Width()),
      Stretch(stretch) {
  Icon = IconMask = Icon16 = IconMask16 = NewPicture(1, 1, 32);
}
