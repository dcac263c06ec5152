#pragma once
// The program's commands in one table, and the arithmetic of the stepping and
// zoom words: none of it needs a window.
//
// A command is a menu item, bound to the application's handler named after it
// (FileOpen_Action for FileOpen), a word of the main window's dispatcher,
// whose toolbar button has the word as its key, or both, when the item and the
// button do the same. Its row holds all there is to it; the menu bar's layout
// (app/MenuTable.h) and the toolbar's (window/Window1Toolbar.cpp) only say
// where it stands.
#include "platform/Types.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// The rows, in the order the application binds its menu items:
//   BOTH(item, word, caption, shortcut, button text, picture)
//   MENU(item, caption, shortcut)        a menu item only
//   TOOL(word, button text, picture)     a toolbar button only
// The caption and the shortcut are the menu item's, the shortcut as the bar is
// built (App::Event_Open gives eight items theirs at start-up). The button text
// is the toolbar button's caption and help tag, the picture its file in the
// Resources folder.
// clang-format off
#define TELVANE_COMMANDS(BOTH, MENU, TOOL)                                                                          \
  BOTH(SaveTemp,   STemp,     "Save Template",            "Cmd+S",       "Save Template",         "ASave.jpeg")     \
  BOTH(SaveTempAs, SAsTemp,   "Save Template As",         "Cmd+Shift+S", "Save Template As",      "ASaveas.jpeg")   \
  BOTH(OTemp,      OTemp,     "Open Template",            "Cmd+Shift+O", "Load Template",         "AOpen.jpg")      \
  BOTH(PlayItem,   Play,      "Play",                     "",            "Play",                  "Aplay.jpg")      \
  BOTH(SkipA,      Next,      "Move Forward",             "",            "Go Forward 20ms",       "Anext.jpg")      \
  BOTH(SkipAS,     SNext,     "Move Forward One Second",  "",            "Go Forward One Second", "ASkipf.jpg")     \
  BOTH(SkipB,      Back,      "Move Backward",            "",            "Go Back 20ms",          "Aprevious.jpg")  \
  BOTH(SkipBS,     SBack,     "Move Backward One Second", "",            "Go Back One Second",    "Askipb.jpg")     \
  BOTH(FileOpen,   Open,      "Open Log",                 "Cmd+O",       "Open File",             "AOpen.jpg")      \
  BOTH(NewTemp,    NTemp,     "New Template",             "Cmd+N",       "New Template",          "Add.jpeg")       \
  MENU(MItemDown,             "Move Item Down",           "")                                                       \
  MENU(EditTemp,              "Edit Template Item",       "Cmd+E")                                                  \
  MENU(RemoveItem,            "Remove Item",              "")                                                       \
  MENU(MItemUp,               "Move Item Up",             "")                                                       \
  BOTH(ResetZoom,  ResetZoom, "Reset Zoom",               "Cmd+R",       "Reset Zoom",            "AZoom.jpeg")     \
  BOTH(ZoomIn,     ZoomIn,    "Zoom In",                  "Cmd+=",       "Zoom In",               "AZoomin.jpeg")   \
  BOTH(ZoomOut,    ZoomOut,   "Zoom Out",                 "Cmd+-",       "Zoom Out",              "AZoomout.jpeg")  \
  BOTH(AddGraph,   Add,       "Add Graph",                "Cmd+G",       "Add Graph",             "Add.jpeg")       \
  BOTH(DelGraph,   Del,       "Remove Graph",             "Cmd+F",       "Delete Graph",          "ADelete.jpg")    \
  MENU(DisableAll,            "Disable All Items",        "Cmd+D")                                                  \
  MENU(EditSelectAll,         "Enable All Items",         "Cmd+A")                                                  \
  MENU(Demo1,                 "Demo File 1",              "")                                                       \
  MENU(HelpVisit,             "Visit Online Help",        "")                                                       \
  MENU(HelpVersion,           "Version History",          "")                                                       \
  MENU(FileSaveLatest,        "Save Latest Config File",  "")                                                       \
  TOOL(            CloseAll,                                             "Close All Files",       "ACloseFile.jpg") \
  TOOL(            CloseTemp,                                            "Close Template",        "ACloseFile.jpg")
// clang-format on

// For a kind of row that a use of TELVANE_COMMANDS leaves out.
#define TELVANE_NO_ROW(...)

