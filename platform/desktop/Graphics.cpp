/*
 * Draws lines, rectangles, ovals, text and pictures into QImages, and holds the off-screen
 * pictures with their masks. A Graphics keeps the settings and points at a Surface it does not
 * own: lines and rectangles write scan lines directly, ovals, figures and text go through a
 * QPainter. Changed areas are passed to Impl::drawn, which notes them against a picture laid on
 * the surface and then calls the surface's touched; for a picture this raises its version.
 * Composite and DrawPicture compare versions to decide whether earlier work still holds, so code
 * that writes into a QImage directly has to report the change as well.
 */
#include "platform/desktop/Graphics.h"

#include "platform/desktop/QtAccess.h"

#include "platform/Text.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>

using qtaccess::Surface;

// ---------------------------------------------------------------------------
// Conversions and fonts

namespace qtaccess {

namespace {
// Length in UTF-16 units of the longest string ToQString has made since the last reset.
std::atomic<size_t> g_longestQString{0};
}  // namespace

// The view needs no terminating zero, since its size is passed along. Text drawn or measured comes
// here through ToShownQString, which cuts it first, so the recorded length shows whether a long
// text was converted whole.
QString ToQString(std::string_view s) {
  QString q = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  const size_t n = static_cast<size_t>(q.size());
  if (n > g_longestQString.load(std::memory_order_relaxed)) g_longestQString.store(n, std::memory_order_relaxed);
  return q;
}
QString ToShownQString(std::string_view s) { return ToQString(LeadingChars(s, kShownChars)); }

size_t LongestQStringForTesting(bool reset) { return reset ? g_longestQString.exchange(0) : g_longestQString.load(); }

String FromQString(const QString& s) {
  QByteArray b = s.toUtf8();
  return String(b.constData(), static_cast<size_t>(b.size()));
}

// Alpha runs the opposite way in the two types: 0 is opaque in Color and transparent in QColor. A
// Color with alpha 64 becomes a QColor with alpha 191, and FromQColor turns it back.
QColor ToQColor(Color c) { return QColor(c.Red, c.Green, c.Blue, 255 - c.Alpha); }

Color FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue(), 255 - c.alpha()); }

namespace {
// QFontInfo gives the family the system really picks for the request, not the generic name that
// was asked for.
QString matchFamily(QFont::StyleHint hint, const char* generic) {
  QFont f(QString::fromLatin1(generic));
  f.setStyleHint(hint);
  return QFontInfo(f).family();
}
}  // namespace

// Names are tried in order: the interface font, an installed family of that name, then a generic
// serif, monospace or sans-serif match. An installed "Times" is therefore used as it is, and the
// fallbacks apply when it is missing. Results are cached under the name as spelled, so "Arial" and
// "arial" have separate entries, and a name once resolved keeps its family for the rest of the
// run.
QString FontFamily(const String& name) {
  static std::map<String, QString> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  QString family;
  const String lower = Lowercase(name);
  if (lower.empty() || lower == "system" || lower == "smallsystem" || lower == "application") {
    family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  } else if (QFontDatabase::hasFamily(ToQString(name))) {
    family = ToQString(name);
  } else if (lower == "times" || lower == "times new roman" || lower == "georgia" || lower == "palatino" ||
             lower == "new york" || lower == "serif") {
    family = matchFamily(QFont::Serif, "serif");
  } else if (lower == "courier" || lower == "courier new" || lower == "monaco" || lower == "monospace") {
    family = matchFamily(QFont::Monospace, "monospace");
  } else {
    // "Geneva", "Arial", "MS Sans Serif", "Helvetica" and the rest.
    family = matchFamily(QFont::SansSerif, "sans-serif");
  }
  cache.emplace(name, family);
  return family;
}

QFont MakeFont(const String& name, Double size, bool bold, bool italic, bool underline, bool antialias) {
  QFont f(FontFamily(name));
  // Sizes of 0 or below mean 12 pixels; others are rounded to whole pixels but never below 1, so
  // 13.5 gives 14 and 0.4 gives 1.
  int px = size > 0 ? std::max(1, static_cast<int>(std::lround(size))) : 12;
  f.setPixelSize(px);
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  if (!antialias) f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

}  // namespace qtaccess

using namespace qtaccess;

// ---------------------------------------------------------------------------
// Graphics

namespace {
// Declared ahead because DrawPicture needs them before Picture::Impl is defined further down.
UInt64 PictureId(Picture& p);
UInt64 PictureVersion(Picture& p);
}  // namespace

