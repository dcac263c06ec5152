// telvane-probe template: the reader's records of a template, the writer's
// file of the page it read, and the refusals.
#include <gtest/gtest.h>

#include "tests/probe/ProbeRun.h"

using probetest::Probe;
using probetest::ProbeRun;

namespace {
std::string Fixture(const std::string& name) { return testsupport::Fixture("commands/" + name); }
}  // namespace

TEST(ProbeTemplate, PrintsEveryGraphWithItsMergedItems) {
  const ProbeRun r = Probe("template " + Fixture("two-graphs.tvt"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, testsupport::ReadFile(Fixture("two-graphs.expected")));
  EXPECT_EQ(r.err, "");

  const ProbeRun one = Probe("template " + Fixture("one-item.tvt"));
  EXPECT_EQ(one.out, "graph\t1\nitem\t1\tRPM\t1\t0\t8000\tFF8000\n");
  const ProbeRun empty = Probe("template " + Fixture("empty.tvt"));
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "");
}

// OUT holds the page as the program would save it again: it reads back to the
// same records, and saving that once more gives the same bytes.
TEST(ProbeTemplate, SavesThePageItReadWithTheProgramsWriter) {
  const std::string dir = testsupport::FreshDir("probe-template");
  ASSERT_EQ(Probe("template " + Fixture("two-graphs.tvt") + " " + dir + "/a.tvt").status, 0);
  const ProbeRun again = Probe("template " + dir + "/a.tvt " + dir + "/b.tvt");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, testsupport::ReadFile(Fixture("two-graphs.expected")));
  EXPECT_EQ(testsupport::ReadFile(dir + "/a.tvt"), testsupport::ReadFile(dir + "/b.tvt"));

  ASSERT_EQ(Probe("template " + Fixture("one-item.tvt") + " " + dir + "/c.tvt").status, 0);
  EXPECT_EQ(testsupport::ReadFile(dir + "/c.tvt"), testsupport::ReadFile(Fixture("one-item.tvt")));
  EXPECT_EQ(Probe("template " + Fixture("one-item.tvt") + " " + dir + "/no/such/dir.tvt").status, 1);
}

TEST(ProbeTemplate, RefusedFilesExitWith2) {
  const std::string dir = testsupport::FreshDir("probe-refused");
  testsupport::WriteFile(dir + "/short.tvt", testsupport::ReadFile(Fixture("two-graphs.tvt")).substr(0, 50));
  for (const std::string& path : {testsupport::Fixture("probe/user.csv"), dir + "/short.tvt"}) {
    SCOPED_TRACE(path);
    const ProbeRun r = Probe("template " + path + " " + dir + "/out.tvt");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("refused"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(testsupport::ReadFile(dir + "/out.tvt").size());
  EXPECT_EQ(Probe("template " + dir + "/missing.tvt").status, 1);
  EXPECT_EQ(Probe("template").status, 1);
}
