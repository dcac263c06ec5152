// Message boxes, file dialogs, the colour picker, modal windows and the system
// services, driven by the test responder.
#include <gtest/gtest.h>

#include "platform/FolderItem.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/QtAccess.h"
#include "platform/desktop/Responder.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

TEST(Dialogs, MessageBoxesAreRecordedInOrder) {
  MsgBox("Only one file at a time for now.");
  MsgBox("Updated Successfully.");
  EXPECT_EQ(Responder::Messages(), (std::vector<String>{"Only one file at a time for now.", "Updated Successfully."}));
}

TEST(Dialogs, SaveDialogShowsItsSettingsAndReturnsTheAnsweredFile) {
  FileType text;
  text.Name = "Text";
  text.Extensions = ".txt";
  const std::string dir = testsupport::FreshDir("logger");
  // Answers are queued and used up in order: the first ShowModal gets this file, the second the
  // cancel.
  Responder::AnswerFile(dir + "/logcfg.txt");
  Responder::CancelFileDialog();
  SaveAsDialog dlg;
  dlg.PromptText = "Plug Your Logger In And Browse To Your Logger Directory. Replace The Existing File When Asked.";
  dlg.Title = "Update Your Log Configuration File";
  dlg.Filter = "Text";
  dlg.SuggestedFileName = "logcfg.txt";
  dlg.InitialDirectory = New<FolderItem>(dir);
  Ref<FolderItem> f = dlg.ShowModal();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Name(), "logcfg.txt");
  // The chosen file comes back with its full path, not just the suggested name.
  EXPECT_EQ(f->NativePath(), dir + "/logcfg.txt");
  EXPECT_FALSE(dlg.ShowModal());  // cancelled
  // The cancelled dialog is recorded as well, hence two entries.
  ASSERT_EQ(Responder::Shown().size(), 2u);
  const auto& s = Responder::Shown()[0];
  EXPECT_EQ(s.Kind, "SaveAsDialog");
  EXPECT_EQ(s.Title, "Update Your Log Configuration File");
  EXPECT_EQ(s.Message, dlg.PromptText);
  EXPECT_EQ(s.SuggestedName, "logcfg.txt");
  EXPECT_EQ(s.Filter, "Text");
  EXPECT_EQ(s.InitialDirectory, dir);
  EXPECT_EQ(s.Answer, dir + "/logcfg.txt");
  // The lookup returns the address of the local object itself, not of a copy, so a FileType has to
  // outlive its use.
  EXPECT_EQ(FindFileType("Text"), &text);
  EXPECT_FALSE(FindFileType("Temp"));
}

TEST(Dialogs, OpenDialogAndItsShortForm) {
  // The test never creates this file; an answer is handed back as a path whether or not anything
  // is there.
  Responder::AnswerFile("/tmp/some/log.csv");
  Ref<FolderItem> f = GetOpenFolderItem("");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->NativePath(), "/tmp/some/log.csv");
  EXPECT_EQ(Responder::Shown().at(0).Kind, "OpenDialog");
}

TEST(Dialogs, AnUnansweredDialogFailsAtOnceAndReturnsAsCancelled) {
  std::vector<String> failures;
  // Replaces the failure handler with one that collects the messages, so that the expected
  // failures do not fail the test.
  Responder::Enable([&](const String& what) { failures.push_back(what); });
  OpenDialog dlg;
  dlg.Title = "Load Template File";
  EXPECT_FALSE(dlg.ShowModal());
  Color c = RGB(1, 2, 3);
  EXPECT_FALSE(SelectColor(c, "Choose a line color:"));
  // Put back before the first ASSERT, which may leave the test early: the collecting handler
  // refers to the local vector and must not outlive it.
  Responder::Enable([](const String& what) { ADD_FAILURE() << what; });
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_NE(failures[0].find("Load Template File"), String::npos);
  EXPECT_EQ(c, RGB(1, 2, 3));
}

TEST(Dialogs, ColourPickerConfirmedOrCancelled) {
  // Both answers are queued up front; the first call takes the colour, the second the cancel.
  Responder::AnswerColor(RGB(10, 200, 30));
  Responder::CancelColor();
  Color c = RGB(0, 0, 0);
  EXPECT_TRUE(SelectColor(c, "Choose a line color:"));
  EXPECT_EQ(c, RGB(10, 200, 30));
  EXPECT_FALSE(SelectColor(c, "Choose a line color:"));
  EXPECT_EQ(c, RGB(10, 200, 30));  // unchanged by the cancel
  EXPECT_EQ(Responder::Shown().at(0).Message, "Choose a line color:");
}

