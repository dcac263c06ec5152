#pragma once
// The version check of the main window on its connection versSocket: the
// request, what the reply tells the user, the progress of an update download,
// and the installation of a downloaded update with its messages. A close
// request that comes while an update is being installed waits for its end.
#include "platform/Ref.h"
#include "platform/Text.h"

class FolderItem;
class Window1;

class VersionCheck {
public:
  explicit VersionCheck(class Window1& window) : w_(window) {}

  // Asks the maker's server for the version file; direct: the user asked, so
  // an up-to-date answer is told too.
  void Check(Boolean direct);
  void PageReceived(const String& url, Int32 httpStatus, const String& content);
  void ReceiveProgress(Int32 bytesReceived, Int32 totalBytes);
  // Installs the downloaded update and, once installed, quits to start it.
  void DownloadComplete(Int32 httpStatus, const Ref<FolderItem>& file);

  // True while an update is being installed: the close request is kept for
  // its end, and the window stays open.
  Boolean HoldClose();

private:
  class Window1& w_;
  Boolean installing_ = false;
  Boolean closeAfterInstall_ = false;
};
