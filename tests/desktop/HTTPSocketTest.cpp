// The HTTP client against a small server on 127.0.0.1 that the test runs.
#include <gtest/gtest.h>

#include "platform/Date.h"
#include "platform/FolderItem.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Testing.h"
#include "tests/support/TempHome.h"

#include <QTcpServer>

namespace {

using TinyServer = Testing::LoopbackServer;

// Runs the event loop in short turns until the condition holds or five seconds have passed. It
// doesn't say which of the two happened, so callers must check the condition again before using
// what they waited for.
void WaitFor(const std::function<bool()>& done) {
  const Double start = Microseconds();
  while (!done() && Microseconds() - start < 5e6) DoEvents(5);
}

TEST(HTTPSocket, GetIntoMemoryReportsTheRequestedAddressStatusHeadersAndText) {
  TinyServer server;
  server.pages["/telvane.ver"] = {200, "1310081", ""};
  // Each page is a status, a body and extra header lines, and a header line brings its own line
  // ending.
  server.pages["/old"] = {302, "", "Location: /telvane.ver\r\n"};
  auto sock = New<HTTPSocket>();
  sock->SetRequestHeader("user-agent", "Safari");
  struct Got {
    String url;
    Int32 status;
    String header, text;
  };
  std::vector<Got> got;
  sock->PageReceived = [&](HTTPSocket&, const String& url, Int32 status, const InternetHeaders& h, const String& text) {
    got.push_back({url, status, h.Value("x-test"), text});
  };
  sock->Get(server.url("/telvane.ver"));
  WaitFor([&] { return got.size() == 1; });
  sock->Get(server.url("/old"));  // redirected: the requested address is reported
  // The requests go one at a time, each after the answer to the one before, so the order in got is
  // the order of the calls.
  WaitFor([&] { return got.size() == 2; });
  sock->Get(server.url("/missing"));  // an error status is an answer
  WaitFor([&] { return got.size() == 3; });
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].url, server.url("/telvane.ver"));
  EXPECT_EQ(got[0].status, 200);
  EXPECT_EQ(got[0].header, "yes");
  EXPECT_EQ(got[0].text, "1310081");
  EXPECT_EQ(got[1].url, server.url("/old"));
  // The socket follows the redirect and raises one event for it, with the final page's status and
  // text; the 302 itself is not reported.
  EXPECT_EQ(got[1].status, 200);
  EXPECT_EQ(got[1].text, "1310081");
  EXPECT_EQ(got[2].status, 404);
  EXPECT_EQ(got[2].text, "not here");
  ASSERT_FALSE(server.requests.empty());
  // The search is case-sensitive, so the header must go out spelled as it was set.
  EXPECT_NE(server.requests[0].find("user-agent: Safari"), std::string::npos);
}

TEST(HTTPSocket, APageIntoMemoryKeepsNoMoreThanItsLimit) {
  TinyServer server;
  // This is 2,097,152 bytes, 512 times the limit set below.
  std::string big(2 << 20, 'x');
  big.replace(0, 7, "1310081");
  server.pages["/telvane.ver"] = {200, big, ""};
  server.pages["/short"] = {200, "1310081", ""};
  auto sock = New<HTTPSocket>();
  sock->MaxPageBytes(4096);
  std::vector<std::pair<Int32, String>> got;
  Int32 errors = 0;
  sock->PageReceived = [&](HTTPSocket&, const String&, Int32 status, const InternetHeaders&, const String& text) {
    got.emplace_back(status, text);
  };
  sock->Error = [&](HTTPSocket&, Int32) { ++errors; };
  sock->Get(server.url("/telvane.ver"));
  WaitFor([&] { return got.size() == 1; });
  sock->Get(server.url("/short"));
  WaitFor([&] { return got.size() == 2; });
  // A little more time lets a late second event or error arrive before the counts are checked.
  DoEvents(50);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, 200);
  // Reaching the limit is not an error: the first 4096 bytes arrive with the server's own status.
  // The version text stands at the front and so survives the cut.
  EXPECT_EQ(got[0].second, big.substr(0, 4096));
  EXPECT_EQ(got[1].second, "1310081");
  EXPECT_EQ(errors, 0);
}

