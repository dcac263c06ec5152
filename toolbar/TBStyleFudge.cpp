/*
 * Paints the bar's background and its cells, and places the hosted controls. A state painter first
 * has ButtonBackground draw the frame, then sets the caption font and colour on the context, and
 * last calls DrawButton or, for a hosted control, DrawControl. That order matters: the content
 * painters measure and draw text with whatever font and colour the context holds. DrawControl does
 * more than paint, since it moves, resizes and enables or disables the real control. Calls written
 * with the class name bypass overrides in a derived style, while the plain virtual calls reach
 * them.
 */
#include "toolbar/TBStyleFudge.h"

#include "toolbar/ToolBar.h"

#include "platform/Numbers.h"
#include "platform/Thread.h"
#include "platform/desktop/Controls.h"
#include "platform/desktop/Graphics.h"
#include "platform/desktop/Window.h"

namespace {

const Color kTop = RGB(252, 252, 252);
const Color kUpperBandBottom = RGB(239, 239, 239);
const Color kLowerBandTop = RGB(224, 224, 224);
const Color kBorder = RGB(160, 160, 160);
const Color kSpacer = RGB(191, 191, 197);

// t of 0 gives a, t of 1 gives b; each channel's fraction dropped.
Color Blend(Color a, Color b, Double t) {
  // For channels 252 and 224, a t of 0.5 gives 238.
  auto ch = [t](UInt8 x, UInt8 y) { return ToInt32((1 - t) * x + t * y); };
  return RGB(ch(a.Red, b.Red), ch(a.Green, b.Green), ch(a.Blue, b.Blue));
}

// num / den, or ifZero where the bar is too small for the ratio (0 / 0).
Double Ratio(Int32 num, Int32 den, Double ifZero) { return den == 0 ? ifZero : static_cast<Double>(num) / den; }

void PaintRow(Graphics& g, Int32 i, Color c) {
  g.ForeColor(c);
  g.DrawLine(0, i, g.Width(), i);
}

// One palette of the highlighted cell frames: the lower gradient's top and
// bottom, then the frame colours 1 to 13 in drawing order.
struct Palette {
  Color gradientTop, gradientBottom;
  Color frame[13];
};

const Palette kDown = {
    RGB(210, 210, 210),
    RGB(252, 252, 252),
    {RGB(157, 157, 146), RGB(179, 179, 168), RGB(215, 215, 204), RGB(205, 203, 193), RGB(229, 228, 221),
     RGB(220, 218, 209), RGB(220, 218, 209), RGB(235, 234, 229), RGB(229, 228, 221), RGB(227, 225, 218),
     RGB(227, 225, 218), RGB(230, 230, 222), RGB(229, 228, 221)}};
const Palette kOver = {
    RGB(204, 224, 224),
    RGB(252, 252, 252),
    {RGB(206, 206, 195), RGB(218, 216, 205), RGB(232, 232, 221), RGB(242, 242, 239), RGB(239, 236, 230),
     RGB(248, 246, 243), RGB(248, 246, 243), RGB(213, 208, 196), RGB(244, 242, 238), RGB(248, 246, 243),
     RGB(248, 246, 243), RGB(228, 225, 214), RGB(239, 236, 230)}};
const Palette kOverSelected = {
    RGB(210, 210, 186),
    RGB(255, 255, 255),
    {RGB(130, 150, 166), RGB(171, 179, 199), RGB(206, 211, 218), RGB(223, 229, 233), RGB(242, 240, 237),
     RGB(255, 255, 255), RGB(255, 255, 255), RGB(228, 222, 216), RGB(249, 248, 246), RGB(255, 255, 255),
     RGB(255, 255, 255), RGB(239, 236, 233), RGB(251, 250, 249)}};
const Palette kSelected = {
    RGB(224, 224, 200),
    RGB(252, 252, 252),
    {RGB(130, 150, 166), RGB(171, 179, 199), RGB(206, 211, 218), RGB(223, 229, 233), RGB(255, 255, 255),
     RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
     RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)}};

