// Window1: the graph panels on the pages of the tab panel and the selection.
#include "model/File.h"
#include "model/Globe.h"
#include "platform/Numbers.h"
#include "window/Window1.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
Ref<Graph> Self(Graph& g) { return As<Graph>(Ref<Control>(g.shared_from_this())); }
}  // namespace

Ref<Graph> Window1::G(Int32 index) const {
  // The layer's index -1 means "any member"; here it names none.
  if (index < 0) return nil;
  ++lookups_;
  if (Ref<Graph> g = Held(index)) return g;
  // The members by index, taken from the window's controls in one pass, so
  // looking every panel up stays linear in the panels.
  panels_.clear();
  for (Int32 i = 0; i < ControlCount(); ++i) {
    const Ref<Control> c = ControlAt(i);
    if (!c || c->Name() != "G" || c->Index() < 0) continue;
    const Ref<Graph> g = As<Graph>(c);
    if (!g) continue;
    const size_t at = static_cast<size_t>(g->Index());
    if (at >= panels_.size()) panels_.resize(at + 1);
    // The first member of an index, as the window's own lookup finds it.
    if (panels_[at].expired()) panels_[at] = g.shared();
  }
  if (Ref<Graph> g = Held(index)) return g;
  // None on the window (or a window that closed): as the window finds it.
  return ControlNamed<Graph>("G", index);
}

Ref<Graph> Window1::Held(Int32 index) const {
  // An entry serves only while it still is that member of this window.
  if (static_cast<size_t>(index) >= panels_.size()) return nil;
  Ref<Graph> g(panels_[static_cast<size_t>(index)].lock());
  if (!g || g->Index() != index || g->Name() != "G" || g->TrueWindow().get() != this) return nil;
  return g;
}

Boolean Window1::IsPanel(const Graph* g) const {
  if (!g || g->Index() < 1 || g->Index() > GCount) return false;
  return G(g->Index()).get() == g;
}

Ref<Graph> Window1::SourcePanel() const { return IsPanel(GSel.get()) ? GSel : G(1); }

void Window1::Enter(const Ref<Window1G>& g) {
  const auto at = static_cast<size_t>(g->Index());
  if (at >= panels_.size()) panels_.resize(at + 1);
  // A member of that index found before keeps its place, as G finds it.
  if (!Held(g->Index())) panels_[at] = g.shared();
}

std::vector<Ref<Graph>> Window1::PagePanels(Int32 page) const {
  std::vector<Ref<Graph>> out;
  // The tab panel holds each page's controls: the other pages are not looked at.
  for (const Ref<RectControl>& c : Tab()->HeldOn(page)) {
    const Ref<Graph> g = As<Graph>(c);
    if (g && IsPanel(g.get())) out.push_back(g);
  }
  std::sort(out.begin(), out.end(), [](const Ref<Graph>& a, const Ref<Graph>& b) { return a->Index() < b->Index(); });
  return out;
}

Boolean Window1::OnPage(const Ref<Graph>& g, Int32 page) const { return IsPanel(g.get()) && g->PanelIndex() == page; }

void Window1::Tab_Change(TabPanel&) {
  if (NoRefresh) return;
  const Int32 page = Tab()->Value();
  Boolean first = true;
  for (const Ref<Graph>& g : PagePanels(page)) {
    // A panel closed or moved meanwhile is passed over.
    if (OnPage(g, page)) {
      g->Visible(true);
      if (first) {
        first = false;
        g->SetFocus();
        // A panel that had the focus already raises no GotFocus.
        if (GSel != g) G_GotFocus(*g);
      }
    }
    YieldToNextThread();
  }
  Redraw();
}

void Window1::G_GotFocus(Graph& g) {
  if (GSel.get() == &g) return;
  Ref<Graph> old = GSel;
  GSel = Self(g);
  if (old) old->DoDraw();
  ListItems();
  SetTime(g.CurTime);
  g.DoDraw();
}

