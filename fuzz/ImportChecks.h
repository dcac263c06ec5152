#pragma once
// One import of a fuzzed text, and what must hold after it: the progress
// window opened and closed once, no log or one whose items all hold one
// sample per time sample, and, once the log is published, its length, the
// fitted span and the cut that the rest of the program reads.
#include "commands/OpenLog.h"
#include "fuzz/FuzzSupport.h"
#include "import/ChannelLayout.h"
#include "import/Import.h"
#include "model/File.h"
#include "model/Globe.h"

#include <algorithm>

namespace fuzz {

// Items of a logger recording: the time channel and one per table row.
inline size_t LayoutItems(LogFormat format) {
  if (format == LogFormat::Logger) return 1 + layout::CurrentLayout().count;
  if (format == LogFormat::LoggerOld) return 1 + layout::OldLayout().count;
  return 0;
}

inline void CheckLog(const File& f, LogFormat format, const String& name) {
  FUZZ_CHECK(f.Name == name);
  FUZZ_CHECK(f.Items.Ubound() >= 1);
  if (const size_t fixed = LayoutItems(format)) FUZZ_CHECK(static_cast<size_t>(f.Items.Ubound()) == fixed);
  const Ref<Item> time = f.Items(1);
  FUZZ_CHECK(time && time->Name == "Time");
  const Array<Double>& t = time->Vals;
  const Int64 n = t.Count();
  FUZZ_CHECK(n >= 1);
  FUZZ_CHECK(t(0) == 0);
  FUZZ_CHECK(Same(f.MaxBottom, t(t.Ubound())));
  for (Int32 k = 1; k <= f.Items.Ubound(); ++k) {
    FUZZ_CHECK(f.Items(k));
    FUZZ_CHECK(f.Items(k)->Vals.Count() == n);
  }

  // The span: halved from 20000 ms until shorter than a log that is shorter
  // than it, stopping at 1 ms.
  const Int32 span = Globe::MaxTime;
  FUZZ_CHECK(span >= 1 && span <= 20000);
  if (f.MaxBottom > 0 && f.MaxBottom < 20000) {
    FUZZ_CHECK(span < f.MaxBottom || span == 1);
    FUZZ_CHECK(span == 20000 || span * 2.0 + 2 >= f.MaxBottom);
  } else {
    FUZZ_CHECK(span == 20000);
  }

  // The cut of the span [0, span): every item up to the first sample at or
  // after its end, the time channel with a sample on the end moved off it.
  const Int64 len = f.Len;
  FUZZ_CHECK(len >= 0 && len < n);
  for (Int64 j = 0; j < len; ++j) FUZZ_CHECK(!(t(j) >= span));
  if (len < n - 1) FUZZ_CHECK(t(len) >= span);
  for (Int32 k = 1; k <= f.Items.Ubound(); ++k) {
    const Item& item = *f.Items(k);
    FUZZ_CHECK(item.FVals.Count() == len + 1);
    for (Int64 j = 0; j <= len; ++j) {
      const Double v = item.Vals(j);
      FUZZ_CHECK(Same(item.FVals(j), k == 1 && v == span ? v - 2 : v));
    }
  }
}

// Runs the importer of `format` on the text, with progress hooks that check
// their own order and that a nested import is refused; then publishes the
// log it read, as the "Open" command does.
inline void CheckImport(LogFormat format, std::string_view text) {
  Globe::ResetState();
  int opens = 0, closes = 0, events = 0;
  ImportProgress progress{
      [&](const String& title) {
        FUZZ_CHECK(title == "Opening File");
        FUZZ_CHECK(opens == closes);
        ++opens;
      },
      [&] {
        ++closes;
        FUZZ_CHECK(closes == opens);
      },
      [&] {
        ++events;
        FUZZ_CHECK(opens == closes + 1);
        FUZZ_CHECK(ImportRunning());
        FUZZ_CHECK(!ImportLog(format, text, nullptr).Log);
      },
  };
  const String name = "fuzzed.csv";
  const ImportResult read = ImportLog(format, text, &name, progress);

  FUZZ_CHECK(!ImportRunning());
  FUZZ_CHECK(opens == closes && opens <= 1 && events <= opens);
  if (format == LogFormat::Unknown || text.empty()) FUZZ_CHECK(!read.Log && opens == 0);
  // Reading touches nothing of the program.
  FUZZ_CHECK(Globe::Files.Ubound() == 0 && Globe::MaxTime == 20000);
  const Int64 lines = std::count(text.begin(), text.end(), '\n') + 1;
  FUZZ_CHECK(read.SkippedLines >= 0 && read.SkippedLines <= lines);
  if (read.Log) {
    FUZZ_CHECK(opens == 1);
    FUZZ_CHECK(read.SkippedLines + read.Log->Items(1)->Vals.Count() <= lines);
    PublishLog(read.Log);
    FUZZ_CHECK(Globe::Files.Ubound() == 1 && Globe::Files(1) == read.Log);
    CheckLog(*read.Log, format, name);
  }
  Globe::ResetState();
}

}  // namespace fuzz
