#pragma once
// The grid control: rows of cells under an optional header row, with cell
// styles, a selection, scrolling and the events Open, CellAction,
// CellDblClick, SelectionChanged and KeyDown. Columns and rows count from 1.
//
//   grid->Cols(4);
//   grid->Column(1)->Header()->Text("On");
//   grid->Column(1)->CellFactoryID(DataGrid::CheckBoxCells);
//   grid->AppendRow("");
//   grid->WritableCell(1, grid->Rows())->Checked(true);
//   auto cell = grid->WritableCell(2, grid->Rows());
//   cell->Style(New<DataGridStyle>(cell->Style()));
//   cell->Style()->BackColor(RGB(255, 0, 0));
//   cell->Style()->Mutate();
//
// Rows are objects: Row(y) gives the row of y, RemoveRow takes it out and
// InsertRow puts a row object (with its cells) back at another place.
//
// The user's input: a click selects the cell under it (with AreaSelection,
// Shift-click and dragging select a rectangle); a click in a check-box cell
// toggles it and raises CellAction instead. A double click raises
// CellDblClick with the column and row under the pointer: row 0 is the header
// row, and -1 stands for no column or no row there. A key raises KeyDown
// first; when that answers False the grid handles it: the plain arrow keys
// move the selection (Shift extends it with AreaSelection). While the grid has
// the keyboard focus it takes the up and down arrows (with any modifier) and
// Cmd-C, Cmd-X and Cmd-V itself, before the menu shortcuts on them: a press
// reaches either KeyDown or a menu item, never both.
//
// Changes made between LockDrawing(True) and LockDrawing(False) are drawn
// once, at the unlock.
#include "platform/KeyCodes.h"
#include "platform/desktop/Control.h"
#include "platform/desktop/Graphics.h"

#include <functional>
#include <memory>

class DataGrid;
struct DataGridCore;

// A cell's look. Made from a base style, changed, then applied with Mutate:
// until then the grid draws the values the style had when it was made (or
// last mutated).
class DataGridStyle {
public:
  DataGridStyle();
  // A style with the base style's values (nil: the default look).
  explicit DataGridStyle(const Ref<DataGridStyle>& baseStyle);

  Color BackColor() const { return backColor_; }
  // Also turns HasBackColor on.
  void BackColor(Color c);
  Boolean HasBackColor() const { return hasBackColor_; }
  void HasBackColor(Boolean b) { hasBackColor_ = b; }

  // Makes the changed values the ones that are drawn, in every grid.
  void Mutate();

  // What the grid draws.
  Boolean AppliedHasBackColor() const { return appliedHasBackColor_; }
  Color AppliedBackColor() const { return appliedBackColor_; }

private:
  Color backColor_ = RGB(255, 255, 255);
  Boolean hasBackColor_ = false;
  Color appliedBackColor_ = RGB(255, 255, 255);
  Boolean appliedHasBackColor_ = false;
};

class DataGridCell {
public:
  String Text() const { return text_; }
  void Text(const String& s);
  Boolean Checked() const { return checked_; }
  void Checked(Boolean b);
  // The cell's own style, or the grid's default style while it has none.
  Ref<DataGridStyle> Style() const;
  void Style(const Ref<DataGridStyle>& s);

private:
  friend struct DataGridCore;
  void changed() const;
  String text_;
  Boolean checked_ = false;
  Ref<DataGridStyle> style_;
  std::weak_ptr<DataGridCore> core_;
};

class DataGridColumn {
public:
  // A cell whose Text is the column's header text.
  Ref<DataGridCell> Header() const { return header_; }
  Int32 Width() const { return width_; }
  void Width(Int32 w);
  // 0 text cells; DataGrid::CheckBoxCells (3) check boxes.
  Int32 CellFactoryID() const { return factory_; }
  void CellFactoryID(Int32 id);

private:
  friend struct DataGridCore;
  Ref<DataGridCell> header_ = New<DataGridCell>();
  Int32 width_ = 0;
  Int32 factory_ = 0;
  std::weak_ptr<DataGridCore> core_;
};

// One row with its cells, 1 to the grid's Cols.
class DataGridRow {
public:
  Int32 Count() const { return cells_.Ubound(); }
  // The cell of column x (1 to Count); OutOfBoundsException otherwise.
  Ref<DataGridCell> Cell(Int32 x) const;

private:
  friend struct DataGridCore;
  Array<Ref<DataGridCell>> cells_ = NewList<Ref<DataGridCell>>();
  std::weak_ptr<DataGridCore> core_;
};

