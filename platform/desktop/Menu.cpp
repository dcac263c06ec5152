/*
 * Keeps a tree of menu items and mirrors it into Qt actions and menus, built only when something
 * asks for them. Setters change the item's own fields first and then push them to the Qt side if
 * it exists; changes of structure refresh the item and its ancestors up to the root. A triggered
 * action goes back through Invoke to the item's action and then to the handlers by name. Pop-ups
 * use the same Qt objects but return the choice to the caller, so a shared depth counter silences
 * the normal route while one is open.
 */
#include "platform/desktop/Menu.h"

#include "platform/Text.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/DesktopInternal.h"
#include "platform/desktop/Responder.h"
#include "platform/desktop/System.h"
#include "platform/desktop/Window.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

#include <cctype>
#include <optional>

using namespace qtaccess;

namespace {

// Parent of the plain command actions. It is never deleted; each action is released by its item's
// Impl.
QObject* actionOwner() {
  static QObject* owner = new QObject;
  return owner;
}

// Above 0 while a pop-up is showing; a count, not a flag, so that nested pop-ups work.
int g_popupDepth = 0;

struct NamedKey {
  const char* name;
  int key;
};

// Names are matched whole against lower-case text, so they must be lower case here, and their
// order does not matter.
const NamedKey kNamedKeys[] = {
    {"left arrow", Qt::Key_Left},
    {"right arrow", Qt::Key_Right},
    {"up arrow", Qt::Key_Up},
    {"down arrow", Qt::Key_Down},
    {"left", Qt::Key_Left},
    {"right", Qt::Key_Right},
    {"up", Qt::Key_Up},
    {"down", Qt::Key_Down},
    {"space", Qt::Key_Space},
    {"del", Qt::Key_Delete},
    {"delete", Qt::Key_Delete},
    {"backspace", Qt::Key_Backspace},
    {"tab", Qt::Key_Tab},
    {"return", Qt::Key_Return},
    {"enter", Qt::Key_Enter},
    {"esc", Qt::Key_Escape},
    {"escape", Qt::Key_Escape},
    {"home", Qt::Key_Home},
    {"end", Qt::Key_End},
    {"page up", Qt::Key_PageUp},
    {"pageup", Qt::Key_PageUp},
    {"page down", Qt::Key_PageDown},
    {"pagedown", Qt::Key_PageDown},
    {"insert", Qt::Key_Insert},
    {"help", Qt::Key_Help},
};

struct NamedModifier {
  const char* name;
  UInt32 flag;
};

// No Command key here: "Cmd" is the Control key.
const NamedModifier kModifiers[] = {
    {"command", Qt::ControlModifier}, {"cmd", Qt::ControlModifier}, {"control", Qt::ControlModifier},
    {"ctrl", Qt::ControlModifier},    {"option", Qt::AltModifier},  {"opt", Qt::AltModifier},
    {"alt", Qt::AltModifier},         {"shift", Qt::ShiftModifier},
};

}  // namespace

// Strips modifiers from the front one at a time, then reads what is left as the key. "Cmd+Shift+O"
// loses "Cmd+", then "Shift+", and leaves "O" with the Control and Shift flags. Text that names no
// key gives an empty result, with the modifiers dropped too.
ShortcutKey ParseShortcut(const String& notation) {
  ShortcutKey out;
  String rest = Trim(notation);
  for (bool more = true; more;) {
    more = false;
    const String lower = Lowercase(rest);
    for (const auto& m : kModifiers) {
      const size_t n = std::strlen(m.name);
      // Something must follow the joiner, so "Cmd+-" leaves "-" as the key, while "Cmd+" has no
      // key and is rejected. Checking the joiner also keeps "opt" from matching the start of
      // "option+".
      if (lower.size() > n + 1 && lower.compare(0, n, m.name) == 0 && (lower[n] == '+' || lower[n] == '-')) {
        out.modifiers |= m.flag;
        rest = rest.substr(n + 1);
        more = true;
        break;
      }
    }
  }
  const String key = Lowercase(Trim(rest));
  if (key.empty()) return ShortcutKey{};
  for (const auto& k : kNamedKeys)
    if (key == k.name) {
      out.key = k.key;
      return out;
    }
  if (key.size() >= 2 && key[0] == 'f') {
    const int n = std::atoi(key.c_str() + 1);
    // Turning the number back into text rejects forms that atoi lets through, such as "f01" or
    // "f1x". "f5" gives Key_F1 + 4.
    if (n >= 1 && n <= 35 && Str(Int64(n)) == key.substr(1)) {
      out.key = Qt::Key_F1 + (n - 1);
      return out;
    }
  }
  // One printable ASCII character other than the space, which has to be named. Qt's codes for
  // letters are those of the capitals, hence toupper: "o" gives 79, Key_O.
  if (rest.size() == 1 && static_cast<unsigned char>(rest[0]) > 32 && static_cast<unsigned char>(rest[0]) < 127) {
    out.key = std::toupper(static_cast<unsigned char>(rest[0]));
    return out;
  }
  return ShortcutKey{};
}

