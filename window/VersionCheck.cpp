/*
 * Asks a server whether a newer version exists, follows the download of an update and has it
 * installed. Check sends the request and parks its direct flag in Globe::DirectCheck, where
 * PageReceived finds it when the reply arrives as a later event. ReceiveProgress and
 * DownloadComplete are driven by the same socket's events. While UpdateInstall::Install works,
 * events keep running, so installing_ blocks a second installation and HoldClose turns a close
 * request into closeAfterInstall_, which DownloadComplete honours at the end.
 */
#include "window/VersionCheck.h"

#include "commands/UpdateInstall.h"
#include "commands/VersionReply.h"
#include "model/Globe.h"
#include "platform/FolderItem.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/Dialogs.h"
#include "platform/desktop/HTTPSocket.h"
#include "platform/desktop/System.h"
#include "window/Window1.h"
#include "window/Window1Host.h"

namespace {
const char* const kNewVersion =
    "A new version of the Telvane software has become available. Would you like to download and install now?";
const char* const kUpToDate = "Your version is up to date.";
const char* const kNotDownloaded =
    "The Update Could Not Be Downloaded. Your Copy Of The Telvane Software Was Not Changed.";
const char* const kNotVerified =
    "The Downloaded Update Could Not Be Verified As An Unaltered Update From The Maker. It Was Not Installed.";
const char* const kNotNewer = "The Downloaded Update Is Not Newer Than Your Version. It Was Not Installed.";
const char* const kNotInstalled =
    "The Update Could Not Be Installed. Your Copy Of The Telvane Software Was Not Changed.";
const char* const kHoldsLink =
    "The Update Could Not Be Installed Because It Holds A Symbolic Link. Your Copy Of The Telvane Software Was Not "
    "Changed.";
const char* const kOldCopyThere =
    "The Update Could Not Be Installed Because \"OLD Telvane.app\" Is Still Beside The Program. Move It To The Trash "
    "And Try Again.";
const char* const kNotRestored =
    "The Update Could Not Be Installed, And Your Copy Of The Telvane Software Could Not Be Given Its Name Back. It "
    "Is Now Named \"OLD Telvane.app\".";

// Lets the extraction thread and the event loop run until the job has ended.
void RunEventsUntil(const std::function<bool()>& done) {
  while (!done()) {
    // With a thread ready, -1 is passed in place of 10, and the yield below then gives that thread
    // its turn; done is asked again only after both.
    DoEvents(ThreadScheduler::HasReady() ? -1 : 10);
    YieldToNextThread();
  }
}

// Tells the user what the extraction job recorded, then why the update was
// not installed.
void ShowVerdict(const UpdateInstall::Verdict& verdict) {
  using UpdateInstall::Placed;
  using UpdateInstall::Step;
  for (const String& message : verdict.JobMessages) MsgBox(message);
  // Step::None shows nothing. Verify, Open and Place need a second field of the verdict to choose
  // their text; Stage and Extract share the general one.
  switch (verdict.Failed) {
    case Step::None: break;
    case Step::Download: MsgBox(kNotDownloaded); break;
    case Step::Verify: MsgBox(verdict.Check == UpdateVerdict::NotNewer ? kNotNewer : kNotVerified); break;
    case Step::Open: MsgBox(verdict.Reason); break;
    case Step::Links: MsgBox(kHoldsLink); break;
    case Step::Place:
      if (verdict.Placing == Placed::OldNameTaken) MsgBox(kOldCopyThere);
      else if (verdict.Placing == Placed::RestoreFailed) MsgBox(kNotRestored);
      else MsgBox(kNotInstalled);
      break;
    case Step::Stage:
    case Step::Extract: MsgBox(kNotInstalled); break;
  }
}
}  // namespace

