/*
 * Extracts an archive through a zip thread, running the scheduler until the job is done, then
 * prints what was extracted and the messages it left.
 */
#include "bench/ProbeUnzip.h"

#include <cstdio>
#include <string>

#include "bench/Probe.h"
#include "platform/Thread.h"
#include "zip/ZipThread.h"

namespace probe {

int RunUnzip(const char* archivePath, const char* destPath) {
  Ref<ZipArchive> archive = New<ZipArchive>();
  if (!archive->Open(New<FolderItem>(archivePath), false)) {
    std::fprintf(stderr, "%s\n", archive->ErrorMessage().c_str());
    return 2;
  }
  Ref<FolderItem> dest = New<FolderItem>(destPath);
  if (!dest->Directory()) {
    std::fprintf(stderr, "telvane-probe: %s is no folder\n", destPath);
    archive->Close();
    return 1;
  }
  const Array<String> paths = archive->AllEntriesAsRawPaths();
  Ref<ZipThread> job = New<ZipThread>();
  job->Decompress(archive, dest, true);
  ThreadScheduler::RunUntil([&] { return bool(job->done); });

  std::string out;
  // extracted is a count, so that many paths are listed from the start, which is right only while
  // the thread extracts in archive order; the Ubound test keeps the index inside the list.
  for (Int32 i = 0; i < job->extracted && i <= paths.Ubound(); ++i) out += "ok\t" + EscapeName(paths(i)) + "\n";
  for (const String& m : job->messages) out += "message\t" + EscapeName(m) + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (std::fflush(stdout) != 0) return 1;
  // A job that succeeded but left a message still gives 1.
  return job->done && job->succeeded && job->messages.Empty() ? 0 : 1;
}

}  // namespace probe
