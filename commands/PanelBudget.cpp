#include "commands/PanelBudget.h"

#include "model/Item.h"
#include "platform/Memory.h"

#include <algorithm>

namespace PanelBudget {
namespace {
// A panel's control and widget, its chart and index, measured at about 8 KB.
constexpr Int64 kPanelBytes = Int64{8} << 10;
// Its canvas and its picture: four bytes a pixel each.
constexpr Int64 kPixelBytes = 8;
// An item copy besides its name: the item, its handle and its filter list.
constexpr Int64 kItemBytes = static_cast<Int64>(sizeof(Item)) + 96;
// As the importers keep it.
constexpr Int64 kMarginShare = 8;
constexpr Int64 kMarginMin = Int64{64} << 20;
Int64 g_testStartupPanels = -1;
Int64 g_testStartupBytes = -1;
}  // namespace

Int64 StartupPanels() { return g_testStartupPanels >= 0 ? g_testStartupPanels : kStartupPanels; }

void SetStartupPanelsForTesting(Int64 panels) { g_testStartupPanels = panels < 0 ? -1 : panels; }

Int64 StartupBytes() { return g_testStartupBytes >= 0 ? g_testStartupBytes : kStartupBytes; }

void SetStartupBytesForTesting(Int64 bytes) { g_testStartupBytes = bytes < 0 ? -1 : bytes; }

Int64 PanelBytes(Int32 width, Int32 height, Int64 items, Int64 nameBytes) {
  const Int64 pixels = static_cast<Int64>(std::max(width, 0)) * std::max(height, 0);
  return kPanelBytes + kPixelBytes * pixels + kItemBytes * std::max<Int64>(items, 0) + std::max<Int64>(nameBytes, 0);
}

Int64 MemoryBudget() {
  const Int64 available = AvailableMemory();
  if (available < 0) return -1;
  return std::max<Int64>(available - std::max(available / kMarginShare, kMarginMin), 0);
}

Budget::Over Budget::Check(Int64 panels, Int64 bytes) const {
  if (bytes_ >= 0 && usedBytes_ + bytes > bytes_) return Over::Memory;
  if (panels_ >= 0 && usedPanels_ + panels > panels_) return Over::Panels;
  if (startupBytes_ >= 0 && usedBytes_ + bytes > startupBytes_) return Over::StartupBytes;
  return Over::None;
}
}  // namespace PanelBudget
