#include "commands/OpenLog.h"

#include "model/Globe.h"
#include "platform/FileSlices.h"
#include "platform/FolderItem.h"
#include "platform/Numbers.h"
#include "platform/Thread.h"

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

bool OpenLog(LogFormat format, std::string_view text, const String* fileName, const ImportProgress& progress,
             String* message) {
  const ImportResult read = ImportLog(format, text, fileName, progress);
  if (message) *message = read.Message;
  PublishLog(read.Log);
  return read.Log != nil;
}

OpenedLogFile OpenLogFile(FolderItem& file, const ImportProgress& progress) {
  OpenedLogFile opened;
  const String name = file.Name();
  Int32 err = 0;
  if (const std::unique_ptr<FileSlices> slices = FileSlices::Open(file.NativePath(), err)) {
    opened.Readable = true;
    opened.Format = DetectLogFormat(*slices);
    if (opened.Format == LogFormat::Unknown) return opened;
    const ImportResult read = ImportLog(opened.Format, *slices, &name, progress);
    opened.Message = read.Message;
    PublishLog(read.Log);
    opened.Added = read.Log != nil;
    return opened;
  }
  // Not a regular file (a pipe, a device): read whole as text.
  const Ref<TextInputStream> in = file.OpenAsTextFile();
  if (!in) return opened;
  const String text = in->ReadAll();
  const bool failed = in->ReadError();
  in->Close();
  if (failed) return opened;
  opened.Readable = true;
  opened.Format = DetectLogFormat(text);
  if (opened.Format == LogFormat::Unknown) return opened;
  opened.Added = OpenLog(opened.Format, text, &name, progress, &opened.Message);
  return opened;
}
