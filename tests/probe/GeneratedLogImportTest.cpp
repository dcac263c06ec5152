#include <gtest/gtest.h>

#include "bench/LogGen.h"
#include "commands/OpenLog.h"
#include "model/File.h"
#include "model/Globe.h"

using loggen::Kind;

namespace {

// Imports a generated log with the program's importer: false when it added no
// log. Otherwise checks that every line was read, and read back exactly the
// values the generator put in it.
bool ReadsBackExactly(Kind kind, LogFormat format) {
  SCOPED_TRACE(loggen::KindName(kind));
  const Int64 lines = 3000;  // a minute of driving at 20 ms
  Globe::ResetState();
  const std::string text = loggen::MakeLog(kind, lines);
  EXPECT_EQ(DetectLogFormat(text), format);
  const String name = "generated.log";
  if (!OpenLog(format, text, &name)) return false;
  EXPECT_EQ(Globe::Files.Ubound(), 1);
  const File& f = *Globe::Files(Globe::Files.Ubound());
  const auto names = loggen::ItemNames(kind);
  EXPECT_EQ(f.Items.Ubound(), static_cast<Int32>(names.size()));
  if (f.Items.Ubound() != static_cast<Int32>(names.size())) return true;
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(f.Items(Int64(i) + 1)->Name, names[i]);
    EXPECT_EQ(f.Items(Int64(i) + 1)->Vals.Count(), lines) << names[i];
    if (f.Items(Int64(i) + 1)->Vals.Count() != lines) return true;
  }
  int mismatches = 0;
  for (Int64 n = 0; n < lines && mismatches < 10; ++n) {
    const auto want = loggen::LineValues(kind, n, lines);
    for (size_t i = 0; i < want.size(); ++i) {
      const Double got = f.Items(Int64(i) + 1)->Vals(n);
      if (got != want[i]) {
        ++mismatches;
        ADD_FAILURE() << "line " << n << " " << names[i] << ": read " << got << ", written " << want[i];
      }
    }
  }
  EXPECT_EQ(f.MaxBottom, loggen::LineValues(kind, lines - 1, lines)[0]);
  return true;
}

}  // namespace

TEST(GeneratedLogImport, EveryLineIsReadBackExactly) {
  EXPECT_TRUE(ReadsBackExactly(Kind::Logger, LogFormat::Logger));
  EXPECT_TRUE(ReadsBackExactly(Kind::User, LogFormat::User));
  EXPECT_TRUE(ReadsBackExactly(Kind::Dealer, LogFormat::Dealer));
  EXPECT_TRUE(ReadsBackExactly(Kind::LoggerOld, LogFormat::LoggerOld));
}