// The selected cells: one rectangle of cells, or none. Rows and columns shift
// with rows inserted and removed; a change raises the grid's SelectionChanged.
class DataGridSelection {
public:
  // The lowest selected row, 0 when nothing is selected.
  Int32 FirstSelectedRow() const;
  Int32 LastSelectedRow() const;
  Int32 FirstSelectedColumn() const;
  Int32 LastSelectedColumn() const;
  // Selects that one cell (OutOfBoundsException outside the grid).
  void Set(Int32 column, Int32 row);
  void Clear();
  Boolean IsSelected(Int32 column, Int32 row) const;

private:
  friend struct DataGridCore;
  friend class DataGrid;
  std::weak_ptr<DataGridCore> core_;
};

#define TELVANE_GRID_SETTING(Type, Name, Init) \
public:                                        \
  Type Name() const { return Name##_; }        \
  void Name(Type v) {                          \
    Name##_ = v;                               \
    SettingsChanged();                         \
  }                                            \
                                               \
private:                                       \
  Type Name##_ = Init;

class DataGrid : public RectControl {
public:
  enum { TextCells = 0, CheckBoxCells = 3 };
  // Bits of KeyDown's modifiers.
  enum { ShiftModifier = 1, ControlModifier = 2, OptionModifier = 4 };

  DataGrid();
  ~DataGrid() override;

  // Column x, 1 to Cols; OutOfBoundsException otherwise.
  Ref<DataGridColumn> Column(Int32 x) const;
  Int32 Cols() const;
  // New columns are DefaultColumnWidth wide; rows gain or lose cells with them.
  void Cols(Int32 n);
  Int32 Rows() const;
  // Adds empty rows at the end or drops rows from the end; 0 empties the grid.
  void Rows(Int32 n);
  // Adds a row at the end whose cell in column 1 holds the text.
  void AppendRow(const String& text = "");

  // The cell of column x, row y (OutOfBoundsException outside the grid). Both
  // give the cell object itself; changes to it show in the grid.
  Ref<DataGridCell> Cell(Int32 x, Int32 y) const;
  Ref<DataGridCell> WritableCell(Int32 x, Int32 y) const;
  String CellText(Int32 x, Int32 y) const;
  void CellText(Int32 x, Int32 y, const String& text);

  Ref<DataGridRow> Row(Int32 y) const;
  // Takes row where out; the rows below move up.
  void RemoveRow(Int32 where);
  // Puts a row object in so that it becomes row where (1 to Rows + 1). The
  // row takes as many cells as the grid has columns. A row of this grid is
  // taken out first, and where counts without it.
  void InsertRow(Int32 where, const Ref<DataGridRow>& row);

  Ref<DataGridSelection> Selection() const;

  // Scroll positions in pixels (0: the top or the left edge).
  Int32 VScrollValue() const;
  void VScrollValue(Int32 v);
  Int32 HScrollValue() const;
  void HScrollValue(Int32 v);

  Boolean LockDrawing() const;
  void LockDrawing(Boolean b);

  // Where a cell shows now, in the control's coordinates (row 0: the header
  // cell); empty when it is scrolled out of view or does not exist.
  Rect CellBounds(Int32 x, Int32 y) const;
  // The column and row under a point (row 0: header; -1: none).
  void CellAt(Int32 x, Int32 y, Int32& column, Int32& row) const;

  // Designed settings.
  TELVANE_GRID_SETTING(Int32, FreezeCols, 0)
  TELVANE_GRID_SETTING(Boolean, HasHeader, true)
  TELVANE_GRID_SETTING(Int32, DefaultRowHeight, 16)
  TELVANE_GRID_SETTING(Int32, DefaultColumnWidth, 0)
  TELVANE_GRID_SETTING(Boolean, VerticalScrollbar, true)
  TELVANE_GRID_SETTING(Boolean, HorizontalScrollbar, false)
  TELVANE_GRID_SETTING(Boolean, LiveScroll, true)
  TELVANE_GRID_SETTING(Boolean, SelectEntireRow, false)
  TELVANE_GRID_SETTING(Boolean, AreaSelection, false)
  TELVANE_GRID_SETTING(Boolean, HasSelectionColor, true)
  TELVANE_GRID_SETTING(Color, SelectionColor, HexColor(0x3875D7))
  TELVANE_GRID_SETTING(Boolean, HasInactiveSelectionColor, false)
  TELVANE_GRID_SETTING(Color, InactiveSelectionColor, HexColor(0xEBEBEB))
  TELVANE_GRID_SETTING(Boolean, HasSelectedTextColor, false)
  TELVANE_GRID_SETTING(Color, SelectedTextColor, HexColor(0x000000))
  TELVANE_GRID_SETTING(Boolean, ShadeSelection, false)
  TELVANE_GRID_SETTING(Boolean, HotTrack, false)
  TELVANE_GRID_SETTING(Boolean, HorizontalGrid, true)
  TELVANE_GRID_SETTING(Boolean, VerticalGrid, true)
  TELVANE_GRID_SETTING(Boolean, HasCellGridLineColor, false)
  TELVANE_GRID_SETTING(Color, GridLineColor, HexColor(0xB4B4B4))
  TELVANE_GRID_SETTING(Boolean, HasOutOfBoundsGridLineColor, false)
  TELVANE_GRID_SETTING(Color, OutOfBoundsGridLineColor, HexColor(0xB4B4B4))
  TELVANE_GRID_SETTING(Color, CellOddColor, HexColor(0xFFFFFF))
  TELVANE_GRID_SETTING(Color, CellEvenColor, HexColor(0xFFFFFF))
  TELVANE_GRID_SETTING(Color, EvenBackColor, HexColor(0xDEDEDE))
  TELVANE_GRID_SETTING(Color, OddBackColor, HexColor(0xDEDEDE))
  TELVANE_GRID_SETTING(Boolean, HasBackColor, false)
  TELVANE_GRID_SETTING(Color, BackColor, HexColor(0xFFFFFF))
  TELVANE_GRID_SETTING(Boolean, CornerBtnEnabled, true)
  TELVANE_GRID_SETTING(Boolean, RenderSortOrder, true)
  TELVANE_GRID_SETTING(Boolean, ShowResizeGlyph, false)
  TELVANE_GRID_SETTING(Boolean, PopupMenuCellFullSensitivity, false)
  TELVANE_GRID_SETTING(Boolean, GetFocusOnClick, true)
  TELVANE_GRID_SETTING(Boolean, UseFocusRing, true)
  // Fonts per system; the grid draws with the Mac font, the program's look.
  TELVANE_GRID_SETTING(String, StartupMacFont, "System")
  TELVANE_GRID_SETTING(Double, StartupMacFontSize, 0)
  TELVANE_GRID_SETTING(String, StartupCocoaFont, "")
  TELVANE_GRID_SETTING(String, StartupWinFont, "System")
  TELVANE_GRID_SETTING(Double, StartupWinFontSize, 0)
  TELVANE_GRID_SETTING(String, StartupLinuxFont, "System")
  TELVANE_GRID_SETTING(Double, StartupLinuxFontSize, 0)

public:
  std::function<void(DataGrid&)> Open;
  // After a click on a cell's control; a check box already holds its new state.
  std::function<void(DataGrid&, Ref<DataGridCell>, Int32 cellX, Int32 cellY, Int32 popUpX, Int32 popUpY)> CellAction;
  // x and y: the pointer in the control's coordinates.
  std::function<void(DataGrid&, Int32 cellX, Int32 cellY, Int32 x, Int32 y)> CellDblClick;
  std::function<void(DataGrid&)> SelectionChanged;
  // charCode: the framework's key code (KeyCode::Left ... for the keys of
  // platform/KeyCodes.h, else the typed character's code); keyCode: the
  // keyboard's key; modifiers: the bits above. True: handled.
  std::function<bool(DataGrid&, Int32 charCode, Int32 keyCode, Int32 modifiers)> KeyDown;

  virtual void Event_Open();
  virtual void Event_CellAction(const Ref<DataGridCell>& cell, Int32 cellX, Int32 cellY, Int32 popUpX, Int32 popUpY);
  virtual void Event_CellDblClick(Int32 cellX, Int32 cellY, Int32 x, Int32 y);
  virtual void Event_SelectionChanged();
  virtual Boolean Event_KeyDown(Int32 charCode, Int32 keyCode, Int32 modifiers);

  void RaiseOpen() override;
  void ApplyToWidget() override;

  DataGridCore& core() const { return *core_; }

protected:
  QWidget* CreateWidget(QWidget* parent) override;

private:
  void SettingsChanged();
  std::shared_ptr<DataGridCore> core_;
  Ref<DataGridSelection> selection_;
};

#undef TELVANE_GRID_SETTING
