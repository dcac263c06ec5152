#pragma once
// The histogram table window: a table over RPM and load pasted from the
// clipboard into its grid (the RPM row, then the load column, then the body),
// shown there and kept in numeric arrays; and a button that reads six
// channels of the first loaded log.
#include "platform/desktop/Controls.h"
#include "platform/desktop/Window.h"
#include "platform/grid/DataGrid.h"

class HistTable : public Window {
public:
  // Each starts with element 0 holding 0; pastes append behind it.
  Array<Int32> RPM{0};
  Array<Double> Load{0};
  Array<Double> Table{0};
  Array<Double> O2FuelM{0};
  Array<Int32> HitCount{0};
  Array<Double> TargetError{0};
  Array<Double> AirFuel{0};

  // The most values a paste puts into the RPM row or the load column (the
  // table's cells grow with the product of the two); a paste of more takes
  // these and says how many it left out.
  static constexpr Int32 kMostBreakpoints = 1024;

  Ref<DataGrid> Grid() const { return ControlNamed<DataGrid>("Grid"); }
  Ref<BevelButton> BevelButton1() const { return ControlNamed<BevelButton>("BevelButton1"); }

  // Pastes the clipboard's text; True whenever it holds text. Splits no more
  // of the text than the grid takes.
  Boolean Grid_KeyDown(DataGrid& grid, Int32 charCode, Int32 keyCode, Int32 modifiers);
  void BevelButton1_Action(BevelButton& button);

protected:
  void Layout() override;
  void CreateControls() override;

private:
  void AddGrid();
  void AddButton();
};

// The open histogram table window, or a new one.
Ref<class HistTable> HistTable();
