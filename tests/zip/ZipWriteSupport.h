#pragma once
// Sources, an archive with its insides open, and the outside tools that
// check what the writer made.
#include <sys/wait.h>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/zip/ZipDecodeSupport.h"

namespace ziptest {

// Serves bytes; may refuse to open, or stop short of the end.
class MemorySource : public SeqDataInputStream {
public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  String Read(Int32 count) override {
    reads.push_back(count);
    const size_t end = std::min(bytes_.size() - std::min(bytes_.size(), shortBy), pos_ + static_cast<size_t>(count));
    String out = end > pos_ ? bytes_.substr(pos_, end - pos_) : String();
    pos_ += out.size();
    return out;
  }
  Boolean Eof() override { return pos_ >= bytes_.size(); }
  Boolean HadError() override { return false; }
  Boolean Open() override {
    ++opens;
    return !failOpen;
  }
  void Close() override { ++closes; }
  void GetErrorDescription(Int32& code, String& message) override {
    code = 0;
    message.clear();
  }
  Boolean Skip(Int32) override { return true; }
  void ClearError() override {}

  bool failOpen = false;
  size_t shortBy = 0;
  int opens = 0, closes = 0;
  std::vector<Int32> reads;

private:
  std::string bytes_;
  size_t pos_ = 0;
};

inline Ref<MemorySource> Source(const std::string& bytes) { return New<MemorySource>(bytes); }

// Adds bytes under path from a stream.
inline Int32 AddBytes(ZipArchive& a, const std::string& path, const std::string& bytes,
                      const Ref<Date>& date = New<Date>(2023, 5, 17, 13, 45, 30)) {
  return a.AddItemByStreams(Source(bytes), static_cast<Int32>(bytes.size()), nil, 0, nil, path, nil, date);
}

struct Command {
  int status = -1;
  std::string out;
};

inline std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Runs a shell command in a UTF-8 locale, so that the tools read and write
// names alike on every machine; its standard output, and standard error after
// it.
inline Command Shell(const std::string& command) {
  Command r;
  FILE* p = popen(("export LC_ALL=C.UTF-8; " + command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline bool HaveTools() {
  return Shell("unzip -v >/dev/null && zipinfo -h >/dev/null && python3 -c 'import zipfile'").status == 0;
}

// Python's zipfile: testzip's answer ("None" when every member reads back
// with its CRC), then each member's name, size and Unix mode.
inline Command PythonListing(const std::string& archive) {
  return Shell(
      "python3 -c 'import sys, zipfile\n"
      "sys.stdout.reconfigure(encoding=\"utf-8\", errors=\"backslashreplace\")\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "print(z.testzip())\n"
      "for i in z.infolist(): print(i.filename, i.file_size, oct(i.external_attr >> 16))' " +
      Quoted(archive));
}

}  // namespace ziptest
