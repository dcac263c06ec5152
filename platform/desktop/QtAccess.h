#pragma once
// Platform-internal: the Qt objects behind the desktop layer's classes, for the
// other stand-in layers (platform/chart, platform/grid) and the layer's own
// tests. Application code never includes this file.
#include "platform/desktop/Application.h"
#include "platform/desktop/Canvas.h"
#include "platform/desktop/Graphics.h"
#include "platform/desktop/Window.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>

#include <functional>

class QKeyEvent;
class QWidget;

namespace qtaccess {

// What a Graphics draws on: a picture's pixels or a canvas's retained surface.
struct Surface {
  virtual ~Surface() = default;
  virtual QImage& image() = 0;
  // Called after every drawing operation with the pixels it may have changed.
  virtual void touched(const QRect& r) = 0;
  virtual QColor clearColor() const { return QColor(255, 255, 255); }

  // An opaque picture last drawn whole and unscaled on the surface, and what
  // has been drawn over it since: drawing that picture at the same place
  // again, unchanged, only restores those pixels (a graph's cursor moving over
  // its chart). Kept only by a surface that says so, and that changes only
  // through its Graphics or calls ForgetLaid.
  bool keepsLaid = false;
  struct Laid {
    UInt64 picture = 0, version = 0;
    QRect at;
    QRegion since;
  } laid;
  void ForgetLaid() { laid = Laid{}; }
};

QString ToQString(std::string_view s);
// The most characters of one text that reach Qt's text layout: more than any
// screen shows of a line, since a character is at least a pixel wide.
inline constexpr size_t kShownChars = 8192;
// ToQString of the part of a text that can show: its first kShownChars
// characters. Every text drawn, measured or shown by a control goes through
// here, so that a text of megabytes costs no more than what shows of it.
QString ToShownQString(std::string_view s);
// The most characters that one ToQString or ToShownQString has given since
// the last call with reset (tests).
size_t LongestQStringForTesting(bool reset = false);
String FromQString(const QString& s);
QColor ToQColor(Color c);
Color FromQColor(const QColor& c);

// The family that a framework font name stands for ("System", "Geneva" ...).
QString FontFamily(const String& name);
// A pixel-sized font; size 0 is the default size (12).
QFont MakeFont(const String& name, Double size, bool bold, bool italic, bool underline, bool antialias = true);

// A drawing context over a surface; the surface must outlive it.
std::unique_ptr<Graphics> MakeGraphics(Surface* surface);
// Points an existing context at another surface, keeping its state.
void Retarget(Graphics& g, Surface* surface);
// The image that the context draws on, and the notice of pixels changed there.
QImage& TargetImage(Graphics& g);
void Touched(Graphics& g, const QRect& r);
// The context's current font (TextFont, TextSize, Bold, ...) and colour.
QFont Font(const Graphics& g);
QColor ForeQColor(const Graphics& g);

// A picture's pixels (QImage::Format_RGB32). Call PictureChanged after
// writing them directly.
QImage& Image(Picture& p);
void PictureChanged(Picture& p);
// A new picture holding a copy of the image (an alpha channel becomes its mask).
Ref<Picture> PictureFromImage(const QImage& img);
// The same for an opaque image the caller gives up: its pixels become the
// picture's without a copy.
Ref<Picture> PictureTakingImage(QImage&& img);
// What the picture shows when drawn: its colours with the mask and the
// transparency mode applied as alpha (QImage::Format_ARGB32).
QImage Composite(Picture& p);

// The canvas's retained surface: what it shows, including what was drawn on its
// own Graphics outside a paint event.
QImage& CanvasSurface(Canvas& c);

// The widget behind a control (nullptr before the control lies on a window, and
// after its window closed) and the top-level widget of a window.
QWidget* Widget(RectControl& c);
QWidget* Widget(Window& w);
// The widget that holds a window's controls; control positions are relative to it.
QWidget* ContentWidget(Window& w);

// The framework's text for a key press: the key's code of platform/KeyCodes.h
// (the arrows, Backspace, Delete, Return, Enter, Tab, Escape, Home, End, Page
// Up, Page Down), otherwise the typed text.
String KeyText(const QKeyEvent& e);
// The key's text for a control's KeyDown event: "" when the control is gone
// or the key has no text, and then the event is ignored.
String KeyDownText(QKeyEvent& e, bool controlAlive);

// Runs code that application code wrote (an event handler, a timer's action,
// a menu handler). An exception that leaves it is reported to the user in a
// message box; the program keeps running.
void Dispatch(const std::function<void()>& f);
// The same, for handlers with a result; fallback when an exception was reported.
bool DispatchBool(const std::function<bool()>& f, bool fallback);

}  // namespace qtaccess
