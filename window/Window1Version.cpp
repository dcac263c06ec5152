// Window1: the version check and its socket's events; no version is asked for.
#include "window/Window1.h"

void Window1::CheckVersion(Boolean) {}

void Window1::versSocket_ReceiveProgress(HTTPSocket&, Int32, Int32, const String&) {}

void Window1::versSocket_PageReceived(HTTPSocket&, const String&, Int32, const InternetHeaders&, const String&) {}

void Window1::versSocket_DownloadComplete(HTTPSocket&, const String&, Int32, const InternetHeaders&,
                                          const Ref<FolderItem>&) {}