TEST(HTTPSocket, DownloadIntoAFileWithProgress) {
  TinyServer server;
  std::string big(300000, 'z');
  // Every 97th byte differs from the filler ('a' at 0, 't' at 97, 'm' at 194), so a lost, repeated
  // or swapped block shows in the comparison.
  for (size_t i = 0; i < big.size(); i += 97) big[i] = char('a' + i % 26);
  server.pages["/update.zip"] = {200, big, ""};
  const std::string dir = testsupport::FreshDir("download");
  const std::string target = dir + "/update.zip";
  auto sock = New<HTTPSocket>();
  std::vector<std::pair<Int32, Int32>> progress;
  String streamed;
  bool complete = false;
  String doneUrl;
  Ref<FolderItem> doneFile;
  sock->ReceiveProgress = [&](HTTPSocket&, Int32 received, Int32 total, const String& data) {
    progress.emplace_back(received, total);
    streamed += data;
  };
  sock->DownloadComplete = [&](HTTPSocket&, const String& url, Int32 status, const InternetHeaders&,
                               const Ref<FolderItem>& f) {
    complete = status == 200;
    doneUrl = url;
    doneFile = f;
  };
  // With a file given, the answer comes through DownloadComplete and not PageReceived.
  sock->Get(server.url("/update.zip"), New<FolderItem>(target));
  WaitFor([&] { return complete; });
  ASSERT_TRUE(complete);
  EXPECT_EQ(doneUrl, server.url("/update.zip"));
  ASSERT_TRUE(doneFile);
  EXPECT_EQ(doneFile->NativePath(), target);
  EXPECT_EQ(testsupport::ReadFile(target), big);
  ASSERT_FALSE(progress.empty());
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i].first, progress[i - 1].first);
  // The counts are running totals, so the last report has received equal to total, here 300000.
  EXPECT_EQ(progress.back(), std::make_pair(Int32(big.size()), Int32(big.size())));
  // Joined in order, the pieces passed to the progress event give the whole body, with none
  // missing or sent twice.
  EXPECT_EQ(streamed, big);
}

TEST(HTTPSocket, AFailedDownloadLeavesTheFileAsItWas) {
  TinyServer server;
  const std::string dir = testsupport::FreshDir("keep");
  const std::string target = dir + "/update.zip";
  testsupport::WriteFile(target, "the user's file");
  auto sock = New<HTTPSocket>();
  // Zero is no HTTP status, so it can stand for "no answer yet".
  Int32 status = 0;
  sock->DownloadComplete = [&](HTTPSocket&, const String&, Int32 s, const InternetHeaders&, const Ref<FolderItem>&) {
    status = s;
  };
  sock->Get(server.url("/gone.zip"), New<FolderItem>(target));
  WaitFor([&] { return status != 0; });
  EXPECT_EQ(status, 404);
  // An error page must neither replace nor empty the file, so the target can't be cleared as soon
  // as a request starts.
  EXPECT_EQ(testsupport::ReadFile(target), "the user's file");
}

TEST(HTTPSocket, ConnectionErrorsRaiseError) {
  // A port that nothing listens on: bind one, then let it go.
  quint16 port;
  {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // The port has to be read while the probe still listens; a closed server reports port 0.
    port = probe.serverPort();
  }
  auto sock = New<HTTPSocket>();
  std::vector<Int32> errors;
  Int32 pages = 0;
  sock->Error = [&](HTTPSocket&, Int32 code) { errors.push_back(code); };
  sock->PageReceived = [&](HTTPSocket&, const String&, Int32, const InternetHeaders&, const String&) { ++pages; };
  sock->Get("http://127.0.0.1:" + std::to_string(port) + "/telvane.ver");
  WaitFor([&] { return !errors.empty(); });
  sock->Get("not a url");
  WaitFor([&] { return errors.size() == 2; });
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], HTTPSocket::ConnectionRefused);
  // An address that can't be parsed comes back through the same Error event, told apart by its
  // code.
  EXPECT_EQ(errors[1], HTTPSocket::InvalidStateError);
  EXPECT_EQ(pages, 0);
  // A request stopped by Disconnect raises nothing.
  TinyServer server;
  server.pages["/x"] = {200, "x", ""};
  sock->Get(server.url("/x"));
  // The event loop has not run since Get, so the request is stopped before any answer could be
  // handled. The wait after it gives a stray event time to show up.
  sock->Disconnect();
  DoEvents(100);
  EXPECT_EQ(pages, 0);
  EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
