// The canvas: its events with their coordinates and key texts, its retained
// surface drawn on outside the paint event, and focus.
#include <gtest/gtest.h>

#include "platform/Text.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/QtAccess.h"
#include "platform/desktop/Responder.h"
#include "platform/desktop/Testing.h"

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QWindow>

namespace {

class CanvasWin : public Window {
public:
  std::vector<String> log;
  Boolean takePress = true;
  Int32 paints = 0;

  Ref<Canvas> C() const { return ControlNamed<Canvas>("C"); }
  Ref<Canvas> D() const { return ControlNamed<Canvas>("D"); }

  // Run by the press before it answers.
  std::function<void()> onDown;

  bool C_MouseDown(Canvas&, Int32 x, Int32 y) {
    log.push_back("down " + Str(x) + "," + Str(y));
    if (onDown) onDown();
    return takePress;
  }
  void C_MouseDrag(Canvas&, Int32 x, Int32 y) { log.push_back("drag " + Str(x) + "," + Str(y)); }
  void C_MouseUp(Canvas&, Int32 x, Int32 y) { log.push_back("up " + Str(x) + "," + Str(y)); }
  void C_Paint(Canvas&, Graphics& g, const Array<Rect>&) {
    ++paints;
    g.ForeColor(RGB(0, 0, 255));
    g.FillRect(0, 0, 10, 10);
  }

protected:
  void Layout() override {
    Width(300);
    Height(200);
  }
  void CreateControls() override {
    auto c = New<Canvas>();
    c->SetBounds(50, 40, 100, 80);
    c->AcceptFocus(true);
    c->MouseDown = Handler(this, &CanvasWin::C_MouseDown);
    c->MouseDrag = Handler(this, &CanvasWin::C_MouseDrag);
    c->MouseUp = Handler(this, &CanvasWin::C_MouseUp);
    c->MouseCancel = [this](Canvas&) { log.push_back("cancel"); };
    c->Paint = Handler(this, &CanvasWin::C_Paint);
    c->MouseMove = [this](Canvas&, Int32 x, Int32 y) { log.push_back("move " + Str(x) + "," + Str(y)); };
    c->KeyDown = [this](Canvas&, const String& key) {
      log.push_back("key " + Str(AscB(key)));
      return key != "x";
    };
    c->GotFocus = [this](Canvas&) { log.push_back("C got focus"); };
    c->LostFocus = [this](Canvas&) { log.push_back("C lost focus"); };
    AddControl("C", c);
    auto d = New<Canvas>();
    d->SetBounds(200, 40, 50, 50);
    d->AcceptFocus(true);
    d->GotFocus = [this](Canvas&) { log.push_back("D got focus"); };
    AddControl("D", d);
  }
};

QWidget* W(const Ref<Canvas>& c) { return qtaccess::Widget(*c); }

TEST(Canvas, MouseEventsCarryCanvasCoordinatesAndATruePressTakesTheDrag) {
  auto w = WindowAccessor<CanvasWin>();
  QWidget* c = W(w->C());
  QTest::mousePress(c, Qt::LeftButton, {}, QPoint(5, 7));
  QTest::mouseMove(c, QPoint(20, 30));
  QTest::mouseMove(c, QPoint(130, -4));  // beyond the canvas: still its coordinates
  QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(131, -5));
  EXPECT_EQ(w->log, (std::vector<String>{"down 5,7", "drag 20,30", "drag 130,-4", "up 131,-5"}));
}