// The settings and target behind a Graphics. The surface is a plain pointer that is not owned: it
// must be set before any size query or drawing call, and must stay alive until Retarget replaces
// it or the Graphics is gone.
struct Graphics::Impl {
  Surface* surface = nullptr;
  Color fore;
  String font = "System";
  Double size = 0;
  bool bold = false, italic = false, underline = false;
  Int32 penW = 1, penH = 1;
  bool oldRenderer = false;

  QImage& img() { return surface->image(); }
  // The pixels of r may have changed.
  void drawn(const QRect& r) {
    // While a picture is known to lie on the surface, changed areas are collected so that
    // DrawPicture can later put back just those parts. Skipping this for a change would leave the
    // foreign pixels standing when the same picture is drawn again.
    if (surface->keepsLaid && surface->laid.picture != 0) surface->laid.since += r;
    surface->touched(r);
  }
  // The old renderer turns antialiasing off in the font itself, in addition to the painter hints.
  QFont qfont() const { return MakeFont(font, size, bold, italic, underline, !oldRenderer); }
  QRgb rgb() const { return qRgb(fore.Red, fore.Green, fore.Blue); }
  int opacity() const { return 255 - fore.Alpha; }
};

namespace {

// Mixes src over dst with an opacity of 0 to 255, leaving the result opaque. Adding 127 before
// dividing by 255 rounds to the nearest value: black over white at opacity 128 gives (0 * 128 +
// 255 * 127 + 127) / 255 = 127.
inline void blendPixel(QRgb& dst, QRgb src, int opacity) {
  if (opacity >= 255) {
    dst = src | 0xff000000u;
    return;
  }
  if (opacity <= 0) return;
  const int inv = 255 - opacity;
  int r = (qRed(src) * opacity + qRed(dst) * inv + 127) / 255;
  int g = (qGreen(src) * opacity + qGreen(dst) * inv + 127) / 255;
  int b = (qBlue(src) * opacity + qBlue(dst) * inv + 127) / 255;
  dst = qRgb(r, g, b);
}

// Fills [x0, x1) x [y0, y1), clipped to the image; returns the changed area.
QRect fillBlock(QImage& img, Int64 x0, Int64 y0, Int64 x1, Int64 y1, QRgb c, int opacity) {
  // The corners are 64-bit so that callers can add a width to a coordinate near the Int32 limit
  // without overflow. After clipping they fit an int again, which the casts below rely on. A null
  // image has size 0 and ends in the empty return.
  x0 = std::max<Int64>(x0, 0);
  y0 = std::max<Int64>(y0, 0);
  x1 = std::min<Int64>(x1, img.width());
  y1 = std::min<Int64>(y1, img.height());
  if (x0 >= x1 || y0 >= y1) return {};
  for (Int64 y = y0; y < y1; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(static_cast<int>(y)));
    if (opacity >= 255) {
      std::fill(row + x0, row + x1, c | 0xff000000u);
    } else {
      for (Int64 x = x0; x < x1; ++x) blendPixel(row[x], c, opacity);
    }
  }
  return QRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
}

