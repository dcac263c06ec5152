// The version check against a server of the test's own on 127.0.0.1, and the
// download's progress in the progress window.
#include "tests/app/ShellFixture.h"

#include "app/DLWin.h"
#include "commands/VersionReply.h"
#include "platform/Date.h"
#include "platform/desktop/Testing.h"
#include "platform/desktop/Timer.h"
#include "window/Window1.h"

using namespace shelltest;
using TinyServer = Testing::LoopbackServer;

namespace {
// The wording has to match the program's exactly: this text is looked up among a window's items
// behind "Msg=", the next is compared as a whole message.
const char* const kQuestion =
    "A new version of the Telvane software has become available. Would you like to download and install now?";
const char* const kUpToDate = "Your version is up to date.";

// Runs events in short turns until done() holds or five seconds (5e6 microseconds) have passed. It
// gives up silently, so a caller must check the outcome itself.
void WaitFor(const std::function<bool()>& done) {
  const Double start = Microseconds();
  while (!done() && Microseconds() - start < 5e6) DoEvents(5);
}

class VersionCheckTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The address is set before the window exists, so whatever the window asks for goes to the
    // test's server.
    SetVersionServer(server.base());
    // Opened offline, so its own start-up check asks nothing.
    main = Window1();
    Responder::SetNetworkConnected(true);
    // Counts the answers that reach the window.
    Ref<HTTPSocket> sock = main->versSocket();
    // The window's own handler is kept and runs first. The count rises only once it has returned,
    // so whoever waits on answers sees the finished effect.
    auto handler = sock->PageReceived;
    sock->PageReceived = [this, handler](HTTPSocket& s, const String& url, Int32 status, const InternetHeaders& h,
                                         const String& text) {
      handler(s, url, status, h, text);
      ++answers;
    };
  }
  void TearDown() override {
    main = nil;
    SetVersionServer("");
    ShellTest::TearDown();
  }
  // One check, waited for until its answer has been handled.
  void Check(Boolean direct) {
    // The count is taken before the request goes out, and the exact comparison also catches a
    // second answer. A failed ASSERT leaves only this helper; the calling test carries on.
    const int before = answers;
    main->CheckVersion(direct);
    WaitFor([&] { return answers > before; });
    ASSERT_EQ(answers, before + 1) << "no answer";
  }

  // Declared before the window reference and so destroyed after it.
  TinyServer server;
  Ref<class Window1> main;
  int answers = 0;
};
}  // namespace

// The table treats 1310080 as the current version: a higher number asks the question, an equal or
// lower one is up to date. Direct only decides whether being up to date is reported. A reply that
// is no number, or a status of 404 or 500, shows nothing even to a direct check.
TEST_F(VersionCheckTest, TheReplyTable) {
  struct Case {
    int status;
    const char* body;
    bool direct;
    bool question;
    bool upToDate;
  };
  const Case cases[] = {
      {200, "1310080", false, false, false},    {200, "1310080", true, false, true},
      {200, "1310080\n", true, false, true},    {200, "1310079", true, false, true},
      {200, "1310081", false, true, false},     {200, "1310081", true, true, false},
      {200, "", false, false, false},           {200, "", true, false, false},
      {200, "new version", true, false, false}, {200, "<html>1310081</html>", true, false, false},
      {404, "1310081", true, false, false},     {500, "Internal error", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " \"" + c.body + "\" direct " + std::to_string(c.direct));
    // The windows and messages are compared as whole lists, so each case starts from none; the
    // connection is set again after the reset.
    Responder::Reset();
    Responder::SetNetworkConnected(true);
    server.pages["/telvane.ver"] = {c.status, c.body, ""};
    // The press is arranged beforehand, because the modal question opens while Check is still
    // waiting.
    if (c.question) Responder::PressInNextModal("NOBTN");
    Check(c.direct);
    const auto windows = ShownWindows();
    ASSERT_EQ(windows.size(), c.question ? 1u : 0u);
    if (c.question) EXPECT_TRUE(Has(windows[0].Items, String("Msg=") + kQuestion));
    EXPECT_EQ(Responder::Messages(), c.upToDate ? std::vector<String>{kUpToDate} : std::vector<String>{});
    EXPECT_TRUE(Responder::URLs().empty());
    // The flag is down after each answer, a refused or unreadable one included.
    EXPECT_FALSE(Globe::DirectCheck);
  }
}

TEST_F(VersionCheckTest, YesOpensTheDownloadPageAndNoAsksAgainNextTime) {
  server.pages["/telvane.ver"] = {200, "1310081", ""};
  Responder::PressInNextModal("NOBTN");
  Check(false);
  EXPECT_TRUE(Responder::URLs().empty());
  Responder::PressInNextModal("YESBTN");
  Check(false);
  // Nothing is reset between the two checks, so both questions are listed, while the single
  // address below comes from the Yes.
  ASSERT_EQ(ShownWindows().size(), 2u);
  EXPECT_EQ(Responder::URLs(), std::vector<String>{server.url("/telvanemenu/telvane/")});
  EXPECT_TRUE(Responder::Messages().empty());
}

