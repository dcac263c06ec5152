#pragma once
// Menus. A MenuItem holds child items (a menu or submenu) or stands alone (a
// command); a MenuBar is the root of a tree. A Text of "-" makes a separator;
// an ampersand marks the access key of the letter after it.
//
// KeyboardShortcut uses the framework's notation: modifier names joined to the
// key by "+" or "-", as in "Cmd+Shift+O", "Cmd+-" (the minus key), "Alt-Ctrl-
// Left Arrow", "Space" or "Del". Modifiers: "Cmd" (Command), "Ctrl" (Control),
// "Alt" or "Option", "Shift". There is no Command key on Linux: "Cmd" maps to
// the Control key, as does "Ctrl", so "Cmd+O" and "Ctrl+O" name the same keys.
// Keys: one character, or "Left Arrow", "Right Arrow", "Up Arrow",
// "Down Arrow", "Space", "Del" (the forward Delete key), "Backspace", "Tab",
// "Return", "Enter", "Esc", "Home", "End", "Page Up", "Page Down", "F1".."F12".
//
// Choosing an enabled item, by mouse or by its shortcut, raises the item's own
// Action (Event_Action; QuitMenuItem quits the application), else the handler
// that the frontmost window or the application registered under the item's
// Name.
#include "platform/Array.h"
#include "platform/Ref.h"

#include <functional>
#include <memory>

class MenuItem : public std::enable_shared_from_this<MenuItem> {
public:
  MenuItem();
  explicit MenuItem(const String& text);
  MenuItem(const String& text, const String& tag);
  virtual ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  String Name() const { return name_; }
  void Name(const String& s) { name_ = s; }
  String Text() const { return text_; }
  void Text(const String& s);
  String KeyboardShortcut() const { return shortcut_; }
  void KeyboardShortcut(const String& s);
  Boolean AutoEnable() const { return autoEnable_; }
  void AutoEnable(Boolean b);
  Boolean Enabled() const { return enabled_; }
  void Enabled(Boolean b);
  Boolean Checked() const { return checked_; }
  void Checked(Boolean b);
  Boolean Visible() const { return visible_; }
  void Visible(Boolean b);
  // The framework's tag, kept as text.
  String Tag() const { return tag_; }
  void Tag(const String& s) { tag_ = s; }
  Boolean IsSeparator() const { return text_ == "-"; }

  void Append(const Ref<MenuItem>& item);
  void Insert(Int32 index, const Ref<MenuItem>& item);
  void Remove(Int32 index);
  Int32 Count() const { return static_cast<Int32>(children_.size()); }
  // The child at an index from 0; nil outside the range.
  Ref<MenuItem> Item(Int32 index) const;
  // The direct child with that Name, or nil.
  Ref<MenuItem> Child(const String& name) const;
  // The item with that Name anywhere below (depth first), or nil.
  Ref<MenuItem> FindItem(const String& name) const;
  MenuItem* ParentItem() const { return parent_; }

  // Shows the item's children as a pop-up menu at the pointer, or at a point in
  // screen coordinates, and returns the chosen item (nil when none was chosen).
  // Inside a cooperative thread the wait is a loop of sleeps.
  Ref<MenuItem> PopUp();
  Ref<MenuItem> PopUp(Int32 x, Int32 y);

  std::function<bool(MenuItem&)> Action;
  // True: handled. The default runs Action when bound.
  virtual Boolean Event_Action();

  // Runs the item as a choice of the user does (own action, window's and
  // application's handlers); True when something handled it.
  Boolean Invoke();

  struct Impl;
  Impl& impl() const;

private:
  friend struct MenuItemAccess;
  String name_, text_, shortcut_, tag_;
  Boolean autoEnable_ = true, enabled_ = true, checked_ = false, visible_ = true;
  std::vector<Ref<MenuItem>> children_;
  MenuItem* parent_ = nullptr;
  mutable std::unique_ptr<Impl> impl_;
};

class MenuBar : public MenuItem {
public:
  MenuBar();
};

// The quit item: its own action quits the application.
class QuitMenuItem : public MenuItem {
public:
  QuitMenuItem();
  Boolean Event_Action() override;
};

// The key and modifiers a shortcut text names, for tests and for the layer:
// Qt's key code and keyboard-modifier flags; key 0 when the text names none.
struct ShortcutKey {
  Int32 key = 0;
  UInt32 modifiers = 0;
};
ShortcutKey ParseShortcut(const String& notation);
