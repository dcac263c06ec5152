#pragma once
// Sinks, progress receivers and archives for the decoding and extraction
// tests.
#include <vector>

#include "tests/zip/ZipTestUtil.h"
#include "zip/ZipProgressNotifier.h"

namespace ziptest {

// Collects what it is given and logs every call ("open", "write 5", "close").
class MemorySink : public SeqDataOutputStream {
public:
  explicit MemorySink(std::vector<std::string>* log = nullptr, std::string tag = "") : log_(log), tag_(tag) {}
  Boolean Write(std::string_view data) override {
    note("write " + std::to_string(data.size()));
    bytes.append(data);
    return !failWrites;
  }
  Boolean Open() override {
    note("open");
    opened = true;
    return !failOpen;
  }
  Boolean Close() override {
    note("close");
    return true;
  }
  void GetErrorDescription(Int32& code, String& message) override {
    code = 0;
    message.clear();
  }
  Boolean Skip(Int32) override { return true; }
  void ClearError() override {}
  Boolean Flush() override { return true; }

  std::string bytes;
  bool opened = false, failOpen = false, failWrites = false;

private:
  void note(const std::string& what) {
    if (log_) log_->push_back(tag_ + what);
  }
  std::vector<std::string>* log_;
  std::string tag_;
};

// Records every progress report; may ask to stop at a given report.
class ProgressLog : public ZipProgressNotifier {
public:
  void zipProgress(const Ref<ZipEntry>& entry, Int32 total, Int32 done, Boolean& abort) override {
    reports.push_back({entry ? entry->RawPath() : "nil", total, done});
    if (static_cast<int>(reports.size()) == abortAt) abort = true;
  }
  void ZipFileError(const Ref<FolderItem>&, Int32, const String&, Boolean&) override {}
  void ZipFileStarting(const Ref<FolderItem>&, Boolean&) override {}

  struct Report {
    std::string path;
    Int32 total, done;
    bool operator==(const Report& o) const { return path == o.path && total == o.total && done == o.done; }
  };
  std::vector<Report> reports;
  int abortAt = -1;
};

inline std::ostream& operator<<(std::ostream& os, const ProgressLog::Report& r) {
  return os << "{" << r.path << " " << r.total << " " << r.done << "}";
}

// An archive opened for reading from bytes; fails the test when it cannot be.
inline Ref<ZipArchive> OpenBytes(const std::string& bytes) {
  Ref<ZipArchive> a = New<ZipArchive>();
  EXPECT_TRUE(a->Open(FileWith(bytes), false)) << a->ErrorMessage();
  return a;
}

// The member's data through the stream form of Extract, or the entry's
// message prefixed with "error: ".
inline std::string Decoded(const Ref<ZipEntry>& e, bool macBinary = false) {
  auto sink = New<MemorySink>();
  Ref<MemoryBlock> header;
  if (!e->Extract(macBinary, sink, nil, header)) return "error: " + e->ErrorMessage();
  return sink->bytes;
}

// A MacBinary III file as a writer lays it out.
inline std::string MacBinaryFile(ZipArchive& a, const std::string& name, const std::string& data,
                                 const std::string& rsrc, const std::string& type = "TEXT") {
  auto pad = [](std::string s) { return s + std::string((128 - s.size() % 128) % 128, '\0'); };
  Ref<MemoryBlock> h = a.MakeMacBinaryHeader(static_cast<Int32>(data.size()), static_cast<Int32>(rsrc.size()), name,
                                             type, "ttxt", nil, nil);
  return h->Data() + pad(data) + pad(rsrc);
}

// An AppleDouble v2 header: Finder information at 50, the resource fork at
// forkOffset.
inline std::string AppleDouble(const std::string& type, const std::string& creator, uint16_t flags,
                               const std::string& rsrc = "", uint32_t forkOffset = 82, uint32_t finderOffset = 50) {
  auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  std::string s = be32(0x00051607) + be32(0x00020000) + std::string(16, ' ') + std::string("\0\x02", 2);
  s += be32(9) + be32(finderOffset) + be32(32) + be32(2) + be32(forkOffset) + be32(static_cast<uint32_t>(rsrc.size()));
  std::string finder = type + creator + std::string{static_cast<char>(flags >> 8), static_cast<char>(flags)};
  finder.resize(32, '\0');
  finder[24] = '\x81';  // script code 1, valid
  finder[25] = '\x12';  // extended flags
  s += finder;
  if (forkOffset > s.size()) s.resize(forkOffset, '\0');
  return s + rsrc;
}

// A Unix type-1 extra field alone, as the pairing wants it on a companion.
inline std::string UnixTimes(uint32_t atime, uint32_t mtime) {
  std::string s;
  put16(s, 0x5855);
  put16(s, 8);
  put32(s, atime);
  put32(s, mtime);
  return s;
}

}  // namespace ziptest
