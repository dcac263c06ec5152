#pragma once
// The main window: the toolbar, the status line, the tab panel whose pages
// stack the graph panels, two scroll bars, two buttons above the item grid;
// and the document state that Globe does not hold (the selected panel, the
// panel count, the longest log, the cursor time; the playback reference is
// its Player's).
//
// Where the methods live:
//   Window1.cpp          building, controls, lifecycle, title
//   Window1Graphs.cpp    graph panels and tab pages
//   Window1Import.cpp    the importers' thin forwards
//   Window1Render.cpp    the off-screen picture for the probe
//   Window1Grid.cpp      the item grid, its keys and the status line
//   Window1Commands.cpp  the commands
//   Window1Templates.cpp the template commands, forwarded to its TemplateTabs
//   Window1Cursor.cpp    the time cursor, the "Value" column, the panels' mouse
//   Window1Playback.cpp  the playback loop (forwarded to its Player), the
//                        scroll bars, the re-cut of the span
//   Window1Toolbar.cpp   the toolbar's set-up and keys, the Play button's timer
//   Window1Version.cpp   the version check's events, forwarded to its VersionCheck
//
// The roles with state of their own are small classes that the window holds:
// Player (playback), TemplateTabs (the template tabs), VersionCheck (the
// version check and the update's installation).
#include "commands/OpenLog.h"
#include "commands/PanelBudget.h"
#include "graph/Graph.h"
#include "graph/GraphHost.h"
#include "platform/Thread.h"
#include "platform/desktop/Canvas.h"
#include "platform/desktop/Controls.h"
#include "platform/desktop/HTTPSocket.h"
#include "platform/desktop/Timer.h"
#include "platform/desktop/Window.h"
#include "platform/grid/DataGrid.h"
#include "toolbar/ToolBar.h"
#include "window/Designed.h"
#include "window/Player.h"
#include "window/TemplateTabs.h"
#include "window/VersionCheck.h"

#include <memory>
#include <optional>
#include <vector>

class FolderItem;
class MenuItem;
enum class LogFormat;

// A graph panel of the window's control array G. Members 1 to GCount are the
// panels; member 0 lies off the window and never draws.
class Window1G : public Graph {
public:
  Window1G() = default;
  explicit Window1G(Int32 index) { Index(index); }
};

class Window1Timer1 : public Timer {};
class Window1Timer2 : public Timer {};

// The playback thread, held by the window as one of its controls. A window
// that closes ends it.
class Window1Thread1 : public Control, public Thread {
public:
  void Detach() override;
};

class Window1versSocket : public HTTPSocket {};

class Window1 : public Window, public GraphHost {
public:
  Window1();
  ~Window1() override;

  // Document state; every property starts at 0, False or nil but GCount.
  Boolean DoneProcessing = false;
  // The selected graph panel; never a panel that has closed.
  Ref<Graph> GSel;
  Int32 MinBottom = 0;
  // Length in ms of the longest loaded log, as of the last Redraw.
  Int32 MaxBottom = 0;
  // Cursor time in ms from Globe::Start.
  Int32 CurTime = 0;
  Int32 GCount = 1;
  Boolean PProc = false;
  Boolean NoRefresh = false;
  // True from the end of the opening until the close request.
  Boolean isOpen = false;

  // Control accessors: each looks its control up by name on every call.
  Ref<TabPanel> Tab() const { return ControlNamed<TabPanel>("Tab"); }
  // The member of the control array G with that index; nil when none.
  Ref<Graph> G(Int32 index) const;
  Ref<DataGrid> Grid() const { return ControlNamed<DataGrid>("Grid"); }
  Ref<ToolBar> KT() const { return ControlNamed<ToolBar>("KT"); }
  Ref<ScrollBar> Scroll() const { return ControlNamed<ScrollBar>("Scroll"); }
  Ref<ScrollBar> Scroll1() const { return ControlNamed<ScrollBar>("Scroll1"); }
  Ref<Label> Stat() const { return ControlNamed<Label>("Stat"); }
  Ref<Timer> Timer1() const { return ControlNamed<Timer>("Timer1"); }
  Ref<BevelButton> BevelButton1() const { return ControlNamed<BevelButton>("BevelButton1"); }
  Ref<BevelButton> BevelButton2() const { return ControlNamed<BevelButton>("BevelButton2"); }
  Ref<Timer> Timer2() const { return ControlNamed<Timer>("Timer2"); }
  Ref<Window1Thread1> Thread1() const { return ControlNamed<Window1Thread1>("Thread1"); }
  Ref<HTTPSocket> versSocket() const { return ControlNamed<HTTPSocket>("versSocket"); }

