#include "bench/ProbeZip.h"

#include <cstdio>
#include <string>

#include "bench/Probe.h"
#include "platform/SafeFiles.h"
#include "zip/ZipArchive.h"
#include "zip/ZipFormat.h"

namespace probe {

namespace {
// Stops the folder walk at the first file that fails, as an archive without
// a monitor does, and keeps a read failure's message with the file's path.
class FirstFailure : public ZipProgressNotifier {
public:
  void zipProgress(const Ref<ZipEntry>&, Int32, Int32, Boolean&) override {}
  void ZipFileStarting(const Ref<FolderItem>&, Boolean&) override {}
  void ZipFileError(const Ref<FolderItem>& item, Int32 code, const String& message, Boolean& stop) override {
    // -38: the file did not open.
    if (item && (code == -38 || message == zipformat::kReadFailed)) named = item->NativePath() + ": " + message;
    stop = true;
  }
  String named;
};
}  // namespace

int RunZip(const char* dirPath, const char* archivePath) {
  std::string out;
  auto finish = [&](const String& message) {
    if (!message.empty()) out += "message\t" + EscapeZipText(message) + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 && message.empty() ? 0 : 1;
  };
  Ref<FolderItem> dir = New<FolderItem>(dirPath);
  Ref<FolderItem> target = New<FolderItem>(archivePath);
  if (!dir->Directory()) return finish(String(dirPath) + " is no folder");
  if (target->Directory()) return finish(String(archivePath) + " is a folder");

  // Written beside its place and put there once whole.
  Ref<FolderItem> part = CreateTemporarySibling(*target);
  if (!part || !part->Delete()) return finish("cannot write " + String(archivePath));
  Ref<ZipArchive> archive = New<ZipArchive>();
  if (!archive->Open(part, true)) return finish(archive->ErrorMessage());
  archive->PreserveUnixPermissions(true);
  auto failure = New<FirstFailure>();
  archive->SetProgressMonitor(failure);
  String message;
  if (!archive->AddFolderContents(dir, "", archive->MacBinaryNever(), false)) {
    message = failure->named.empty() ? archive->ErrorMessage() : failure->named;
  } else if (!archive->Flush()) {
    // The directory is written before the listing, so that the "/" member
    // an empty folder's archive gets is listed too.
    message = archive->ErrorMessage();
  }
  for (const String& path : archive->AllEntriesAsRawPaths()) out += "ok\t" + EscapeZipText(path) + "\n";
  if (!archive->Close() && message.empty()) message = archive->ErrorMessage();
  if (message.empty() && RenameReplacing(*part, *target) != 0) message = "cannot write " + String(archivePath);
  if (!message.empty()) part->Delete();
  return finish(message);
}

}  // namespace probe