// ---------------------------------------------------------------------------

struct MenuItem::Impl {
  // Plain back pointer: the item owns this Impl, so it outlives it.
  MenuItem* owner = nullptr;
  QPointer<QAction> action;  // a command's own action, or the menu's action
  QMenu* menu = nullptr;
  // Which form was built last, so ensure can tell when a command has become a menu or the reverse.
  bool menuForm = false;

  // Only one of the two is deleted, since in menu form the action belongs to the menu and goes
  // with it.
  ~Impl() {
    if (menu) {
      menu->deleteLater();
    } else if (action) {
      action->deleteLater();
    }
  }

  // A menu bar needs a menu even with no children; any other item without children is a command.
  bool wantsMenu() const { return !owner->children_.empty() || dynamic_cast<MenuBar*>(owner) != nullptr; }

  // Returns the action, building it on first use and again when the item gains its first child or
  // loses its last. Gives null while no Qt application exists. A rebuild yields a different
  // action, so the parent menu has to be filled again afterwards.
  QAction* ensure() {
    if (!QCoreApplication::instance()) return nullptr;
    const bool needMenu = wantsMenu();
    if (action && needMenu == menuForm) return action;
    if (menu) {
      menu->deleteLater();
      menu = nullptr;
    } else if (action) {
      action->deleteLater();
    }
    menuForm = needMenu;
    if (needMenu) {
      menu = new QMenu;
      action = menu->menuAction();
    } else {
      action = new QAction(actionOwner());
    }
    // Lets popUp find the item from the action Qt reports as chosen.
    action->setData(QVariant::fromValue(reinterpret_cast<quintptr>(owner)));
    std::weak_ptr<MenuItem> weak = owner->weak_from_this();
    QObject::connect(action, &QAction::triggered, action, [weak] {
      if (g_popupDepth > 0) return;  // a pop-up returns its choice instead
      if (auto item = weak.lock()) Dispatch([&] { item->Invoke(); });
    });
    update();
    if (menu) populate();
    return action;
  }

  void update() {
    if (!action) return;
    // A separator is a line only: its "-" is no caption.
    action->setText(owner->IsSeparator() ? QString() : ToShownQString(owner->text_));
    action->setSeparator(owner->IsSeparator());
    action->setEnabled(owner->enabled_);
    action->setVisible(owner->visible_);
    // An unchecked item is not checkable, so choosing it cannot make Qt put a mark on it.
    action->setCheckable(owner->checked_);
    action->setChecked(owner->checked_);
    if (!menuForm) {
      const ShortcutKey k = ParseShortcut(owner->shortcut_);
      action->setShortcut(k.key ? QKeySequence(QKeyCombination(Qt::KeyboardModifiers(k.modifiers), Qt::Key(k.key)))
                                : QKeySequence());
      action->setShortcutContext(Qt::WindowShortcut);
    }
  }

  void populate() {
    if (!menu) return;
    // Clearing deletes only actions the menu itself owns. The children's belong to actionOwner or
    // to their own submenus, so they survive and are added again.
    menu->clear();
    for (const auto& c : owner->children_)
      if (QAction* a = c->impl().ensure()) menu->addAction(a);
  }
};