  // The entry of the window's menu bar with that name (the menu-item
  // accessors), or nil.
  Ref<MenuItem> MenuEntry(const String& name) const;

  // Control event handlers.
  void Tab_Change(TabPanel& tab);
  void G_GotFocus(Graph& g);
  void G_Open(Graph& g);
  Boolean G_MouseDown(Graph& g, Int32 x, Int32 y);
  void G_LostFocus(Graph& g);
  void G_MouseDrag(Graph& g, Int32 x, Int32 y);
  void G_UpdateTime(Graph& g, Double time);
  void G_MouseUp(Graph& g, Int32 x, Int32 y);
  Boolean G_KeyDown(Graph& g, const String& key);
  void Grid_Open(DataGrid& grid);
  void Grid_CellAction(DataGrid& grid, const Ref<DataGridCell>& cell, Int32 cellX, Int32 cellY, Int32 popUpX,
                       Int32 popUpY);
  void Grid_CellDblClick(DataGrid& grid, Int32 cellX, Int32 cellY, Int32 x, Int32 y);
  void Grid_SelectionChanged(DataGrid& grid);
  Boolean Grid_KeyDown(DataGrid& grid, Int32 charCode, Int32 keyCode, Int32 modifiers);
  void Scroll_ValueChanged(ScrollBar& bar);
  void Scroll1_ValueChanged(ScrollBar& bar);
  void Timer1_Action(Timer& timer);
  void BevelButton1_Action(BevelButton& button);
  void BevelButton2_Action(BevelButton& button);
  void Timer2_Action(Timer& timer);
  void Thread1_Run(Thread& thread);
  void versSocket_ReceiveProgress(HTTPSocket& socket, Int32 bytesReceived, Int32 totalBytes, const String& newData);
  void versSocket_PageReceived(HTTPSocket& socket, const String& url, Int32 httpStatus, const InternetHeaders& headers,
                               const String& content);
  void versSocket_DownloadComplete(HTTPSocket& socket, const String& url, Int32 httpStatus,
                                   const InternetHeaders& headers, const Ref<FolderItem>& file);

  // Item grid and status line.
  void ListItems();
  void UpdateStat(const String& name);
  void GridCode(Int32 key);
  void DisableAll();
  void EnableAll();

  // Graph panels and tab pages.
  void Redraw();
  void ClearAll();
  void GraphAddItems();
  // What "Open" does once a log is in: the panels take its items, the grid
  // lists them, the panels draw, the first log is the current one.
  void ShowOpenedLogs();
  void ResizeGraphs();
  void AddGraph();
  void DeleteGraph(Int32 index, const Ref<Graph>& g);
  void SetCol(const String& name, Color colour);

  // The title: "Telvane", and ": " with the name of log index when one is loaded.
  void SetFile(Int32 index);

  // Cursor, zoom and commands.
  void SetTime(Double t);
  void ResetZoom();
  void PCommand(const String& command, Int32 demo);

