/*
 * Checks the dialog that asks the program's questions, both with scripted answers and while it
 * really waits on screen. The table test lets Responder answer, then compares the returned value
 * and the recorded window. The other tests go through runLive, which switches Responder off so
 * that the operation blocks. From then on the test can reach the dialog just from timer actions,
 * which copy what they need and push a button to let the operation return. Responder is switched
 * on again afterwards, so its state is shared by these tests.
 */
#include "tests/app/ShellFixture.h"

#include <functional>

#include "app/ConfirmWin.h"
#include "platform/desktop/Testing.h"
#include "platform/desktop/Timer.h"
#include "window/Window1.h"

using namespace shelltest;

namespace {
// The open dialogs, front to back.
std::vector<Ref<class ConfirmWin>> openDialogs() {
  std::vector<Ref<class ConfirmWin>> out;
  // The cast yields nothing for a window of another kind, so the main window and the like are
  // passed over.
  for (const auto& w : OpenWindows())
    if (auto d = As<class ConfirmWin>(w)) out.push_back(d);
  return out;
}

// Runs an operation for real (no responder): while its dialog waits, `step`
// is called from a timer with the open dialogs until it returns true. A
// deadline answers every dialog with its left-hand button.
void runLive(const std::function<void()>& operation,
             const std::function<bool(const std::vector<Ref<class ConfirmWin>>&)>& step) {
  // With Responder on, the prompt would be answered at once and no dialog would wait for step to
  // look at.
  Responder::Disable();
  bool done = false;
  Ref<Timer> tick = New<Timer>();
  tick->Period(10);
  tick->Action = [&](Timer&) {
    // The timer keeps firing until the operation has returned, so done stops step from running
    // again on a dialog it has already answered.
    if (!done) done = step(openDialogs());
  };
  tick->Mode(Timer::ModeMultiple);
  Ref<Timer> deadline = New<Timer>();
  // A thousand times the tick's period, so step gets many tries before the deadline gives up.
  // Without a deadline, a step that never returns true would leave the operation, and the test
  // run, waiting forever.
  deadline->Period(10000);
  deadline->Action = [&](Timer&) {
    ADD_FAILURE() << "no answer in time";
    for (auto& d : openDialogs()) d->NOBTN()->Push();
  };
  deadline->Mode(Timer::ModeSingle);
  operation();
  // The tick action refers to done and step, which end with this call, so the timer must be off
  // before returning.
  tick->Mode(Timer::ModeOff);
  deadline->Mode(Timer::ModeOff);
  // From here on a prompt that no test has scripted counts as a failure instead of waiting for a
  // user.
  Responder::Enable([](const String& what) { ADD_FAILURE() << "unanswered: " << what; });
}

// A copy of the dialog's values, taken because the checks run after the operation has returned and
// its dialog has gone.
struct Look {
  String title;
  Int32 width = 0, height = 0;
  String msg, yes, no;
  bool noVisible = true, yesDefault = false, noDefault = false, readOnly = false, multiLine = true;
  Int32 msgWidth = 0, msgHeight = 0, yesLeft = 0, yesTop = 0, noLeft = 0;
};

Look lookOf(const class ConfirmWin& d) {
  Look l;
  l.title = d.Title();
  l.width = d.Width();
  l.height = d.Height();
  l.msg = d.Msg()->Text();
  l.yes = d.YESBTN()->Caption();
  l.no = d.NOBTN()->Caption();
  l.noVisible = d.NOBTN()->Visible();
  l.yesDefault = d.YESBTN()->Default();
  l.noDefault = d.NOBTN()->Default();
  l.readOnly = d.Msg()->ReadOnly();
  l.multiLine = d.Msg()->MultiLine();
  l.msgWidth = d.Msg()->Width();
  l.msgHeight = d.Msg()->Height();
  l.yesLeft = d.YESBTN()->Left();
  l.yesTop = d.YESBTN()->Top();
  l.noLeft = d.NOBTN()->Left();
  return l;
}

// What the single dialog of an operation looked like while it waited; then
// the named button is pressed.
Look lookWhileWaiting(const std::function<void()>& operation, const char* press) {
  // If no single dialog ever turns up, this keeps its defaults. Width and height are then 0 and
  // the callers' size checks fail too.
  Look seen;
  runLive(operation, [&](const std::vector<Ref<class ConfirmWin>>& open) {
    // False means try again at the next tick: the dialog may not be open yet.
    if (open.size() != 1) return false;
    // Copied before the push, which ends the wait.
    seen = lookOf(*open[0]);
    (String(press) == "YESBTN" ? open[0]->YESBTN() : open[0]->NOBTN())->Push();
    return true;
  });
  return seen;
}
}  // namespace

