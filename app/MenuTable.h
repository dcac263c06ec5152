#pragma once
// The menu bar's layout: every entry in building order with its parent. The
// items of the command table stand here by name only and take their caption
// and shortcut from their row; the rest (the menus, the submenu, separators,
// the edit items without a handler, Quit) are written out. MenuBar1 builds
// from this table.
#include "commands/CommandWords.h"

#include <array>
#include <string_view>

namespace MenuTable {
enum class Kind { Menu, Item, Submenu, Quit, Command };

struct Entry {
  std::string_view Parent;  // "" for a menu of the bar
  std::string_view Name;
  std::string_view Caption;   // "-" makes a separator
  std::string_view Shortcut;  // set when the bar is built; "" for none
  Kind What;
};

constexpr Entry Menu(std::string_view name, std::string_view caption) { return {"", name, caption, "", Kind::Menu}; }
constexpr Entry Submenu(std::string_view parent, std::string_view name, std::string_view caption) {
  return {parent, name, caption, "", Kind::Submenu};
}
constexpr Entry Separator(std::string_view parent, std::string_view name) {
  return {parent, name, "-", "", Kind::Item};
}
constexpr Entry Item(std::string_view parent, std::string_view name, std::string_view caption,
                     std::string_view shortcut) {
  return {parent, name, caption, shortcut, Kind::Item};
}
constexpr Entry Quit(std::string_view parent, std::string_view name, std::string_view caption,
                     std::string_view shortcut) {
  return {parent, name, caption, shortcut, Kind::Quit};
}
// A menu item of the command table.
consteval Entry CommandItem(std::string_view parent, std::string_view item) {
  for (const ::Command& c : kCommands)
    if (!c.Item.empty() && c.Item == item) return {parent, item, c.Caption, c.Shortcut, Kind::Command};
  throw "not a menu item of the command table";
}

// Untitled0 to Untitled3 build one menu each, in this order.
inline constexpr std::array<std::string_view, 4> kMenus = {"FileMenu", "EditMenu", "Log", "HelpMenu"};

inline constexpr Entry kEntries[] = {
    Menu("FileMenu", "&File"),
    CommandItem("FileMenu", "FileOpen"),
    Submenu("FileMenu", "FileDemos", "Demo Files"),
    CommandItem("FileDemos", "Demo1"),
    Separator("FileMenu", "UntitledSeparator1"),
    CommandItem("FileMenu", "NewTemp"),
    CommandItem("FileMenu", "OTemp"),
    CommandItem("FileMenu", "SaveTemp"),
    CommandItem("FileMenu", "SaveTempAs"),
    Separator("FileMenu", "UntitledSeparator"),
    Quit("FileMenu", "FileQuit", "&Quit", "Cmd+Q"),

    Menu("EditMenu", "Template"),
    Item("EditMenu", "EditUndo", "&Undo", "Cmd+Z"),
    Separator("EditMenu", "UntitledMenu1"),
    Item("EditMenu", "EditCut", "Cu&t", "Cmd+X"),
    Item("EditMenu", "EditCopy", "&Copy", "Cmd+C"),
    Item("EditMenu", "EditPaste", "&Paste", "Cmd+V"),
    Separator("EditMenu", "UntitledSeparator4"),
    CommandItem("EditMenu", "AddGraph"),
    CommandItem("EditMenu", "DelGraph"),
    Separator("EditMenu", "UntitledSeparator2"),
    CommandItem("EditMenu", "MItemUp"),
    CommandItem("EditMenu", "MItemDown"),
    CommandItem("EditMenu", "EditTemp"),
    CommandItem("EditMenu", "RemoveItem"),
    Separator("EditMenu", "UntitledMenu0"),
    CommandItem("EditMenu", "EditSelectAll"),
    CommandItem("EditMenu", "DisableAll"),

    Menu("Log", "Log"),
    CommandItem("Log", "SkipBS"),
    CommandItem("Log", "SkipB"),
    CommandItem("Log", "PlayItem"),
    CommandItem("Log", "SkipA"),
    CommandItem("Log", "SkipAS"),
    Separator("Log", "UntitledSeparator3"),
    CommandItem("Log", "ResetZoom"),
    CommandItem("Log", "ZoomIn"),
    CommandItem("Log", "ZoomOut"),

    Menu("HelpMenu", "Help"),
    CommandItem("HelpMenu", "HelpVisit"),
    CommandItem("HelpMenu", "HelpVersion"),
    Separator("HelpMenu", "UntitledSeparator6"),
    CommandItem("HelpMenu", "FileSaveLatest"),
};

// Every menu item of the command table stands in the bar exactly once.
static_assert([] {
  for (const ::Command& c : kCommands) {
    if (c.Item.empty()) continue;
    int places = 0;
    for (const Entry& e : kEntries) places += e.What == Kind::Command && e.Name == c.Item ? 1 : 0;
    if (places != 1) return false;
  }
  return true;
}());
}  // namespace MenuTable