TEST_F(VersionCheckTest, TheRequestAsksForTheVersionFileAsSafariWithATimeOut) {
  server.pages["/telvane.ver"] = {200, "1310080", ""};
  Check(true);
  ASSERT_EQ(server.requests.size(), 1u);
  const std::string& head = server.requests[0];
  // Searching backwards from position 0 can only match at the very start, so the result is 0
  // exactly when the request begins with this line.
  EXPECT_EQ(head.rfind("GET /telvane.ver HTTP/1.1\r\n", 0), 0u) << head;
  EXPECT_NE(head.find("\r\nuser-agent: Safari"), std::string::npos) << head;
  EXPECT_GT(main->versSocket()->Timeout(), 0);
}

TEST_F(VersionCheckTest, OfflineNoRequestIsMadeAndNothingShown) {
  server.pages["/telvane.ver"] = {200, "1310081", ""};
  Responder::SetNetworkConnected(false);
  // Called directly, since Check would wait its five seconds for an answer and then fail.
  main->CheckVersion(true);
  DoEvents(200);
  EXPECT_TRUE(server.requests.empty());
  EXPECT_EQ(answers, 0);
  EXPECT_FALSE(Globe::DirectCheck);
  EXPECT_TRUE(Responder::Shown().empty());
}

// The first address merely begins with the right one, so comparing a prefix would not be enough.
// With DirectCheck set, either body would show something if it were accepted: 1310081 the
// question, 1310080 the message.
TEST_F(VersionCheckTest, AnAnswerForAnotherAddressIsPassedOver) {
  Globe::DirectCheck = true;
  main->versSocket_PageReceived(*main->versSocket(), server.url("/telvane.ver.bak"), 200, InternetHeaders(), "1310081");
  main->versSocket_PageReceived(*main->versSocket(), server.url("/other"), 200, InternetHeaders(), "1310080");
  EXPECT_TRUE(Responder::Shown().empty());
  EXPECT_TRUE(Globe::DirectCheck) << "still waiting for its own answer";
}

// The program's own start-up check: once, silent when up to date.
TEST_F(VersionCheckTest, TheStartUpCheckStaysSilentWhenUpToDate) {
  server.pages["/telvane.ver"] = {200, "1310080", ""};
  // The fixture's window was opened offline, so a new one is opened with the network on. The
  // answer counter hangs on the old window's socket, hence the wait on the server's requests; the
  // further events leave time for the answer and for a second request.
  CloseAllWindows();
  main = nil;
  Responder::SetNetworkConnected(true);
  Ref<class Window1> opened = Window1();
  WaitFor([&] { return !server.requests.empty(); });
  DoEvents(300);
  EXPECT_EQ(server.requests.size(), 1u);
  EXPECT_TRUE(Responder::Shown().empty());
}

TEST_F(VersionCheckTest, TheProgressTable) {
  // Nothing while no update download was asked for.
  main->versSocket_ReceiveProgress(*main->versSocket(), 1024, 2048000, "");
  // DLWin() would itself open the window, so its absence is checked in the list of open ones.
  for (const auto& w : OpenWindows()) EXPECT_FALSE(As<class DLWin>(w));

  Globe::DownloadUpdate = true;
  struct Case {
    Int32 received, total;
    Int32 maximum, value;
    const char* label;
  };
  // The bar counts whole units of 1024 bytes, rounded down: 2048000 gives 2000 and 1048575 gives
  // 1023. The label keeps the plain byte counts.
  const Case cases[] = {
      {0, 2048000, 2000, 0, "0 of 2048000 bytes"},
      {1024, 2048000, 2000, 1, "1024 of 2048000 bytes"},
      {1048575, 2048000, 2000, 1023, "1048575 of 2048000 bytes"},
      {5000, 0, 0, 4, "5000 of 0 bytes"},  // a length the server did not tell
  };
  for (const Case& c : cases) {
    main->versSocket_ReceiveProgress(*main->versSocket(), c.received, c.total, "");
    Ref<class DLWin> dl = DLWin();
    EXPECT_EQ(dl->progress()->Maximum(), c.maximum) << c.label;
    EXPECT_EQ(dl->progress()->Value(), c.value) << c.label;
    EXPECT_EQ(dl->Prog()->Text(), c.label);
  }

  // The whole file: "Extracting Zip Archive" while events run, then the window closes.
  String shown;
  // The last progress call shows the label and closes the window before it returns, so only a
  // timer firing during that call can read the text. If it never fires, shown stays empty and the
  // comparison fails.
  Ref<Timer> look = New<Timer>();
  look->Period(100);
  look->Action = [&](Timer&) {
    for (const auto& w : OpenWindows())
      if (auto dl = As<class DLWin>(w)) shown = dl->Prog()->Text();
  };
  look->Mode(Timer::ModeSingle);
  main->versSocket_ReceiveProgress(*main->versSocket(), 2048000, 2048000, "");
  look->Mode(Timer::ModeOff);
  EXPECT_EQ(shown, "Extracting Zip Archive");
  for (const auto& w : OpenWindows()) EXPECT_FALSE(As<class DLWin>(w)) << "closed";
}