// Division rounding toward minus infinity, where the built-in one rounds toward zero: -4 / 8 gives
// -1 here instead of 0. Lines need this so that rounding does not change direction where an offset
// goes below zero.
Int64 floorDiv(Int64 a, Int64 b) {
  Int64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// A line covering both end points, drawn with a penW x penH block whose top-left
// corner follows it. Only the part that can reach the image is walked.
QRect drawLinePixels(QImage& img, Int64 x1, Int64 y1, Int64 x2, Int64 y2, Int32 penW, Int32 penH, QRgb c, int opacity) {
  if (penW <= 0 || penH <= 0) return {};
  const Int64 dx = x2 - x1, dy = y2 - y1;
  QRect changed;
  // The line is walked along its longer axis, one pixel per step, so that it has no gaps. Below, a
  // is the coordinate on that axis and b the one across it; a line from (0, 0) to (2, 9) is walked
  // along y.
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const Int64 a0 = xMajor ? x1 : y1, a1 = xMajor ? x2 : y2;
  const Int64 b0 = xMajor ? y1 : x1;
  const Int64 da = a1 - a0, db = xMajor ? dy : dx;
  const Int64 step = da >= 0 ? 1 : -1;
  const Int64 lenA = std::llabs(da);
  const Int64 extentA = xMajor ? img.width() : img.height();
  const Int64 extentB = xMajor ? img.height() : img.width();
  const Int64 penA = xMajor ? penW : penH, penB = xMajor ? penH : penW;
  // Steps k from 0 to lenA whose major coordinate a0 + step*k lies in [-penA, extentA).
  Int64 kLo = 0, kHi = lenA;
  // The steps are cut to those whose pen block can touch the image, so a very long line costs no
  // more than its visible part. With a0 = -1000, a pen of 1 and an extent of 200, the walk starts
  // at k = 1000 and ends at 1199 at the latest.
  if (step > 0) {
    kLo = std::max<Int64>(kLo, -penA + 1 - a0);
    kHi = std::min<Int64>(kHi, extentA - 1 - a0);
  } else {
    kLo = std::max<Int64>(kLo, a0 - (extentA - 1));
    kHi = std::min<Int64>(kHi, a0 + penA - 1);
  }
  for (Int64 k = kLo; k <= kHi; ++k) {
    const Int64 a = a0 + step * k;
    // Computes b0 + k * db / lenA rounded to the nearest integer, halves upward, without floating
    // point. From (0, 0) to (4, 2) the rows are 0, 1, 1, 2, 2. Each b comes from k alone, so
    // starting at kLo gives the same pixels as a walk from 0. A single point has lenA 0 and must
    // skip the division.
    const Int64 b = lenA == 0 ? b0 : b0 + floorDiv(2 * k * db + lenA, 2 * lenA);
    // The range of k bounds the major axis alone; here steps whose block misses the image across
    // it are passed over.
    if (b + penB <= 0 || b >= extentB) continue;
    const Int64 x = xMajor ? a : b, y = xMajor ? b : a;
    QRect r = fillBlock(img, x, y, x + penW, y + penH, c, opacity);
    if (!r.isEmpty()) changed = changed.united(r);
  }
  return changed;
}

// Splits at CR, LF or CR LF, the pair counting as one break. The result has at least one entry,
// and a trailing break adds an empty one: "a\r\nb\r" gives "a", "b" and "".
std::vector<QString> splitParagraphs(const QString& text) {
  std::vector<QString> out;
  QString cur;
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar ch = text[i];
    if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
      out.push_back(cur);
      cur.clear();
      if (ch == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    } else {
      cur += ch;
    }
  }
  out.push_back(cur);
  return out;
}

