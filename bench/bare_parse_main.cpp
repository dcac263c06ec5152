// telvane-bare-parse: the baseline of the import benchmarks. It maps a log,
// splits its lines and parses the same fields with the same number reader into
// columns sized once, on every core, and nothing else: no items, no layout
// table, no progress window, no statistics. Its whole-process time and memory
// are what bench/run holds the probe's against.
//
//   telvane-bare-parse FILE [THREADS]
//
// The format is told by the file's beginning, as the program tells it: user
// logs are split at "," and LF, dealer logs at TAB and CR LF, logger
// recordings at "," and CR LF (their 42 data words read as integers).
#include "import/FieldReader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace fieldreader;

enum class Kind { User, Dealer, Logger };

struct LogShape {
  Kind kind;
  char sep;
  bool crlf;
  size_t columns;  // numbers read per data line, the time first
};

// A column sized once, never zero-filled.
struct Column {
  std::unique_ptr<Double[]> v;
};

size_t CountFields(std::string_view line, char sep) {
  return static_cast<size_t>(std::count(line.begin(), line.end(), sep)) + 1;
}

// The end of the line that starts at p (its LF, or its CR before an LF).
const char* LineEnd(const char* p, const char* end, bool crlf, const char** next) {
  for (const char* q = p;;) {
    const char* lf = static_cast<const char*>(std::memchr(q, '\n', static_cast<size_t>(end - q)));
    if (!lf) {
      *next = end;
      return end;
    }
    if (!crlf) {
      *next = lf + 1;
      return lf;
    }
    if (lf > p && lf[-1] == '\r') {
      *next = lf + 1;
      return lf - 1;
    }
    q = lf + 1;
  }
}

Double TimeOfDay(std::string_view f) {
  Double part[3] = {0, 0, 0};
  size_t start = 0;
  for (int n = 1; n <= 5; ++n) {
    const size_t colon = f.find(':', start);
    if (n >= 3) part[n - 3] = ReadValue(f.substr(start, colon == f.npos ? f.npos : colon - start));
    if (colon == f.npos) break;
    start = colon + 1;
  }
  return (part[0] * 3600 + part[1] * 60) + part[2];
}