// Sets the renderer switch back whichever way the frame painter ends.
struct OldRendererScope {
  // The destructor switches the old renderer off rather than back to an earlier setting, so these
  // scopes must not be nested on one context.
  explicit OldRendererScope(Graphics& g) : g_(g) { g_.UseOldRenderer(true); }
  ~OldRendererScope() { g_.UseOldRenderer(false); }
  Graphics& g_;
};

// A copy of the cell's icon with the cell's icon mask as its mask.
Ref<Picture> PlainCopy(TBButton& btn) {
  // Works on a new picture so that a caller can paint over the result without changing the cell's
  // icon. Icon and IconMask must not be nil, so cells with a hosted control have to be branched
  // off before this is called.
  Picture& icon = *btn.Icon;
  Ref<Picture> copy = NewPicture(icon.Width(), icon.Height(), 32);
  copy->GetGraphics().DrawPicture(btn.Icon, 0, 0);
  copy->Mask(true)->GetGraphics().DrawPicture(btn.IconMask, 0, 0);
  return copy;
}

// Must run before DrawButton or DrawControl, which centre and wrap captions by measuring them in
// the context's current font. Bold is left as it was.
void SetCaptionFont(Graphics& g, Color c) {
  g.ForeColor(c);
  g.TextFont("System");
  g.TextSize(11);
}

// The platform's controls stand for the framework's classes of the same use.
enum class Family { Button, EditField, Other };

// A control of neither button class nor a text field falls into Other. DrawControl uses the family
// to choose the placement and to leave out the separate caption for buttons.
Family FamilyOf(RectControl& c) {
  if (dynamic_cast<PushButton*>(&c) || dynamic_cast<BevelButton*>(&c)) return Family::Button;
  if (dynamic_cast<TextField*>(&c)) return Family::EditField;
  return Family::Other;
}

}  // namespace

// ---------------------------------------------------------------------------
// Measurements

Int32 TBStyleFudge::GetButtonGap() { return 8; }
Int32 TBStyleFudge::GetSpacerWidth() { return 8; }
// DrawButton takes this width off the content area of a cell with a menu in a horizontal bar, to
// leave room for the triangle.
Int32 TBStyleFudge::GetDropDownWidth() { return 12; }
// Puts captions below icons at least 17 pixels wide in a horizontal bar; a vertical bar does so
// whatever this returns.
Boolean TBStyleFudge::GetCaptionsUnder() { return true; }

// Sets the font before measuring, as the width depends on it, and leaves it set on the context.
// Bold is the caller's choice. A glyph 7 wide gives 7 + 8 = 15.
Int32 TBStyleFudge::GetMoreArrowWidth(Graphics& g) {
  g.TextFont("System");
  g.TextSize(12);
  return ToInt32(g.StringWidth("\xC2\xBB") + GetButtonGap());
}

// ---------------------------------------------------------------------------
// Background, spacer, overflow arrow

void TBStyleFudge::ToolbarBackground(Graphics& g, ToolBar& bar) {
  const Boolean vertical = bar.Vertical();
  if (vertical) {
    const Int32 h = g.Height();
    for (Int32 i = 0; i <= h; ++i) {
      // Row i gets the share i / h of the darker colour. The loop runs to h inclusive, so the full
      // end colour falls on the row just past the last visible one.
      PaintRow(g, i, Blend(kTop, kLowerBandTop, Ratio(i, h, 0)));
      YieldToNextThread();
    }
  } else {
    // The upper band takes four tenths of the height: a bar 40 high splits at row 16.
    const Int32 split = ToInt32(g.Height() / 10.0 * 4);
    for (Int32 i = 0; i <= split; ++i) {
      PaintRow(g, i, Blend(kTop, kUpperBandBottom, Ratio(i, split, 0)));
      YieldToNextThread();
    }
    // On a bar too low for a split (row 0), that row still ends darkest.
    for (Int32 i = split; i <= g.Height(); ++i) {
      // The share is split / i, so it falls as i grows: at height 40 it is 1 at row 16 and 0.4 at
      // row 40, where the channel is 240. The band thus starts dark and lightens downwards. The
      // split row is painted by both loops, and this one wins.
      PaintRow(g, i, Blend(kTop, kLowerBandTop, Ratio(split, i, 1)));
      YieldToNextThread();
    }
  }
  const Int32 w = g.Width(), h = g.Height();
  g.ForeColor(kBorder);
  // Drawn after the gradient, which would otherwise cover it. Only a horizontal bar in the top
  // left corner makes do with a bottom line; other bars get a full outline.
  if (vertical || bar.Top() > 0 || bar.Left() > 0) g.DrawRect(0, 0, w, h);
  else g.DrawLine(0, h - 1, w, h - 1);
}