TEST_F(ShellTest, EachOperationAsksThroughItsOwnDialogAndReturnsItsAnswer) {
  // One row of the table. The run result is text, so that yes/no answers and typed names share one
  // column. The typed pairs name a control and the text to put in it before the press. The items
  // are a selection of what the dialog must show, and an empty list checks none.
  struct Case {
    const char* what;
    std::function<String()> run;
    const char* press;
    std::vector<std::pair<String, String>> typed;
    const char* title;
    std::vector<String> items;
    String answer;
  };
  auto yesNo = [](Boolean b) { return String(b ? "True" : "False"); };
  // The order matters for the Confirm that follows the two License rows: it shows that Agree and
  // Disagree do not carry over. A name comes back with its blanks kept, while an emptied name and
  // Cancel both give "". Comment takes its time in sixtieths of a second: 150 / 60 gives "2.5s".
  const Case cases[] = {
      {"Confirm, Yes",
       [&] { return yesNo(ConfirmWin()->Confirm("Import?", 1)); },
       "YESBTN",
       {},
       "Confirm",
       {"Msg=Import?", "YESBTN=Yes", "NOBTN=No"},
       "True"},
      {"Confirm without a default, No",
       [&] { return yesNo(ConfirmWin()->Confirm("Import?", 2)); },
       "NOBTN",
       {},
       "Confirm",
       {"YESBTN=Yes", "NOBTN=No"},
       "False"},
      {"License, Agree",
       [&] { return yesNo(ConfirmWin()->License()); },
       "YESBTN",
       {},
       "Confirm",
       {"YESBTN=Agree", "NOBTN=Disagree"},
       "True"},
      {"License, Disagree",
       [&] { return yesNo(ConfirmWin()->License()); },
       "NOBTN",
       {},
       "Confirm",
       {"YESBTN=Agree", "NOBTN=Disagree"},
       "False"},
      {"Confirm after License has the layout's captions",
       [&] { return yesNo(ConfirmWin()->Confirm("Again?", 0)); },
       "YESBTN",
       {},
       "Confirm",
       {"Msg=Again?", "YESBTN=Yes", "NOBTN=No"},
       "True"},
      {"Version",
       [&] { return yesNo(ConfirmWin()->Version()); },
       "YESBTN",
       {},
       "Version History",
       {"YESBTN=Close"},
       "True"},
      {"Name, pre-filled",
       [&] { return ConfirmWin()->Name("NewTemp"); },
       "YESBTN",
       {},
       "Enter A Name",
       {"Msg=NewTemp", "YESBTN=Create", "NOBTN=Cancel"},
       "NewTemp"},
      {"Name, edited with blanks",
       [&] { return ConfirmWin()->Name("NewTemp"); },
       "YESBTN",
       {{"Msg", " Boost  "}},
       "Enter A Name",
       {},
       " Boost  "},
      {"Name, emptied then Create",
       [&] { return ConfirmWin()->Name("NewTemp"); },
       "YESBTN",
       {{"Msg", ""}},
       "Enter A Name",
       {},
       ""},
      {"Name, Cancel",
       [&] { return ConfirmWin()->Name("NewTemp"); },
       "NOBTN",
       {{"Msg", "typed"}},
       "Enter A Name",
       {},
       ""},
      {"Comment, Save",
       [&] { return ConfirmWin()->Comment(150, "note"); },
       "YESBTN",
       {{"Msg", "edited"}},
       "Comment at 2.5s",
       {"YESBTN=Save", "NOBTN=Delete"},
       "edited"},
      {"Comment, Delete", [&] { return ConfirmWin()->Comment(150, "note"); }, "NOBTN", {}, "Comment at 2.5s", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Forgets the windows of the previous row, or the count of one below would fail from the
    // second row on.
    Responder::Reset();
    // Has to be set up before the run, which does not return until its dialog is answered.
    Responder::PressInNextModal(c.press, c.typed);
    EXPECT_EQ(c.run(), c.answer);
    const auto shown = ShownWindows();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, c.title);
    for (const String& item : c.items) EXPECT_TRUE(Has(shown[0].Items, item)) << item;
    EXPECT_TRUE(openDialogs().empty());
  }
}