TEST(Canvas, AFalseMouseDownSwallowsTheRestOfThePress) {
  auto w = WindowAccessor<CanvasWin>();
  w->takePress = false;
  QWidget* c = W(w->C());
  QTest::mousePress(c, Qt::LeftButton, {}, QPoint(1, 2));
  QTest::mouseMove(c, QPoint(3, 4));
  QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(3, 4));
  EXPECT_EQ(w->log, (std::vector<String>{"down 1,2"}));
  // With no button down a move is MouseMove.
  w->log.clear();
  QMouseEvent move(QEvent::MouseMove, QPointF(8, 9), c->mapToGlobal(QPointF(8, 9)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(c, &move);
  EXPECT_EQ(w->log, (std::vector<String>{"move 8,9"}));
}

// Every taken press ends once: with MouseUp, or with MouseCancel when its
// release cannot reach the canvas.
TEST(Canvas, APressWhoseReleaseCannotComeIsCancelledOnce) {
  auto w = WindowAccessor<CanvasWin>();
  w->Show();
  const Ref<Canvas> canvas = w->C();
  QWidget* c = W(canvas);
  auto press = [&] { QTest::mousePress(c, Qt::LeftButton, {}, QPoint(5, 5)); };

  press();
  canvas->Visible(false);
  canvas->Visible(true);
  QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(w->log, (std::vector<String>{"down 5,5", "cancel"}));

  w->log.clear();
  press();
  canvas->Enabled(false);
  canvas->Enabled(true);
  EXPECT_EQ(w->log, (std::vector<String>{"down 5,5", "cancel"}));

  // The button went up elsewhere: the next move without it, or the next press, ends the press.
  w->log.clear();
  press();
  QMouseEvent move(QEvent::MouseMove, QPointF(8, 9), c->mapToGlobal(QPointF(8, 9)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(c, &move);
  QMouseEvent again(QEvent::MouseButtonPress, QPointF(6, 6), c->mapToGlobal(QPointF(6, 6)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(c, &again);
  QMouseEvent second(QEvent::MouseButtonPress, QPointF(7, 7), c->mapToGlobal(QPointF(7, 7)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(c, &second);
  EXPECT_EQ(w->log, (std::vector<String>{"down 5,5", "cancel", "move 8,9", "down 6,6", "cancel", "down 7,7"}));

  // Closed during the press.
  w->log.clear();
  canvas->Close();
  EXPECT_EQ(w->log, (std::vector<String>{"cancel"}));
}

// A modal window with one button that closes it.
class OkWin : public Window {
protected:
  void Layout() override {
    Width(200);
    Height(80);
    Frame(MovableModal);
  }
  void CreateControls() override {
    auto ok = New<PushButton>();
    ok->SetBounds(100, 50, 80, 20);
    ok->Caption("OK");
    ok->Action = [this](PushButton&) { Close(); };
    AddControl("OK", ok);
  }
};

class PlainWin : public Window {};

// The release of a taken press goes elsewhere once a box, dialog or menu
// opens, another window becomes the active one or another widget holds the
// mouse: the press ends then, not at the canvas's next move.
TEST(Canvas, APressEndsAsSoonAsSomethingElseTakesItsRelease) {
  auto w = WindowAccessor<CanvasWin>();
  w->Show();
  const Ref<Canvas> canvas = w->C();
  QWidget* c = W(canvas);
  QWidget* d = W(w->D());
  QWindow* top = c->window()->windowHandle();
  ASSERT_TRUE(top);
  auto menu = New<MenuItem>();
  menu->Append(New<MenuItem>("One"));
  auto other = New<PlainWin>();
  other->Construct();

  const struct {
    const char* cause;
    std::function<void()> act;
  } causes[] = {
      {"message box", [] { MsgBox("Only one file at a time for now."); }},
      {"open dialog",
       [] {
         Responder::CancelFileDialog();
         GetOpenFolderItem("");
       }},
      {"colour picker",
       [] {
         Responder::CancelColor();
         Color col;
         SelectColor(col, "Choose a line color:");
       }},
      {"modal window",
       [] {
         Responder::PressInNextModal("OK");
         New<OkWin>()->ShowModal();
       }},
      {"pop-up menu",
       [&] {
         Responder::DismissPopUp();
         menu->PopUp();
       }},
      // Opened by Qt, not by the layer.
      {"Qt modal dialog",
       [] {
         QDialog dlg;
         dlg.setModal(true);
         dlg.show();
       }},
      {"Qt menu",
       [] {
         QMenu m;
         m.addAction("x");
         m.popup(QPoint(0, 0));
       }},
      {"another window activated",
       [&] {
         Testing::Activate(*other);
         Testing::Activate(*w);
       }},
  };
  // The press's events, without the focus coming back after a dialog.
  auto presses = [&] {
    std::vector<String> out;
    for (const String& e : w->log)
      if (e.find("focus") == String::npos) out.push_back(e);
    w->log.clear();
    return out;
  };
  for (const auto& cause : causes) {
    SCOPED_TRACE(cause.cause);
    Testing::Activate(*w);
    w->log.clear();
    QTest::mousePress(c, Qt::LeftButton, {}, QPoint(5, 5));
    cause.act();
    EXPECT_EQ(presses(), (std::vector<String>{"down 5,5", "cancel"}));
    QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(presses(), std::vector<String>{}) << "the late release belongs to no press";

    // Opened by the press itself, which takes it: the press ends at once.
    Testing::Activate(*w);
    w->onDown = cause.act;
    QTest::mousePress(c, Qt::LeftButton, {}, QPoint(6, 6));
    w->onDown = nullptr;
    EXPECT_EQ(presses(), (std::vector<String>{"down 6,6", "cancel"}));
    QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(presses(), std::vector<String>{});
  }

  // Another widget grabs the mouse: the window system's release goes to it.
  const QPoint at = c->mapTo(c->window(), QPoint(5, 5));
  QTest::mouseMove(top, at);
  presses();
  QTest::mousePress(top, Qt::LeftButton, {}, at);
  d->grabMouse();
  QTest::mouseRelease(top, Qt::LeftButton, {}, at);
  d->releaseMouse();
  EXPECT_EQ(presses(), (std::vector<String>{"down 5,5", "cancel"}));

  // A press that is not taken has nothing to end; one that is ends as ever.
  w->log.clear();
  w->takePress = false;
  QTest::mousePress(c, Qt::LeftButton, {}, QPoint(5, 5));
  MsgBox("x");
  w->takePress = true;
  QTest::mousePress(top, Qt::LeftButton, {}, at);
  QTest::mouseRelease(top, Qt::LeftButton, {}, at);
  EXPECT_EQ(presses(), (std::vector<String>{"down 5,5", "down 5,5", "up 5,5"}));
}

TEST(Canvas, EnterAndExitEvents) {
  auto w = WindowAccessor<CanvasWin>();
  std::vector<String> seen;
  w->C()->MouseEnter = [&](Canvas&) { seen.push_back("enter"); };
  w->C()->MouseExit = [&](Canvas&) { seen.push_back("exit"); };
  QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(W(w->C()), &enter);
  QApplication::sendEvent(W(w->C()), &leave);
  EXPECT_EQ(seen, (std::vector<String>{"enter", "exit"}));
}

TEST(Canvas, KeysArriveAsTheFrameworksKeyTexts) {
  auto w = WindowAccessor<CanvasWin>();
  QWidget* c = W(w->C());
  const std::pair<Qt::Key, int> keys[] = {{Qt::Key_Left, 28},   {Qt::Key_Right, 29},    {Qt::Key_Up, 30},
                                          {Qt::Key_Down, 31},   {Qt::Key_Backspace, 8}, {Qt::Key_Delete, 127},
                                          {Qt::Key_Return, 13}, {Qt::Key_Escape, 27},   {Qt::Key_A, 'a'}};
  for (const auto& [key, code] : keys) {
    w->log.clear();
    QTest::keyClick(c, key);
    ASSERT_EQ(w->log.size(), 1u) << code;
    EXPECT_EQ(w->log[0], "key " + Str(code));
  }
  w->log.clear();
  QTest::keyClick(c, Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(w->log, std::vector<String>{"key 28"});
  w->log.clear();
  QTest::keyClick(c, Qt::Key_A, Qt::ControlModifier);  // Control-A gives the letter, not Chr(1)
  EXPECT_EQ(w->log, std::vector<String>{"key 97"});
}

TEST(Canvas, SetFocusRaisesTheFocusEventsAtOnce) {
  auto w = WindowAccessor<CanvasWin>();
  w->C()->SetFocus();
  EXPECT_EQ(w->log, std::vector<String>{"C got focus"});
  w->C()->SetFocus();  // already there: nothing
  w->D()->SetFocus();
  EXPECT_EQ(w->log, (std::vector<String>{"C got focus", "C lost focus", "D got focus"}));
  EXPECT_TRUE(w->D()->HasFocus());
  QApplication::processEvents();  // Qt's own focus change repeats nothing
  EXPECT_EQ(w->log.size(), 3u);
}

Color PixelAt(const QImage& img, int x, int y) {
  const QRgb p = img.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

TEST(Canvas, DrawingOutsidePaintShowsInAGrabOfTheWindow) {
  auto w = WindowAccessor<CanvasWin>();
  QApplication::processEvents();
  Graphics& g = w->C()->GetGraphics();
  EXPECT_EQ(g.Width(), 100);
  EXPECT_EQ(g.Height(), 80);
  g.ForeColor(RGB(255, 0, 0));
  g.FillRect(20, 10, 30, 5);
  g.ForeColor(RGB(255, 255, 255));
  g.DrawLine(70, 0, 70, 79);
  const QImage shot = qtaccess::ContentWidget(*w)->grab().toImage();
  EXPECT_EQ(PixelAt(shot, 50 + 20, 40 + 10), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(shot, 50 + 49, 40 + 14), RGB(255, 0, 0));
  EXPECT_NE(PixelAt(shot, 50 + 50, 40 + 14), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(shot, 50 + 70, 40 + 40), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(shot, 50 + 5, 40 + 5), RGB(0, 0, 255));  // what Paint drew
  // A Refresh paints again; drawing kept in between by the surface.
  const Int32 before = w->paints;
  w->C()->Refresh(false);
  (void)qtaccess::ContentWidget(*w)->grab();
  EXPECT_EQ(w->paints, before + 1);
  EXPECT_EQ(PixelAt(qtaccess::CanvasSurface(*w->C()), 20, 10), RGB(255, 0, 0));
  // The context keeps its colour and font between calls.
  EXPECT_EQ(w->C()->GetGraphics().ForeColor(), RGB(255, 255, 255));
}

TEST(Canvas, AResizedCanvasKeepsItsGraphicsAndPaintsAgain) {
  auto w = WindowAccessor<CanvasWin>();
  Graphics& g = w->C()->GetGraphics();
  g.TextFont("Times");
  w->C()->Width(120);
  EXPECT_EQ(&w->C()->GetGraphics(), &g);
  EXPECT_EQ(g.Width(), 120);
  EXPECT_EQ(g.TextFont(), "Times");
  const Int32 before = w->paints;
  (void)qtaccess::ContentWidget(*w)->grab();
  EXPECT_EQ(w->paints, before + 1);
}

// A resized canvas keeps what was drawn where it still lies; what it gains
// is its background.
TEST(Canvas, AResizedCanvasKeepsWhatWasDrawnWhereItStillLies) {
  auto w = WindowAccessor<CanvasWin>();
  const Ref<Canvas> c = w->C();
  Graphics& g = c->GetGraphics();
  g.ForeColor(RGB(255, 0, 0));
  g.FillRect(0, 0, 100, 80);
  g.ForeColor(RGB(0, 255, 0));
  g.FillRect(90, 70, 10, 10);
  const QColor window = qtaccess::ContentWidget(*w)->palette().color(QPalette::Window);
  const Color background = RGB(window.red(), window.green(), window.blue());
  c->SetBounds(50, 40, 140, 90);
  const QImage& wide = qtaccess::CanvasSurface(*c);
  ASSERT_EQ(wide.width(), 140);
  EXPECT_EQ(PixelAt(wide, 5, 5), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(wide, 95, 75), RGB(0, 255, 0));
  EXPECT_EQ(PixelAt(wide, 120, 10), background);
  EXPECT_EQ(PixelAt(wide, 10, 85), background);
  c->SetBounds(50, 40, 95, 75);
  const QImage& narrow = qtaccess::CanvasSurface(*c);
  ASSERT_EQ(narrow.height(), 75);
  EXPECT_EQ(PixelAt(narrow, 94, 74), RGB(0, 255, 0));
  EXPECT_EQ(PixelAt(narrow, 89, 69), RGB(255, 0, 0));
}

TEST(Canvas, APictureDrawnAgainWhereItLiesRestoresWhatWasDrawnOverIt) {
  auto w = WindowAccessor<CanvasWin>();
  const Ref<Canvas> c = w->C();
  QApplication::processEvents();  // painted once
  Graphics& g = c->GetGraphics();
  // A chart-like picture the size of the canvas, with a pattern everywhere.
  auto pic = New<Picture>(100, 80);
  QImage& pixels = qtaccess::Image(*pic);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) pixels.setPixel(x, y, qRgb(x * 2, y * 3, (x + y) % 256));
  qtaccess::PictureChanged(*pic);
  const QImage& surface = qtaccess::CanvasSurface(*c);
  auto shows = [&](const QImage& want) {
    return surface.copy(0, 0, 100, 80) == want.convertToFormat(surface.format());
  };

  // A cursor's line and label over the picture, then the picture again.
  g.DrawPicture(pic, 0, 0);
  ASSERT_TRUE(shows(pixels));
  for (Int32 x : {30, 31, 60}) {
    g.ForeColor(RGB(255, 255, 255));
    g.DrawLine(x, 0, x, 79);
    g.FillRect(x - 8, 70, 16, 10);
    g.ForeColor(RGB(0, 0, 0));
    g.DrawString("5.0", x - 6, 78, 0, false);
    EXPECT_FALSE(shows(pixels));
    g.DrawPicture(pic, 0, 0);
    EXPECT_TRUE(shows(pixels)) << x;
  }
  // Only what was drawn over it comes back: a pixel changed behind the
  // drawing's back stays (what no Graphics of the canvas may do).
  QImage& raw = qtaccess::CanvasSurface(*c);
  raw.setPixel(5, 5, qRgb(1, 2, 3));
  g.DrawLine(50, 0, 50, 79);
  g.DrawPicture(pic, 0, 0);
  EXPECT_EQ(raw.pixel(5, 5), qRgb(1, 2, 3));
  EXPECT_EQ(raw.pixel(50, 40), pixels.pixel(50, 40));

  // A changed picture, another picture, another place, a resized canvas, a
  // paint event's own drawing: each shows in full.
  pic->GetGraphics().ForeColor(RGB(9, 9, 9));
  pic->GetGraphics().FillRect(0, 0, 100, 40);
  g.DrawPicture(pic, 0, 0);
  EXPECT_TRUE(shows(pixels));
  auto other = New<Picture>(100, 80);
  other->GetGraphics().ForeColor(RGB(200, 100, 0));
  other->GetGraphics().FillRect(0, 0, 100, 80);
  g.DrawPicture(other, 0, 0);
  EXPECT_TRUE(shows(qtaccess::Image(*other)));
  g.DrawPicture(pic, 0, 0);
  g.DrawPicture(pic, 1, 0);
  EXPECT_EQ(QColor(surface.pixel(1, 60)), QColor(pixels.pixel(0, 60)));
  g.DrawPicture(pic, 0, 0);
  EXPECT_TRUE(shows(pixels));
  c->Height(90);
  c->Height(80);
  g.DrawPicture(pic, 0, 0);
  EXPECT_TRUE(shows(pixels));
  c->Refresh(false);
  QApplication::processEvents();  // the paint event fills a corner blue
  g.DrawPicture(pic, 0, 0);
  EXPECT_TRUE(shows(pixels));
}

}  // namespace
