#include <gtest/gtest.h>

#include "app/Globe.h"
#include "bench/LogGen.h"
#include "import/Import.h"
#include "model/File.h"

using loggen::Kind;

// The program's importers read every line of a generated log, and read back
// exactly the values the generator put in it.
TEST(GeneratedLogImport, EveryLineIsReadBackExactly) {
  const struct {
    Kind kind;
    LogFormat format;
  } cases[] = {{Kind::Logger, LogFormat::Logger},
               {Kind::User, LogFormat::User},
               {Kind::Dealer, LogFormat::Dealer}};
  const Int64 lines = 3000;  // a minute of driving at 20 ms
  for (const auto& c : cases) {
    SCOPED_TRACE(loggen::KindName(c.kind));
    Globe::ResetState();
    const std::string text = loggen::MakeLog(c.kind, lines);
    ASSERT_EQ(DetectLogFormat(text), c.format);
    const String name = "generated.log";
    ASSERT_TRUE(ImportLog(c.format, text, &name));
    ASSERT_EQ(Globe::Files.Ubound(), 1);
    const File& f = *Globe::Files(1);
    const auto names = loggen::ItemNames(c.kind);
    ASSERT_EQ(f.Items.Ubound(), static_cast<Int32>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(f.Items(Int64(i) + 1)->Name, names[i]);
      ASSERT_EQ(f.Items(Int64(i) + 1)->Vals.Count(), lines) << names[i];
    }
    int mismatches = 0;
    for (Int64 n = 0; n < lines && mismatches < 10; ++n) {
      const auto want = loggen::LineValues(c.kind, n, lines);
      for (size_t i = 0; i < want.size(); ++i) {
        const Double got = f.Items(Int64(i) + 1)->Vals(n);
        if (got != want[i]) {
          ++mismatches;
          ADD_FAILURE() << "line " << n << " " << names[i] << ": read " << got << ", written " << want[i];
        }
      }
    }
    EXPECT_EQ(f.MaxBottom, loggen::LineValues(c.kind, lines - 1, lines)[0]);
  }
}