// Parses one data line into row `row` of the columns; false when it is not one.
bool ParseLine(const LogShape& fmt, std::string_view line, Column* cols, size_t row) {
  const char* p = line.data();
  const char* end = p + line.size();
  if (line.empty()) return false;
  switch (fmt.kind) {
    case Kind::User: {
      if (line[0] == ',' || BeginsWith(line, "Interval") || BeginsWith(line, "DateTime")) return false;
      const char* te = FieldEnd(p, end, ',');
      cols[0].v[row] = TimeOfDay(std::string_view(p, static_cast<size_t>(te - p)));
      p = te;
      for (size_t k = 1; k < fmt.columns; ++k) {
        if (p == end) return false;
        ++p;
        cols[k].v[row] = ReadField(p, end, ',');
      }
      return p == end;
    }
    case Kind::Dealer: {
      if (BeginsWith(line, "Created") || BeginsWith(line, "Calibration") || BeginsWith(line, "Timestamp")) return false;
      const char* te = FieldEnd(p, end, '\t');
      const std::string_view tf(p, static_cast<size_t>(te - p));
      cols[0].v[row] = ReadValue(LastPart(tf, ' '));
      p = te;
      for (size_t k = 1; k < fmt.columns; ++k) {
        if (p == end) return false;
        ++p;
        cols[k].v[row] = ReadField(p, end, '\t');
      }
      return true;
    }
    case Kind::Logger: {
      const char* f1 = FieldEnd(p, end, ',');
      if (f1 == end) return false;
      const char* f2 = FieldEnd(f1 + 1, end, ',');
      cols[0].v[row] = ReadValue(LastPart(std::string_view(f1 + 1, static_cast<size_t>(f2 - f1 - 1)), ' '));
      p = f2 == end ? end : FieldEnd(f2 + 1, end, ',');
      for (size_t k = 1; k < fmt.columns; ++k) {
        if (p == end) {
          cols[k].v[row] = 0;
          continue;
        }
        ++p;
        cols[k].v[row] = ReadWord(p, end, ',');
      }
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: telvane-bare-parse FILE [THREADS]\n");
    return 1;
  }
  const auto t0 = std::chrono::steady_clock::now();
  const int fd = open(argv[1], O_RDONLY);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || st.st_size <= 0) {
    std::fprintf(stderr, "telvane-bare-parse: cannot read %s\n", argv[1]);
    return 1;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) return 1;
  const std::string_view text(static_cast<const char*>(map), size);

  LogShape fmt{};
  const char* dataStart = text.data();
  const char* const textEnd = text.data() + size;
  const char* next = nullptr;
  if (BeginsWith(text, "Interval (ms),")) {
    fmt = {Kind::User, ',', false, 0};
  } else if (BeginsWith(text, "Created")) {
    fmt = {Kind::Dealer, '\t', true, 0};
  } else if (BeginsWith(text, "sample,time,")) {
    fmt = {Kind::Logger, ',', true, 43};
  } else {
    std::fprintf(stderr, "telvane-bare-parse: unknown format\n");
    return 2;
  }
  // The header: the text logs' field count comes from it.
  for (const char* p = text.data(); p < textEnd; p = next) {
    const char* e = LineEnd(p, textEnd, fmt.crlf, &next);
    const std::string_view line(p, static_cast<size_t>(e - p));
    if (fmt.kind == Kind::User && !line.empty() && line[0] == ',') fmt.columns = CountFields(line, ',');
    if (fmt.kind == Kind::Dealer && BeginsWith(line, "Timestamp")) fmt.columns = CountFields(line, '\t') - 1;
    if (fmt.kind == Kind::Logger || fmt.columns > 0) {
      dataStart = next;
      break;
    }
  }

  const unsigned threads = argc == 3 ? static_cast<unsigned>(std::max(1, std::atoi(argv[2])))
                                     : std::max(1u, std::thread::hardware_concurrency());
  // Slices at line ends, their lines counted, then parsed into their rows.
  std::vector<const char*> cut{dataStart};
  for (unsigned k = 1; k < threads; ++k) {
    const char* p = dataStart + static_cast<size_t>(textEnd - dataStart) * k / threads;
    p = std::max(p, cut.back());
    LineEnd(p, textEnd, fmt.crlf, &next);
    cut.push_back(next);
  }
  cut.push_back(textEnd);
  std::vector<size_t> lines(threads, 0), rows(threads, 0);
  std::vector<std::thread> pool;
  for (unsigned k = 0; k < threads; ++k)
    pool.emplace_back([&, k] {
      for (const char* p = cut[k]; p < cut[k + 1]; ++lines[k]) LineEnd(p, cut[k + 1], fmt.crlf, &p);
    });
  for (auto& t : pool) t.join();
  pool.clear();
  std::vector<size_t> first(threads, 0);
  size_t total = 0;
  for (unsigned k = 0; k < threads; ++k) first[k] = total, total += lines[k];
  std::vector<Column> cols(fmt.columns);
  for (Column& c : cols) c.v.reset(new Double[std::max<size_t>(total, 1)]);
  for (unsigned k = 0; k < threads; ++k)
    pool.emplace_back([&, k] {
      size_t row = first[k];
      for (const char* p = cut[k]; p < cut[k + 1];) {
        const char* after = nullptr;
        const char* e = LineEnd(p, cut[k + 1], fmt.crlf, &after);
        if (ParseLine(fmt, std::string_view(p, static_cast<size_t>(e - p)), cols.data(), row)) ++row;
        p = after;
      }
      rows[k] = row - first[k];
    });
  for (auto& t : pool) t.join();
  size_t data = 0;
  for (size_t r : rows) data += r;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::fprintf(stderr, "threads\t%u\nlines\t%zu\ncolumns\t%zu\nparse ms\t%.1f\n", threads, data, fmt.columns, ms);
  munmap(map, size);
  close(fd);
  return data > 0 ? 0 : 1;
}
