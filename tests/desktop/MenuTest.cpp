// Menus: the shortcut notation, the tree and its look-ups, a window's menu bar,
// handlers by item name, the quit item and pop-up menus under the responder.
#include <gtest/gtest.h>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/QtAccess.h"
#include "platform/desktop/Responder.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTest>

namespace {

TEST(Menu, ShortcutsFromTheFrameworksNotation) {
  struct Case {
    const char* text;
    int key;
    Qt::KeyboardModifiers mods;
  };
  const Case cases[] = {
      {"Cmd+O", Qt::Key_O, Qt::ControlModifier},
      {"Cmd+Shift+O", Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier},
      {"Cmd+-", Qt::Key_Minus, Qt::ControlModifier},
      {"Cmd+=", Qt::Key_Equal, Qt::ControlModifier},
      {"Ctrl-Left Arrow", Qt::Key_Left, Qt::ControlModifier},
      {"Alt-Ctrl-Left Arrow", Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier},
      {"Alt-Ctrl-Right Arrow", Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier},
      {"Ctrl-Up Arrow", Qt::Key_Up, Qt::ControlModifier},
      {"Ctrl-Down Arrow", Qt::Key_Down, Qt::ControlModifier},
      {"Space", Qt::Key_Space, {}},
      {"Del", Qt::Key_Delete, {}},
      {"cmd+q", Qt::Key_Q, Qt::ControlModifier},
      {"Option+F5", Qt::Key_F5, Qt::AltModifier},
      {"-", Qt::Key_Minus, {}},
      {"", 0, {}},
      {"Cmd+", 0, {}},
      {"Cmd+Bogus", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ShortcutKey k = ParseShortcut(c.text);
    EXPECT_EQ(k.key, c.key);
    // Modifiers are compared only when there is a key; without one, their value is left open.
    if (c.key) EXPECT_EQ(Qt::KeyboardModifiers(k.modifiers), c.mods);
  }
}

Ref<MenuItem> Item(const String& name, const String& text, const String& shortcut = "") {
  auto m = New<MenuItem>();
  m->Name(name);
  m->AutoEnable(true);
  m->Text(text);
  m->KeyboardShortcut(shortcut);
  return m;
}

// A bar built the way the program builds its own: menus first, items appended to
// the menu found by name.
Ref<MenuBar> MakeBar() {
  auto bar = New<MenuBar>();
  bar->Append(Item("FileMenu", "&File"));
  // Child finds an item by name among those already appended, so a menu must be in the bar before
  // its items can be added.
  bar->Child("FileMenu")->Append(Item("FileOpen", "Open Log", "Cmd+O"));
  bar->Child("FileMenu")->Append(Item("FileDemos", "Demo Files"));
  bar->Child("FileMenu")->Child("FileDemos")->Append(Item("Demo1", "Demo File 1"));
  bar->Child("FileMenu")->Append(Item("UntitledSeparator", "-"));
  // The quit item has a type of its own and is given no handler in these tests: choosing it quits
  // by itself.
  auto quit = New<QuitMenuItem>();
  quit->Name("FileQuit");
  quit->Text("&Quit");
  quit->KeyboardShortcut("Cmd+Q");
  bar->Child("FileMenu")->Append(quit);
  bar->Append(Item("Log", "Log"));
  bar->Child("Log")->Append(Item("SkipB", "Move Backward"));
  return bar;
}

class BarWin : public Window {
protected:
  // The window is created through WindowAccessor, which takes no arguments, so the bar reaches it
  // through the static member. That member must be set before the window is first asked for.
  void Layout() override { MenuBar(bar); }

public:
  // Inside a Window the plain name MenuBar means the method, so the type needs the leading colons.
  static Ref<::MenuBar> bar;
};
Ref<MenuBar> BarWin::bar;

TEST(Menu, TreeLookUpsAndAWindowsMenuBar) {
  auto bar = MakeBar();
  EXPECT_EQ(bar->Count(), 2);
  EXPECT_EQ(bar->Item(0)->Text(), "&File");
  // An index past the end gives nil, not an exception.
  EXPECT_FALSE(bar->Item(5));
  EXPECT_FALSE(bar->Child("Demo1"));  // not a direct child
  // FindItem searches the whole tree, where Child looks one level down. Demo1 sits two menus deep.
  ASSERT_TRUE(bar->FindItem("Demo1"));
  EXPECT_EQ(bar->FindItem("Demo1")->Text(), "Demo File 1");
  EXPECT_FALSE(bar->FindItem("Nothing"));
  EXPECT_TRUE(bar->FindItem("UntitledSeparator")->IsSeparator());
  EXPECT_TRUE(As<QuitMenuItem>(bar->FindItem("FileQuit")));

  BarWin::bar = bar;
  auto w = WindowAccessor<BarWin>();
  auto* qbar = qtaccess::Widget(*w)->findChild<QMenuBar*>();
  ASSERT_TRUE(qbar);
  ASSERT_EQ(qbar->actions().size(), 2);
  EXPECT_EQ(qbar->actions()[0]->text(), "&File");
  EXPECT_EQ(qbar->actions()[1]->text(), "Log");
  // The content starts below the menu bar; Width and Height are the content's.
  EXPECT_EQ(qtaccess::ContentWidget(*w)->y(), qbar->height());
  // The menu bar's height comes on top of the window's own, so adding a bar takes no room from the
  // content.
  EXPECT_EQ(qtaccess::ContentWidget(*w)->height(), w->Height());
  // A shortcut set later (as start-up does) reaches the window's action.
  Ref<MenuItem> skip = bar->FindItem("SkipB");
  // The window and its Qt actions exist by now, so the change has to be passed on to them; reading
  // the shortcut once at creation would not do.
  skip->KeyboardShortcut("Ctrl-Left Arrow");
  QMenu* logMenu = qbar->actions()[1]->menu();
  ASSERT_TRUE(logMenu);
  ASSERT_EQ(logMenu->actions().size(), 1);
  EXPECT_EQ(logMenu->actions()[0]->shortcut(), QKeySequence(Qt::ControlModifier | Qt::Key_Left));
  QMenu* file = qbar->actions()[0]->menu();
  ASSERT_EQ(file->actions().size(), 4);
  EXPECT_TRUE(file->actions()[2]->isSeparator());
  EXPECT_EQ(file->actions()[3]->text(), "&Quit");
  // The static member would otherwise keep the bar alive after the test.
  BarWin::bar = nil;
}

TEST(Menu, ChoosingAnItemRunsTheHandlerRegisteredUnderItsName) {
  auto app = New<Application>();
  auto bar = MakeBar();
  app->MenuBar(bar);
  std::vector<String> ran;
  app->AddMenuHandler("FileOpen", [&] {
    ran.push_back("app FileOpen");
    return true;
  });
  app->AddMenuHandler("Demo1", [&] {
    ran.push_back("app Demo1");
    return true;
  });
  auto w = New<Window>();
  w->Construct();
  // Demo1 now has a handler in both places. The window's runs and the application's does not, so
  // the list below holds one entry for it.
  w->AddMenuHandler("Demo1", [&] {
    ran.push_back("window Demo1");
    return true;
  });
  EXPECT_TRUE(bar->FindItem("FileOpen")->Invoke());
  EXPECT_TRUE(bar->FindItem("Demo1")->Invoke());   // the frontmost window first
  EXPECT_FALSE(bar->FindItem("SkipB")->Invoke());  // no handler: nothing runs
  bar->FindItem("FileOpen")->Enabled(false);
  // A disabled item answers false without running its handler, so the list gains nothing here.
  EXPECT_FALSE(bar->FindItem("FileOpen")->Invoke());
  bar->FindItem("FileOpen")->Enabled(true);
  // The item's own action comes before any handler.
  bar->FindItem("FileOpen")->Action = [&](MenuItem&) {
    ran.push_back("own");
    return true;
  };
  bar->FindItem("FileOpen")->Invoke();
  EXPECT_EQ(ran, (std::vector<String>{"app FileOpen", "window Demo1", "own"}));
  // Through Qt: triggering the item's action runs it.
  ran.clear();
  // With its own action gone, the item falls back to the handler registered under its name.
  bar->FindItem("FileOpen")->Action = nullptr;
  qtaccess::Widget(*w)->actions();  // the window carries the bar's shortcuts
  bool found = false;
  for (QAction* a : qtaccess::Widget(*w)->actions())
    if (a->text() == "Open Log") {
      found = true;
      a->trigger();
    }
  EXPECT_TRUE(found);
  EXPECT_EQ(ran, std::vector<String>{"app FileOpen"});
  // The quit item quits: every window is asked and closed.
  bar->FindItem("FileQuit")->Invoke();
  // Invoke returns with the window already closed, so code after a quit can't count on its windows
  // being open.
  EXPECT_TRUE(w->IsClosed());
  EXPECT_TRUE(app->Quitting());
}

TEST(Menu, AShortcutKeyInTheWindowChoosesTheItem) {
  auto app = New<Application>();
  auto bar = MakeBar();
  app->MenuBar(bar);
  Int32 opened = 0;
  app->AddMenuHandler("FileOpen", [&] {
    ++opened;
    return true;
  });
  auto w = New<Window>();
  w->Construct();
  QWidget* top = qtaccess::Widget(*w);
  top->activateWindow();
  // Qt gives a window's shortcuts effect only while that window is active, and the events must be
  // processed before the key is sent.
  QApplication::setActiveWindow(top);
  QApplication::processEvents();
  QTest::keyClick(top, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(opened, 1);

  // A modal window in front takes the menus' keys from the user.
  class Modal : public Window {
  public:
    // The frame is set while the window is being laid out, so the window is modal by the time it
    // is shown.
    void Layout() override { Frame(MovableModal); }
  };
  auto modal = New<Modal>();
  modal->Construct();
  QWidget* front = qtaccess::Widget(*modal);
  front->show();
  front->activateWindow();
  QApplication::setActiveWindow(front);
  QApplication::processEvents();
  QTest::keyClick(front, Qt::Key_O, Qt::ControlModifier);
  // The count stays at 1: the same key, sent to the modal window, does not reach the application's
  // menu bar.
  EXPECT_EQ(opened, 1);
}

TEST(Menu, PopUpMenusAnswerFromTheResponder) {
  auto menu = New<MenuItem>();
  // The second argument is the tag. It identifies the chosen entry whatever its text says.
  menu->Append(New<MenuItem>("Big Icons", "0"));
  menu->Append(New<MenuItem>("-"));
  auto small = New<MenuItem>("Small Icons", "3");
  small->Checked(true);
  menu->Append(small);
  auto sub = New<MenuItem>("More");
  sub->Append(New<MenuItem>("Zoom In", "ZoomIn"));
  menu->Append(sub);
  auto off = New<MenuItem>("Disabled One", "x");
  off->Enabled(false);
  menu->Append(off);

  // The answers are queued, and each PopUp takes the next one: the first call gets "Small Icons",
  // the second "Zoom In" and the third the dismissal.
  Responder::ChoosePopUp("Small Icons");
  // An entry of a submenu is chosen by its own text, without the path that the record shows.
  Responder::ChoosePopUp("Zoom In");
  Responder::DismissPopUp();
  Ref<MenuItem> a = menu->PopUp();
  Ref<MenuItem> b = menu->PopUp(100, 200);
  Ref<MenuItem> c = menu->PopUp();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Tag(), "3");
  EXPECT_TRUE(a->Checked());
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Tag(), "ZoomIn");
  // A dismissed menu answers nil, so callers must test the result before reading its tag.
  EXPECT_FALSE(c);
  ASSERT_EQ(Responder::Shown().size(), 3u);
  EXPECT_EQ(Responder::Shown()[0].Kind, "PopUp");
  // The entries are listed depth first, with a submenu's entries after their parent and under its
  // path. Separators and disabled entries are listed too.
  EXPECT_EQ(Responder::Shown()[0].Items,
            (std::vector<String>{"Big Icons", "-", "Small Icons", "More", "More > Zoom In", "Disabled One"}));
  EXPECT_EQ(Responder::Shown()[0].Answer, "Small Icons");
  // The record says which entries are checked and where the menu opens.
  EXPECT_EQ(Responder::Shown()[0].Checked, std::vector<String>{"Small Icons"});
  // Without coordinates the menu opens at the pointer; with them the record keeps the position,
  // here 100 and 200.
  EXPECT_TRUE(Responder::Shown()[0].AtPointer);
  EXPECT_FALSE(Responder::Shown()[1].AtPointer);
  EXPECT_EQ(Responder::Shown()[1].X, 100);
  EXPECT_EQ(Responder::Shown()[1].Y, 200);
}

TEST(Menu, ChoosingADisabledPopUpEntryFailsTheTest) {
  auto menu = New<MenuItem>();
  auto off = New<MenuItem>("Off", "x");
  off->Enabled(false);
  menu->Append(off);
  std::vector<String> failures;
  // Failures are collected here, because the two provoked below are expected and must not fail
  // this test.
  Responder::Enable([&](const String& what) { failures.push_back(what); });
  Responder::ChoosePopUp("Off");
  EXPECT_FALSE(menu->PopUp());
  // The first call used up the only answer, so this one has none. That counts as a failure too,
  // which makes two.
  EXPECT_FALSE(menu->PopUp());  // nothing queued
  // The handler that fails the test is put back, since the one above refers to a local list that
  // ends with this test.
  Responder::Enable([](const String& what) { ADD_FAILURE() << what; });
  EXPECT_EQ(failures.size(), 2u);
}

}  // namespace
