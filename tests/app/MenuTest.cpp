/*
 * Checks the menu bar in three ways: its built shape against a text dump, the shortcuts that
 * start-up adds, and the table that ties item names to handlers. The bar is one shared object, so
 * opening the application changes the same bar that the tests fetch directly. The dump is the
 * common yardstick: the start-up test edits a copy of the expected text and compares the whole
 * again, which also catches changes nobody asked for. Shortcut parsing is tested on its own,
 * without the application fixture.
 */
#include "tests/app/ShellFixture.h"

#include <sstream>

#include "app/MenuBar1.h"
#include "app/PrefsFile.h"
#include "platform/desktop/Testing.h"
#include "window/Window1.h"

using namespace shelltest;

namespace {
// One line per entry, depth first: indent, name, caption, shortcut, and "quit"
// for the quit item.
void describe(const MenuItem& item, int depth, std::ostringstream& out) {
  // Recursion ends at an item without children, where Count() is 0. The item passed in is not
  // printed itself, so the bar leaves no line and its menus start at depth 0.
  for (Int32 i = 0; i < item.Count(); ++i) {
    Ref<MenuItem> c = item.Item(i);
    out << std::string(depth * 2, ' ') << c->Name() << " | " << c->Text() << " | " << c->KeyboardShortcut();
    // The mark depends on the item's type, not its name: an ordinary item called FileQuit would
    // lack it and fail the comparison.
    if (As<QuitMenuItem>(c)) out << " | quit";
    // The expected tree has no such mark, so the comparison also requires every entry to be
    // auto-enabled.
    if (!c->AutoEnable()) out << " | not auto-enabled";
    out << "\n";
    describe(*c, depth + 1, out);
  }
}

std::string tree(const MenuItem& bar) {
  std::ostringstream out;
  describe(bar, 0, out);
  return out.str();
}

// Compared byte for byte. An entry without a shortcut still ends in "| " with its trailing space,
// so an editor that strips trailing blanks would break the tests.
const char* const kBuiltTree = R"(FileMenu | &File | 
  FileOpen | Open Log | Cmd+O
  FileDemos | Demo Files | 
    Demo1 | Demo File 1 | 
  UntitledSeparator1 | - | 
  NewTemp | New Template | Cmd+N
  OTemp | Open Template | Cmd+Shift+O
  SaveTemp | Save Template | Cmd+S
  SaveTempAs | Save Template As | Cmd+Shift+S
  UntitledSeparator | - | 
  FileQuit | &Quit | Cmd+Q | quit
EditMenu | Template | 
  EditUndo | &Undo | Cmd+Z
  UntitledMenu1 | - | 
  EditCut | Cu&t | Cmd+X
  EditCopy | &Copy | Cmd+C
  EditPaste | &Paste | Cmd+V
  UntitledSeparator4 | - | 
  AddGraph | Add Graph | Cmd+G
  DelGraph | Remove Graph | Cmd+F
  UntitledSeparator2 | - | 
  MItemUp | Move Item Up | 
  MItemDown | Move Item Down | 
  EditTemp | Edit Template Item | Cmd+E
  RemoveItem | Remove Item | 
  UntitledMenu0 | - | 
  EditSelectAll | Enable All Items | Cmd+A
  DisableAll | Disable All Items | Cmd+D
Log | Log | 
  SkipBS | Move Backward One Second | 
  SkipB | Move Backward | 
  PlayItem | Play | 
  SkipA | Move Forward | 
  SkipAS | Move Forward One Second | 
  UntitledSeparator3 | - | 
  ResetZoom | Reset Zoom | Cmd+R
  ZoomIn | Zoom In | Cmd+=
  ZoomOut | Zoom Out | Cmd+-
HelpMenu | Help | 
  HelpVisit | Visit Online Help | 
  HelpVersion | Version History | 
  UntitledSeparator6 | - | 
  FileSaveLatest | Save Latest Config File | 
)";

// These eight have an empty shortcut in the built tree; the start-up test relies on that when it
// looks for their lines.
const std::pair<const char*, const char*> kStartupShortcuts[] = {
    {"SkipB", "Ctrl-Left Arrow"},
    {"SkipBS", "Alt-Ctrl-Left Arrow"},
    {"PlayItem", "Space"},
    {"SkipA", "Ctrl-Right Arrow"},
    {"SkipAS", "Alt-Ctrl-Right Arrow"},
    {"MItemUp", "Ctrl-Up Arrow"},
    {"MItemDown", "Ctrl-Down Arrow"},
    {"RemoveItem", "Del"},
};

// With the acceptance already on file, Event_Open has no reason to stop at the terms prompt, so
// callers need not queue a button press.
void startWithAcceptedPrefs() {
  fs::create_directories(DataFolder());
  PrefsFile::Contents c;
  c.Agreed = true;
  ASSERT_TRUE(testsupport::WriteFile(PrefsPath(), PrefsFile::Encode(c)));
  App()->Event_Open();
}
}  // namespace