struct MenuItemAccess {
  // Goes up to the root because a change of form replaces the item's action, which its parent's
  // menu must pick up. Items with no Impl have nothing on the Qt side to refresh.
  static void structureChanged(MenuItem* item) {
    for (MenuItem* p = item; p; p = p->parent_)
      if (p->impl_) {
        p->impl_->ensure();
        p->impl_->populate();
      }
    desktop::MenusChanged();
  }
};

MenuItem::MenuItem() = default;
MenuItem::MenuItem(const String& text) : text_(text) {}
MenuItem::MenuItem(const String& text, const String& tag) : text_(text), tag_(tag) {}

MenuItem::~MenuItem() {
  // A child may live on through references held elsewhere and must not keep a pointer to this
  // item.
  for (auto& c : children_) c->parent_ = nullptr;
}

MenuItem::Impl& MenuItem::impl() const {
  if (!impl_) {
    impl_ = std::make_unique<Impl>();
    impl_->owner = const_cast<MenuItem*>(this);
  }
  return *impl_;
}

void MenuItem::Text(const String& s) {
  text_ = s;
  if (impl_) impl_->update();
}
void MenuItem::KeyboardShortcut(const String& s) {
  shortcut_ = s;
  if (impl_) impl_->update();
}
void MenuItem::AutoEnable(Boolean b) { autoEnable_ = b; }
void MenuItem::Enabled(Boolean b) {
  enabled_ = b;
  if (impl_) impl_->update();
}
void MenuItem::Checked(Boolean b) {
  checked_ = b;
  if (impl_) impl_->update();
}
void MenuItem::Visible(Boolean b) {
  visible_ = b;
  if (impl_) impl_->update();
}

void MenuItem::Append(const Ref<MenuItem>& item) { Insert(Count(), item); }

void MenuItem::Insert(Int32 index, const Ref<MenuItem>& item) {
  if (!item) throw NilObjectException();
  if (item.get() == this) return;
  if (index < 0 || index > Count()) throw OutOfBoundsException();
  if (MenuItem* old = item->parent_) {
    auto& sib = old->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), item), sib.end());
  }
  item->parent_ = this;
  children_.insert(children_.begin() + index, item);
  MenuItemAccess::structureChanged(this);
}

void MenuItem::Remove(Int32 index) {
  if (index < 0 || index >= Count()) throw OutOfBoundsException();
  // Unlinked before the erase, which may release the last reference to the child.
  children_[static_cast<size_t>(index)]->parent_ = nullptr;
  children_.erase(children_.begin() + index);
  MenuItemAccess::structureChanged(this);
}

Ref<MenuItem> MenuItem::Item(Int32 index) const {
  if (index < 0 || index >= Count()) return nil;
  return children_[static_cast<size_t>(index)];
}

Ref<MenuItem> MenuItem::Child(const String& name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c;
  return nil;
}

// Each child is tested before its own descendants, but a match deep under the first child wins
// over the second child itself.
Ref<MenuItem> MenuItem::FindItem(const String& name) const {
  for (const auto& c : children_) {
    if (c->name_ == name) return c;
    if (auto found = c->FindItem(name)) return found;
  }
  return nil;
}

Boolean MenuItem::Event_Action() { return Action ? Action(*this) : false; }

// Tries the item's own action, then the front window's handler, then the application's, and stops
// at the first that returns true. An item without a Name has only its own action.
Boolean MenuItem::Invoke() {
  if (!enabled_ || IsSeparator()) return false;
  if (Event_Action()) return true;
  if (name_.empty()) return false;
  if (auto front = FrontWindow())
    if (front->RunMenuHandler(name_)) return true;
  if (Application* app = Application::Current()) return app->RunMenuHandler(name_);
  return false;
}

