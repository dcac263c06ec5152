#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <map>

#include "tests/zip/ZipTestUtil.h"

using namespace ziptest;
using testsupport::FreshDir;
using testsupport::ReadFile;

namespace {
struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string quoted(const std::string& s) { return "'" + s + "'"; }

Outcome run(const std::string& command) {
  const std::string errFile = FreshDir("stderr") + "/err";
  Outcome r;
  FILE* p = popen((command + " 2>" + quoted(errFile)).c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = ReadFile(errFile);
  return r;
}

Outcome probeUnzip(const std::string& archive, const std::string& dest) {
  return run(std::string(TELVANE_PROBE) + " unzip " + quoted(archive) + " " + quoted(dest));
}

bool haveUnzip() { return run("unzip -v >/dev/null").status == 0; }

// What lies below root: kind, bytes and permission bits of each item, a link
// as what it points to.
std::map<std::string, std::string> contents(const std::string& root) {
  std::map<std::string, std::string> out;
  ForEachBelow(root, [&](const std::string& path, const struct stat& st) {
    const std::string full = root + "/" + path;
    if (S_ISLNK(st.st_mode)) {
      char target[4096];
      const ssize_t k = readlink(full.c_str(), target, sizeof target);
      out[path] = "link " + std::string(target, k > 0 ? static_cast<size_t>(k) : 0);
    } else if (S_ISDIR(st.st_mode)) {
      out[path] = "folder";
    } else {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
      out[path] = std::string("file ") + mode + " " + ReadFile(full);
    }
  });
  return out;
}
}  // namespace

TEST(ProbeUnzip, RealArchivesExtractAsUnzipDoes) {
  if (!haveUnzip()) GTEST_SKIP() << "Info-ZIP's unzip is not installed";
  const mode_t oldMask = umask(022);
  for (const char* name : {"infozip.zip", "infozip-stream.zip", "python.zip", "names-utf8.zip"}) {
    const std::string archive = testsupport::Fixture(std::string("zip/") + name);
    const std::string ours = FreshDir("ours"), theirs = FreshDir("theirs");
    const Outcome r = probeUnzip(archive, ours);
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    ZipArchive a;
    ASSERT_TRUE(a.Open(New<FolderItem>(archive), false));
    std::string expected;
    for (const String& path : a.AllEntriesAsRawPaths()) expected += "ok\t" + path + "\n";
    EXPECT_EQ(r.out, expected) << name;
    ASSERT_EQ(run("unzip -q -o " + quoted(archive) + " -d " + quoted(theirs)).status, 0) << name;

    // Where they differ by design: a stored link becomes a plain file holding
    // its text, and a ":" in a name becomes "-".
    std::map<std::string, std::string> want;
    for (auto [name, what] : contents(theirs)) {
      std::string path = name;
      for (char& c : path)
        if (c == ':') c = '-';
      if (what.rfind("link ", 0) == 0) what = "file 0644 " + what.substr(5);
      want[path] = what;
    }
    EXPECT_EQ(contents(ours), want) << name;
  }
  umask(oldMask);
}

TEST(ProbeUnzip, ReportsMessagesAndExitStatus) {
  const std::string dest = FreshDir("probe");
  const Outcome notZip = probeUnzip(testsupport::Fixture("zip/python.zip.python.txt"), dest);
  EXPECT_EQ(notZip.status, 2);
  EXPECT_EQ(notZip.out, "");
  EXPECT_EQ(notZip.err, "File does not appear to by a Zip file ('PK' header missing)\n");

  Member tab, evil;
  tab.name = "tab\there";
  tab.data = "x";
  evil.name = "../evil";
  evil.data = "x";
  const Ref<FolderItem> hostile = FileWith(Build({tab, evil}).bytes);
  const Outcome r = probeUnzip(hostile->NativePath(), dest);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "ok\ttab\\there\nmessage\tExtraction of \"../evil\" failed: No destination given\n");
  EXPECT_EQ(ReadFile(dest + "/tab\there"), "x");

  EXPECT_EQ(probeUnzip(hostile->NativePath(), dest + "/missing").status, 1);
  EXPECT_EQ(probeUnzip(hostile->NativePath(), dest + "/tab\there").status, 1);
}
