#pragma once
// System services of the framework: the clipboard, the browser, the network
// state, the keyboard and mouse state, clocks and localised texts.
#include "platform/Ref.h"

#include <functional>

// The clipboard's text. Under the test responder it is a text kept in the
// process (Responder::SetClipboardText), never the desktop's clipboard.
class Clipboard {
public:
  Boolean TextAvailable() const;
  String Text() const;
  void Text(const String& s);
  void Close() {}
};

// The system's alert sound.
void Beep();

// Opens the address in the user's browser. Under the responder it is only
// recorded.
void ShowURL(const String& url);

// The modifier keys. The plain forms give the state as of the event being
// handled, the Async forms the state right now. There is no Command key on
// Linux: CommandKey is the Control key, as "Cmd" is in menu shortcuts.
namespace Keyboard {
Boolean ShiftKey();
Boolean ControlKey();
Boolean OptionKey();  // Alt
Boolean CommandKey();
Boolean AsyncShiftKey();
Boolean AsyncControlKey();
Boolean AsyncOptionKey();
Boolean AsyncCommandKey();
}  // namespace Keyboard

namespace System {
// A mouse button is held down right now.
Boolean MouseDown();
// Puts another source behind MouseDown (tests hold a button with it); an
// empty function gives the system's state back.
void SetMouseDownSource(std::function<Boolean()> source);
// The pointer's position on the screen.
Int32 MouseX();
Int32 MouseY();
namespace Network {
// The computer has a network connection other than loopback.
Boolean IsConnected();
}  // namespace Network
// The localised text registered for the constant's full name ("Module.Name")
// and language ("" any), else the default text.
String GetLocalizedString(const String& fullName, const String& defaultText, const String& language = "");
void SetLocalizedString(const String& fullName, const String& language, const String& text);
}  // namespace System

// The press being handled is a contextual click (the right button; Control is
// the Command key here, so Control-click is not one).
Boolean IsContextualClick();
