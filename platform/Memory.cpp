// Memory advice for the arrays, the memory this process can still take, and
// the release of freed memory.
#include "platform/Memory.h"
#include "platform/Array.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace array_detail {

void AdviseLargePages(void* p, size_t bytes) {
  constexpr size_t kLarge = size_t{2} << 20;
  if (bytes < 2 * kLarge) return;
  // Only whole large pages inside the range; the rest keeps small pages.
  const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kLarge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace array_detail

void ReleaseFreeMemory() { malloc_trim(0); }

namespace {
std::atomic<Int64> g_testAvailable{-1};

// Control-group limits at or above this stand for "no limit" (version 1
// writes its largest page count in bytes).
constexpr Int64 kNoLimit = Int64{1} << 60;

bool ReadText(const String& path, String* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *out = s.str();
  return true;
}

// The value after "key" at the start of a line (a field of /proc or of
// memory.stat), times unit; -1 when there is none.
Int64 Field(const String& text, std::string_view key, Int64 unit) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line(text.data() + at, end - at);
    if (line.size() > key.size() && line.substr(0, key.size()) == key &&
        (line[key.size()] == ' ' || line[key.size()] == '\t')) {
      const String rest(line.substr(key.size()));
      char* stop = nullptr;
      const long long v = std::strtoll(rest.c_str(), &stop, 10);
      if (stop != rest.c_str() && v >= 0) return static_cast<Int64>(v) * unit;
    }
    at = end + 1;
  }
  return -1;
}

// A file holding one number ("max" in version 2 for no limit); -1 for none.
Int64 Number(const String& path) {
  String text;
  if (!ReadText(path, &text)) return -1;
  char* stop = nullptr;
  const long long v = std::strtoll(text.c_str(), &stop, 10);
  if (stop == text.c_str() || v < 0 || v >= kNoLimit) return -1;
  return static_cast<Int64>(v);
}

Int64 Limit(int resource) {
  rlimit rl{};
  if (getrlimit(resource, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) return -1;
  return static_cast<Int64>(std::min<rlim_t>(rl.rlim_cur, static_cast<rlim_t>(INT64_MAX)));
}

std::vector<String> Split(std::string_view s, char sep) {
  std::vector<String> parts;
  size_t at = 0;
  for (;;) {
    const size_t next = s.find(sep, at);
    parts.emplace_back(s.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
    if (next == std::string_view::npos) return parts;
    at = next + 1;
  }
}

// A path field of mountinfo, its octal escapes (\040 for a space) undone.
String Unescape(const String& s) {
  String out;
  for (size_t i = 0; i < s.size(); ++i) {
    auto octal = [&](size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '7'; };
    if (s[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3) && s[i + 1] <= '3') {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

struct Mount {
  String Root, Point;
};

// The mount of a control-group hierarchy: version 2 (cgroup2), or version 1
// with the memory controller.
bool FindMount(const String& mountinfo, bool v2, Mount* m) {
  for (const String& line : Split(mountinfo, '\n')) {
    const std::vector<String> f = Split(line, ' ');
    auto dash = std::find(f.begin(), f.end(), "-");
    // id parent device root point options [optional fields] - type source super-options
    if (dash - f.begin() < 5 || f.end() - dash < 4) continue;
    const String& type = dash[1];
    if (v2 ? type != "cgroup2" : type != "cgroup") continue;
    if (!v2) {
      const std::vector<String> options = Split(dash[3], ',');
      if (std::find(options.begin(), options.end(), "memory") == options.end()) continue;
    }
    m->Root = Unescape(f[3]);
    m->Point = Unescape(f[4]);
    return true;
  }
  return false;
}

// Every group from the process's own up to the top of the hierarchy at m.
void AddGroups(const String& root, const Mount& m, const String& path, bool v2, MemoryReadings* r) {
  String rel;
  if (m.Root == "/") rel = path;
  else if (path == m.Root) rel = "";
  else if (path.compare(0, m.Root.size() + 1, m.Root + "/") == 0) rel = path.substr(m.Root.size());
  else return;
  while (!rel.empty() && rel.back() == '/') rel.pop_back();
  for (;;) {
    const String dir = root + m.Point + rel;
    const Int64 limit = Number(dir + (v2 ? "/memory.max" : "/memory.limit_in_bytes"));
    if (limit >= 0) {
      MemoryReadings::Group g;
      g.Limit = limit;
      g.Used = std::max<Int64>(Number(dir + (v2 ? "/memory.current" : "/memory.usage_in_bytes")), 0);
      String stat;
      if (ReadText(dir + "/memory.stat", &stat)) {
        Int64 cache = v2 ? -1 : Field(stat, "total_inactive_file", 1);
        if (cache < 0) cache = Field(stat, "inactive_file", 1);
        if (cache > 0) g.Used -= std::min(cache, g.Used);
      }
      r->Groups.push_back(g);
    }
    if (rel.empty()) return;
    const size_t slash = rel.rfind('/');
    rel.erase(slash == String::npos ? 0 : slash);
  }
}
}  // namespace

Int64 AvailableMemoryFrom(const MemoryReadings& r) {
  Int64 room = -1;
  auto take = [&](Int64 v) {
    v = std::max<Int64>(v, 0);
    room = room < 0 ? v : std::min(room, v);
  };
  if (r.Available >= 0) take(r.Available);
  if (r.AddressLimit >= 0) take(r.AddressLimit - r.AddressUsed);
  if (r.DataLimit >= 0) take(r.DataLimit - r.DataUsed);
  for (const MemoryReadings::Group& g : r.Groups)
    if (g.Limit >= 0) take(g.Limit - g.Used);
  return room;
}

MemoryReadings ReadMemoryReadings(const String& root) {
  MemoryReadings r;
  String text;
  if (ReadText(root + "/proc/meminfo", &text)) r.Available = Field(text, "MemAvailable:", 1024);
  if (ReadText(root + "/proc/self/status", &text)) {
    r.AddressUsed = std::max<Int64>(Field(text, "VmSize:", 1024), 0);
    r.DataUsed = std::max<Int64>(Field(text, "VmData:", 1024), 0);
  }
  r.AddressLimit = Limit(RLIMIT_AS);
  r.DataLimit = Limit(RLIMIT_DATA);

  String groups, mountinfo;
  if (!ReadText(root + "/proc/self/cgroup", &groups) || !ReadText(root + "/proc/self/mountinfo", &mountinfo)) return r;
  for (const String& line : Split(groups, '\n')) {
    // id:controllers:path; version 2 is "0::path".
    const size_t a = line.find(':');
    const size_t b = a == String::npos ? String::npos : line.find(':', a + 1);
    if (b == String::npos) continue;
    const String controllers = line.substr(a + 1, b - a - 1);
    const String path = line.substr(b + 1);
    if (path.empty() || path[0] != '/') continue;
    const bool v2 = line.compare(0, a, "0") == 0 && controllers.empty();
    const std::vector<String> names = Split(controllers, ',');
    if (!v2 && std::find(names.begin(), names.end(), "memory") == names.end()) continue;
    Mount m;
    if (FindMount(mountinfo, v2, &m)) AddGroups(root, m, path, v2, &r);
  }
  return r;
}

Int64 AvailableMemory() {
  const Int64 test = g_testAvailable.load();
  if (test >= 0) return test;
  return AvailableMemoryFrom(ReadMemoryReadings());
}

void SetAvailableMemoryForTesting(Int64 bytes) { g_testAvailable = bytes < 0 ? -1 : bytes; }
