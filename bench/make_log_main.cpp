// telvane-make-log FORMAT LINES OUT: writes a synthetic log.
#include "bench/LogGen.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Writes the requested number of lines in the chosen format to OUT, and returns 2 for a wrong
// command line but 1 when the log cannot be written.
int main(int argc, char** argv) {
  loggen::Kind kind;
  char* end = nullptr;
  const long long lines = argc == 4 ? std::strtoll(argv[2], &end, 10) : -1;
  // The argument count is tested first because end stays null without it; "10x" and an empty LINES
  // are refused, 0 is accepted.
  if (argc != 4 || !loggen::ParseKind(argv[1], &kind) || end == argv[2] || *end != '\0' || lines < 0) {
    std::fprintf(stderr, "usage: telvane-make-log logger|logger-old|user|dealer LINES OUT\n");
    return 2;
  }
  if (!loggen::WriteLogFile(kind, lines, argv[3])) {
    std::fprintf(stderr, "telvane-make-log: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
