#include "import/Import.h"

#include "platform/FileSlices.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstring>

LogSource::LogSource(const FileSlices& file)
    : file_(&file), size_(static_cast<size_t>(std::max<Int64>(file.Size(), 0))) {}

bool LogSource::Read(size_t from, char* out, size_t n) const {
  if (file_) return file_->Read(static_cast<Int64>(from), out, n);
  if (from > size_ || n > size_ - from) return false;
  if (n) std::memcpy(out, text_.data() + from, n);
  return true;
}

namespace {

using Importer = ImportResult (*)(const LogSource&, const String*, const ImportProgress&);

// How a log begins, the format that makes it and the importer that reads it.
// The first row whose beginning the log has chooses.
struct FormatRow {
  std::string_view head;
  LogFormat format;
  Importer import;
};
constexpr FormatRow kFormats[] = {
    {"sample,time,RPM,1,2,3,4,5,6,7", LogFormat::LoggerOld, &ImportKorvelLoggerOld},
    {"sample,time,Log,1,2,3,4,5,6,7", LogFormat::Logger, &ImportKorvelLogger},
    {"sample,time,Log,P1,P2,P3,P4,P5,P6,P7", LogFormat::Logger, &ImportKorvelLogger},
    {"Interval (ms),", LogFormat::User, &ImportKorvelUser},
    {"Created", LogFormat::Dealer, &ImportKorvelDealer},
};

}  // namespace

LogFormat DetectLogFormat(const LogSource& log) {
  // Longer than the longest beginning that chooses an importer.
  char head[64];
  const size_t n = std::min(log.Size(), sizeof head);
  if (!log.Read(0, head, n)) return LogFormat::Unknown;
  const std::string_view text(head, n);
  for (const FormatRow& row : kFormats)
    if (BeginsWith(text, row.head)) return row.format;
  return LogFormat::Unknown;
}

ImportResult ImportLog(LogFormat format, const LogSource& log, const String* fileName, const ImportProgress& progress) {
  for (const FormatRow& row : kFormats)
    if (row.format == format) return row.import(log, fileName, progress);
  return {};
}