// The program's confirmation dialog: a text area over two buttons, blocking its
// caller until one is pressed.
class AskWin : public Window {
public:
  // Stays false unless YESBTN is pressed, so closing the window in any other way counts as a no.
  // Nothing resets it, so each question needs a new window.
  Boolean Reply = false;
  // The text as it was when YESBTN was pressed, kept for Name to return once the window is closed.
  String TheMsg;
  Ref<TextArea> Msg() const { return ControlNamed<TextArea>("Msg"); }

  Boolean Confirm(const String& message) {
    Msg()->Text(message);
    Msg()->ReadOnly(true);
    // Blocks until a button's action calls Close; YESBTN_Action runs inside this call, so Reply is
    // settled when it returns.
    ShowModal();
    return Reply;
  }
  String Name(const String& initial) {
    Title("Enter A Name");
    Msg()->MultiLine(false);
    Msg()->Text(initial);
    ShowModal();
    // An empty result means the name was refused, but accepting an empty field gives the same.
    return Reply ? TheMsg : String();
  }
  void YESBTN_Action(PushButton&) {
    Reply = true;
    // Read before Close, while the control is certainly still there.
    TheMsg = Msg()->Text();
    Close();
  }
  void NOBTN_Action(PushButton&) { Close(); }

protected:
  void Layout() override {
    Title("Confirm");
    Width(357);
    Height(153);
    Frame(MovableModal);
    Resizeable(false);
    CloseButton(false);
  }
  void CreateControls() override {
    auto msg = New<TextArea>();
    // The order in which the controls are added is the order of the Items the responder records.
    msg->SetBounds(20, 14, 317, 98);
    AddControl("Msg", msg);
    auto yes = New<PushButton>();
    yes->SetBounds(268, 124, 69, 20);
    yes->Caption("Yes");
    yes->Action = Handler(this, &AskWin::YESBTN_Action);
    AddControl("YESBTN", yes);
    auto no = New<PushButton>();
    no->SetBounds(187, 124, 69, 20);
    no->Caption("No");
    no->Action = Handler(this, &AskWin::NOBTN_Action);
    AddControl("NOBTN", no);
  }
};

TEST(Dialogs, AModalWindowIsAnsweredByPressingANamedButton) {
  Responder::PressInNextModal("YESBTN");
  EXPECT_TRUE(WindowAccessor<AskWin>()->Confirm("Would you like to import any items?"));
  Responder::PressInNextModal("NOBTN");
  // False here also shows that the accessor gave a new window, since the first one's Reply had
  // become true.
  EXPECT_FALSE(WindowAccessor<AskWin>()->Confirm("Again?"));
  // The second argument fills Msg before the press: NewTemp is overwritten, YESBTN_Action copies
  // My Template into TheMsg, and Name returns it.
  Responder::PressInNextModal("YESBTN", {{"Msg", "My Template"}});
  EXPECT_EQ(WindowAccessor<AskWin>()->Name("NewTemp"), "My Template");
  ASSERT_EQ(Responder::Shown().size(), 3u);
  const auto& first = Responder::Shown()[0];
  EXPECT_EQ(first.Kind, "Window");
  EXPECT_EQ(first.Title, "Confirm");
  // Each control is recorded as its name, an equals sign and its text or caption.
  EXPECT_EQ(first.Items, (std::vector<String>{"Msg=Would you like to import any items?", "YESBTN=Yes", "NOBTN=No"}));
  EXPECT_EQ(Responder::Shown()[2].Title, "Enter A Name");
  EXPECT_TRUE(OpenWindows().Empty());
}

// A modal window that is already on screen is not hidden and mapped again to
// become modal: some window managers then leave it unmapped.
TEST(Dialogs, AModalWindowAlreadyShownStaysUp) {
  auto w = WindowAccessor<AskWin>();
  QApplication::processEvents();
  QWidget* top = qtaccess::Widget(*w);
  ASSERT_TRUE(top && top->isVisible());
  // Counts the show and hide events of the window. Returning false lets each event go on to the
  // widget.
  struct Count : QObject {
    int shows = 0, hides = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Show) ++shows;
      if (e->type() == QEvent::Hide) ++hides;
      return false;
    }
  } count;
  // Installed only after the window is up, so its first showing is not counted.
  top->installEventFilter(&count);
  // Minus one means the callback never ran, which a count of zero could not tell apart from no
  // hiding.
  int hidesBeforePress = -1;
  // Fires once the event loop inside Confirm is running. The hides are read before the push,
  // because closing the window hides it too.
  QTimer::singleShot(0, [&] {
    hidesBeforePress = count.hides;
    w->ControlNamed<PushButton>("YESBTN")->Push();
  });
  // With the responder on, a modal window without a queued press fails and closes; this test needs
  // a real wait.
  Responder::Disable();
  const Boolean reply = w->Confirm("Already shown?");
  Responder::Enable([](const String& what) { ADD_FAILURE() << what; });
  EXPECT_TRUE(reply);
  EXPECT_EQ(hidesBeforePress, 0);
  EXPECT_EQ(count.shows, 0);
}

