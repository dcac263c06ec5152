#pragma once
// Archives built byte by byte for the tests, files to open them from, the
// archive's and the entry's insides, and what an extraction left on disk.
#include <dirent.h>
#include <sys/stat.h>
#include <zlib.h>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TempHome.h"
#include "zip/ZipArchive.h"

namespace ziptest {

inline void put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}
inline void patch16(std::string& s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void patch32(std::string& s, size_t at, uint32_t v) {
  patch16(s, at, v & 0xFFFF);
  patch16(s, at + 2, v >> 16);
}

// Raw deflate data (RFC 1951) of bytes.
inline std::string Deflate(const std::string& bytes) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline uint32_t Crc(const std::string& bytes) {
  return crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
}

// One member: data stored as it is, or deflated when method is 8.
struct Member {
  std::string name;
  std::string data;
  std::string raw;    // when set, the bytes stored in place of data
  std::string extra;  // the same in the local and the central header
  std::string comment;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t versionNeeded = 20;
  uint16_t madeBy = 0x0314;  // Unix, 2.0
  uint16_t time = 0x6DAF;    // 13:45:30
  uint16_t date = 0x56B1;    // 2023-05-17
  uint16_t internal = 0;
  uint32_t external = 0x81A40000;
  // The local header holds no CRC or sizes; a signed descriptor follows the
  // data (flag bit 3 is the caller's to set).
  bool descriptor = false;
};

struct Built {
  std::string bytes;
  std::vector<size_t> local;    // each local header
  size_t dirOffset = 0;         // the first central header
  std::vector<size_t> central;  // each central header
  size_t end = 0;               // the end record
};

inline Built Build(const std::vector<Member>& members, const std::string& archiveComment = "") {
  Built b;
  std::vector<uint32_t> offsets;
  std::vector<std::string> stored;
  for (const Member& m : members) stored.push_back(!m.raw.empty() ? m.raw : m.method == 8 ? Deflate(m.data) : m.data);
  for (size_t i = 0; i < members.size(); ++i) {
    const Member& m = members[i];
    b.local.push_back(b.bytes.size());
    offsets.push_back(static_cast<uint32_t>(b.bytes.size()));
    const uint32_t crc = Crc(m.data);
    std::string& s = b.bytes;
    put32(s, 0x04034B50);
    put16(s, m.versionNeeded);
    put16(s, m.flags);
    put16(s, m.method);
    put16(s, m.time);
    put16(s, m.date);
    put32(s, m.descriptor ? 0 : crc);
    put32(s, m.descriptor ? 0 : static_cast<uint32_t>(stored[i].size()));
    put32(s, m.descriptor ? 0 : static_cast<uint32_t>(m.data.size()));
    put16(s, static_cast<uint32_t>(m.name.size()));
    put16(s, static_cast<uint32_t>(m.extra.size()));
    s += m.name + m.extra + stored[i];
    if (m.descriptor) {
      put32(s, 0x08074B50);
      put32(s, crc);
      put32(s, static_cast<uint32_t>(stored[i].size()));
      put32(s, static_cast<uint32_t>(m.data.size()));
    }
  }
  b.dirOffset = b.bytes.size();
  for (size_t i = 0; i < members.size(); ++i) {
    const Member& m = members[i];
    b.central.push_back(b.bytes.size());
    const uint32_t crc = Crc(m.data);
    std::string& s = b.bytes;
    put32(s, 0x02014B50);
    put16(s, m.madeBy);
    put16(s, m.versionNeeded);
    put16(s, m.flags);
    put16(s, m.method);
    put16(s, m.time);
    put16(s, m.date);
    put32(s, crc);
    put32(s, static_cast<uint32_t>(stored[i].size()));
    put32(s, static_cast<uint32_t>(m.data.size()));
    put16(s, static_cast<uint32_t>(m.name.size()));
    put16(s, static_cast<uint32_t>(m.extra.size()));
    put16(s, static_cast<uint32_t>(m.comment.size()));
    put16(s, 0);
    put16(s, m.internal);
    put32(s, m.external);
    put32(s, offsets[i]);
    s += m.name + m.extra + m.comment;
  }
  b.end = b.bytes.size();
  std::string& s = b.bytes;
  put32(s, 0x06054B50);
  put16(s, 0);
  put16(s, 0);
  put16(s, static_cast<uint32_t>(members.size()));
  put16(s, static_cast<uint32_t>(members.size()));
  put32(s, static_cast<uint32_t>(b.end - b.dirOffset));
  put32(s, static_cast<uint32_t>(b.dirOffset));
  put16(s, static_cast<uint32_t>(archiveComment.size()));
  s += archiveComment;
  return b;
}

inline Member MemberOf(const std::string& name, const std::string& data, uint16_t method = 0) {
  Member m;
  m.name = name;
  m.data = data;
  m.method = method;
  return m;
}

inline std::vector<Member> Members(const std::vector<std::string>& names) {
  std::vector<Member> ms;
  for (const std::string& n : names) {
    Member m;
    m.name = n;
    m.data = n.empty() || n.back() == '/' ? "" : "data of " + n;
    ms.push_back(m);
  }
  return ms;
}

// A file holding bytes, in a folder of its own.
inline Ref<FolderItem> FileWith(const std::string& bytes, const std::string& name = "test.zip") {
  static int serial = 0;
  const std::string dir = testsupport::FreshDir("zip" + std::to_string(++serial));
  testsupport::WriteFile(dir + "/" + name, bytes);
  return New<FolderItem>(dir + "/" + name);
}

inline Ref<FolderItem> FixtureFile(const std::string& name) {
  return New<FolderItem>(testsupport::Fixture("zip/" + name));
}

// The raw paths of the archive's entries, in entry order.
inline std::vector<std::string> Paths(ZipArchive& a) {
  std::vector<std::string> out;
  for (const String& p : a.AllEntriesAsRawPaths()) out.push_back(p);
  return out;
}

// The archive's protected parts, for the tests that look inside.
struct OpenArchive : ZipArchive {
  using ZipArchive::compactEntries;
  using ZipArchive::compactOffset;
  using ZipArchive::d;
  using ZipArchive::startOfDirInArchive;
  using ZipArchive::z_ArrayQuickSort;
  using ZipArchive::z_dblToLong;
  using ZipArchive::z_sameFolderItem;
  using ZipArchive::z_zip;
};

// An entry's protected parts.
struct EntryPeek : ZipEntry {
  static Ref<ZipEntry> companion(ZipEntry& e) { return e.*(&EntryPeek::appleDoubleEntry); }
  static bool isCompanion(ZipEntry& e) { return e.*(&EntryPeek::thisIsTheAppleDoubleEntry); }
  static std::string prefix(ZipEntry& e) { return (e.*(&EntryPeek::zlib_prefix))->Data(); }
};

// Calls visit(path, status) for every item below root, its path relative to
// root and its own status (a link's, not its target's); a folder comes before
// what it holds.
template <class Visit>
void ForEachBelow(const std::string& root, Visit visit, const std::string& sub = "") {
  DIR* dir = opendir((root + sub).c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    const std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    const std::string rel = sub + "/" + n;
    struct stat st;
    lstat((root + rel).c_str(), &st);
    visit(rel.substr(1), st);
    if (S_ISDIR(st.st_mode)) ForEachBelow(root, visit, rel);
  }
  closedir(dir);
}

// The item's own mode (a link's, not its target's); 0 when there is none.
inline mode_t ModeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Every item below root, as "path" for files and "path/" for folders and
// "path@" for links.
inline std::set<std::string> Tree(const std::string& root) {
  std::set<std::string> out;
  ForEachBelow(root, [&](const std::string& path, const struct stat& st) {
    out.insert(path + (S_ISLNK(st.st_mode) ? "@" : S_ISDIR(st.st_mode) ? "/" : ""));
  });
  return out;
}

// Every regular file below root: its permission bits and its bytes.
inline std::map<std::string, std::string> FilesWithModes(const std::string& root) {
  std::map<std::string, std::string> out;
  ForEachBelow(root, [&](const std::string& path, const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    out[path] = std::string(mode) + " " + testsupport::ReadFile(root + "/" + path);
  });
  return out;
}

inline std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace ziptest
