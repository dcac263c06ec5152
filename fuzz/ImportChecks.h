#pragma once
// One import of a fuzzed text, and what must hold after it: the progress
// window opened and closed once, no log or one whose items all hold one
// sample per time sample with their statistics, a message only of a log too
// large or damaged, and, once the log is published, its length, the fitted
// span and the cut that the rest of the program reads. And the same text read
// the other ways: in parallel, in tiny slices, from a file.
#include "commands/OpenLog.h"
#include "fuzz/FuzzSupport.h"
#include "import/ChannelLayout.h"
#include "import/Import.h"
#include "import/ImportFrame.h"
#include "model/File.h"
#include "model/Globe.h"
#include "platform/FileSlices.h"
#include "platform/Memory.h"
#include "platform/Workers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace fuzz {

// The machine as every import sees it: memory for a log of at most 4 MB (the
// budget leaves 64 MB for the rest), so that an input reads the same on any
// machine, a log too large is refused at sizes a fuzzer reaches, and no
// import asks the system.
inline void FixMachine() {
  static const bool fixed = (SetAvailableMemoryForTesting(Int64{68} << 20), workers::SetCount(3), true);
  (void)fixed;
}

// Each item's statistics are those of its samples (NaN left out), taken of
// the samples it holds.
inline void CheckStatistics(const File& f) {
  for (Int32 k = 1; k <= f.Items.Ubound(); ++k) {
    const Item& item = *f.Items(k);
    const Array<Double>& v = item.Vals;
    const Item::Statistics& s = item.ValStats;
    FUZZ_CHECK(s.Valid && s.Of == v.data() && s.Count == v.Count());
    Double lo = 0, hi = 0;
    Int64 counted = 0;
    const Double* samples = v.data();
    for (Int64 j = 0; j < v.Count(); ++j) {
      const Double x = samples[j];
      if (x != x) continue;
      lo = counted == 0 || x < lo ? x : lo;
      hi = counted == 0 || x > hi ? x : hi;
      ++counted;
    }
    FUZZ_CHECK(s.Min == lo && s.Max == hi);
    if (counted == 0) FUZZ_CHECK(s.Avg == 0);
    const Double slack = 1e-9 * std::max(std::abs(lo), std::abs(hi));
    if (std::isfinite(s.Avg)) FUZZ_CHECK(s.Avg >= lo - slack && s.Avg <= hi + slack);
  }
}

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
  for (Int64 j = 0; j < len; ++j) FUZZ_CHECK(!(t.data()[j] >= span));
  if (len < n - 1) FUZZ_CHECK(t(len) >= span);
  for (Int32 k = 1; k <= f.Items.Ubound(); ++k) {
    const Item& item = *f.Items(k);
    FUZZ_CHECK(item.FVals.Count() == len + 1);
    const Double *vals = item.Vals.data(), *cut = item.FVals.data();
    for (Int64 j = 0; j <= len; ++j) FUZZ_CHECK(Same(cut[j], k == 1 && vals[j] == span ? vals[j] - 2 : vals[j]));
  }
}

// Runs the importer of `format` on the text, with progress hooks that check
// their own order and that a nested import is refused; then publishes the
// log it read, as the "Open" command does.
inline void CheckImport(LogFormat format, std::string_view text) {
  FixMachine();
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
  // Without a log: nothing was read, or the log would not fit.
  if (!read.Log) FUZZ_CHECK(read.Message.empty() || read.Message.rfind("This Log Needs About ", 0) == 0);
  if (read.Log) {
    FUZZ_CHECK(read.Message.empty() || read.Message.rfind("This Log Is Damaged. ", 0) == 0);
    CheckStatistics(*read.Log);
    FUZZ_CHECK(opens == 1);
    FUZZ_CHECK(read.SkippedLines + read.Log->Items(1)->Vals.Count() <= lines);
    PublishLog(read.Log);
    FUZZ_CHECK(Globe::Files.Ubound() == 1 && Globe::Files(1) == read.Log);
    CheckLog(*read.Log, format, name);
  }
  Globe::ResetState();
}

// Two reads of one text: the same log, bit for bit, but for the random
// colours, and the same account of it.
inline bool SameRead(const ImportResult& a, const ImportResult& b) {
  if (a.SkippedLines != b.SkippedLines || a.Message != b.Message || !a.Log != !b.Log) return false;
  if (!a.Log) return true;
  const File &x = *a.Log, &y = *b.Log;
  if (x.Name != y.Name || !Same(x.MaxBottom, y.MaxBottom) || x.Items.Ubound() != y.Items.Ubound()) return false;
  for (Int32 k = 1; k <= x.Items.Ubound(); ++k) {
    const Item &i = *x.Items(k), &j = *y.Items(k);
    const Item::Statistics &s = i.ValStats, &t = j.ValStats;
    if (i.Name != j.Name || i.Active != j.Active || i.Vals.Count() != j.Vals.Count()) return false;
    if (i.Vals.Count() && std::memcmp(i.Vals.data(), j.Vals.data(), i.Vals.size() * sizeof(Double)) != 0) return false;
    if (!Same(s.Min, t.Min) || !Same(s.Avg, t.Avg) || !Same(s.Max, t.Max) || s.Count != t.Count) return false;
  }
  return true;
}

// The text read line by line, by workers in slices of a few bytes, and from a
// file by slices: one log.
inline void CheckReadingWays(LogFormat format, std::string_view text) {
  FixMachine();
  const String name = "fuzzed.csv";
  const ImportResult serial = ImportLog(format, text, &name);
  importframe::Tuning& tuning = importframe::CurrentTuning();
  const importframe::Tuning saved = tuning;
  tuning.MinParallelBytes = 0;
  tuning.BlockBytes = 1 + text.size() % 61;
  const ImportResult parallel = ImportLog(format, text, &name);
  const std::string path = TempHome() + "/cwd/log.csv";
  FUZZ_CHECK(WriteFile(path, text));
  Int32 err = 0;
  const std::unique_ptr<FileSlices> file = FileSlices::Open(path, err);
  FUZZ_CHECK(file);
  const ImportResult fromFile = ImportLog(format, *file, &name);
  tuning = saved;
  FUZZ_CHECK(SameRead(serial, parallel));
  FUZZ_CHECK(SameRead(serial, fromFile));
}

}  // namespace fuzz
