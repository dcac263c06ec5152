/*
 * Probe passes its arguments to a shell unquoted, reads standard output through a pipe, and sends
 * standard error to a file that each run overwrites.
 */
#pragma once
// Runs the built telvane-probe with arguments and takes its status and output.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/TempHome.h"

namespace probetest {

struct ProbeRun {
  // Also -1 when the command did not exit normally.
  int status = -1;
  std::string out, err;
};

inline ProbeRun Probe(const std::string& args) {
  const std::string errPath = testsupport::TempHome() + "/probe.err";
  const std::string cmd = std::string(TELVANE_PROBE) + " " + args + " 2>" + errPath;
  ProbeRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // Waits for the command to end, so the error file is complete when read below.
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.err = testsupport::ReadFile(errPath);
  return r;
}

}  // namespace probetest