TEST_F(ShellTest, TheDialogsLayoutPerOperation) {
  // The second argument chooses the default button: 0 makes it No, and 2, tried next, leaves both
  // buttons without it.
  Look confirm = lookWhileWaiting([] { ConfirmWin()->Confirm("Q", 0); }, "NOBTN");
  EXPECT_EQ(confirm.title, "Confirm");
  EXPECT_EQ(confirm.width, 357);
  EXPECT_EQ(confirm.height, 153);
  EXPECT_TRUE(confirm.noDefault);
  EXPECT_FALSE(confirm.yesDefault);
  EXPECT_TRUE(confirm.readOnly);
  EXPECT_EQ(confirm.yesLeft, 268);
  EXPECT_EQ(confirm.noLeft, 187);

  Look neither = lookWhileWaiting([] { ConfirmWin()->Confirm("Q", 2); }, "NOBTN");
  EXPECT_FALSE(neither.noDefault);
  EXPECT_FALSE(neither.yesDefault);

  Look license = lookWhileWaiting([] { ConfirmWin()->License(); }, "NOBTN");
  EXPECT_EQ(license.width, 500);
  EXPECT_EQ(license.height, 500);
  EXPECT_EQ(license.msgWidth, 460);
  EXPECT_EQ(license.msgHeight, 445);
  // The buttons keep their distance from the right edge as the dialog grows from 357 to 500. The
  // difference is 143, so Yes moves from 268 to 411 and No from 187 to 330.
  EXPECT_EQ(license.yesLeft, 411);
  EXPECT_EQ(license.yesTop, 471);
  EXPECT_EQ(license.noLeft, 330);
  EXPECT_TRUE(license.noDefault);
  EXPECT_TRUE(license.readOnly);

  // Answered with the left-over visible button, as the No button is hidden here.
  Look version = lookWhileWaiting([] { ConfirmWin()->Version(); }, "YESBTN");
  EXPECT_EQ(version.width, 500);
  EXPECT_FALSE(version.noVisible);
  EXPECT_TRUE(version.yesDefault);

  Look name = lookWhileWaiting([] { ConfirmWin()->Name("N"); }, "NOBTN");
  EXPECT_EQ(name.width, 357);
  EXPECT_FALSE(name.multiLine);
  EXPECT_FALSE(name.readOnly);
  EXPECT_TRUE(name.yesDefault);

  // 60 / 60 is a whole second, and the title still shows one decimal.
  Look comment = lookWhileWaiting([] { ConfirmWin()->Comment(60, "c"); }, "NOBTN");
  EXPECT_TRUE(comment.multiLine);
  EXPECT_FALSE(comment.readOnly);
  EXPECT_EQ(comment.title, "Comment at 1.0s");
}

