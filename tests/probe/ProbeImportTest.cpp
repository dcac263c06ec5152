/*
 * Runs the probe's import command on small fixture logs and compares exit status, records and
 * error text. Probe starts a new process for each run, so no imported log is carried over to the
 * next case.
 */
#include <gtest/gtest.h>

#include "tests/probe/ProbeRun.h"

namespace {
using probetest::Probe;
using probetest::ProbeRun;

std::string Fixture(const std::string& name) { return testsupport::Fixture("probe/" + name); }

}  // namespace

// Each small log gives exactly the records worked out from its format.
TEST(ProbeImport, EveryFormatGivesItsRecords) {
  const char* cases[][2] = {
      {"logger.csv", "logger.expected"}, {"logger-old.csv", "logger-old.expected"}, {"user.csv", "user.expected"},
      {"dealer.txt", "dealer.expected"}, {"no-data.csv", "no-data.expected"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c[0]);
    const ProbeRun r = Probe("import " + Fixture(c[0]));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, testsupport::ReadFile(Fixture(c[1])));
    EXPECT_EQ(r.err, "");
  }
}

TEST(ProbeImport, UnknownBeginningIsRefusedWithStatus2) {
  const ProbeRun r = Probe("import " + Fixture("unknown.csv"));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("cannot be processed"), std::string::npos) << r.err;

  // Status 1 keeps a file that cannot be found apart from one that was read but not recognised,
  // which gives 2.
  const ProbeRun missing = Probe("import " + Fixture("no-such-file.csv"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(Probe("imports x").status, 1);
}