namespace {

// Lists submenu entries with their path, such as "File" followed by "File > Open"; checked entries
// are repeated by that same path.
void flatten(const MenuItem& m, const String& prefix, std::vector<String>& out, std::vector<String>& checked) {
  for (Int32 i = 0; i < m.Count(); ++i) {
    auto c = m.Item(i);
    out.push_back(prefix + c->Text());
    if (c->Checked()) checked.push_back(out.back());
    if (c->Count() > 0) flatten(*c, prefix + c->Text() + " > ", out, checked);
  }
}

// Matches the bare text of items without children, so the answer is "Open" and not "File > Open".
// The first match in depth-first order wins.
Ref<MenuItem> findByText(const MenuItem& m, const String& text) {
  for (Int32 i = 0; i < m.Count(); ++i) {
    auto c = m.Item(i);
    if (c->Count() == 0 && c->Text() == text) return c;
    if (auto found = findByText(*c, text)) return found;
  }
  return nil;
}

// at: a point on the screen, or none for the pointer's place.
Ref<MenuItem> popUp(MenuItem& self, std::optional<QPoint> at) {
  // With the Responder enabled no Qt menu opens: the contents are recorded and a prepared answer
  // stands for the choice. Disabled entries and separators are refused, as a user could not choose
  // them either.
  if (Responder::Enabled()) {
    desktop::CancelPresses();
    Responder::ShownItem shown;
    shown.Kind = "PopUp";
    shown.Message = self.Text();
    flatten(self, "", shown.Items, shown.Checked);
    shown.AtPointer = !at;
    if (at) {
      shown.X = at->x();
      shown.Y = at->y();
    }
    Responder::Record(shown);
    Responder::Answer a = Responder::Take(Responder::AnswerKind::PopUp);
    if (!a.present) {
      Responder::ReportUnanswered("pop-up menu");
      return nil;
    }
    if (a.cancelled) return nil;
    Ref<MenuItem> chosen = findByText(self, a.text);
    if (!chosen || !chosen->Enabled() || chosen->IsSeparator()) {
      Responder::ReportUnanswered("no entry \"" + a.text + "\" to choose in the pop-up menu");
      return nil;
    }
    Responder::SetLastAnswer(a.text);
    return chosen;
  }
  if (self.Count() == 0) return nil;
  self.impl().ensure();
  QMenu* menu = self.impl().menu;
  if (!menu) return nil;
  desktop::CancelPresses();
  const QPoint where = at ? *at : QCursor::pos();
  QAction* chosen = nullptr;
  // From here until the menu closes, triggered actions do not call Invoke; the caller gets the
  // item and decides what to do.
  ++g_popupDepth;
  // In a fiber popup returns at once, so a temporary connection catches the choice while WaitUntil
  // waits for the menu to hide. Elsewhere exec blocks and returns the choice itself.
  if (desktop::InFiber()) {
    QMetaObject::Connection c = QObject::connect(menu, &QMenu::triggered, [&](QAction* a) { chosen = a; });
    menu->popup(where);
    desktop::WaitUntil([&] { return !menu->isVisible(); });
    // The connected lambda writes to a local variable, so it must not outlast this call.
    QObject::disconnect(c);
  } else {
    chosen = menu->exec(where);
  }
  --g_popupDepth;
  if (!chosen) return nil;
  auto* item = reinterpret_cast<MenuItem*>(chosen->data().value<quintptr>());
  if (!item) return nil;
  // The choice counts only if the item is still somewhere below the menu that was shown.
  for (MenuItem* p = item; p; p = p->ParentItem())
    if (p == &self) return Ref<MenuItem>(item->shared_from_this());
  return nil;
}

}  // namespace

Ref<MenuItem> MenuItem::PopUp() { return popUp(*this, std::nullopt); }
Ref<MenuItem> MenuItem::PopUp(Int32 x, Int32 y) { return popUp(*this, QPoint(x, y)); }

MenuBar::MenuBar() = default;

QuitMenuItem::QuitMenuItem() = default;

// A bound Action that returns true prevents the quit; without one, or when it returns false, the
// application quits. The result is true either way, so handlers registered by name are not tried.
Boolean QuitMenuItem::Event_Action() {
  if (Action && Action(*this)) return true;
  Quit(0);
  return true;
}

namespace desktop {

QAction* MenuAction(MenuItem& item) { return item.impl().ensure(); }

// Gathers the actions of commands at any depth below root. Submenus are entered but not listed
// themselves, and separators are left out.
void CollectCommandActions(MenuItem& root, std::vector<QAction*>& out) {
  for (Int32 i = 0; i < root.Count(); ++i) {
    auto c = root.Item(i);
    if (c->Count() > 0) {
      CollectCommandActions(*c, out);
    } else if (!c->IsSeparator()) {
      if (QAction* a = MenuAction(*c)) out.push_back(a);
    }
  }
}

}  // namespace desktop
