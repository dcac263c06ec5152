#include "commands/OpenLog.h"

#include "model/Globe.h"
#include "platform/FileSlices.h"
#include "platform/FolderItem.h"
#include "platform/Memory.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "platform/WholeFile.h"

#include <limits>
#include <new>
#include <utility>

void FitSpan(Double logLength) {
  if (!(logLength > 0 && logLength < static_cast<Double>(Globe::MaxTime))) return;
  // The span stops at 1 ms: a span of 0 would show no time at all.
  while (Globe::MaxTime > 1 && !(static_cast<Double>(Globe::MaxTime) < logLength)) {
    Globe::MaxTime = ToInt32(Globe::MaxTime / 2.0);
    YieldToNextThread();
  }
}

void PublishLog(const Ref<File>& log) {
  if (!log) return;
  FitSpan(log->MaxBottom);
  log->Apply();
  Globe::Files.Append(log);
}

bool OpenLog(LogFormat format, const LogSource& log, const String* fileName, const ImportProgress& progress,
             String* message) {
  const ImportResult read = ImportLog(format, log, fileName, progress);
  if (message) *message = read.Message;
  PublishLog(read.Log);
  return read.Log != nil;
}

namespace {
bool g_reading = false;

struct ReadingScope {
  bool outer = std::exchange(g_reading, true);
  ~ReadingScope() { g_reading = outer; }
};

String UnendedMessage() {
  return "The File Did Not End Within " + Str(ReadDeadlineMs() / 1000.0) + " Seconds Of Reading. It Was Not Opened.";
}

OpenedLogFile ReadLogFile(FolderItem& file, const ImportProgress& progress) {
  OpenedLogFile opened;
  const String name = file.Name();
  Int32 err = 0;
  if (const std::unique_ptr<FileSlices> slices = FileSlices::Open(file.NativePath(), err)) {
    opened.Readable = true;
    opened.Format = DetectLogFormat(*slices);
    if (opened.Format == LogFormat::Unknown) return opened;
    opened.Added = OpenLog(opened.Format, *slices, &name, progress, &opened.Message);
    return opened;
  }
  // Not a regular file (a pipe, a device): read whole, as far as the memory
  // for a log and the read's deadline go, with the window's events between reads.
  const Int64 available = AvailableMemory();
  const Int64 budget = available < 0 ? std::numeric_limits<Int64>::max() : LogMemoryBudget(available);
  WholeFile whole;
  WholeFile::Result got;
  {
    ReadingScope reading;
    got = whole.ReadFrom(file.NativePath(), budget, err, [&progress] {
      if (progress.doEvents) progress.doEvents();
      return !(progress.stopped && progress.stopped());
    });
  }
  if (got == WholeFile::Result::Failed) return opened;
  opened.Readable = true;
  if (got == WholeFile::Result::Stopped) {
    opened.Stopped = true;
    return opened;
  }
  opened.Format = DetectLogFormat(whole.Bytes());
  if (got == WholeFile::Result::TooLarge) {
    // Less than the budget when the memory for more could not be had: then
    // the need is not known.
    const Double need = whole.Size() > budget ? static_cast<Double>(whole.Size()) : 0;
    opened.Message = MemoryMessage(need, available);
    return opened;
  }
  if (got == WholeFile::Result::TimedOut) {
    opened.Message = UnendedMessage();
    return opened;
  }
  if (opened.Format == LogFormat::Unknown) return opened;
  opened.Added = OpenLog(opened.Format, whole.Bytes(), &name, progress, &opened.Message);
  return opened;
}
}  // namespace

bool ReadingLogFile() { return g_reading; }

OpenedLogFile OpenLogFile(FolderItem& file, const ImportProgress& progress) {
  try {
    return ReadLogFile(file, progress);
  } catch (const std::bad_alloc&) {
    // Past the importer: the log could not be published.
    OpenedLogFile opened;
    opened.Readable = true;
    opened.Message = MemoryMessage(0, AvailableMemory());
    return opened;
  }
}
