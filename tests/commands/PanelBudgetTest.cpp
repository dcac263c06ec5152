// What template pages' panels cost and what the budget lets through.
#include <gtest/gtest.h>

#include "commands/PanelBudget.h"
#include "platform/Memory.h"

namespace {

using PanelBudget::Budget;

// The cost is a fixed part plus eight bytes a pixel, a share for each item and one byte for each
// byte of the names. The fixed part is subtracted so that each share can be checked alone; 692 by
// 314 pixels come to 1738304 bytes.
TEST(PanelBudget, APanelCostsItsPixelsAndItsItems) {
  const Int64 bare = PanelBudget::PanelBytes(0, 0, 0, 0);
  EXPECT_GT(bare, 0);
  EXPECT_EQ(PanelBudget::PanelBytes(692, 314, 0, 0) - bare, Int64{8} * 692 * 314) << "the canvas and the picture";
  EXPECT_GT(PanelBudget::PanelBytes(0, 0, 1000, 0), bare + 1000 * 300) << "each item copy";
  EXPECT_EQ(PanelBudget::PanelBytes(0, 0, 0, 5000) - bare, 5000) << "the names";
  EXPECT_EQ(PanelBudget::PanelBytes(-5, 10, -1, -1), bare) << "nothing below 0";
}

// What the machine can give less an eighth, at least 64 MB, as the importers keep.
TEST(PanelBudget, MemoryBudgetKeepsTheImportersMargin) {
  // The margin is the larger of 64 MB and an eighth: 100 MB loses 64 and leaves 36, 1024 MB loses
  // 128 and leaves 896. With less than the margin the budget is 0, not negative.
  constexpr Int64 MB = Int64{1} << 20;
  const struct {
    Int64 available, budget;
  } cases[] = {{0, 0}, {64 * MB, 0}, {100 * MB, 36 * MB}, {1024 * MB, 896 * MB}, {8192 * MB, 7168 * MB}};
  for (const auto& c : cases) {
    SetAvailableMemoryForTesting(c.available);
    EXPECT_EQ(PanelBudget::MemoryBudget(), c.budget) << c.available;
  }
  SetAvailableMemoryForTesting(-1);
}

TEST(PanelBudget, ABudgetTakesPagesUntilTheNextWouldPassEitherLimit) {
  using Over = Budget::Over;
  // The constructor takes bytes first and panels second, but Check and Take want panels first.
  // Check only asks and changes nothing; Take uses up the budget, here leaving 4 panels and 400
  // bytes. A request that exactly fills what is left still passes.
  Budget b(1000, 10);
  EXPECT_EQ(b.Check(10, 1000), Over::None);
  EXPECT_EQ(b.Check(11, 10), Over::Panels);
  EXPECT_EQ(b.Check(1, 1001), Over::Memory);
  b.Take(6, 600);
  EXPECT_EQ(b.Check(4, 400), Over::None);
  EXPECT_EQ(b.Check(5, 10), Over::Panels);
  EXPECT_EQ(b.Check(1, 401), Over::Memory);
  EXPECT_EQ(b.Check(0, 0), Over::None);

  Budget unknown(-1, -1);
  EXPECT_EQ(unknown.Check(32767, Int64{1} << 40), Over::None) << "no limit where the machine says none";
  EXPECT_EQ(PanelBudget::PageBudget().Panels(), -1) << "a page opened on its own: memory alone";
  EXPECT_EQ(PanelBudget::StartupPanels(), PanelBudget::kStartupPanels);
  PanelBudget::SetStartupPanelsForTesting(7);
  EXPECT_EQ(PanelBudget::StartupPanels(), 7);
  // A negative number brings the built-in limit back; without this the 7 would still hold for
  // later tests.
  PanelBudget::SetStartupPanelsForTesting(-1);
  EXPECT_EQ(PanelBudget::StartupPanels(), PanelBudget::kStartupPanels);
}

}  // namespace

// Start-up's own bound on bytes stands beside the machine's memory, whichever
// is lower; the machine's is named first.
TEST(PanelBudget, StartUpBoundsTheBytesWhateverTheMachineCouldGive) {
  using Over = Budget::Over;
  // The third figure is start-up's bound on bytes. 10001 passes both byte limits and is reported
  // as Memory, 1001 passes only the lower one.
  Budget b(10000, 100, 1000);
  EXPECT_EQ(b.Check(1, 1000), Over::None);
  EXPECT_EQ(b.Check(1, 1001), Over::StartupBytes);
  EXPECT_EQ(b.Check(1, 10001), Over::Memory);
  EXPECT_EQ(b.Check(101, 10), Over::Panels);
  b.Take(1, 900);
  EXPECT_EQ(b.Check(0, 101), Over::StartupBytes);
  EXPECT_EQ(b.Check(0, 100), Over::None);

  // With 64 GB to give, the machine's memory cannot be what refuses, so the start-up bound shows
  // by itself. The budget of a single page lets the same size through.
  SetAvailableMemoryForTesting(Int64{64} << 30);
  const Budget startup = PanelBudget::StartupBudget();
  EXPECT_EQ(startup.StartupBytes(), PanelBudget::kStartupBytes);
  EXPECT_EQ(startup.Panels(), PanelBudget::kStartupPanels);
  EXPECT_EQ(startup.Check(1, PanelBudget::kStartupBytes + 1), Over::StartupBytes);
  EXPECT_EQ(PanelBudget::PageBudget().Check(1, PanelBudget::kStartupBytes + 1), Over::None);
  PanelBudget::SetStartupBytesForTesting(5);
  EXPECT_EQ(PanelBudget::StartupBudget().StartupBytes(), 5);
  PanelBudget::SetStartupBytesForTesting(-1);
  EXPECT_EQ(PanelBudget::StartupBytes(), PanelBudget::kStartupBytes);
  SetAvailableMemoryForTesting(-1);
}
