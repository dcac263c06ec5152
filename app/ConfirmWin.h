#pragma once
// The program's one modal dialog: a text area above two buttons, set up by
// each operation as a question, a name prompt, the version history, the terms
// of use or a comment prompt. An operation shows the dialog modally (the event
// loop goes on) and returns the answer once a button closed it.
#include "platform/desktop/Controls.h"
#include "platform/desktop/Window.h"

class ConfirmWin : public Window {
public:
  Boolean Reply = false;  // set by YESBTN_Action only
  String TheMsg;          // Msg's text when YESBTN was pressed

  Ref<TextArea> Msg() const { return ControlNamed<TextArea>("Msg"); }
  Ref<PushButton> YESBTN() const { return ControlNamed<PushButton>("YESBTN"); }
  Ref<PushButton> NOBTN() const { return ControlNamed<PushButton>("NOBTN"); }

  void YESBTN_Action(PushButton& button);
  void NOBTN_Action(PushButton& button);

  // Default: 0 makes "No" the default button, 1 "Yes", any other value neither.
  Boolean Confirm(const String& message, Int32 defaultButton);
  // The text when "Save" was pressed, else "".
  String Comment(Int32 time, const String& initialText);
  // True when "Agree" was pressed.
  Boolean License();
  // True once "Close" was pressed.
  Boolean Version();
  // The text when "Create" was pressed, else "".
  String Name(const String& initialText);

  // An operation is waiting for its answer in this dialog.
  Boolean Busy() const { return busy_; }

protected:
  void Layout() override;
  void CreateControls() override;

private:
  void runModal();
  Boolean busy_ = false;
};

// The open dialog, or a new one built from the layout (shown at once). A
// dialog that is waiting for an answer is never handed out again: an operation
// that starts meanwhile gets a dialog of its own.
Ref<ConfirmWin> ConfirmWin();