void Window1::G_Open(Graph& g) { DrawGraph(g, true); }

void Window1::G_LostFocus(Graph&) {}

void Window1::SetScrollRanges() {
  MaxBottom = Globe::LongestLog();
  Scroll()->Maximum(MaxBottom);
  // Negative while the span is longer than every log; the bar then rests at 0.
  Scroll1()->Maximum(ToInt32(static_cast<Double>(MaxBottom) - static_cast<Double>(Globe::MaxTime)));
}

LogView Window1::Logs() const {
  LogView logs = Globe::Logs();
  logs.Longest = MaxBottom;
  return logs;
}

void Window1::DrawGraph(Graph& g, Boolean redrawNow) {
  const std::optional<Int32> span = g.DrawMe(Logs(), redrawNow);
  if (!span) return;
  Globe::MaxTime = *span;
  ResetZoom();
  LogView logs = Logs();
  logs.Adopted = true;
  g.DrawMe(logs, redrawNow);
}

void Window1::Redraw() {
  SetScrollRanges();

  const Int32 page = Tab()->Value();
  const std::vector<Ref<Graph>> shown = PagePanels(page);
  for (const Ref<Graph>& g : shown) {
    if (OnPage(g, page)) DrawGraph(*g, false);
    YieldToNextThread();
  }
  for (const Ref<Graph>& g : shown) {
    if (OnPage(g, page)) g->DoDraw();
    YieldToNextThread();
  }
}

void Window1::ClearAll() {
  for (Int32 i = 1; i <= GCount; ++i) {
    G(i)->ClearItems();
    YieldToNextThread();
  }
}

void Window1::ShowOpenedLogs() {
  GraphAddItems();
  ListItems();
  Redraw();
  SetFile(1);
}

void Window1::GraphAddItems() {
  const Int32 page = Tab()->Value();
  for (Int32 i = 1; i <= GCount; ++i) {
    Ref<Graph> g = G(i);
    if (g->PanelIndex() == 0 || g->PanelIndex() == page) {
      for (Int32 k = 1; k <= Globe::Files.Ubound(); ++k) {
        const Ref<File> f = std::as_const(Globe::Files)(k);
        // Read-only use of the log's list keeps its name index.
        const Array<Ref<Item>>& items = std::as_const(*f).Items;
        for (Int32 j = 1; j <= items.Ubound(); ++j) {
          g->AddItem(items(j), Globe::IgnoreNew);
          YieldToNextThread();
        }
        YieldToNextThread();
      }
    }
    YieldToNextThread();
  }
}

designed::Bounds Window1::StackedBounds(Int32 k, Int32 n) const {
  // 76 pixels above the first panel, 36 below the last for the scroll bars.
  const Double room = static_cast<Double>(Height()) - 76 - 36;
  // A window too low for its panels still gives each one a row.
  const Int32 h = std::max<Int32>(1, ToInt32(room / n));
  const Int32 top = ToInt32(76 + static_cast<Double>(k - 1) * h);
  const Ref<ScrollBar> scroll = Scroll();
  return {scroll->Left(), top, scroll->Width() - 2, h};
}

void Window1::ResizeGraphs() {
  const Ref<TabPanel> tab = Tab();
  const Int32 pages = tab->PanelCount();
  // Every page at once: one pass counts the panels of each page, one stacks
  // them, so that many pages of many panels do not multiply.
  std::vector<Int32> count(static_cast<size_t>(std::max(pages, 0)), 0);
  for (Int32 i = 1; i <= GCount; ++i) {
    const Int32 p = G(i)->PanelIndex();
    if (p >= 0 && p < pages) ++count[static_cast<size_t>(p)];
    YieldToNextThread();
  }
  std::vector<Int32> placed(count.size(), 0);
  for (Int32 i = 1; i <= GCount; ++i) {
    Ref<Graph> g = G(i);
    g->Parent(tab);
    const Int32 p = g->PanelIndex();
    if (p >= 0 && p < pages && placed[static_cast<size_t>(p)] < count[static_cast<size_t>(p)]) {
      const designed::Bounds b = StackedBounds(++placed[static_cast<size_t>(p)], count[static_cast<size_t>(p)]);
      g->SetBounds(b.Left, b.Top, b.Width, b.Height);
      g->LockLeft(true);
      g->LockRight(true);
    }
    YieldToNextThread();
  }
  Redraw();
}