TEST_F(ShellTest, AQuestionWhileThePromptWaitsGetsItsOwnDialogAndAnswer) {
  // Both start as the opposite of the expected answers, so an operation that never assigned its
  // result would be noticed.
  Boolean versionAnswer = false, licenseAnswer = true;
  bool answeredInner = false;
  Look outer, inner;
  Ref<class ConfirmWin> outerDialog, innerDialog;
  // The version check's answer arrives while the terms wait.
  Ref<Timer> ask = New<Timer>();
  ask->Period(30);
  ask->Action = [&](Timer&) {
    // Taken before the second dialog opens, while the terms are the one dialog in the list. The
    // next call then blocks inside this timer action until its own dialog is answered.
    outerDialog = openDialogs().at(0);
    versionAnswer = ConfirmWin()->Confirm("A newer version?", 1);
  };
  runLive(
      [&] {
        // Started inside the operation, so that Responder is already off when the timer fires.
        ask->Mode(Timer::ModeSingle);
        licenseAnswer = ConfirmWin()->License();
      },
      [&](const std::vector<Ref<class ConfirmWin>>& open) {
        if (!answeredInner) {
          // The ticks before the second dialog opens see one dialog and wait.
          if (open.size() != 2) return false;
          for (const auto& d : open)
            if (!(d == outerDialog)) innerDialog = d;
          inner = lookOf(*innerDialog);
          // The outer dialog is read while the inner one is up, so captions or a size changed by
          // the second question would show here.
          outer = lookOf(*outerDialog);
          answeredInner = true;
          // The inner dialog goes first: its call runs within the wait of the outer one, which
          // cannot return before it. The outer dialog is left to a later tick, once the list is
          // down to one.
          innerDialog->YESBTN()->Push();
          return false;
        }
        if (open.size() != 1) return false;
        EXPECT_TRUE(open[0] == outerDialog);
        outerDialog->NOBTN()->Push();
        return true;
      });
  ASSERT_TRUE(innerDialog);
  EXPECT_FALSE(innerDialog == outerDialog);
  EXPECT_EQ(inner.msg, "A newer version?");
  EXPECT_EQ(inner.yes, "Yes");
  EXPECT_EQ(inner.width, 357);
  EXPECT_EQ(outer.yes, "Agree");
  EXPECT_EQ(outer.width, 500);
  EXPECT_TRUE(versionAnswer);
  EXPECT_FALSE(licenseAnswer);
  EXPECT_TRUE(openDialogs().empty());
}

TEST_F(ShellTest, TheDialogIsCentredOverItsParentAtTheSizeItShowsWithNoCloseBoxZoomOrResizing) {
  Ref<class Window1> main = Window1();
  main->Left(200);
  main->Top(150);
  struct Seen {
    Int32 left = 0, top = 0, width = 0, height = 0;
    Testing::WindowOnScreen onScreen;
  };
  auto seenWhileWaiting = [](const std::function<void()>& operation) {
    Seen seen;
    runLive(operation, [&](const std::vector<Ref<class ConfirmWin>>& open) {
      if (open.size() != 1) return false;
      class ConfirmWin& d = *open[0];
      // Takes the dialog's own figures together with what the screen reports, so that the two can
      // be compared once it has closed.
      seen = {d.Left(), d.Top(), d.Width(), d.Height(), Testing::OnScreen(d)};
      d.NOBTN()->Push();
      return true;
    });
    return seen;
  };
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"Confirm", [] { ConfirmWin()->Confirm("Q", 1); }},
      {"License, grown to 500 x 500", [] { ConfirmWin()->License(); }},
      {"Version, grown to 500 x 500", [] { ConfirmWin()->Version(); }},
  };
  for (const auto& [what, operation] : operations) {
    SCOPED_TRACE(what);
    const Seen s = seenWhileWaiting(operation);
    // Twice the centres, which an odd size puts between two pixels.
    EXPECT_NEAR(2 * s.left + s.width, 2 * main->Left() + main->Width(), 1);
    // A height of 153 over a parent 600 high at 150 shows the tolerance: the doubled centre is
    // 900, and a top of 373 gives 746 + 153 = 899.
    EXPECT_NEAR(2 * s.top + s.height, 2 * main->Top() + main->Height(), 1);
    // Fails if the dialog grew or moved in its properties but not on the screen.
    EXPECT_EQ(s.onScreen.Bounds, (Rect{s.left, s.top, s.width, s.height}));
    EXPECT_EQ(s.onScreen.Kind, Testing::WindowOnScreen::Dialog);
    EXPECT_FALSE(s.onScreen.CloseBox);
    EXPECT_FALSE(s.onScreen.MinimizeBox);
    EXPECT_FALSE(s.onScreen.MaximizeBox);
    EXPECT_TRUE(s.onScreen.FixedSize);
  }
}