TEST_F(ShellTest, TheBuiltMenuTree) { EXPECT_EQ(tree(*MenuBar1()), kBuiltTree); }

TEST_F(ShellTest, StartUpSetsTheEightShortcutsOnTheSharedBar) {
  startWithAcceptedPrefs();
  Ref<MenuBar> bar = App()->MenuBar();
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar == MenuBar1());
  EXPECT_TRUE(Window1()->MenuBar() == bar);
  std::string expected = kBuiltTree;
  // Turns each built line into its started form: "SkipB | Move Backward | " gains "Ctrl-Left
  // Arrow" at its end. The space and bar after the name keep SkipB from matching the SkipBS line.
  for (const auto& [name, shortcut] : kStartupShortcuts) {
    SCOPED_TRACE(name);
    EXPECT_EQ(bar->FindItem(name)->KeyboardShortcut(), shortcut);
    const std::string from = std::string(name) + " | " + bar->FindItem(name)->Text() + " | \n";
    const size_t at = expected.find(from);
    // Must stop here on a miss, because replace() at npos throws.
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, from.size(),
                     std::string(name) + " | " + bar->FindItem(name)->Text() + " | " + shortcut + "\n");
  }
  // Nothing else changed.
  EXPECT_EQ(tree(*bar), expected);
}

// Both spellings have to parse: "Cmd+" and "Ctrl-" give the same control modifier. The hard case
// is "Cmd+-", where the last character is the key itself although a minus also serves as a
// separator elsewhere.
TEST(MenuShortcuts, EachTextNamesItsKeyAndModifiers) {
  const auto ctrl = Testing::ControlModifier, shift = Testing::ShiftModifier, alt = Testing::AltModifier;
  struct Case {
    const char* text;
    int key;
    Testing::Modifiers mods;
  } cases[] = {
      {"Cmd+O", Testing::Key_O, ctrl},
      {"Cmd+Shift+O", Testing::Key_O, ctrl | shift},
      {"Cmd+Shift+S", Testing::Key_S, ctrl | shift},
      {"Cmd+=", Testing::Key_Equal, ctrl},
      {"Cmd+-", Testing::Key_Minus, ctrl},
      {"Cmd+Q", Testing::Key_Q, ctrl},
      {"Ctrl-Left Arrow", Testing::Key_Left, ctrl},
      {"Alt-Ctrl-Left Arrow", Testing::Key_Left, ctrl | alt},
      {"Ctrl-Right Arrow", Testing::Key_Right, ctrl},
      {"Alt-Ctrl-Right Arrow", Testing::Key_Right, ctrl | alt},
      {"Ctrl-Up Arrow", Testing::Key_Up, ctrl},
      {"Ctrl-Down Arrow", Testing::Key_Down, ctrl},
      {"Space", Testing::Key_Space, {}},
      {"Del", Testing::Key_Delete, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ShortcutKey k = ParseShortcut(c.text);
    EXPECT_EQ(k.key, c.key);
    EXPECT_EQ(k.modifiers, c.mods);
  }
}

TEST_F(ShellTest, TheTwentyFiveItemsReachTheirHandlers) {
  Ref<class App> app = App();
  const char* const bound[] = {"SaveTemp",      "SaveTempAs", "OTemp",      "PlayItem",    "SkipA",
                               "SkipAS",        "SkipB",      "SkipBS",     "FileOpen",    "NewTemp",
                               "MItemDown",     "EditTemp",   "RemoveItem", "MItemUp",     "ResetZoom",
                               "ZoomIn",        "ZoomOut",    "AddGraph",   "DelGraph",    "DisableAll",
                               "EditSelectAll", "Demo1",      "HelpVisit",  "HelpVersion", "FileSaveLatest"};
  // Checked before the loop, which indexes both arrays with one counter. Names are compared
  // position by position, so reordering the handler table fails too.
  ASSERT_EQ(std::size(App::kMenuHandlers), std::size(bound));
  for (size_t i = 0; i < std::size(bound); ++i) {
    SCOPED_TRACE(bound[i]);
    EXPECT_STREQ(App::kMenuHandlers[i].ItemName, bound[i]);
    EXPECT_TRUE(MenuBar1()->FindItem(bound[i])) << "no such item";
  }
  // What each handler does: MenuCommandsTest.cpp.
  for (const char* unbound :
       {"EditUndo", "EditCut", "EditCopy", "EditPaste", "FileDemos", "FileMenu", "FileQuit", "UntitledSeparator"})
    EXPECT_FALSE(app->RunMenuHandler(unbound)) << unbound;
  // Chosen like the user would.
  EXPECT_TRUE(MenuBar1()->FindItem("RemoveItem")->Invoke());
}
