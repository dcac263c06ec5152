// Window1: the version check and its connection's events, carried out by the
// window's VersionCheck.
#include "platform/FolderItem.h"
#include "window/Window1.h"

// The handlers below report back into the same version_ object, so one VersionCheck follows the
// request from start to finish.
void Window1::CheckVersion(Boolean direct) { version_.Check(direct); }

// Socket and headers are dropped here; the check has only the URL, status and content to judge by.
void Window1::versSocket_PageReceived(HTTPSocket&, const String& url, Int32 httpStatus, const InternetHeaders&,
                                      const String& content) {
  version_.PageReceived(url, httpStatus, content);
}

void Window1::versSocket_ReceiveProgress(HTTPSocket&, Int32 bytesReceived, Int32 totalBytes, const String&) {
  version_.ReceiveProgress(bytesReceived, totalBytes);
}

// The URL is not passed on either.
void Window1::versSocket_DownloadComplete(HTTPSocket&, const String&, Int32 httpStatus, const InternetHeaders&,
                                          const Ref<FolderItem>& file) {
  version_.DownloadComplete(httpStatus, file);
}
