#pragma once
// One available item of a toolbar: a button, a spacer or a hosted control, as
// its owner created it. Every item has all four pictures; a spacer and a
// hosted control share one 1 x 1 picture in all four.
#include "platform/Ref.h"
#include "platform/Types.h"

class MenuItem;
class Picture;
class RectControl;

class TBList {
public:
  // A button.
  TBList(const String& name, const String& caption, const String& helpTag, const Ref<Picture>& icon,
         const Ref<Picture>& iconMask, const Ref<Picture>& icon16, const Ref<Picture>& iconMask16, Boolean visible,
         Boolean enabled, Boolean selected, Int32 index, const Ref<MenuItem>& menu);
  // A spacer.
  TBList(Boolean visible, Int32 index);
  // A copy sharing the source's pictures, menu and control.
  explicit TBList(const TBList& source);
  // A hosted control.
  TBList(const String& name, const String& caption, const String& helpTag, Boolean visible, Int32 index,
         const Ref<::RectControl>& control, Boolean stretch);

  TBList& operator=(const TBList&) = delete;

  String Name;
  String Caption;
  String HelpTag;
  Ref<Picture> Icon;
  Ref<Picture> IconMask;
  Boolean Visible = false;
  Boolean Enabled = false;
  Ref<Picture> Icon16;
  Ref<Picture> IconMask16;
  Boolean IsSpace = false;
  Boolean Selected = false;
  Int32 Index = 0;
  Int32 DefaultIndex = 0;
  Boolean DefaultVisible = false;
  Ref<MenuItem> Menu;
  Ref<::RectControl> RectControl;
  Int32 DefaultWidth = 0;
  Boolean Stretch = false;
};