// Lines of the text wrapped at words within width (no wrapping at 0 or below).
std::vector<QString> wrapLines(const QString& text, const QFontMetricsF& fm, Double width) {
  std::vector<QString> lines;
  for (const QString& para : splitParagraphs(text)) {
    if (width <= 0 || fm.horizontalAdvance(para) <= width) {
      lines.push_back(para);
      continue;
    }
    const QStringList words = para.split(QLatin1Char(' '));
    QString line;
    // Tells "no word yet" from "the line so far is empty". A paragraph starting with a space
    // splits into an empty first word, and the flag keeps that space in the line.
    bool haveLine = false;
    for (const QString& w : words) {
      QString candidate = haveLine ? line + QLatin1Char(' ') + w : w;
      // The first word of a paragraph is taken without measuring, and a word that does not fit
      // starts the next line. A single word wider than the width thus stands on its own line and
      // sticks out; words are never broken.
      if (!haveLine || fm.horizontalAdvance(candidate) <= width) {
        line = candidate;
        haveLine = true;
      } else {
        lines.push_back(line);
        line = w;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

Graphics::Graphics(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Graphics::~Graphics() = default;

Color Graphics::ForeColor() const { return impl_->fore; }
void Graphics::ForeColor(Color c) { impl_->fore = c; }
String Graphics::TextFont() const { return impl_->font; }
void Graphics::TextFont(const String& name) { impl_->font = name; }
Double Graphics::TextSize() const { return impl_->size; }
void Graphics::TextSize(Double size) { impl_->size = size; }
Boolean Graphics::Bold() const { return impl_->bold; }
void Graphics::Bold(Boolean b) { impl_->bold = b; }
Boolean Graphics::Italic() const { return impl_->italic; }
void Graphics::Italic(Boolean b) { impl_->italic = b; }
Boolean Graphics::Underline() const { return impl_->underline; }
void Graphics::Underline(Boolean b) { impl_->underline = b; }
Int32 Graphics::PenWidth() const { return impl_->penW; }
// A negative width becomes 0. With 0 in either pen direction DrawLine and DrawRect draw nothing,
// while DrawOval still uses a pen of 1.
void Graphics::PenWidth(Int32 w) { impl_->penW = std::max(0, w); }
Int32 Graphics::PenHeight() const { return impl_->penH; }
void Graphics::PenHeight(Int32 h) { impl_->penH = std::max(0, h); }
Boolean Graphics::UseOldRenderer() const { return impl_->oldRenderer; }
void Graphics::UseOldRenderer(Boolean b) { impl_->oldRenderer = b; }
Int32 Graphics::Width() const { return impl_->img().width(); }
Int32 Graphics::Height() const { return impl_->img().height(); }

void Graphics::DrawLine(Int32 x1, Int32 y1, Int32 x2, Int32 y2) {
  QRect r = drawLinePixels(impl_->img(), x1, y1, x2, y2, impl_->penW, impl_->penH, impl_->rgb(), impl_->opacity());
  if (!r.isEmpty()) impl_->drawn(r);
}

void Graphics::FillRect(Int32 x, Int32 y, Int32 width, Int32 height) {
  if (width <= 0 || height <= 0) return;
  // The sum is formed in 64 bits because x + width may exceed the Int32 range.
  QRect r = fillBlock(impl_->img(), x, y, Int64(x) + width, Int64(y) + height, impl_->rgb(), impl_->opacity());
  if (!r.isEmpty()) impl_->drawn(r);
}

void Graphics::DrawRect(Int32 x, Int32 y, Int32 width, Int32 height) {
  if (width <= 0 || height <= 0) return;
  // The pen is limited to the rectangle's own size so that a thick pen cannot draw outside it.
  const Int64 pw = std::min<Int64>(impl_->penW, width), ph = std::min<Int64>(impl_->penH, height);
  if (pw <= 0 || ph <= 0) return;
  QImage& img = impl_->img();
  const QRgb c = impl_->rgb();
  const int op = impl_->opacity();
  const Int64 x1 = Int64(x) + width, y1 = Int64(y) + height;
  QRect r;
  r = r.united(fillBlock(img, x, y, x1, y + ph, c, op));                              // top
  if (height > ph) r = r.united(fillBlock(img, x, y1 - ph, x1, y1, c, op));           // bottom
  // The side strips start below the top strip and end above the bottom one, so that a translucent
  // colour is not blended twice at the corners. For a 10 x 10 rectangle at (0, 0) with a pen of 1
  // they cover rows 1 to 8.
  r = r.united(fillBlock(img, x, y + ph, x + pw, y1 - ph, c, op));                    // left
  if (width > pw) r = r.united(fillBlock(img, x1 - pw, y + ph, x1, y1 - ph, c, op));  // right
  if (!r.isEmpty()) impl_->drawn(r);
}

void Graphics::ClearRect(Int32 x, Int32 y, Int32 width, Int32 height) {
  if (width <= 0 || height <= 0) return;
  // Opacity 255 replaces the pixels whatever the alpha of the fore colour is.
  QRect r = fillBlock(impl_->img(), x, y, Int64(x) + width, Int64(y) + height, impl_->surface->clearColor().rgb(), 255);
  if (!r.isEmpty()) impl_->drawn(r);
}

namespace {
void setupPainter(QPainter& p, const Graphics::Impl& g) {
  p.setRenderHint(QPainter::Antialiasing, !g.oldRenderer);
  p.setRenderHint(QPainter::TextAntialiasing, !g.oldRenderer);
}
}  // namespace

void Graphics::DrawOval(Int32 x, Int32 y, Int32 width, Int32 height) {
  if (width <= 0 || height <= 0) return;
  QImage& img = impl_->img();
  if (img.isNull()) return;
  {
    QPainter p(&img);
    setupPainter(p, *impl_);
    // The outline has a single thickness, taken from the pen width; the pen height has no effect
    // on ovals.
    const double pw = std::max(1, impl_->penW);
    QPen pen(ToQColor(impl_->fore));
    pen.setWidthF(pw);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // QPainter centres the stroke on the path, so the ellipse is inset by half a pen to keep the
    // outline within the given rectangle. With width 10 and pen 2 the path runs from x + 1 to x +
    // 9 and the stroke from x to x + 10.
    p.drawEllipse(QRectF(x + pw / 2, y + pw / 2, width - pw, height - pw));
  }
  impl_->drawn(QRect(x, y, width, height));
}

void Graphics::FillOval(Int32 x, Int32 y, Int32 width, Int32 height) {
  if (width <= 0 || height <= 0) return;
  QImage& img = impl_->img();
  if (img.isNull()) return;
  {
    QPainter p(&img);
    setupPainter(p, *impl_);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(impl_->fore));
    p.drawEllipse(QRectF(x, y, width, height));
  }
  impl_->drawn(QRect(x, y, width, height));
}

void Graphics::DrawObject(const FigureShape& shape, Double x, Double y) {
  QImage& img = impl_->img();
  if (img.isNull() || shape.Segments().empty()) return;
  QPolygonF poly;
  for (const auto& s : shape.Segments()) {
    QPointF a(x + s.X1, y + s.Y1), b(x + s.X2, y + s.Y2);
    // A segment's start is added when it differs from the last point, so joined segments share
    // their corner: (0,0)-(10,0) followed by (10,0)-(10,10) gives three points. Where segments do
    // not meet, the polygon bridges the gap with a straight edge, and drawPolygon closes the
    // figure.
    if (poly.isEmpty() || poly.last() != a) poly << a;
    poly << b;
  }
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (shape.Border > 0) {
      QColor bc = ToQColor(shape.BorderColor);
      // Border scales the colour's own opacity as a percentage, capped at 100: at 50 an opaque
      // border colour is drawn half transparent.
      bc.setAlphaF(bc.alphaF() * std::min(1.0, shape.Border / 100.0));
      QPen pen(bc);
      pen.setWidthF(std::max(1.0, shape.BorderWidth));
      p.setPen(pen);
    } else {
      p.setPen(Qt::NoPen);
    }
    p.setBrush(shape.Fill ? QBrush(ToQColor(shape.FillColor)) : QBrush(Qt::NoBrush));
    p.drawPolygon(poly);
  }
  impl_->drawn(poly.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2));
}

void Graphics::DrawString(const String& text, Double x, Double y, Double wrapWidth, Boolean condense) {
  QImage& img = impl_->img();
  if (img.isNull() || text.empty()) return;
  const QFont font = impl_->qfont();
  const QFontMetricsF fm(font);
  std::vector<QString> lines;
  // The text is cut to its leading characters before layout. StringWidth and StringHeight make the
  // same cut, so their measurements belong to the text that is drawn here.
  const QString qtext = ToShownQString(text);
  if (condense && wrapWidth > 0) {
    QString one = qtext;
    one.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Measured widths have fractions: a text less than a pixel too wide still fits.
    if (fm.horizontalAdvance(one) < wrapWidth + 1) lines.push_back(one);
    else lines.push_back(fm.elidedText(one, Qt::ElideRight, wrapWidth));
  } else {
    lines = wrapLines(qtext, fm, wrapWidth);
  }
  QRectF bounds;
  {
    QPainter p(&img);
    setupPainter(p, *impl_);
    p.setFont(font);
    p.setPen(ToQColor(impl_->fore));
    double baseline = y;
    for (const QString& line : lines) {
      p.drawText(QPointF(x, baseline), line);
      // Collects the area to report: each line from ascent to descent, with 2 pixels to spare on
      // every side.
      bounds = bounds.united(
          QRectF(x - 2, baseline - fm.ascent() - 2, fm.horizontalAdvance(line) + 4, fm.ascent() + fm.descent() + 4));
      baseline += fm.lineSpacing();
    }
  }
  impl_->drawn(bounds.toAlignedRect());
}

Double Graphics::StringWidth(const String& text) const {
  const QFontMetricsF fm(impl_->qfont());
  Double widest = 0;
  // Line breaks split the text and the widest paragraph counts; no wrapping is applied.
  for (const QString& para : splitParagraphs(ToShownQString(text)))
    widest = std::max(widest, fm.horizontalAdvance(para));
  return widest;
}

Double Graphics::StringHeight(const String& text, Double wrapWidth) const {
  const QFontMetricsF fm(impl_->qfont());
  const size_t n = wrapLines(ToShownQString(text), fm, wrapWidth).size();
  return fm.lineSpacing() * static_cast<Double>(std::max<size_t>(n, 1));
}

Int32 Graphics::TextHeight() const {
  return static_cast<Int32>(std::lround(QFontMetricsF(impl_->qfont()).lineSpacing()));
}
Int32 Graphics::TextAscent() const { return static_cast<Int32>(std::lround(QFontMetricsF(impl_->qfont()).ascent())); }

Color Graphics::Pixel(Int32 x, Int32 y) const {
  const QImage& img = impl_->img();
  // Outside the surface the default Color is returned. Inside, the result is opaque, as the
  // image's alpha byte is not passed on.
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return Color{};
  QRgb p = img.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

void Graphics::Pixel(Int32 x, Int32 y, Color c) {
  QImage& img = impl_->img();
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
  // Stores the colour as an opaque pixel without blending; the alpha of c is not used.
  reinterpret_cast<QRgb*>(img.scanLine(y))[x] = qRgb(c.Red, c.Green, c.Blue);
  impl_->drawn(QRect(x, y, 1, 1));
}

void Graphics::DrawPicture(const Ref<Picture>& pic, Int32 x, Int32 y) {
  Picture& p = *pic;
  DrawPicture(pic, x, y, p.Width(), p.Height(), 0, 0, p.Width(), p.Height());
}

void Graphics::DrawPicture(const Ref<Picture>& pic, Int32 x, Int32 y, Int32 width, Int32 height) {
  Picture& p = *pic;
  DrawPicture(pic, x, y, width, height, 0, 0, p.Width(), p.Height());
}

void Graphics::DrawPicture(const Ref<Picture>& pic, Int32 x, Int32 y, Int32 width, Int32 height, Int32 sx, Int32 sy,
                           Int32 sw, Int32 sh) {
  Picture& p = *pic;
  QImage& target = impl_->img();
  if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0 || target.isNull() || p.Width() <= 0 || p.Height() <= 0) return;
  // Clip the source to the picture, moving the destination with it.
  const double fx = double(width) / sw, fy = double(height) / sh;
  QRectF src(sx, sy, sw, sh);
  // A source rectangle reaching outside the picture is cut, and the destination shrinks by the
  // same share. With sx = -10, sw = 20 and width = 40 the factor is 2: source columns 0 to 9
  // remain and land at x + 20, 20 pixels wide.
  QRectF clipped = src.intersected(QRectF(0, 0, p.Width(), p.Height()));
  if (clipped.isEmpty()) return;
  QRectF dst(x + (clipped.left() - sx) * fx, y + (clipped.top() - sy) * fy, clipped.width() * fx,
             clipped.height() * fy);
  // Without a mask or a transparency mode the pixels are used as they are; otherwise Composite
  // supplies an image with alpha.
  const bool plain = !p.HasMask() && p.Transparent() == 0;
  const bool scaled = dst.width() != clipped.width() || dst.height() != clipped.height();
  Surface& surface = *impl_->surface;
  // The whole picture, opaque and unscaled, on another surface that keeps what lies on it.
  const bool whole =
      plain && !scaled && clipped == QRectF(0, 0, p.Width(), p.Height()) && surface.keepsLaid && &Image(p) != &target;
  const QRect at = dst.toAlignedRect();
  const UInt64 id = PictureId(p), version = PictureVersion(p);
  // Identity, version and place must all match. A changed picture has a newer version and is drawn
  // in full again.
  if (whole && surface.laid.picture == id && surface.laid.version == version && surface.laid.at == at) {
    // Lying there still: only what was drawn over it comes back.
    const QRegion restore = surface.laid.since & at;
    surface.laid.since = QRegion();
    const QImage& from = Image(p);
    if (from.format() == target.format() && from.depth() == 32) {
      for (const QRect& r : restore) {
        // Changed areas are in surface coordinates and are moved into the picture's: with the
        // picture at (10, 20), a rectangle at (15, 25) is read from (5, 5).
        const QRect in = r.translated(-at.topLeft());
        for (int row = 0; row < r.height(); ++row)
          std::memcpy(target.scanLine(r.y() + row) + 4 * r.x(), from.constScanLine(in.y() + row) + 4 * in.x(),
                      static_cast<size_t>(4 * r.width()));
      }
    } else if (!restore.isEmpty()) {
      QPainter painter(&target);
      // Source mode copies the pixels instead of blending them over what is there.
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      for (const QRect& r : restore) painter.drawImage(r.topLeft(), from, r.translated(-at.topLeft()));
    }
    // Calls touched directly and not drawn: the restored parts match the laid picture again and
    // must not be collected as drawn over.
    for (const QRect& r : restore) surface.touched(r);
    return;
  }
  QImage source = plain ? Image(p) : Composite(p);
  if (&Image(p) == &target) source = source.copy();  // drawing a picture into itself
  {
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scaled && !impl_->oldRenderer);
    painter.drawImage(dst, source, clipped);
  }
  impl_->drawn(at);
  // Recorded after drawn, which has just added this very area to any older record. The new record
  // starts with an empty region; set before the call, it would count the whole picture as drawn
  // over.
  if (whole) surface.laid = Surface::Laid{id, version, at, QRegion()};
}

// ---------------------------------------------------------------------------
// Figure shapes

void FigureShape::AddLine(Double x1, Double y1, Double x2, Double y2) { segments_.push_back({x1, y1, x2, y2}); }

// ---------------------------------------------------------------------------
// Pictures

struct Picture::Impl : Surface {
  // Told apart from every other picture of the run, also one made where a
  // freed one was.
  UInt64 id = nextId();
  // Numbers start at 1, which leaves 0 to mean that no picture is laid on a surface.
  static UInt64 nextId() {
    static UInt64 last = 0;
    return ++last;
  }
  QImage img;
  // Kept apart from img, which stays null when either side is 0.
  Int32 width = 0, height = 0, depth = 32;
  Ref<Picture> mask;
  Int32 transparent = 0;
  std::unique_ptr<Graphics> graphics;
  std::unique_ptr<::RGBSurface> surface;
  UInt64 version = 1;
  QImage composite;
  // Versions start at 1, so 0 here matches no picture at first, and a mask version of 0 stands for
  // "no mask".
  UInt64 compositeVersion = 0, compositeMaskVersion = 0;
  Int32 compositeTransparent = -1;

  QImage& image() override { return img; }
  void touched(const QRect&) override { ++version; }
};

namespace {
UInt64 PictureId(Picture& p) { return p.impl().id; }
UInt64 PictureVersion(Picture& p) { return p.impl().version; }
}  // namespace

Picture::Picture(Int32 width, Int32 height, Int32 depth) : impl_(std::make_unique<Impl>()) {
  impl_->width = std::max(0, width);
  impl_->height = std::max(0, height);
  impl_->depth = depth;
  // A picture with an empty side gets no pixel buffer; code using img has to expect a null image.
  if (impl_->width > 0 && impl_->height > 0) {
    impl_->img = QImage(impl_->width, impl_->height, QImage::Format_RGB32);
    if (impl_->img.isNull()) throw OutOfMemoryException("The picture could not be made.");
    impl_->img.fill(QColor(255, 255, 255));
  }
}

Picture::~Picture() = default;

Int32 Picture::Width() const { return impl_->width; }
Int32 Picture::Height() const { return impl_->height; }
Int32 Picture::Depth() const { return impl_->depth; }

Graphics& Picture::GetGraphics() {
  // Made on first use and drawing on this Impl. The Impl sits on the heap and the picture cannot
  // be copied, so the pointer stays good as long as the picture lives.
  if (!impl_->graphics) impl_->graphics = MakeGraphics(impl_.get());
  return *impl_->graphics;
}

::RGBSurface& Picture::RGBSurface() {
  if (!impl_->surface) impl_->surface = std::make_unique<::RGBSurface>(*this);
  return *impl_->surface;
}

Ref<Picture> Picture::Mask(Boolean create) {
  if (!impl_->mask && create) {
    impl_->mask = New<Picture>(impl_->width, impl_->height, 32);
    if (!impl_->mask->impl_->img.isNull()) impl_->mask->impl_->img.fill(QColor(0, 0, 0));
    // The picture now draws through Composite instead of directly, so anything remembered about
    // its earlier version has to lapse, although its own pixels are the same.
    ++impl_->version;
  }
  return impl_->mask;
}

Boolean Picture::HasMask() const { return static_cast<bool>(impl_->mask); }
Int32 Picture::Transparent() const { return impl_->transparent; }
// No version change is needed: Composite compares the mode itself, and DrawPicture uses remembered
// pictures with mode 0 alone.
void Picture::Transparent(Int32 mode) { impl_->transparent = mode; }

Ref<Picture> Picture::Open(const String& path) {
  QImageReader reader(ToQString(path));
  // Applies the orientation stored in the file, so a photo taken sideways is read upright.
  reader.setAutoTransform(true);
  QImage img = reader.read();
  if (img.isNull()) return nil;
  return PictureFromImage(img);
}

// Writes the picture's own pixels; the mask and the transparency mode do not reach the file. An
// empty picture gives False.
Boolean Picture::Save(const String& path) const {
  if (impl_->img.isNull()) return false;
  return impl_->img.save(ToQString(path), "PNG");
}

Ref<Picture> NewPicture(Int32 width, Int32 height, Int32 depth) {
  if (width < 0 || height < 0) return nil;
  // At most 2^28 pixels, 1 GiB at 4 bytes each: 16384 x 16384 is just allowed. The product is
  // formed in 64 bits because it can overflow an Int32.
  if (Int64(width) * Int64(height) > (Int64(1) << 28)) return nil;
  try {
    return New<Picture>(width, height, depth);
  } catch (const std::exception&) {
    return nil;
  }
}

// Both accessors go through the picture's Graphics and so share its bounds check and its change
// reporting.
Color RGBSurface::Pixel(Int32 x, Int32 y) const { return owner_.GetGraphics().Pixel(x, y); }
void RGBSurface::Pixel(Int32 x, Int32 y, Color c) { owner_.GetGraphics().Pixel(x, y, c); }

// ---------------------------------------------------------------------------
// Qt access

namespace qtaccess {

std::unique_ptr<Graphics> MakeGraphics(Surface* surface) {
  auto impl = std::make_unique<Graphics::Impl>();
  impl->surface = surface;
  return std::make_unique<Graphics>(std::move(impl));
}

// Changes the target while colour, font and pen stay as they were set.
void Retarget(Graphics& g, Surface* surface) { g.impl().surface = surface; }
// Whoever paints into this image must call Touched with the area afterwards, as nothing else
// notices the change.
QImage& TargetImage(Graphics& g) { return g.impl().img(); }
void Touched(Graphics& g, const QRect& r) { g.impl().drawn(r); }
QFont Font(const Graphics& g) { return g.impl().qfont(); }
QColor ForeQColor(const Graphics& g) { return ToQColor(g.impl().fore); }

QImage& Image(Picture& p) { return p.impl().img; }
// To be called after writing through Image. Otherwise Composite may return its old result and
// DrawPicture may take a laid picture as still current.
void PictureChanged(Picture& p) { ++p.impl().version; }

// Takes over the pixels of an image without alpha instead of copying them into a new buffer. An
// image with an alpha channel needs a mask built, so it goes to PictureFromImage, as does a null
// one.
Ref<Picture> PictureTakingImage(QImage&& source) {
  if (source.isNull() || source.hasAlphaChannel()) return PictureFromImage(source);
  source.convertTo(QImage::Format_RGB32);
  // Starts from an empty picture so that no buffer is allocated and filled white just to be
  // replaced; size and image are then set together and must agree.
  auto pic = NewPicture(0, 0, 32);
  if (!pic) return nil;
  Picture::Impl& p = pic->impl();
  p.width = source.width();
  p.height = source.height();
  p.img = std::move(source);
  return pic;
}

Ref<Picture> PictureFromImage(const QImage& source) {
  auto pic = NewPicture(source.width(), source.height(), 32);
  if (!pic) return nil;
  // A null image has size 0 x 0 and yields an empty picture, not nil.
  if (source.isNull()) return pic;
  QImage& img = Image(*pic);
  if (source.hasAlphaChannel()) {
    QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    Ref<Picture> mask = pic->Mask(true);
    QImage& m = Image(*mask);
    for (int y = 0; y < argb.height(); ++y) {
      const QRgb* s = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
      QRgb* d = reinterpret_cast<QRgb*>(img.scanLine(y));
      QRgb* md = reinterpret_cast<QRgb*>(m.scanLine(y));
      for (int x = 0; x < argb.width(); ++x) {
        d[x] = s[x] | 0xff000000u;
        // The mask counts the other way round from alpha: 255 becomes black (opaque), 0 becomes
        // white, and 64 becomes grey 191. Composite reverses this, so the original alpha returns
        // when the picture is drawn.
        const int g = 255 - qAlpha(s[x]);
        md[x] = qRgb(g, g, g);
      }
    }
    PictureChanged(*mask);
  } else {
    img = source.convertToFormat(QImage::Format_RGB32);
  }
  PictureChanged(*pic);
  return pic;
}

// Combines pixels, mask and transparency mode into one ARGB image. The result is kept and returned
// again until the picture's version, the mask's version or the mode differs; the mask's is checked
// separately because drawing into the mask does not raise the picture's.
QImage Composite(Picture& p) {
  Picture::Impl& d = p.impl();
  const UInt64 maskVersion = d.mask ? d.mask->impl().version : 0;
  if (d.compositeVersion == d.version && d.compositeMaskVersion == maskVersion &&
      d.compositeTransparent == d.transparent && !d.composite.isNull())
    return d.composite;
  QImage out(d.img.size(), QImage::Format_ARGB32);
  const QImage* m = d.mask ? &d.mask->impl().img : nullptr;
  for (int y = 0; y < d.img.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(d.img.constScanLine(y));
    // The mask need not have the picture's size; pixels beyond its edge count as opaque.
    const QRgb* ms = (m && y < m->height()) ? reinterpret_cast<const QRgb*>(m->constScanLine(y)) : nullptr;
    QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < d.img.width(); ++x) {
      int a = 255;
      if (ms && x < m->width()) a = 255 - qGray(ms[x]);
      // In mode 1 a pure white pixel becomes fully transparent whatever the mask says. The alpha
      // byte is left out of the comparison.
      if (d.transparent == 1 && (s[x] & 0x00ffffffu) == 0x00ffffffu) a = 0;
      o[x] = qRgba(qRed(s[x]), qGreen(s[x]), qBlue(s[x]), a);
    }
  }
  d.composite = out;
  d.compositeVersion = d.version;
  d.compositeMaskVersion = maskVersion;
  d.compositeTransparent = d.transparent;
  return out;
}

}  // namespace qtaccess
