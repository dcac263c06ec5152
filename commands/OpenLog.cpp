#include "commands/OpenLog.h"

#include "model/Globe.h"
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

bool OpenLog(LogFormat format, std::string_view text, const String* fileName, const ImportProgress& progress) {
  const ImportResult read = ImportLog(format, text, fileName, progress);
  PublishLog(read.Log);
  return read.Log != nil;
}
