#pragma once
// Drawing: the drawing context Graphics, off-screen pictures with masks, and
// figure shapes. No Qt here; platform layers reach the Qt objects behind these
// through platform/desktop/QtAccess.h.
//
// Coordinates are whole pixels, (0, 0) the top-left corner, y growing down.
// FillRect(x, y, w, h) covers exactly columns x..x+w-1 and rows y..y+h-1;
// DrawRect outlines the same extent; DrawLine covers both end points. Lines
// and rectangles are always drawn without antialiasing so that they land on
// exact pixels; text and ovals are antialiased unless UseOldRenderer is set.
#include "platform/Array.h"
#include "platform/Color.h"
#include "platform/Ref.h"

#include <memory>
#include <vector>

class Picture;

struct Rect {
  Int32 Left = 0, Top = 0, Width = 0, Height = 0;
  constexpr bool operator==(const Rect&) const = default;
};

// A closed figure made of line segments, filled with FillColor and outlined
// with BorderColor when Border (a percentage of opacity, 0 none) is above 0.
class FigureShape {
public:
  void AddLine(Double x1, Double y1, Double x2, Double y2);
  Color FillColor;
  Color BorderColor;
  Double Border = 0;
  Double BorderWidth = 1;
  Boolean Fill = true;

  struct Segment {
    Double X1, Y1, X2, Y2;
  };
  const std::vector<Segment>& Segments() const { return segments_; }

private:
  std::vector<Segment> segments_;
};

// A drawing context. It belongs to a picture or a canvas and keeps its colour,
// font and pen from one call to the next.
class Graphics {
public:
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  Color ForeColor() const;
  void ForeColor(Color c);
  // "System" is the platform's interface font; "Geneva", "Arial" and "MS Sans
  // Serif" fall back to the system's sans font, "Times" to its serif font.
  String TextFont() const;
  void TextFont(const String& name);
  // In pixels; 0 is the platform's default size.
  Double TextSize() const;
  void TextSize(Double size);
  Boolean Bold() const;
  void Bold(Boolean b);
  Boolean Italic() const;
  void Italic(Boolean b);
  Boolean Underline() const;
  void Underline(Boolean b);
  // The pen of lines and outlines: a PenWidth x PenHeight block whose top-left
  // corner follows the line.
  Int32 PenWidth() const;
  void PenWidth(Int32 w);
  Int32 PenHeight() const;
  void PenHeight(Int32 h);
  // True: no antialiasing at all (text and ovals included).
  Boolean UseOldRenderer() const;
  void UseOldRenderer(Boolean b);

  Int32 Width() const;
  Int32 Height() const;

  void DrawLine(Int32 x1, Int32 y1, Int32 x2, Int32 y2);
  void DrawRect(Int32 x, Int32 y, Int32 width, Int32 height);
  void FillRect(Int32 x, Int32 y, Int32 width, Int32 height);
  // Back to the background: white in a picture, the window's colour on a canvas.
  void ClearRect(Int32 x, Int32 y, Int32 width, Int32 height);
  void DrawOval(Int32 x, Int32 y, Int32 width, Int32 height);
  void FillOval(Int32 x, Int32 y, Int32 width, Int32 height);
  void DrawObject(const FigureShape& shape, Double x, Double y);

  // y is the baseline of the first line. wrapWidth 0: one line; above 0 the
  // text wraps at words within that width, or with condense is cut to fit it
  // and ends in an ellipsis (only when it is a pixel or more too wide).
  void DrawString(const String& text, Double x, Double y, Double wrapWidth = 0, Boolean condense = false);
  Double StringWidth(const String& text) const;
  // Height of the text wrapped at wrapWidth (0: no wrapping); one line for "".
  Double StringHeight(const String& text, Double wrapWidth) const;
  Int32 TextHeight() const;
  Int32 TextAscent() const;

  // At its own size, honouring its mask (black opaque, white transparent, grey
  // partly) and its transparency mode (1: white pixels transparent). A nil
  // picture raises NilObjectException.
  void DrawPicture(const Ref<Picture>& pic, Int32 x, Int32 y);
  // The whole picture scaled into width x height.
  void DrawPicture(const Ref<Picture>& pic, Int32 x, Int32 y, Int32 width, Int32 height);
  // The source rectangle sx, sy, sw, sh scaled into x, y, width, height.
  void DrawPicture(const Ref<Picture>& pic, Int32 x, Int32 y, Int32 width, Int32 height, Int32 sx, Int32 sy, Int32 sw,
                   Int32 sh);

  // One pixel; outside the surface reads black and writes nothing.
  Color Pixel(Int32 x, Int32 y) const;
  void Pixel(Int32 x, Int32 y, Color c);

  struct Impl;
  explicit Graphics(std::unique_ptr<Impl> impl);
  Impl& impl() const { return *impl_; }

private:
  std::unique_ptr<Impl> impl_;
};

// Per-pixel access to a picture.
class RGBSurface {
public:
  explicit RGBSurface(Picture& owner) : owner_(owner) {}
  Color Pixel(Int32 x, Int32 y) const;
  void Pixel(Int32 x, Int32 y, Color c);

private:
  Picture& owner_;
};

// An off-screen picture, 32 bits deep, white when it is made.
class Picture {
public:
  Picture(Int32 width, Int32 height, Int32 depth = 32);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // Opens a JPEG, PNG or other common raster file; nil when it cannot be read.
  // An alpha channel becomes the picture's mask.
  static Ref<Picture> Open(const String& path);
  // Writes the picture as PNG; False when the file cannot be written.
  Boolean Save(const String& path) const;

  Int32 Width() const;
  Int32 Height() const;
  Int32 Depth() const;

  // The picture's own drawing context (the same object at every call).
  Graphics& GetGraphics();
  ::RGBSurface& RGBSurface();

  // The mask: black opaque, white transparent, grey partly. With create, a
  // picture without one gets a new mask, all black (opaque); without, nil.
  Ref<Picture> Mask(Boolean create = true);
  Boolean HasMask() const;
  // 1: white pixels are drawn transparent; 0: opaque.
  Int32 Transparent() const;
  void Transparent(Int32 mode);

  struct Impl;
  Impl& impl() const { return *impl_; }

private:
  std::unique_ptr<Impl> impl_;
};

// A new white picture; nil when the size is negative or too large to allocate.
Ref<Picture> NewPicture(Int32 width, Int32 height, Int32 depth = 32);