void TBStyleFudge::DrawSpacer(Graphics& g, TBButton& btn, ToolBar& bar) {
  g.ForeColor(kSpacer);
  if (!bar.Vertical()) {
    // The line runs down the middle of the cell: x 100 and width 8 put it at 104.
    const Int32 mx = ToInt32(btn.x + btn.Width / 2.0);
    g.DrawLine(mx, btn.y + 2, mx, btn.y + btn.Height - 4);
  } else {
    const Int32 my = ToInt32(btn.y + btn.Height / 2.0);
    g.DrawLine(btn.x + 4, my, btn.x + btn.Width - 4, my);
  }
  // This asks the bar, not the cell, so each spacer painted during a drag gets an outline, not
  // just the one being moved.
  if (bar.IsDragging()) {
    g.ForeColor(RGB(0, 0, 0));
    g.DrawRect(btn.x, btn.y, btn.Width, btn.Height);
  }
}

void TBStyleFudge::DrawMoreArrow(Graphics& g, TBButton&, ToolBar& bar) {
  g.ForeColor(bar.hasLostFocus ? RGB(180, 180, 180) : RGB(0, 0, 0));
  g.TextFont("System");
  g.TextSize(12);
  // Bold goes on before the width is measured so that the measure fits the glyph drawn, and off
  // again at the end so that later captions are not bold.
  g.Bold(true);
  const Int32 aw = GetMoreArrowWidth(g);
  // The place comes from the bar's right edge, not from the cell. With a bar 200 wide and a glyph
  // 7 wide, aw is 15 and the arrow starts at 189, leaving 4 pixels after it.
  if (!bar.Vertical()) g.DrawString("\xC2\xBB", bar.Width() - aw + 4, 12, 0, false);
  else g.DrawString("\xC2\xBB", bar.Width() - aw, g.Height() - 6, 0, false);
  g.Bold(false);
}

// ---------------------------------------------------------------------------
// State painters

void TBStyleFudge::PaintPlain(Graphics& g, TBButton& btn, ToolBar& bar) {
  SetCaptionFont(g, RGB(0, 0, 0));
  // Has to come before the icon is touched: TBButton's constructor for hosted controls leaves Icon
  // and IconMask nil.
  if (btn.RectControl) {
    DrawControl(g, btn, bar, false, "");
    return;
  }
  // Writes the mask into the cell's own icon, not into a copy as PlainCopy does, so other holders
  // of that picture see it too.
  btn.Icon->Mask(true)->GetGraphics().DrawPicture(btn.IconMask, 0, 0);
  TBStyleFudge::DrawButton(g, btn, bar, btn.Icon, false, "");
}

void TBStyleFudge::ButtonNormal(Graphics& g, TBButton& btn, ToolBar& bar) {
  TBStyleFudge::ButtonBackground(g, btn, bar, "Normal");
  PaintPlain(g, btn, bar);
}

void TBStyleFudge::ButtonSelected(Graphics& g, TBButton& btn, ToolBar& bar) {
  TBStyleFudge::ButtonBackground(g, btn, bar, "Selected");
  // ButtonNormal asks for a "Normal" background, which has no palette and draws nothing, so the
  // selected frame painted above stays visible.
  ButtonNormal(g, btn, bar);
}

