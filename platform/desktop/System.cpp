/*
 * Answers the program's questions about clipboard, input state, network and localised texts,
 * mostly by asking Qt. The clipboard, ShowURL and the network check turn to the Responder first
 * while it is enabled, and then never reach the desktop. The calls that need a GUI application
 * check that one exists and otherwise give an empty, false or zero result. The mouse source and
 * the localised texts live in function-local statics that last as long as the process.
 */
#include "platform/desktop/System.h"

#include "platform/desktop/DesktopInternal.h"
#include "platform/desktop/Responder.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QNetworkInterface>
#include <QUrl>

#include <map>

using namespace qtaccess;

// ---------------------------------------------------------------------------
// Clipboard

Boolean Clipboard::TextAvailable() const {
  if (Responder::Enabled()) return Responder::ClipboardHasText();
  // The cast gives null both when there is no application object and when it is a plain
  // QCoreApplication; QGuiApplication::clipboard() needs a GUI one.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  return !QGuiApplication::clipboard()->text().isEmpty();
}

String Clipboard::Text() const {
  if (Responder::Enabled()) return Responder::ClipboardText();
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  return FromQString(QGuiApplication::clipboard()->text());
}

void Clipboard::Text(const String& s) {
  if (Responder::Enabled()) {
    Responder::SetClipboardText(s);
    return;
  }
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  QGuiApplication::clipboard()->setText(ToQString(s));
}

// ---------------------------------------------------------------------------

void Beep() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

void ShowURL(const String& url) {
  if (Responder::Enabled()) {
    Responder::ShownItem item;
    item.Kind = "ShowURL";
    item.Message = url;
    Responder::Record(item);
    return;
  }
  QDesktopServices::openUrl(QUrl(ToQString(url)));
}

// ---------------------------------------------------------------------------
// Keyboard and mouse

namespace {
// Qt's record of the modifiers, which follows the events it has received and does not ask the
// window system.
Qt::KeyboardModifiers current() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  return QGuiApplication::keyboardModifiers();
}
Qt::KeyboardModifiers now() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  // Joins the window system's present answer with Qt's event state, so a key counts as held when
  // either of them has it.
  return QGuiApplication::queryKeyboardModifiers() | QGuiApplication::keyboardModifiers();
}
}  // namespace

namespace Keyboard {
Boolean ShiftKey() { return current().testFlag(Qt::ShiftModifier); }
Boolean ControlKey() { return current().testFlag(Qt::ControlModifier); }
Boolean OptionKey() { return current().testFlag(Qt::AltModifier); }
Boolean CommandKey() { return current().testFlag(Qt::ControlModifier); }
Boolean AsyncShiftKey() { return now().testFlag(Qt::ShiftModifier); }
Boolean AsyncControlKey() { return now().testFlag(Qt::ControlModifier); }
Boolean AsyncOptionKey() { return now().testFlag(Qt::AltModifier); }
Boolean AsyncCommandKey() { return now().testFlag(Qt::ControlModifier); }
}  // namespace Keyboard

namespace System {

namespace {
std::function<Boolean()>& mouseDownSource() {
  static std::function<Boolean()> source;
  return source;
}
}  // namespace

void SetMouseDownSource(std::function<Boolean()> source) { mouseDownSource() = std::move(source); }

Boolean MouseDown() {
  // Asked before the application check, so a test's source works without a GUI application.
  if (const auto& source = mouseDownSource()) return source();
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  return QGuiApplication::mouseButtons() != Qt::NoButton;
}

Int32 MouseX() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QCursor::pos().x() : 0; }
Int32 MouseY() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QCursor::pos().y() : 0; }

namespace Network {
Boolean IsConnected() {
  if (Responder::Enabled()) return Responder::NetworkConnected();
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    const auto f = i.flags();
    // An interface counts only when it is not loopback, is up and running, and has an address: a
    // running one still waiting for its address is passed over.
    if (f.testFlag(QNetworkInterface::IsLoopBack) || !f.testFlag(QNetworkInterface::IsUp) ||
        !f.testFlag(QNetworkInterface::IsRunning))
      continue;
    if (!i.addressEntries().isEmpty()) return true;
  }
  return false;
}
}  // namespace Network

namespace {
std::map<std::pair<String, String>, String>& localized() {
  static std::map<std::pair<String, String>, String> m;
  return m;
}
}  // namespace

String GetLocalizedString(const String& fullName, const String& defaultText, const String& language) {
  auto& m = localized();
  // The exact language wins, then the entry for any language, then the default. With "Hallo"
  // registered for "de" and "Hi" for "", asking for "de" gives "Hallo" and asking for "fr" gives
  // "Hi".
  auto it = m.find({fullName, language});
  if (it != m.end()) return it->second;
  it = m.find({fullName, ""});
  if (it != m.end()) return it->second;
  return defaultText;
}

void SetLocalizedString(const String& fullName, const String& language, const String& text) {
  // Registering the same name and language again replaces the earlier text.
  localized()[{fullName, language}] = text;
}

}  // namespace System
