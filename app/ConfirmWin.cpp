/*
 * Builds one general dialog, a text area over two buttons, which each operation then retitles,
 * resizes and recaptions before running it modally through runModal. The answer travels in Reply
 * and TheMsg: the handler of YESBTN fills both, that of NOBTN only closes, and the operation reads
 * them once the modal run ends. Operations change only what they need, so they count on the
 * layout's captions and sizes for the rest.
 */
#include "app/ConfirmWin.h"

#include "app/ResourceTexts.h"
#include "model/Globe.h"

void ConfirmWin::Layout() {
  Title("Confirm");
  Width(357);
  Height(153);
  Frame(MovableModal);
  Placement(ParentWindow);
  CloseButton(false);
  Resizeable(false);
  MaximizeButton(false);
  Visible(true);
}

void ConfirmWin::CreateControls() {
  auto msg = New<TextArea>();
  msg->TextSize(10);
  msg->TextFont("Geneva");
  // Locked to all four edges, so the text area grows with the window when License and Version
  // enlarge it to 500 by 500, while the buttons follow the lower right corner.
  msg->SetBounds(20, 14, 317, 98);
  msg->LockLeft(true);
  msg->LockTop(true);
  msg->LockRight(true);
  msg->LockBottom(true);
  msg->Border(true);
  msg->MultiLine(true);
  msg->ScrollbarVertical(true);
  msg->ScrollbarHorizontal(false);
  msg->Styled(false);
  msg->TextColor(RGB(0, 0, 0));
  msg->BackColor(RGB(255, 255, 255));
  msg->Alignment(0);
  msg->ReadOnly(false);
  msg->LimitText(0);
  msg->AcceptTabs(false);
  msg->TabIndex(0);
  AddControl("Msg", msg);

  auto button = [](const String& caption, Int32 left, Int32 tabIndex) {
    auto b = New<PushButton>();
    b->TextSize(10);
    b->TextFont("Geneva");
    b->SetBounds(left, 124, 69, 20);
    b->LockLeft(false);
    b->LockTop(false);
    b->LockRight(true);
    b->LockBottom(true);
    b->Caption(caption);
    b->Default(false);
    b->Cancel(false);
    b->TabIndex(tabIndex);
    return b;
  };
  auto yes = button("Yes", 268, 1);
  yes->Action = Handler(this, &ConfirmWin::YESBTN_Action);
  AddControl("YESBTN", yes);
  auto no = button("No", 187, 2);
  no->Action = Handler(this, &ConfirmWin::NOBTN_Action);
  AddControl("NOBTN", no);
}

void ConfirmWin::YESBTN_Action(PushButton&) {
  Reply = true;
  // Copied before Close, so the operation takes the text from TheMsg and need not ask a control of
  // a closed window.
  TheMsg = Msg()->Text();
  Close();
}

void ConfirmWin::NOBTN_Action(PushButton&) { Close(); }

void ConfirmWin::runModal() {
  // Set for as long as the modal loop runs, as events handled meanwhile may call ConfirmWin() and
  // must not be given this dialog.
  busy_ = true;
  ShowModal();
  busy_ = false;
}

Boolean ConfirmWin::Confirm(const String& message, Int32 defaultButton) {
  Msg()->Text(message);
  Msg()->ReadOnly(true);
  NOBTN()->Default(defaultButton == 0);
  YESBTN()->Default(defaultButton == 1);
  runModal();
  return Reply;
}

Boolean ConfirmWin::License() {
  Width(500);
  Height(500);
  Msg()->Text(x_swlicense::swlicense());
  Msg()->ReadOnly(true);
  NOBTN()->Caption("Disagree");
  NOBTN()->Default(true);
  YESBTN()->Caption("Agree");
  runModal();
  return Reply;
}

Boolean ConfirmWin::Version() {
  Title("Version History");
  Width(500);
  Height(500);
  Msg()->Text(x_versionhist::versionhist());
  Msg()->ReadOnly(true);
  NOBTN()->Visible(false);
  YESBTN()->Caption("Close");
  YESBTN()->Default(true);
  runModal();
  return Reply;
}

String ConfirmWin::Name(const String& initialText) {
  Title("Enter A Name");
  Msg()->MultiLine(false);
  Msg()->Text(initialText);
  Msg()->ReadOnly(false);
  NOBTN()->Caption("Cancel");
  YESBTN()->Caption("Create");
  YESBTN()->Default(true);
  runModal();
  // An empty text confirmed with "Create" gives the same "" as "Cancel", so a caller cannot tell
  // the two apart.
  return Reply ? TheMsg : String();
}

String ConfirmWin::Comment(Int32 time, const String& initialText) {
  // Dividing by 60.0 keeps the fraction: a time of 90 passes 1.5 to SecToMin, where integer
  // division would pass 1.
  Title("Comment at " + Globe::SecToMin(time / 60.0));
  Msg()->Text(initialText);
  Msg()->ReadOnly(false);
  Msg()->MultiLine(true);
  NOBTN()->Caption("Delete");
  YESBTN()->Caption("Save");
  YESBTN()->Default(true);
  runModal();
  return Reply ? TheMsg : String();
}

Ref<class ConfirmWin> ConfirmWin() {
  for (const Ref<Window>& w : OpenWindows())
    if (auto dialog = As<class ConfirmWin>(w); dialog && !dialog->Busy()) return dialog;
  auto dialog = New<class ConfirmWin>();
  dialog->Construct();
  return dialog;
}