void TBStyleFudge::ButtonOver(Graphics& g, TBButton& btn, ToolBar& bar) {
  // While focus is lost PaintButton shows cells as disabled, and returning here keeps that look
  // under the mouse.
  if (bar.hasLostFocus) return;
  TBStyleFudge::ButtonBackground(g, btn, bar, "Over");
  PaintPlain(g, btn, bar);
}

void TBStyleFudge::ButtonDown(Graphics& g, TBButton& btn, ToolBar& bar) {
  TBStyleFudge::ButtonBackground(g, btn, bar, "Down");
  SetCaptionFont(g, RGB(120, 120, 120));
  if (btn.RectControl) {
    DrawControl(g, btn, bar, true, "");
    return;
  }
  TBStyleFudge::DrawButton(g, btn, bar, PlainCopy(btn), true, "");
}

void TBStyleFudge::ButtonDisabled(Graphics& g, TBButton& btn, ToolBar& bar) {
  PaintWashedOut(g, btn, bar, "Disabled", RGB(160, 160, 160), RGB(240, 240, 240), "Disabled");
}

void TBStyleFudge::ButtonDrag(Graphics& g, TBButton& btn, ToolBar& bar) {
  // Passes an empty content state, so unlike ButtonDisabled it keeps the menu triangle black and
  // does not disable a hosted control.
  PaintWashedOut(g, btn, bar, "Drag", RGB(128, 128, 128), RGB(210, 210, 210), "");
}

void TBStyleFudge::PaintWashedOut(Graphics& g, TBButton& btn, ToolBar& bar, const String& state, Color caption,
                                  Color veilColor, const String& contentState) {
  TBStyleFudge::ButtonBackground(g, btn, bar, state);
  SetCaptionFont(g, caption);
  if (btn.RectControl) {
    DrawControl(g, btn, bar, false, contentState);
    return;
  }
  const Int32 w = btn.Icon->Width(), h = btn.Icon->Height();
  Ref<Picture> veil = NewPicture(w, h, 32);
  Ref<Picture> copy = PlainCopy(btn);
  Graphics& veilMask = veil->Mask(true)->GetGraphics();
  // One even mask value over the whole area makes the veil equally strong at every pixel.
  veilMask.ForeColor(RGB(100, 100, 100));
  veilMask.FillRect(0, 0, w, h);
  Graphics& veilG = veil->GetGraphics();
  veilG.ForeColor(veilColor);
  veilG.FillRect(0, 0, w, h);
  // The veil goes onto the copy, never onto btn.Icon, so the next normal paint shows the icon
  // unchanged.
  copy->GetGraphics().DrawPicture(veil, 0, 0);
  TBStyleFudge::DrawButton(g, btn, bar, copy, false, contentState);
}

// ---------------------------------------------------------------------------
// Cell frames

