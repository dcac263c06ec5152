#pragma once
// The designed settings of the program's windows and controls, in one place:
// each window states only what differs from them, with designated initializers.
#include "platform/desktop/Canvas.h"
#include "platform/desktop/Controls.h"
#include "platform/desktop/Window.h"
#include "platform/grid/DataGrid.h"

namespace designed {

// A document window of 64 x 64 to 32000 x 32000 with a close and a minimize
// button, no maximize button and no back colour of its own.
struct WindowLook {
  String Title;
  Int32 Width = 0, Height = 0;
  Window::Placements Placement = Window::DefaultPlacement;
  Boolean Resizeable = true;
};
void Apply(Window& w, const WindowLook& look);

struct Bounds {
  Int32 Left = 0, Top = 0, Width = 0, Height = 0;
};
// The edges of the window a control keeps its distance to.
struct Locks {
  Boolean Left = false, Top = false, Right = false, Bottom = false;
};

// Bounds, locks and tab order of a visible, enabled control without a help tag.
void Place(RectControl& c, Bounds bounds, Locks locks, Int32 tabIndex);

// The plain text style: the font at the size (0: the default size), neither
// bold, italic nor underlined.
void PlainText(RectControl& c, const String& font = "Geneva", Double size = 10);

// A push-type bevel button with a centred black caption, no icon, no menu and
// no back colour.
void Bevel(BevelButton& b, const String& caption, Boolean acceptFocus = false);

// A single-line label of black text, aligned left, neither selectable nor transparent.
void Caption(Label& l, const String& text);

// What a designed grid states besides the settings every grid of the program
// shares (a row height of 16, vertical scrolling, live scroll, grid lines,
// the corner button, focus on click).
struct GridLook {
  Int32 Cols = 0;
  Int32 FreezeCols = 0;
  Boolean HasHeader = true;
  Int32 DefaultColumnWidth = 0;
  Boolean HorizontalScrollbar = false;
  Boolean AreaSelection = false;
  Boolean HasCellGridLineColor = true;
  Boolean ShowResizeGlyph = false;
  Color SelectionColor;
  Color CellEvenColor;
  String StartupCocoaFont;
};
void Apply(DataGrid& g, const GridLook& look);

}  // namespace designed
