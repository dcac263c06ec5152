#include "bench/ProbeUnzip.h"

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/Thread.h"
#include "platform/desktop/Responder.h"
#include "zip/ZipThread.h"

namespace probe {
namespace {

std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

// Runs the cooperative threads until the job has ended, as the event loop
// would, sleeping while every thread sleeps.
void waitFor(const ZipThread& job) {
  while (!job.done) {
    if (ThreadScheduler::HasReady()) {
      ThreadScheduler::RunSlice(50);
      ThreadScheduler::RethrowPending();
      continue;
    }
    const Int64 wait = ThreadScheduler::MicrosUntilNextWake();
    if (wait < 0 && ThreadScheduler::LiveThreads() == 0) break;
    usleep(static_cast<useconds_t>(std::clamp<Int64>(wait, 100, 10000)));
  }
}

}  // namespace

int RunUnzip(const char* archivePath, const char* destPath) {
  Responder::Enable([](const String&) {});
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
  waitFor(*job);

  std::string out;
  for (Int32 i = 0; i < job->extracted && i <= paths.Ubound(); ++i) out += "ok\t" + escaped(paths(i)) + "\n";
  const std::vector<String> messages = Responder::Messages();
  for (const String& m : messages) out += "message\t" + escaped(m) + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (std::fflush(stdout) != 0) return 1;
  return job->done && job->succeeded && messages.empty() ? 0 : 1;
}

}  // namespace probe
