#include "bench/ProbeZip.h"

#include <cstdio>
#include <string>

#include "bench/Probe.h"
#include "platform/SafeFiles.h"
#include "zip/ZipArchive.h"

namespace probe {

int RunZip(const char* dirPath, const char* archivePath) {
  std::string out;
  auto finish = [&](const String& message) {
    if (!message.empty()) out += "message\t" + EscapeName(message) + "\n";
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
  String message;
  if (!archive->AddFolderContents(dir, "", archive->MacBinaryNever(), false)) message = archive->ErrorMessage();
  for (const String& path : archive->AllEntriesAsRawPaths()) out += "ok\t" + EscapeName(path) + "\n";
  if (!archive->Close() && message.empty()) message = archive->ErrorMessage();
  if (message.empty() && RenameReplacing(*part, *target) != 0) message = "cannot write " + String(archivePath);
  if (!message.empty()) part->Delete();
  return finish(message);
}

}  // namespace probe