TEST(Dialogs, AModalWindowWithNoQueuedPressFailsAndCloses) {
  std::vector<String> failures;
  Responder::Enable([&](const String& what) { failures.push_back(what); });
  EXPECT_FALSE(WindowAccessor<AskWin>()->Confirm("Unanswered?"));
  // The press is used up, but the window has no such button, so this one question adds two
  // failures to the one before.
  Responder::PressInNextModal("NOSUCH");
  EXPECT_FALSE(WindowAccessor<AskWin>()->Confirm("Wrong button?"));
  Responder::Enable([](const String& what) { ADD_FAILURE() << what; });
  EXPECT_EQ(failures.size(), 3u);  // unanswered; no such button; left open
  EXPECT_TRUE(OpenWindows().Empty());
}

TEST(Dialogs, ModalWaitLetsTimersRun) {
  // While a modal window waits, the event loop goes on: a timer fires in between.
  // The responder is off here so that the wait is a real one, ended by a press.
  Int32 ticks = 0;
  auto t = New<Timer>();
  // A tick every 5 ms against a press after 80 ms leaves room for about sixteen; asking for more
  // than two allows for a slow machine.
  t->Period(5);
  t->Mode(Timer::ModeMultiple);
  t->Action = [&](Timer&) { ++ticks; };
  auto w = WindowAccessor<AskWin>();
  // Has to be set up before Confirm, which does not return until this press closes the window.
  QTimer::singleShot(80, [w] { w->ControlNamed<PushButton>("YESBTN")->Push(); });
  Responder::Disable();
  const Boolean reply = w->Confirm("Wait?");
  Responder::Enable([](const String& what) { ADD_FAILURE() << what; });
  EXPECT_TRUE(reply);
  EXPECT_GT(ticks, 2);
}

TEST(System, ClipboardUrlsAndNetworkStayInTheProcess) {
  Clipboard c;
  EXPECT_FALSE(c.TextAvailable());
  // The responder's clipboard stands in for the system's, in both directions: text set here is
  // read through Clipboard, and text set there is seen by the responder.
  Responder::SetClipboardText("1000\t2000\t3000");
  EXPECT_TRUE(c.TextAvailable());
  EXPECT_EQ(c.Text(), "1000\t2000\t3000");
  c.Text("x");
  EXPECT_EQ(Responder::ClipboardText(), "x");
  ShowURL("http://example.invalid/telvane-help");
  // The address is only noted down, so no browser opens.
  EXPECT_EQ(Responder::URLs(), std::vector<String>{"http://example.invalid/telvane-help"});
  EXPECT_FALSE(System::Network::IsConnected());
  Responder::SetNetworkConnected(true);
  EXPECT_TRUE(System::Network::IsConnected());
  // With no translation stored, the second argument comes back as the text.
  EXPECT_EQ(System::GetLocalizedString("TBLanguage.TBPopUp1", "Big Icons with Labels"), "Big Icons with Labels");
  System::SetLocalizedString("TBLanguage.TBPopUp1", "fr", "Grandes icônes");
  EXPECT_EQ(System::GetLocalizedString("TBLanguage.TBPopUp1", "Big Icons with Labels", "fr"), "Grandes icônes");
  // The translation was stored for fr alone, so a call that names no language still gets the
  // default.
  EXPECT_EQ(System::GetLocalizedString("TBLanguage.TBPopUp1", "Big Icons with Labels"), "Big Icons with Labels");
}

TEST(System, LaunchingADocumentIsRecordedNotRun) {
  const std::string dir = testsupport::FreshDir("launch");
  testsupport::WriteFile(dir + "/notes.txt", "x");
  New<Window>()->Construct();  // the layer is started
  // Reports success although no program is started; the record below is the only effect checked.
  EXPECT_TRUE(FolderItem(dir + "/notes.txt").Launch());
  ASSERT_EQ(Responder::Shown().size(), 1u);
  EXPECT_EQ(Responder::Shown()[0].Kind, "Launch");
  EXPECT_EQ(Responder::Shown()[0].Message, dir + "/notes.txt");
}

}  // namespace
