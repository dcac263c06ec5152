#pragma once
// The menu bar as data: every entry in building order with its parent, and
// the items bound to App handlers. MenuBar1 builds from these tables; the
// shortcuts marked for start-up are left empty here (App.Event_Open sets them).
#include <array>
#include <string_view>

namespace MenuTable {
enum class Kind { Menu, Item, Submenu, Quit };

struct Entry {
  std::string_view Parent;  // "" for a menu of the bar
  std::string_view Name;
  std::string_view Caption;   // "-" makes a separator
  std::string_view Shortcut;  // set when the bar is built; "" for none
  Kind What;
};

// Untitled0 to Untitled3 build one menu each, in this order.
inline constexpr std::array<std::string_view, 4> kMenus = {"FileMenu", "EditMenu", "Log", "HelpMenu"};

inline constexpr Entry kEntries[] = {
    {"", "FileMenu", "&File", "", Kind::Menu},
    {"FileMenu", "FileOpen", "Open Log", "Cmd+O", Kind::Item},
    {"FileMenu", "FileDemos", "Demo Files", "", Kind::Submenu},
    {"FileDemos", "Demo1", "Demo File 1", "", Kind::Item},
    {"FileMenu", "UntitledSeparator1", "-", "", Kind::Item},
    {"FileMenu", "NewTemp", "New Template", "Cmd+N", Kind::Item},
    {"FileMenu", "OTemp", "Open Template", "Cmd+Shift+O", Kind::Item},
    {"FileMenu", "SaveTemp", "Save Template", "Cmd+S", Kind::Item},
    {"FileMenu", "SaveTempAs", "Save Template As", "Cmd+Shift+S", Kind::Item},
    {"FileMenu", "UntitledSeparator", "-", "", Kind::Item},
    {"FileMenu", "FileQuit", "&Quit", "Cmd+Q", Kind::Quit},

    {"", "EditMenu", "Template", "", Kind::Menu},
    {"EditMenu", "EditUndo", "&Undo", "Cmd+Z", Kind::Item},
    {"EditMenu", "UntitledMenu1", "-", "", Kind::Item},
    {"EditMenu", "EditCut", "Cu&t", "Cmd+X", Kind::Item},
    {"EditMenu", "EditCopy", "&Copy", "Cmd+C", Kind::Item},
    {"EditMenu", "EditPaste", "&Paste", "Cmd+V", Kind::Item},
    {"EditMenu", "UntitledSeparator4", "-", "", Kind::Item},
    {"EditMenu", "AddGraph", "Add Graph", "Cmd+G", Kind::Item},
    {"EditMenu", "DelGraph", "Remove Graph", "Cmd+F", Kind::Item},
    {"EditMenu", "UntitledSeparator2", "-", "", Kind::Item},
    {"EditMenu", "MItemUp", "Move Item Up", "", Kind::Item},
    {"EditMenu", "MItemDown", "Move Item Down", "", Kind::Item},
    {"EditMenu", "EditTemp", "Edit Template Item", "Cmd+E", Kind::Item},
    {"EditMenu", "RemoveItem", "Remove Item", "", Kind::Item},
    {"EditMenu", "UntitledMenu0", "-", "", Kind::Item},
    {"EditMenu", "EditSelectAll", "Enable All Items", "Cmd+A", Kind::Item},
    {"EditMenu", "DisableAll", "Disable All Items", "Cmd+D", Kind::Item},

    {"", "Log", "Log", "", Kind::Menu},
    {"Log", "SkipBS", "Move Backward One Second", "", Kind::Item},
    {"Log", "SkipB", "Move Backward", "", Kind::Item},
    {"Log", "PlayItem", "Play", "", Kind::Item},
    {"Log", "SkipA", "Move Forward", "", Kind::Item},
    {"Log", "SkipAS", "Move Forward One Second", "", Kind::Item},
    {"Log", "UntitledSeparator3", "-", "", Kind::Item},
    {"Log", "ResetZoom", "Reset Zoom", "Cmd+R", Kind::Item},
    {"Log", "ZoomIn", "Zoom In", "Cmd+=", Kind::Item},
    {"Log", "ZoomOut", "Zoom Out", "Cmd+-", Kind::Item},

    {"", "HelpMenu", "Help", "", Kind::Menu},
    {"HelpMenu", "HelpVisit", "Visit Online Help", "", Kind::Item},
    {"HelpMenu", "HelpVersion", "Version History", "", Kind::Item},
    {"HelpMenu", "UntitledSeparator6", "-", "", Kind::Item},
    {"HelpMenu", "FileSaveLatest", "Save Latest Config File", "", Kind::Item},
};

// The items bound to App handlers, in binding order; each to <Name>_Action.
inline constexpr std::string_view kBoundItems[] = {
    "SaveTemp",  "SaveTempAs", "OTemp",       "PlayItem",       "SkipA",    "SkipAS",     "SkipB",
    "SkipBS",    "FileOpen",   "NewTemp",     "MItemDown",      "EditTemp", "RemoveItem", "MItemUp",
    "ResetZoom", "ZoomIn",     "ZoomOut",     "AddGraph",       "DelGraph", "DisableAll", "EditSelectAll",
    "Demo1",     "HelpVisit",  "HelpVersion", "FileSaveLatest",
};
}  // namespace MenuTable