  // Templates (TemplateTabs): nil file asks with a dialog.
  void SaveTemp(const Ref<FolderItem>& file);
  void OpenTemp(const Ref<FolderItem>& file);
  using TemplateOpening = TemplateTabs::Opening;
  // OpenTemp of a file without a dialog and without a message, when reading
  // it and the page's panels fit in what is left of the budget (the panels
  // are taken from it); the messages name the file by fileName if given.
  TemplateOpening OpenTemplateTab(const Ref<FolderItem>& file, PanelBudget::Budget& budget,
                                  const String& fileName = String());
  // Listed template tabs that start-up has not opened, kept in the tab list
  // after the last page (TemplateTabs::HoldListed).
  void HoldListedTabs(const std::vector<String>& names);
  // The template tabs' captions, the held ones in their places: the list
  // that the preferences keep.
  Array<String> TemplateTabList() const;
  void ClearTemp();
  void NewTemp();
  // Saves the shown template tab into its file in the template folder when
  // that file exists and the caption is a plain name; else asks with the
  // save dialog ("STemp").
  void SaveShownTemplate();

  // Importers (nil file: the demo log) and their helpers.
  void ImportKorvelUser(const String& text, const Ref<FolderItem>& file);
  void ImportKorvelDealer(const String& text, const Ref<FolderItem>& file);
  void ImportKorvelLogger(const String& text, const Ref<FolderItem>& file);
  void ImportKorvelLoggerOld(const String& text, const Ref<FolderItem>& file);
  // Opens a chosen log file as the importers above do with its text, reading
  // it by slices (OpenLogFile). Unknown format: nothing was read or imported,
  // and the caller refuses the file; not readable: nothing happened.
  OpenedLogFile ImportLogFile(const Ref<FolderItem>& file);
  Ref<Item> AddItem(const String& name, Boolean shown);
  Double Signed(Double x);
  Double Signed8(Double x);

  void CheckVersion(Boolean direct);

  // The toolbar: builds it when it opens, carries out a button's key, shows
  // the help tag of the button under the pointer.
  void KT_Open(ToolBar& kt);
  void KT_Action(ToolBar& kt, const String& key, const String& caption);
  void KT_HelpTagText(ToolBar& kt, const String& text);

  // What the graph panels are handed and ask of the window: the loaded logs,
  // the span and the longest log as of the last Redraw.
  const Graph* SelectedGraph() const override { return GSel.get(); }
  LogView Logs() const override;

  // How often a graph panel has been looked up by number (G): what a step
  // costs in panels visited.
  Int64 PanelLookups() const { return lookups_; }

protected:
  void Layout() override;
  void CreateControls() override;

  void Event_Resizing() override;
  void Event_Resized() override;
  Boolean Event_CancelClose(Boolean appQuitting) override;
  void Event_Open() override;
  void Event_Moved() override;

private:
  friend class TemplateTabs;

  // Where a graph panel stands: on a page of the tab panel, or on the window.
  struct PanelPlace {
    designed::Bounds bounds;
    designed::Locks locks;
    Int32 tabIndex = 0;
    Boolean erase = false;
    Boolean onTab = true;
    Boolean tabStop = true;
    Int32 page = 0;
    Boolean visible = true;
  };
  static const PanelPlace kFirstPanel;

  // The control groups, built in this order.
  void AddTabPanel();
  void AddGraphPanels();
  void AddItemGrid();
  void AddToolbar();
  void AddScrollBars();
  void AddStatusLine();
  void AddPlayTimer();
  void AddGridButtons();
  void AddBackgroundWork();

