#pragma once
// What the graph panels of template pages cost, and how many of them the
// memory and the start-up allow. No window: the figures are counted here,
// the window builds the panels.
#include "platform/Types.h"

namespace PanelBudget {

// Panels that start-up opens in all from the listed template tabs. A page
// opened costs its own panels and the shown page's drawing, so start-up
// stays within seconds at this bound however the panels are shared out:
// 3.1-3.7 s measured for 255 pages of 64 graphs of 60 items, 0.7 s for 54
// pages of 300 graphs (telvane-startup).
inline constexpr Int64 kStartupPanels = 16384;
// kStartupPanels, or the figure a test stands in for it (-1: back to it).
Int64 StartupPanels();
void SetStartupPanelsForTesting(Int64 panels);

// Bytes that start-up gives the listed template tabs in all, however much the
// machine could give: their panels with their item copies, and the reading of
// each file. With the program's own, start-up then stays near 1.1 GB and
// within seconds: 72 pages of one graph of 32,767 items opened in 3.5 s
// (1.06 GB peak), full-height panels of a 1260 x 950 window in 4.4 s (1.1 GB).
inline constexpr Int64 kStartupBytes = Int64{1} << 30;
// kStartupBytes, or the figure a test stands in for it (-1: back to it).
Int64 StartupBytes();
void SetStartupBytesForTesting(Int64 bytes);

// Bytes that a panel of that size costs holding that many item copies with
// names of that many bytes in all: its control, its canvas and its picture,
// the copies.
Int64 PanelBytes(Int32 width, Int32 height, Int64 items, Int64 nameBytes);

// Of the memory that the machine can give (AvailableMemory), what panels may
// take: all but an eighth of it, and at least 64 MB, kept for everything else,
// as the importers keep it; -1 when the machine does not say.
Int64 MemoryBudget();

// Panels and bytes taken against their limits (-1: none): the bytes that the
// machine can give, and the panels and bytes that start-up opens.
class Budget {
public:
  Budget(Int64 bytes, Int64 panels, Int64 startupBytes = -1)
      : bytes_(bytes), panels_(panels), startupBytes_(startupBytes) {}
  // Why a page does not fit: the machine's memory, or one of start-up's bounds.
  enum class Over { None, Memory, Panels, StartupBytes };
  Over Check(Int64 panels, Int64 bytes) const;
  void Take(Int64 panels, Int64 bytes) {
    usedPanels_ += panels;
    usedBytes_ += bytes;
  }
  Int64 Bytes() const { return bytes_; }
  Int64 Panels() const { return panels_; }
  Int64 StartupBytes() const { return startupBytes_; }
  Int64 UsedBytes() const { return usedBytes_; }

private:
  Int64 bytes_, panels_, startupBytes_;
  Int64 usedBytes_ = 0, usedPanels_ = 0;
};

// For one page opened on its own: the memory budget alone.
inline Budget PageBudget() { return Budget(MemoryBudget(), -1); }
// For the listed tabs that start-up reopens: the memory and start-up's bounds.
inline Budget StartupBudget() { return Budget(MemoryBudget(), StartupPanels(), StartupBytes()); }

}  // namespace PanelBudget
