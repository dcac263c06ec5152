/*
 * Gives windows, controls and grids their common look by setting each property outright, with the
 * caller passing in what varies. A control goes through Place for its position and general state,
 * then through the functions for its text or its kind. Nothing is remembered between calls: each
 * function writes only to the object it is given. Settings of a caller's own belong after these
 * calls, which would otherwise overwrite them.
 */
#include "window/Designed.h"

namespace designed {

void Apply(Window& w, const WindowLook& look) {
  w.Title(look.Title);
  w.Width(look.Width);
  w.Height(look.Height);
  w.MinWidth(64);
  w.MinHeight(64);
  w.MaxWidth(32000);
  w.MaxHeight(32000);
  w.Frame(Window::Document);
  w.Placement(look.Placement);
  w.CloseButton(true);
  w.MinimizeButton(true);
  w.MaximizeButton(false);
  w.Resizeable(look.Resizeable);
  w.LiveResize(true);
  w.MenuBarVisible(true);
  w.FullScreen(false);
  w.BackColor(RGB(255, 255, 255));
  w.HasBackColor(false);
  w.Composite(false);
  // Comes last, so size, frame and placement are set before the window is told to show.
  w.Visible(true);
}

void Place(RectControl& c, Bounds b, Locks locks, Int32 tabIndex) {
  c.SetBounds(b.Left, b.Top, b.Width, b.Height);
  // Locking two opposite edges makes the control stretch, since both distances are kept: one 789
  // wide that fills its window becomes 889 wide when the window grows by 100.
  c.LockLeft(locks.Left);
  c.LockTop(locks.Top);
  c.LockRight(locks.Right);
  c.LockBottom(locks.Bottom);
  c.TabIndex(tabIndex);
  c.Visible(true);
  c.Enabled(true);
  c.HelpTag("");
  c.AutoDeactivate(true);
}

void PlainText(RectControl& c, const String& font, Double size) {
  c.TextSize(size);
  c.TextFont(font);
  c.Bold(false);
  c.Italic(false);
  c.Underline(false);
}

void Bevel(BevelButton& b, const String& caption, Boolean acceptFocus) {
  b.Caption(caption);
  b.TextColor(RGB(0, 0, 0));
  b.CaptionAlign(3);
  b.CaptionPlacement(1);
  b.Icon(nil);
  b.IconAlign(0);
  b.Bevel(0);
  b.ButtonType(BevelButton::PushType);
  b.HasMenu(0);
  b.MenuValue(0);
  b.Value(false);
  b.HasBackColor(false);
  b.AcceptFocus(acceptFocus);
}

void Caption(Label& l, const String& text) {
  l.Text(text);
  l.TextAlign(Label::AlignLeft);
  l.TextColor(RGB(0, 0, 0));
  l.Multiline(false);
  l.Selectable(false);
  l.Transparent(false);
}

void Apply(DataGrid& g, const GridLook& look) {
  g.Cols(look.Cols);
  // A grid starts without rows; whoever fills it sets the count.
  g.Rows(0);
  g.FreezeCols(look.FreezeCols);
  g.HasHeader(look.HasHeader);
  g.DefaultRowHeight(16);
  g.DefaultColumnWidth(look.DefaultColumnWidth);
  g.VerticalScrollbar(true);
  g.HorizontalScrollbar(look.HorizontalScrollbar);
  g.LiveScroll(true);
  g.SelectEntireRow(false);
  g.AreaSelection(look.AreaSelection);
  g.HasSelectionColor(true);
  g.SelectionColor(look.SelectionColor);
  // The colour is set even though its switch is off, as with the other optional colours below, so
  // turning a switch on needs no further setting.
  g.HasInactiveSelectionColor(false);
  g.InactiveSelectionColor(HexColor(0xEBEBEB));
  g.HasSelectedTextColor(false);
  g.SelectedTextColor(HexColor(0x000000));
  g.ShadeSelection(false);
  g.HotTrack(false);
  g.HorizontalGrid(true);
  g.VerticalGrid(true);
  g.HasCellGridLineColor(look.HasCellGridLineColor);
  g.GridLineColor(HexColor(0xB4B4B4));
  g.HasOutOfBoundsGridLineColor(false);
  g.OutOfBoundsGridLineColor(HexColor(0xB4B4B4));
  g.CellOddColor(HexColor(0xFFFFFF));
  g.CellEvenColor(look.CellEvenColor);
  g.EvenBackColor(HexColor(0xDEDEDE));
  g.OddBackColor(HexColor(0xDEDEDE));
  g.HasBackColor(false);
  g.CornerBtnEnabled(true);
  g.RenderSortOrder(true);
  g.ShowResizeGlyph(look.ShowResizeGlyph);
  g.PopupMenuCellFullSensitivity(false);
  g.GetFocusOnClick(true);
  g.UseFocusRing(true);
  // The Cocoa font is the one font the caller chooses; the other platforms get fixed names and
  // sizes.
  g.StartupCocoaFont(look.StartupCocoaFont);
  g.StartupMacFont("Geneva");
  g.StartupMacFontSize(10);
  g.StartupWinFont("MS Sans Serif");
  g.StartupWinFontSize(9);
  g.StartupLinuxFont("Geneva");
  g.StartupLinuxFontSize(9);
}

}  // namespace designed