void TBStyleFudge::ButtonBackground(Graphics& g, TBButton& btn, ToolBar& bar, const String& state) {
  // A hosted control that is on show gets no frame around it; in text-only mode its cell is framed
  // like a button.
  if (btn.RectControl && bar.UseIcon()) return;
  if (bar.IsDragging()) return;
  if (bar.hasLostFocus) return;
  OldRendererScope renderer(g);
  const Palette* pal = nullptr;
  if (state == "Down") pal = &kDown;
  else if (state == "Over") pal = btn.Selected ? &kOverSelected : &kOver;
  else if (state == "Selected") pal = &kSelected;
  // "Normal", "Disabled" and "Drag" end here without drawing. The scope object above still resets
  // the renderer on this return.
  if (!pal) return;

  const Int32 x = btn.x, y = btn.y, W = btn.Width, H = btn.Height;
  // With H = 43 upper is 16: the first gradient covers rows y + 4 to y + 19, the second starts at
  // y + 18 and is 20 high, ending at y + 37. The two overlap by two rows, so the second must be
  // painted later. The frame lines follow because some of them lie on the gradients' outer rows
  // and columns.
  const Double upper = (H - 3) / 10.0 * 4;
  bar.DrawGradient(g, x + 4, y + 4, W - 8, ToInt32(upper), RGB(239, 239, 239), RGB(255, 255, 255));
  bar.DrawGradient(g, x + 4, ToInt32((y + 2) + upper), W - 8, ToInt32(((H - 3) - upper) - 4), pal->gradientBottom,
                   pal->gradientTop);

  auto line = [&g](Int32 x1, Int32 y1, Int32 x2, Int32 y2) { g.DrawLine(x1, y1, x2, y2); };
  // Colours count from 1 and the array from 0: colour(13) reads frame[12], the last entry.
  auto colour = [&g, pal](int n) { g.ForeColor(pal->frame[n - 1]); };
  colour(1);  // outer sides
  line(x + 5, y + 2, x + W - 6, y + 2);
  line(x + 2, y + 5, x + 2, y + H - 6);
  line(x + W - 3, y + 5, x + W - 3, y + H - 6);
  line(x + 5, y + H - 3, x + W - 6, y + H - 3);
  colour(2);  // corner diagonals
  line(x + 2, y + 4, x + 4, y + 2);
  line(x + W - 5, y + 2, x + W - 3, y + 4);
  line(x + 2, y + H - 5, x + 4, y + H - 3);
  line(x + W - 5, y + H - 3, x + W - 3, y + H - 5);
  colour(3);  // outer corner steps
  line(x + 2, y + 3, x + 3, y + 2);
  line(x + W - 4, y + 2, x + W - 3, y + 3);
  line(x + 2, y + H - 4, x + 3, y + H - 3);
  line(x + W - 4, y + H - 3, x + W - 3, y + H - 4);
  colour(4);  // inner corner steps
  line(x + 3, y + 4, x + 4, y + 3);
  line(x + W - 5, y + 3, x + W - 4, y + 4);
  line(x + 3, y + H - 5, x + 4, y + H - 4);
  line(x + W - 5, y + H - 4, x + W - 4, y + H - 5);
  // Colours 5 to 8 draw the ring one pixel inside the outer sides, in the order right, left, top,
  // bottom. Colours 9 to 12 draw the next ring inwards in the same order, and 13 adds one more row
  // at the bottom.
  colour(5);
  line(x + W - 4, y + 5, x + W - 4, y + H - 6);
  colour(6);
  line(x + 3, y + 5, x + 3, y + H - 6);
  colour(7);
  line(x + 5, y + 3, x + W - 6, y + 3);
  colour(8);
  line(x + 5, y + H - 4, x + W - 6, y + H - 4);
  // Repaints the lower right inner corner step, first drawn in colour 4, so it must come after
  // that step.
  if (state == "Over") line(x + W - 5, y + H - 4, x + W - 4, y + H - 5);
  colour(9);
  line(x + W - 5, y + 5, x + W - 5, y + H - 6);
  colour(10);
  line(x + 4, y + 5, x + 4, y + H - 6);
  colour(11);
  line(x + 5, y + 4, x + W - 6, y + 4);
  colour(12);
  line(x + 5, y + H - 5, x + W - 5, y + H - 5);
  colour(13);
  line(x + 5, y + H - 6, x + W - 5, y + H - 6);
}

// ---------------------------------------------------------------------------
// Cell content

