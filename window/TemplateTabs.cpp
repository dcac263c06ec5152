#include "window/TemplateTabs.h"

#include "commands/TemplateFile.h"
#include "model/Globe.h"
#include "platform/FolderItem.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "platform/desktop/Dialogs.h"
#include "window/Window1.h"
#include "window/Window1Host.h"

#include <algorithm>

namespace {
const char* const kWriteError = "An Error Occurred While Writing The Template File.";

// Why a file that was read opens no page.
String RefusalMessage(const TemplateFile::Reading& r, const String& fileName) {
  if (r.Result == TemplateFile::Reading::Status::OtherHead)
    return "The File \"" + fileName + "\" Is Not A Template File. It Was Not Opened.";
  return "The Template File \"" + fileName + "\" Is Damaged. It Was Not Opened.";
}

// Whole megabytes, rounded up or down.
String Megabytes(Int64 bytes, bool up) {
  const Int64 mb = bytes >> 20;
  return Str(up && (bytes & ((Int64{1} << 20) - 1)) ? mb + 1 : mb);
}

// Why a page was not opened: reading it or its panels would take more memory
// than the page may have (room; below 0 when the machine does not say).
// Graphs below 0: the file was not read. The need is named rounded up, to at
// least 1 MB, and the room rounded down, so the need named is the larger.
String TooLargeMessage(const String& fileName, Int32 graphs, Int64 bytes, Int64 room) {
  return "The Template File \"" + fileName + "\" Needs About " + Megabytes(std::max<Int64>(bytes, 1), true) +
         " MB Of Memory" + (graphs >= 0 ? " For Its " + Str(static_cast<Int64>(graphs)) + " Graphs" : String()) +
         ", More Than The Computer Can Give" +
         (room >= 0 ? " (" + Megabytes(std::max<Int64>(room, 0), false) + " MB Free)" : String()) +
         ". It Was Not Opened.";
}

// What is left of a budget's memory; -1 when it has no memory limit.
Int64 Room(const PanelBudget::Budget& budget) { return budget.Bytes() >= 0 ? budget.Bytes() - budget.UsedBytes() : -1; }

// The graphs of the shown page in the order of their numbers, each with all
// its items.
TemplateFile::Page ShownPage(class Window1& w) {
  TemplateFile::Page page;
  const Int32 shown = w.Tab()->Value();
  for (Int32 j = 1; j <= w.GCount; ++j) {
    const Ref<Graph> g = w.G(j);
    if (g->PanelIndex() == shown) {
      TemplateFile::GraphRecord record;
      for (Int32 k = 1; k <= g->Items.Ubound(); ++k) {
        record.Items.Append(TemplateFile::RecordOf(*g->Items(k)));
        YieldToNextThread();
      }
      page.Graphs.Append(std::move(record));
    }
    YieldToNextThread();
  }
  return page;
}
}  // namespace

Ref<Window1G> TemplateTabs::NewPanel(Double curTime, Int32 page, Int32 k, Int32 n) {
  const Ref<TabPanel> tab = w_.Tab();
  // Placed where the page's layout puts it, so that it draws no larger than
  // it will be, and hidden on its page before it has a widget.
  Window1::PanelPlace place = Window1::kFirstPanel;
  place.bounds = w_.StackedBounds(k, n);
  place.page = page;
  place.visible = false;
  Ref<Window1G> g = w_.NewPanel(w_.GCount + 1, place);
  g->Visible(false);
  g->Parent(tab);
  g->PanelIndex(page);
  w_.GCount += 1;
  g->ClearItems();
  g->CurTime = curTime;
  return g;
}

void TemplateTabs::Save(const Ref<FolderItem>& file) {
  Ref<FolderItem> target = file;
  if (!target) {
    SaveAsDialog d;
    d.InitialDirectory = Globe::TemplateFolder();
    d.Title = "Save Template File";
    d.SuggestedFileName = TemplateFile::SuggestedName(w_.Tab()->Caption(w_.Tab()->Value()));
    d.Filter = "Temp";
    target = d.ShowModal();
    if (!target) return;
  }
  if (!TemplateFile::Save(target, ShownPage(w_))) MsgBox(kWriteError);
}