  // A new graph panel in its place, its events bound, entered as member
  // `index` of G.
  Ref<Window1G> NewPanel(Int32 index, const PanelPlace& place);
  // The panel the copying operations work from: GSel, or G(1) while no
  // graph panel is selected.
  Ref<Graph> SourcePanel() const;
  // GSel is one of the panels 1 to GCount.
  Boolean IsPanel(const Graph* g) const;
  // The member of that index as G last found it, or nil: no search.
  Ref<Graph> Held(Int32 index) const;
  // A panel just made, known to G without a search of the window's controls.
  void Enter(const Ref<Window1G>& g);
  // The graph panels of a page in the order of their numbers, found without
  // looking at the panels of the other pages.
  std::vector<Ref<Graph>> PagePanels(Int32 page) const;
  // Still a graph panel, on that page.
  Boolean OnPage(const Ref<Graph>& g, Int32 page) const;
  // Stacks the panels of one page as ResizeGraphs does; the other pages stay
  // as they are.
  void StackPage(Int32 page);
  // A page's panels were made while GSel moved along them. When the panel
  // selected before is the first of the page `back` shown again, and every
  // panel has its cursor time from the last SetTime, it is selected again
  // here with what its focus would have done that changes anything: the
  // grid relisted, the time given to the new page's and the shown page's
  // panels (those of the other pages hold it already). Otherwise nothing
  // is done here, and the focus does it all.
  void Reselect(const Ref<Graph>& before, Int32 back, Int32 page);
  void KeepRectangle();
  // Moves the item of grid row `row` one place up (step -1) or down (+1) in
  // the selected panel and in the grid, and selects it there.
  void MoveItem(Int32 row, Int32 step);
  // Every item of the selected panel shown or hidden, then listed and redrawn.
  void SetAllShown(Boolean shown);

  // DrawMe over the loaded logs; a span that the build asks for is adopted,
  // every log is cut to it, and the panel is built again.
  void DrawGraph(Graph& g, Boolean redrawNow);

  // Where ResizeGraphs puts panel k (from 1) of a page of n panels.
  designed::Bounds StackedBounds(Int32 k, Int32 n) const;
  // The members of G by index, as G last found them.
  mutable std::vector<std::weak_ptr<Graph>> panels_;
  mutable Int64 lookups_ = 0;
  // The time that the last SetTime gave every panel, with the loaded logs'
  // count then; unset while a SetTime runs or when one was cut short.
  std::optional<Double> spreadTime_;
  Int32 spreadLogs_ = 0;
  Int64 spreads_ = 0;

  // Time cursor, graph mouse and playback.
public:
  // Ends a taken press on a panel whose release cannot come (the panel was
  // hidden or closed during it): the playback thread goes on.
  void G_MouseCancel(Graph& g);
  // One pass of the playback loop: returns the ms the thread then sleeps.
  Int32 PlaybackPass();
  // Playback: its loop, its reference SPlay and its hold flag SPUpdate.
  Player& Playback() { return player_; }
  const Player& Playback() const { return player_; }

private:
  // The command dispatcher's steps (Window1Commands.cpp).
  void OpenLogCommand(Boolean demo);
  void CloseAllLogs();
  void StepCursor(Int32 step);
  void TogglePlay();
  // The first graph panel becomes the selected one when none is.
  void SelectFirstIfNone();
  // Asks whether to take new items when the selected panel holds items; a
  // No sets Globe::IgnoreNew.
  void AskAboutNewItems();
  // Reads the chosen file and imports it with the importer its beginning
  // selects, or says why nothing was imported.
  void ImportChosenFile(const Ref<FolderItem>& file);
  // With the span at its new length: centres it on the selected panel's
  // cursor as far as the span bar's range allows, re-cuts every log, keeps
  // the cursor on its moment, redraws and re-bases playback on the cursor.
  void RecentreOnCursor();
  // MaxBottom from the longest log, and the ranges of both scroll bars from
  // it and the span (Redraw's first step).
  void SetScrollRanges();

  Player player_{*this};
  TemplateTabs templates_{*this};
  VersionCheck version_{*this};
};

// The open main window, or a new one, built and opened before it is returned.
Ref<class Window1> Window1();

// The command word that a toolbar key passes to PCommand; "" for the keys that
// the toolbar handler carries out itself ("Gauge", "Help") and for any other.
String ToolbarCommandWord(const String& key);

// Builds a main window that is never shown, of the given content size, offers
// it the logs in Globe::Files as opening a log does (GraphAddItems, ListItems,
// Redraw, SetFile), and returns a picture of its content area: nil with
// *error set when it cannot. The window is closed before it returns.
Ref<Picture> RenderMainWindow(Int32 width, Int32 height, String* error);
// The same, written as a PNG file.
Boolean RenderMainWindowPNG(const String& pngPath, Int32 width, Int32 height, String* error);