void TBStyleFudge::DrawButton(Graphics& g, TBButton& btn, ToolBar& bar, const Ref<Picture>& pic, Boolean pressed,
                              const String& state) {
  const Int32 G = GetButtonGap(), D = GetDropDownWidth();
  const Int32 p = pressed ? 1 : 0;
  const Int32 x = btn.x, y = btn.y, W = btn.Width, H = btn.Height;
  const Boolean hasMenu = static_cast<bool>(btn.Menu);
  const Boolean vertical = bar.Vertical();
  // Width left for icon and caption. A cell 80 wide with a menu keeps 68 in a horizontal bar; in a
  // vertical one it keeps all 80, as the triangle sits in the upper corner.
  const Int32 Wc = hasMenu && !vertical ? W - D : W;
  // The height of a single line in the current font, measured with room to spare. A text that
  // measures higher at its real width must wrap.
  const Double oneLine = g.StringHeight("W", 1024);
  auto needsLines = [&g, oneLine](const String& text, Int32 width) { return g.StringHeight(text, width) > oneLine; };

  if (bar.UseIcon() && bar.UseCaption()) {
    // btn.Icon is read only in this branch, which needs UseIcon(). DrawControl calls in with a nil
    // Icon, but only when icons are off.
    const Boolean under = btn.Icon->Width() >= 17 && (GetCaptionsUnder() || vertical);
    if (under) {
      if (needsLines(btn.Caption, Wc - 2 * G)) {
        bar.DrawMultiLineText(g, btn.Caption, x + p, y + H - G + 1 + p, Wc - G, Wc);
      } else {
        g.DrawString(btn.Caption, ToInt32((x + p) + (Wc - g.StringWidth(btn.Caption)) / 2), y + H - G + 1 + p,
                     Wc - 2 * G, false);
      }
      g.DrawPicture(pic, ToInt32((x + p) + (Wc - pic->Width()) / 2.0), y + 6 + p);
    } else {
      // The icon starts 8 pixels in, and the caption begins 4 pixels after it: a 16 wide icon ends
      // at x + 24 and the text starts at x + 28.
      g.DrawPicture(pic, x + G + p, ToInt32((y + p) + (H - pic->Height()) / 2.0));
      g.DrawString(btn.Caption, ToInt32((x + p + btn.Icon->Width()) + G * 1.5),
                   ToInt32((y + p) + (H / 2.0 + g.StringHeight(btn.Caption, 255) / 2) - 2), Wc - 2 * G - pic->Width(),
                   true);
    }
  } else if (bar.UseIcon()) {
    g.DrawPicture(pic, ToInt32((x + p) + (Wc - pic->Width()) / 2.0), ToInt32((y + p) + (H - pic->Height()) / 2.0));
  } else if (vertical && needsLines(btn.Caption, Wc - 2 * G)) {
    bar.DrawMultiLineText(g, btn.Caption, x + p, ToInt32((y + H + p) - G * 1.5 + 1), W - G, W);
  } else {
    // Centres the line both ways: with H = 30 and a text height of 14 the vertical offset is 15 +
    // 7 - 3 = 19.
    g.DrawString(btn.Caption, ToInt32((x + p) + (Wc - g.StringWidth(btn.Caption)) / 2),
                 ToInt32((y + p) + (H / 2.0 + g.StringHeight(btn.Caption, 1024) / 2) - 3), Wc - 2 * G, true);
  }

  if (hasMenu) {
    FigureShape triangle;
    triangle.FillColor = state == "Disabled" ? RGB(128, 128, 128) : RGB(0, 0, 0);
    if (!vertical) {
      // Points down, 8 wide and 4 high. Its x values run from -4 to 4 around the drawing position,
      // and the 2 subtracted below is half its height.
      triangle.AddLine(0, 4, 4, 0);
      triangle.AddLine(4, 0, -4, 0);
      g.DrawObject(triangle, x + W - D, ToInt32(y + H / 2.0 - 2));
    } else {
      // Points right, 2 wide and 4 high, near the cell's upper right corner.
      triangle.AddLine(2, 2, 0, 0);
      triangle.AddLine(0, 0, 0, 4);
      g.DrawObject(triangle, x + W - G + p, y + 4 + p);
    }
  }
}

// ---------------------------------------------------------------------------
// Hosted controls