void TemplateTabs::SaveShown() {
  Ref<FolderItem> file;
  const Int32 shown = w_.Tab()->Value();
  if (shown > 0) {
    file = TemplateFile::FileForCaption(Globe::TemplateFolder(), w_.Tab()->Caption(shown));
    if (file && !file->Exists()) file = nil;
  }
  Save(file);
}

void TemplateTabs::Open(const Ref<FolderItem>& file) {
  Ref<FolderItem> source = file;
  if (!source) {
    OpenDialog d;
    d.InitialDirectory = Globe::TemplateFolder();
    d.Title = "Load Template File";
    d.Filter = "Temp";
    source = d.ShowModal();
  }
  PanelBudget::Budget budget = PanelBudget::PageBudget();
  const Opening opened = OpenTab(source, budget);
  if (!opened.Message.empty()) MsgBox(opened.Message);
}

TemplateTabs::Opening TemplateTabs::OpenTab(const Ref<FolderItem>& source, PanelBudget::Budget& budget,
                                            const String& fileName) {
  Opening out;
  Boolean unreadable = false;
  // A file too large to read is not read at all.
  const TemplateFile::Reading r = TemplateFile::Load(source, &unreadable, [&](Int64 reading) {
    out.Over = budget.Check(0, reading);
    return out.Over == PanelBudget::Budget::Over::None;
  });
  if (unreadable) return out;
  const String name = fileName.empty() ? source->Name() : fileName;
  if (r.Result == TemplateFile::Reading::Status::NotRead) {
    out.What = Opening::Result::OverBudget;
    out.Message = TooLargeMessage(name, -1, r.ReadingBytes, Room(budget));
    return out;
  }

  const Ref<TabPanel> tab = w_.Tab();
  if (r.Ok()) {
    const Int32 n = static_cast<Int32>(r.Value.Graphs.Count());
    // What the page's panels will cost at the size the page gives them.
    const designed::Bounds size = w_.StackedBounds(1, std::max(n, 1));
    Int64 bytes = 0;
    for (const TemplateFile::GraphRecord& record : r.Value.Graphs) {
      Int64 names = 0;
      for (const TemplateFile::ItemRecord& item : record.Items) names += static_cast<Int64>(item.Name.size());
      bytes += PanelBudget::PanelBytes(size.Width, size.Height, record.Items.Count(), names);
    }
    // The records read are held while the panels are built.
    out.Over = budget.Check(n, bytes + r.ReadingBytes);
    if (out.Over != PanelBudget::Budget::Over::None) {
      out.What = Opening::Result::OverBudget;
      out.Message = TooLargeMessage(name, n, bytes + r.ReadingBytes, Room(budget));
      return out;
    }
    budget.Take(n, bytes);

    const Ref<Graph> before = w_.GSel;
    // Every new panel takes this time; with nothing selected (at start-up) 0.
    const Double time = w_.IsPanel(before.get()) ? before->CurTime : 0;
    tab->Append(TemplateFile::CaptionOf(source->Name()));
    const Int32 page = tab->PanelCount() - 1;
    Int32 k = 0;
    for (const TemplateFile::GraphRecord& record : r.Value.Graphs) {
      Ref<Window1G> g = NewPanel(time, page, ++k, n);
      for (const TemplateFile::ItemRecord& item : record.Items) {
        g->SetItem(TemplateFile::NewItem(item));
        YieldToNextThread();
      }
      w_.GSel = g;
      YieldToNextThread();
    }
    Added(page, n > 0 ? before : nil);
  } else {
    tab->Value(0);
    w_.ResizeGraphs();
  }
  if (!r.Ok()) {
    out.What = Opening::Result::Refused;
    out.Message = RefusalMessage(r, name);
    return out;
  }
  out.What = Opening::Result::Opened;
  return out;
}