void VersionCheck::Check(Boolean direct) {
  if (!System::Network::IsConnected()) return;
  Ref<HTTPSocket> sock = w_.versSocket();
  sock->SetRequestHeader("user-agent", "Safari");
  // Stored before Get, so the flag is in place whenever the reply comes.
  Globe::DirectCheck = direct;
  sock->Timeout(kVersionTimeout);
  sock->MaxPageBytes(kVersionReplyLimit);
  sock->Get(VersionFileURL());
}

void VersionCheck::PageReceived(const String& url, Int32 httpStatus, const String& content) {
  if (url != VersionFileURL()) return;
  const VersionReply reply = ReadVersionReply(httpStatus, content);
  // A newer version is offered whether or not the user asked; "up to date" needs both a valid
  // answer and a direct check, so a failed background check stays silent.
  if (reply.Newer) {
    Window1Host* host = TheWindow1Host();
    if (host && host->Confirm(kNewVersion, 1)) ShowURL(DownloadPageURL());
  } else if (reply.Answered && Globe::DirectCheck) {
    MsgBox(kUpToDate);
  }
  Globe::DirectCheck = false;
}

void VersionCheck::ReceiveProgress(Int32 bytesReceived, Int32 totalBytes) {
  if (!Globe::DownloadUpdate) return;
  Window1Host* host = TheWindow1Host();
  if (!host) return;
  const Window1Host::ProgressWindowParts dl = host->ProgressWindow();
  if (!dl.window) return;
  // The bar counts whole kilobytes: 5000 of 10000 bytes gives a value of 4 and a maximum of 9.
  const Int32 kilobytes = totalBytes / 1024;
  if (dl.progress->Maximum() != kilobytes) dl.progress->Maximum(kilobytes);
  dl.progress->Value(bytesReceived / 1024);
  // A total of 0 is a length the server did not tell: the download goes on.
  if (bytesReceived != totalBytes || totalBytes <= 0) {
    dl.Prog->Text(Str(static_cast<Int64>(bytesReceived)) + " of " + Str(static_cast<Int64>(totalBytes)) + " bytes");
  } else {
    dl.Prog->Text("Extracting Zip Archive");
    // Lets events run so that the new text can appear before the window closes.
    DoEvents(2000);
    dl.window->Close();
  }
}

void VersionCheck::DownloadComplete(Int32 httpStatus, const Ref<FolderItem>& file) {
  // One installation at a time; the window stays until it has ended.
  if (installing_) return;
  // This object is a member of the window, so the reference also keeps "this" valid while events
  // run during the installation.
  auto keep = w_.shared_from_this();
  installing_ = true;
  // A close asked for meanwhile comes once the installation has ended.
  auto ended = [this] {
    installing_ = false;
    const Boolean close = closeAfterInstall_;
    closeAfterInstall_ = false;
    return close;
  };
  Ref<FolderItem> installed;
  try {
    const UpdateInstall::Verdict verdict = UpdateInstall::Install(httpStatus, file, RunEventsUntil);
    ShowVerdict(verdict);
    installed = verdict.Installed;
  } catch (...) {
    // A failure by exception must reset the flags too, or later downloads would be ignored and the
    // window could not close.
    if (ended()) Quit(0);
    throw;
  }
  // Comes after ShowVerdict, so a close asked for while a message is up is held as well, and
  // before Quit, because HoldClose refuses a close while installing_ is set.
  const Boolean closeAsked = ended();
  if (!installed) {
    if (closeAsked) Quit(0);
    return;
  }
  // Event_CancelClose skips its own save once this is set, so the preferences are written here,
  // before the new copy is launched.
  Globe::PrefsSaved = true;
  if (Window1Host* host = TheWindow1Host()) host->SavePrefs();
  file->Delete();
  if (Window1Host* host = TheWindow1Host()) host->LaunchNew(installed);
  Quit(0);
}

Boolean VersionCheck::HoldClose() {
  if (!installing_) return false;
  // Several requests during one installation leave just this one flag, and so lead to a single
  // Quit.
  closeAfterInstall_ = true;
  return true;
}