void TBStyleFudge::DrawControl(Graphics& g, TBButton& btn, ToolBar& bar, Boolean pressed, const String& state) {
  RectControl& c = *btn.RectControl;
  const Family family = FamilyOf(c);
  // Empty for buttons, so the icon modes draw no caption beside them. The text-only mode goes
  // through DrawButton, which uses btn.Caption for every family.
  const String text = family == Family::Button ? String() : btn.Caption;
  // With icons on, a press leaves the control's place, size and enabled state untouched.
  if (pressed && bar.UseIcon()) return;

  const Int32 G = GetButtonGap();
  const Int32 x = btn.x, y = btn.y, W = btn.Width, H = btn.Height;
  // Cell positions are relative to the bar, so the bar's own offset is added whenever the control
  // is placed. Example: x 50, W 100, a control 60 wide and L 10 give a left of 80.
  const Int32 L = bar.Left(), T = bar.Top();
  auto centredAcross = [&] { c.Left(ToInt32(x + W / 2.0 - c.Width() / 2.0 + L)); };
  auto centredDown = [&] { c.Top(ToInt32(y + H / 2.0 - c.Height() / 2.0 + T)); };
  auto stretched = [&] {
    c.Left(x + G + L);
    c.Width(W - 2 * G);
  };
  auto atTop = [&] { c.Top(y + G + T); };
  // At the top; centred across when narrower than the cell's inside, else stretched.
  auto asSmallButton = [&] {
    atTop();
    // Tests the width the last paint left. A control already stretched to W - 16 is not narrower
    // and is stretched again; in a wider cell it is centred at its old width.
    if (c.Width() < W - 2 * G) centredAcross();
    else stretched();
  };

  if (!bar.UseIcon()) {
    // Only fills the parameter: with icons off DrawButton never draws the picture.
    Ref<Picture> pic = NewPicture(1, 1, 32);
    Ref<Window> win = bar.TrueWindow();
    // Moves the control's left edge to the window's full width, out of the way of the caption
    // drawn in its cell. A later paint with icons on places it back.
    c.Left(win->Width());
    c.Top(win->Top() - c.Height());
    TBStyleFudge::DrawButton(g, btn, bar, pic, pressed, state);
  } else if (bar.UseCaption()) {
    if (bar.Vertical()) {
      if (g.StringHeight(text, W - 2 * G) > g.StringHeight("W", 1024)) {
        bar.DrawMultiLineText(g, text, x, y + H - G + 1, W - G, W);
      } else {
        g.DrawString(text, ToInt32(x + (W - g.StringWidth(text)) / 2), y + H - G + 1, W - 2 * G, false);
      }
      const Boolean small = bar.SmallIcon;
      switch (family) {
        case Family::Button:
          if (small) {
            asSmallButton();
          } else {
            // A button has no caption below it and can use the middle of the cell; the other
            // families stay at the top, clear of the text at the bottom.
            centredDown();
            stretched();
          }
          break;
        case Family::EditField:
          atTop();
          stretched();
          break;
        case Family::Other:
          if (small) {
            asSmallButton();
          } else {
            atTop();
            stretched();
          }
          break;
      }
    } else if (!bar.SmallIcon) {
      if (family == Family::Button) centredDown();
      else atTop();
      centredAcross();
      g.DrawString(text, ToInt32(x + W / 2.0 - g.StringWidth(text) / 2), y + H - G + 1, 0, false);
    } else {
      g.DrawString(text, x + G, ToInt32(y + (H / 2.0 + g.StringHeight(text, 1024) / 2) - 2), 0, false);
      // Must precede the centring below, which uses the height. The control keeps the reduced
      // height afterwards.
      if (g.Height() < c.Height()) c.Height(g.Height());
      if (family == Family::Button) centredAcross();
      else c.Left(ToInt32(x + 2 * G + g.StringWidth(btn.Caption) + L));
      c.Top(ToInt32(H / 2.0 - c.Height() / 2.0 + T));
    }
  } else if (!bar.Vertical()) {
    c.Top(ToInt32(H / 2.0 - c.Height() / 2.0 + T));
    stretched();
  } else {
    atTop();
    stretched();
  }

  // Any state other than "Disabled", the empty one included, enables the control. The setter is
  // called only when the value changes, not on each repaint.
  if (state == "Disabled") {
    if (c.Enabled()) c.Enabled(false);
  } else if (!c.Enabled()) {
    c.Enabled(true);
  }
}