void TemplateTabs::HoldListed(const std::vector<String>& names) {
  held_.clear();
  const Int32 last = w_.Tab()->PanelCount() - 1;
  for (const String& name : names) held_.push_back({last, name});
}

Array<String> TemplateTabs::TabList() const {
  const Ref<TabPanel> tab = w_.Tab();
  Array<String> out;
  size_t h = 0;
  for (Int32 page = 0; page < tab->PanelCount(); ++page) {
    if (page > 0) out.Append(tab->Caption(page));
    for (; h < held_.size() && held_[h].After <= page; ++h) out.Append(held_[h].Name);
  }
  for (; h < held_.size(); ++h) out.Append(held_[h].Name);
  return out;
}

void TemplateTabs::New() {
  Window1Host* host = TheWindow1Host();
  const String name = host ? host->AskName("NewTemp") : String();
  if (name.empty()) return;

  const Ref<TabPanel> tab = w_.Tab();
  const Ref<Graph> source = w_.SourcePanel();
  const Double time = w_.IsPanel(w_.GSel.get()) ? w_.GSel->CurTime : 0;
  tab->Append(name);
  const Int32 page = tab->PanelCount() - 1;
  Ref<Window1G> g = NewPanel(time, page, 1, 1);
  // Its time is not the one SetTime last gave: the next page opened moves
  // every cursor again.
  w_.spreadTime_.reset();
  if (source) {
    for (Int32 k = 1; k <= source->Items.Ubound(); ++k) {
      g->SetItem(source->Items(k));
      YieldToNextThread();
    }
  }
  Added(page, nil);
}

void TemplateTabs::Added(Int32 page, const Ref<Graph>& before) {
  // The new page is filled while the page shown stays shown: hiding it and
  // showing it again would show nothing else, yet make the tab panel and the
  // focus pass over the panels of every page. Its tab-change handling runs
  // as it would when shown again. The other pages are stacked already, and
  // their panels hold the cursor time.
  const Ref<TabPanel> tab = w_.Tab();
  w_.StackPage(page);
  if (before) w_.Reselect(before, tab->Value(), page);
  if (w_.NoRefresh) w_.Redraw();
  else w_.Tab_Change(*tab);
}

void TemplateTabs::Close() {
  const Ref<TabPanel> tab = w_.Tab();
  const Int32 closing = tab->Value();
  if (tab->PanelCount() < 2) {
    w_.ClearAll();
    w_.ResizeGraphs();
    return;
  }
  if (closing == 0) return;

  tab->Value(0);
  for (Int32 n = w_.GCount; n >= 1; --n) {
    const Ref<Graph> g = w_.G(n);
    if (g->PanelIndex() == closing) {
      if (w_.GSel == g) w_.GSel = nil;
      g->ClearItems();
      g->Close();
      w_.GCount -= 1;
    }
    YieldToNextThread();
  }
  tab->Remove(closing);
  // The held tabs that followed the closed page follow the one before it.
  for (Held& h : held_)
    if (h.After >= closing) h.After -= 1;
  for (Int32 i = 1; i <= w_.GCount; ++i) {
    const Ref<Graph> g = w_.G(i);
    if (g->PanelIndex() > closing) g->PanelIndex(g->PanelIndex() - 1);
    YieldToNextThread();
  }
  // Showing page 0 focuses its first panel; where no focus could be given
  // (a hidden window), that panel is selected here.
  if (!w_.IsPanel(w_.GSel.get())) {
    w_.GSel = nil;
    for (Int32 i = 1; i <= w_.GCount && !w_.GSel; ++i)
      if (w_.G(i)->PanelIndex() == 0) w_.GSel = w_.G(i);
  }
  w_.ResizeGraphs();
}
