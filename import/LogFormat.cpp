#include "import/Import.h"

#include "platform/FileSlices.h"
#include "platform/Text.h"

#include <algorithm>

LogFormat DetectLogFormat(std::string_view text) {
  if (BeginsWith(text, "sample,time,RPM,1,2,3,4,5,6,7")) return LogFormat::LoggerOld;
  if (BeginsWith(text, "sample,time,Log,1,2,3,4,5,6,7") || BeginsWith(text, "sample,time,Log,P1,P2,P3,P4,P5,P6,P7"))
    return LogFormat::Logger;
  if (BeginsWith(text, "Interval (ms),")) return LogFormat::User;
  if (BeginsWith(text, "Created")) return LogFormat::Dealer;
  return LogFormat::Unknown;
}

ImportResult ImportLog(LogFormat format, std::string_view text, const String* fileName,
                       const ImportProgress& progress) {
  switch (format) {
    case LogFormat::LoggerOld: return ImportKorvelLoggerOld(text, fileName, progress);
    case LogFormat::Logger: return ImportKorvelLogger(text, fileName, progress);
    case LogFormat::User: return ImportKorvelUser(text, fileName, progress);
    case LogFormat::Dealer: return ImportKorvelDealer(text, fileName, progress);
    case LogFormat::Unknown: break;
  }
  return {};
}

LogFormat DetectLogFormat(const FileSlices& file) {
  // Longer than the longest beginning that chooses an importer.
  char head[64];
  const size_t n = static_cast<size_t>(std::min<Int64>(file.Size(), sizeof head));
  if (!file.Read(0, head, n)) return LogFormat::Unknown;
  return DetectLogFormat(std::string_view(head, n));
}

ImportResult ImportLog(LogFormat format, const FileSlices& file, const String* fileName,
                       const ImportProgress& progress) {
  switch (format) {
    case LogFormat::LoggerOld: return ImportKorvelLoggerOld(file, fileName, progress);
    case LogFormat::Logger: return ImportKorvelLogger(file, fileName, progress);
    case LogFormat::User: return ImportKorvelUser(file, fileName, progress);
    case LogFormat::Dealer: return ImportKorvelDealer(file, fileName, progress);
    case LogFormat::Unknown: break;
  }
  return {};
}
