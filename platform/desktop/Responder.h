#pragma once
// The test responder. While it is on, no dialog, message box, colour picker or
// pop-up menu is shown on the screen: each is recorded and answered from the
// queue of its kind, and a dialog that needs an answer and finds none queued
// reports it through the unanswered handler at once (a test failure) and
// returns as if cancelled; a modal window with no queued press is closed.
// ShowURL and the clipboard stay inside the process. The GUI tests' main turns
// it on for every test.
//
//   Responder::AnswerFile("/tmp/x/out.tvt");        // next open/save dialog
//   Responder::PressInNextModal("YESBTN");          // next modal window
//   Responder::PressInNextModal("YESBTN", {{"Msg", "My Name"}}); // type, then press
//   Responder::AnswerColor(RGB(10, 20, 30));
//   Responder::ChoosePopUp("Small Icons");
//   ... run the code ...
//   EXPECT_EQ(Responder::Shown()[0].Kind, "SaveAsDialog");
#include "platform/Color.h"

#include <functional>
#include <utility>
#include <vector>

namespace Responder {

struct ShownItem {
  // "MsgBox", "OpenDialog", "SaveAsDialog", "SelectFolderDialog",
  // "SelectColor", "PopUp", "Window" (a modal window), "ShowURL".
  String Kind;
  String Title;
  // The message, the prompt, or the address.
  String Message;
  // Dialogs: the suggested name; pop-ups: -.
  String SuggestedName;
  // Dialogs: the filter as given; windows: -.
  String Filter;
  // Dialogs: the initial folder's path.
  String InitialDirectory;
  // Pop-ups: the entries' texts; windows: "Name=Text" of every text control
  // and button caption.
  std::vector<String> Items;
  // The answer that was given ("" for cancelled or none).
  String Answer;
  // Pop-ups: the texts of the entries with a check mark (at any depth, as in
  // Items), and where the menu opens: at the pointer, or at X, Y on the screen.
  std::vector<String> Checked;
  Boolean AtPointer = false;
  Int32 X = 0, Y = 0;
};

void Enable(std::function<void(const String& description)> onUnanswered);
void Disable();
Boolean Enabled();

// Forgets the queues and the records, and sets the clipboard and the network
// state back (empty, not connected).
void Reset();

// Open, save and folder dialogs, in order.
void AnswerFile(const String& path);
void CancelFileDialog();
// The colour picker.
void AnswerColor(Color c);
void CancelColor();
// Pop-up menus: the entry with that text (at any depth), or none.
void ChoosePopUp(const String& text);
void DismissPopUp();
// The next modal window (ShowModal): set the text of the named text controls,
// then press the named push or bevel button.
void PressInNextModal(const String& buttonName, std::vector<std::pair<String, String>> typed = {});

void SetClipboardText(const String& text);
String ClipboardText();
Boolean ClipboardHasText();
void ClearClipboard();
void SetNetworkConnected(Boolean connected);
Boolean NetworkConnected();

// Everything shown, in order.
const std::vector<ShownItem>& Shown();
// The texts of the message boxes shown, in order.
std::vector<String> Messages();
// The addresses passed to ShowURL, in order.
std::vector<String> URLs();
// How many answers of any kind are still queued.
Int32 Pending();

// For the layer: records an item and takes the next answer of its queue.
enum class AnswerKind { None, File, Color, PopUp, Modal };
struct Answer {
  Boolean present = false;
  Boolean cancelled = false;
  String text;
  Color color;
  std::vector<std::pair<String, String>> typed;
};
Answer Take(AnswerKind kind);
void Record(const ShownItem& item);
void ReportUnanswered(const String& description);
void SetLastAnswer(const String& answer);

}  // namespace Responder