// The dispatcher's words, in the table's order.
#define TELVANE_WORD_OF_BOTH(item, word, ...) word,
#define TELVANE_WORD_OF_TOOL(word, ...) word,
enum class CommandWord { TELVANE_COMMANDS(TELVANE_WORD_OF_BOTH, TELVANE_NO_ROW, TELVANE_WORD_OF_TOOL) };
#undef TELVANE_WORD_OF_BOTH
#undef TELVANE_WORD_OF_TOOL

// The text of each word, in CommandWord's order.
#define TELVANE_TEXT_OF_BOTH(item, word, ...) #word,
#define TELVANE_TEXT_OF_TOOL(word, ...) #word,
inline constexpr auto kCommandWords =
    std::to_array<std::string_view>({TELVANE_COMMANDS(TELVANE_TEXT_OF_BOTH, TELVANE_NO_ROW, TELVANE_TEXT_OF_TOOL)});
#undef TELVANE_TEXT_OF_BOTH
#undef TELVANE_TEXT_OF_TOOL

struct Command {
  std::string_view Item;            // the menu item; "" for a toolbar button only
  std::optional<CommandWord> Word;  // the dispatcher's word, the toolbar button's key; none for a menu item only
  std::string_view Caption;         // the menu item's
  std::string_view Shortcut;        // the menu item's as the bar is built; "" for none
  std::string_view ButtonText;      // the toolbar button's caption and help tag
  std::string_view Picture;         // the toolbar button's picture file
};

#define TELVANE_BOTH_ROW(item, word, caption, shortcut, text, picture) \
  Command{#item, CommandWord::word, caption, shortcut, text, picture},
#define TELVANE_MENU_ROW(item, caption, shortcut) Command{#item, std::nullopt, caption, shortcut, "", ""},
#define TELVANE_TOOL_ROW(word, text, picture) Command{"", CommandWord::word, "", "", text, picture},
inline constexpr auto kCommands =
    std::to_array<Command>({TELVANE_COMMANDS(TELVANE_BOTH_ROW, TELVANE_MENU_ROW, TELVANE_TOOL_ROW)});
#undef TELVANE_BOTH_ROW
#undef TELVANE_MENU_ROW
#undef TELVANE_TOOL_ROW

// The number of menu items in the table.
inline constexpr std::size_t kCommandItemCount = [] {
  std::size_t n = 0;
  for (const Command& c : kCommands) n += c.Item.empty() ? 0 : 1;
  return n;
}();

// The row of a word.
constexpr const Command& CommandOf(CommandWord word) {
  for (const Command& c : kCommands)
    if (c.Word == word) return c;
  throw "every word has its row";
}

constexpr std::string_view WordText(CommandWord word) { return kCommandWords[static_cast<std::size_t>(word)]; }

// The word equal to the text (letter case counts); none for any other text.
std::optional<CommandWord> FindCommandWord(std::string_view text);

// The cursor step of a stepping word in ms (SBack -1000, Back -20, SNext
// +1000, Next +20); 0 for every other word.
Int32 CursorStep(CommandWord word);

// Where a step from the cursor lands; none when that is before 0 or after the
// end of the span (maxTime), and the cursor stays.
std::optional<Int32> SteppedCursor(Int32 cursor, Int32 step, Int32 maxTime);

// The span that "ResetZoom" sets.
inline constexpr Int32 kResetSpan = 20000;

// The span after "ZoomIn": 10000 ms less from 30000 ms up, else 2000 less,
// brought down to whole seconds. None for a span of 2000 ms or less, and none
// where the result would be 0 ms (a span between 2000 and 3000 ms).
std::optional<Int32> ZoomedInSpan(Int32 maxTime);

// The span after "ZoomOut": 5000 ms more from 30000 ms up, else 2000 more.
// None unless the span is shorter than the longest log.
std::optional<Int32> ZoomedOutSpan(Int32 maxTime, Int32 longestLog);

// Re-centring the span, already at its new length, on the cursor: the
// cursor's absolute time, and the new span start that puts it in the middle.
// When the middle would start at or before 0 the span starts at 0 instead
// (Moves is False; the span's scroll bar then decides the start).
struct Recentring {
  Int32 Moment = 0;
  Boolean Moves = false;
  Int32 Start = 0;
};
Recentring Recentre(Int32 start, Double cursor, Int32 maxTime);
