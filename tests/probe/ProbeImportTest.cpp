#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

#include <sys/wait.h>
#include <cstdio>
#include <string>

namespace {

struct ProbeRun {
  int status = -1;
  std::string out, err;
};

ProbeRun Probe(const std::string& args) {
  const std::string errPath = testsupport::TempHome() + "/probe.err";
  const std::string cmd = std::string(TELVANE_PROBE) + " " + args + " 2>" + errPath;
  ProbeRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.err = testsupport::ReadFile(errPath);
  return r;
}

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

  const ProbeRun missing = Probe("import " + Fixture("no-such-file.csv"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(Probe("imports x").status, 1);
}
