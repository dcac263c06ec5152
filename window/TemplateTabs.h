#pragma once
// The template tabs of the main window: a page of graph panels for each
// template file opened (also by the start-up reopening), the shown page saved
// into a template file, a new page copied from the selected panel, and the
// shown page closed. The file format lives in commands/TemplateFile.
#include "commands/PanelBudget.h"
#include "platform/Array.h"
#include "platform/Ref.h"
#include "platform/Text.h"

#include <vector>

class FolderItem;
class Window1;
class Graph;
class Window1G;

class TemplateTabs {
public:
  explicit TemplateTabs(class Window1& window) : w_(window) {}

  // What opening a template file into a new tab came to, for the caller to
  // tell: nothing read (a missing or unreadable file: nothing said), the tab
  // opened, the file refused, or its panels over the budget (the window as
  // it was).
  struct Opening {
    enum class Result { NotRead, Opened, Refused, OverBudget };
    Result What = Result::NotRead;
    PanelBudget::Budget::Over Over = PanelBudget::Budget::Over::None;
    String Message;
  };

  // Saves the shown page; nil file asks with the save dialog.
  void Save(const Ref<FolderItem>& file);
  // Saves the shown page into its file in the template folder when that file
  // exists and the caption is a plain name; else asks with the save dialog.
  void SaveShown();
  // Opens a template file into a new tab and tells what went wrong; nil file
  // asks with the open dialog.
  void Open(const Ref<FolderItem>& file);
  // Open without a dialog and without a message, when reading the file and
  // the page's panels fit in what is left of the budget (the panels are taken
  // from it). The messages name the file by fileName when one is given.
  Opening OpenTab(const Ref<FolderItem>& file, PanelBudget::Budget& budget, const String& fileName = String());
  // A new page named as the user types, with a copy of the selected panel.
  void New();
  // Closes the shown page with its panels; with one page, empties its panels.
  void Close();

  // Listed template tabs that are not open, held after the last page in
  // their order (in place of any held before), so that the tab list keeps
  // them; closing a page moves those that followed it to the page before.
  void HoldListed(const std::vector<String>& names);
  // The captions of the template tabs, with the held ones in their places.
  Array<String> TabList() const;

private:
  // A new, hidden, empty panel on that page, counted in GCount, placed as
  // panel k of the page's n before it opens (and draws).
  Ref<Window1G> NewPanel(Double curTime, Int32 page, Int32 k, Int32 n);
  // A page has been added with its panels: it is stacked, and the shown
  // page is shown again. Before: the panel selected before the panels were
  // made, when they moved the selection.
  void Added(Int32 page, const Ref<Graph>& before);

  class Window1& w_;
  struct Held {
    Int32 After;  // the page it follows
    String Name;
  };
  std::vector<Held> held_;
};