void Window1::StackPage(Int32 page) {
  const std::vector<Ref<Graph>> panels = PagePanels(page);
  const auto n = static_cast<Int32>(panels.size());
  Int32 k = 0;
  for (const Ref<Graph>& g : panels) {
    const designed::Bounds b = StackedBounds(++k, n);
    g->SetBounds(b.Left, b.Top, b.Width, b.Height);
    g->LockLeft(true);
    g->LockRight(true);
    YieldToNextThread();
  }
}

void Window1::Reselect(const Ref<Graph>& before, Int32 back, Int32 page) {
  if (NoRefresh || !before || !spreadTime_ || Logs().Count() != spreadLogs_) return;
  const std::vector<Ref<Graph>> shown = PagePanels(back);
  if (shown.empty() || shown.front() != before || before->CurTime != *spreadTime_) return;
  GSel = before;
  ListItems();
  const Double t = before->CurTime;
  for (const std::vector<Ref<Graph>>& panels : {PagePanels(page), shown}) {
    for (const Ref<Graph>& g : panels) {
      CurTime = ToInt32(t);
      g->DrawTime(t);
      YieldToNextThread();
    }
  }
}

void Window1::AddGraph() {
  const Ref<Graph> source = SourcePanel();
  const Ref<TabPanel> tab = Tab();
  Ref<Window1G> g = NewPanel(GCount + 1, kFirstPanel);
  g->Parent(tab);
  g->PanelIndex(tab->Value());
  GCount += 1;
  g->CurTime = source->CurTime;
  for (Int32 i = 1; i <= source->Items.Ubound(); ++i) {
    g->SetItem(source->Items(i));
    YieldToNextThread();
  }
  g->Parent(tab);
  ResizeGraphs();
}

void Window1::DeleteGraph(Int32 index, const Ref<Graph>& g) {
  const Int32 page = Tab()->Value();
  Int32 n = 0;
  for (Int32 i = 1; i <= GCount; ++i) {
    if (G(i)->PanelIndex() == page) ++n;
    YieldToNextThread();
  }
  if (n <= 1) return;

  Ref<Graph> victim = index > 0 ? G(index) : g;
  // Only a graph panel of the shown page goes: never member 0, never the
  // only panel of another page.
  if (victim && (!IsPanel(victim.get()) || victim->PanelIndex() != page)) victim = nil;
  if (victim) {
    if (GSel == victim) {
      // Moved off the panel before it closes, so GSel never names a closed one.
      for (Int32 i = 1; i <= GCount; ++i)
        if (G(i) != victim && G(i)->PanelIndex() == page) GSel = G(i);
    }
    victim->Close();
    GCount -= 1;
  }
  for (Int32 i = 1; i <= GCount; ++i) {
    Ref<Graph> p = G(i);
    if (p->PanelIndex() == page) GSel = p;
    YieldToNextThread();
  }
  ListItems();
  ResizeGraphs();
}

void Window1::SetCol(const String& name, Color colour) {
  const Int32 page = Tab()->Value();
  for (Int32 i = 1; i <= GCount; ++i) {
    Ref<Graph> g = G(i);
    if (g->PanelIndex() == page) {
      for (Int32 j = 2; j <= g->Items.Ubound(); ++j) {
        if (g->Items(j)->Name == name) g->Items(j)->Col = colour;
        YieldToNextThread();
      }
    }
    YieldToNextThread();
  }
}
