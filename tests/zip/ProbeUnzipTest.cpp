/*
 * Each test starts the program named by TELVANE_PROBE as a child process and judges it from
 * outside, by its exit status, its two output streams and the files it leaves. Both command
 * builders go through run(), which gathers all of that into one Outcome. What the probe extracts
 * is compared with what Info-ZIP's unzip makes of the same archive, and what it writes is read
 * back by unzip, Python's zipfile and ZipArchive. Two tests set the umask to 022 first, since
 * child processes inherit it and it shapes the modes being compared.
 */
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
// A status of -1 means that the command could not be started or did not end by a normal exit, so
// it differs from every real exit status.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// The shell takes everything between single quotes literally, tabs and odd bytes included. The one
// character s must not contain is a single quote, which would end the quoting.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

// popen gives a single pipe, used here for standard output, so standard error goes to a file that
// is read once the child has ended. Standard output is drained before pclose, because a child
// facing a full pipe would wait for a reader while pclose waits for the child.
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

// The shell itself exits with 127 when it finds no such command, so a missing unzip shows as a
// nonzero status and not as a failure to start.
bool haveUnzip() { return run("unzip -v >/dev/null").status == 0; }

// What lies below root: kind, bytes and permission bits of each item, a link
// as what it points to.
std::map<std::string, std::string> contents(const std::string& root) {
  std::map<std::string, std::string> out;
  ForEachBelow(root, [&](const std::string& path, const struct stat& st) {
    const std::string full = root + "/" + path;
    if (S_ISLNK(st.st_mode)) {
      char target[4096];
      // readlink writes no terminating zero, so the string is built from the returned length. A
      // failure returns -1 and is recorded as an empty target.
      const ssize_t k = readlink(full.c_str(), target, sizeof target);
      out[path] = "link " + std::string(target, k > 0 ? static_cast<size_t>(k) : 0);
    } else if (S_ISDIR(st.st_mode)) {
      // A folder's mode is left out, so two trees that differ just in folder permissions compare
      // as equal.
      out[path] = "folder";
    } else {
      char mode[8];
      // The mask drops the file type and keeps the set-uid, set-gid and sticky bits: 0100644
      // becomes "0644". Four octal digits and the terminator fit in the buffer.
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
      out[path] = std::string("file ") + mode + " " + ReadFile(full);
    }
  });
  return out;
}
}  // namespace

TEST(ProbeUnzip, RealArchivesExtractAsUnzipDoes) {
  if (!haveUnzip()) GTEST_SKIP() << "Info-ZIP's unzip is not installed";
  // With this umask a file created with 0666 ends up as 0644, the mode expected below for links
  // turned into files.
  const mode_t oldMask = umask(022);
  for (const char* name : {"infozip.zip", "infozip-stream.zip", "python.zip", "names-utf8.zip"}) {
    const std::string archive = testsupport::Fixture(std::string("zip/") + name);
    const std::string ours = FreshDir("ours"), theirs = FreshDir("theirs");
    const Outcome r = probeUnzip(archive, ours);
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    ZipArchive a;
    // Our own reader supplies the member names in archive order, and the probe must report one
    // "ok" line for each in that same order.
    ASSERT_TRUE(a.Open(New<FolderItem>(archive), false));
    std::string expected;
    for (const String& path : a.AllEntriesAsRawPaths()) expected += "ok\t" + path + "\n";
    EXPECT_EQ(r.out, expected) << name;
    ASSERT_EQ(run("unzip -q -o " + quoted(archive) + " -d " + quoted(theirs)).status, 0) << name;

    // Where they differ by design: a stored link becomes a plain file holding
    // its text, and a ":" in a name becomes "-".
    std::map<std::string, std::string> want;
    // The pair is copied out of the map, which lets the loop rewrite the description before it
    // goes into want.
    for (auto [name, what] : contents(theirs)) {
      std::string path = name;
      for (char& c : path)
        if (c == ':') c = '-';
      // The prefix "link " is five characters long, so "link a.txt" becomes "file 0644 a.txt".
      if (what.rfind("link ", 0) == 0) what = "file 0644 " + what.substr(5);
      want[path] = what;
    }
    // Comparing whole maps catches a missing item and a surplus one as well as wrong bytes or
    // modes.
    EXPECT_EQ(contents(ours), want) << name;
  }
  umask(oldMask);
}

TEST(ProbeUnzip, ReportsMessagesAndExitStatus) {
  const std::string dest = FreshDir("probe");
  // A file that is no archive gives status 2 and leaves standard output empty, unlike a failure on
  // a single member, which gives status 1 and is reported on standard output.
  const Outcome notZip = probeUnzip(testsupport::Fixture("zip/python.zip.python.txt"), dest);
  EXPECT_EQ(notZip.status, 2);
  EXPECT_EQ(notZip.out, "");
  EXPECT_EQ(notZip.err, "File does not appear to by a Zip file ('PK' header missing)\n");

  // The good member comes first, so the run shows that a refused name makes the status 1 while the
  // member already extracted stays on disk.
  Member tab, evil;
  tab.name = "tab\there";
  tab.data = "x";
  evil.name = "../evil";
  evil.data = "x";
  const Ref<FolderItem> hostile = FileWith(Build({tab, evil}).bytes);
  const Outcome r = probeUnzip(hostile->NativePath(), dest);
  EXPECT_EQ(r.status, 1);
  // Output fields are separated by a tab, so a tab inside a name is printed as a backslash and
  // "t". The file on disk keeps the real tab.
  EXPECT_EQ(r.out, "ok\ttab\\there\nmessage\tExtraction of \"../evil\" failed: No destination given\n");
  EXPECT_EQ(ReadFile(dest + "/tab\there"), "x");

  // The destination has to be an existing folder. The second call depends on the extraction above:
  // it names the plain file that run left behind.
  EXPECT_EQ(probeUnzip(hostile->NativePath(), dest + "/missing").status, 1);
  EXPECT_EQ(probeUnzip(hostile->NativePath(), dest + "/tab\there").status, 1);
}

namespace {
// The folder comes first and the archive second, the reverse of the source and destination kinds
// in the unzip command.
Outcome probeZip(const std::string& dir, const std::string& archive) {
  return run(std::string(TELVANE_PROBE) + " zip " + quoted(dir) + " " + quoted(archive));
}
}  // namespace

// What the package writes, Info-ZIP extracts with the same names and modes,
// and Python lists so.
TEST(ProbeZip, InfoZipAndPythonReadWhatItWrites) {
  ASSERT_TRUE(haveUnzip()) << "scripts/setup installs unzip";
  const mode_t oldMask = umask(022);
  const std::string src = FreshDir("probe-zip-src");
  mkdir((src + "/Ordner-\xC3\xA4").c_str(), 0755);
  mkdir((src + "/empty").c_str(), 0755);
  // A hex escape swallows every hex digit that follows it, so the literal is broken after \xBC to
  // keep the "be" of "ber" out of the escape.
  const struct {
    const char* path;
    mode_t mode;
  } made[] = {{"\xC3\xBC"
               "ber.txt",
               0644},
              {"tool.sh", 0755},
              {"secret", 0600},
              {"tab\there", 0644},
              // Latin-1 names: no UTF-8, so stored without the UTF-8 flag.
              {"caf\xE9.txt", 0644},
              {"\xFF\xFE.txt", 0644},
              {"Ordner-\xC3\xA4/inner.txt", 0644}};
  for (const auto& f : made) {
    // The contents include the file's own path, so bytes stored under the wrong name would show.
    ASSERT_TRUE(testsupport::WriteFile(src + "/" + f.path, std::string("bytes of ") + f.path));
    // The mode is set after the file exists, because the mode given at creation is cut down by the
    // umask.
    ASSERT_EQ(chmod((src + "/" + f.path).c_str(), f.mode), 0);
  }
  // Passed over: a link, a FIFO.
  ASSERT_EQ(symlink("secret", (src + "/link").c_str()), 0);
  // Opening a FIFO for reading waits for a writer, and there is none here, so a probe that opened
  // it would hang.
  ASSERT_EQ(mkfifo((src + "/fifo").c_str(), 0644), 0);

  // The archive goes to a folder of its own and so is not among the files being packed.
  const std::string archive = FreshDir("probe-zip-out") + "/new.zip";
  const Outcome r = probeZip(src, archive);
  EXPECT_EQ(r.status, 0) << r.err;
  // Files are listed by byte value, "caf", "secret", "tab", "tool", then 0xC3 and 0xFF, and a
  // subfolder's files follow those of its parent. The empty folder gets no line.
  EXPECT_EQ(r.out,
            "ok\tcaf\xE9.txt\nok\tsecret\nok\ttab\\there\nok\ttool.sh\nok\t\xC3\xBC"
            "ber.txt\nok\t\xFF\xFE.txt\nok\tOrdner-\xC3\xA4/inner.txt\n");
  EXPECT_EQ(r.err, "");

  const std::string theirs = FreshDir("probe-zip-unzip");
  // -^: a control character in a name stays.
  const Outcome unzip = run("LC_ALL=C.UTF-8 unzip -q -^ " + quoted(archive) + " -d " + quoted(theirs));
  ASSERT_EQ(unzip.status, 0) << unzip.err;
  EXPECT_EQ(FilesWithModes(theirs), FilesWithModes(src));

  // The script sits in single quotes for the shell and therefore uses double quotes throughout.
  // testzip returns None when every member's checksum fits, and the upper 16 bits of external_attr
  // hold the Unix mode.
  const Outcome py =
      run("python3 -c 'import sys, zipfile\n"
          "sys.stdout.reconfigure(encoding=\"utf-8\")\n"
          "z = zipfile.ZipFile(sys.argv[1])\n"
          "print(z.testzip())\n"
          "for i in z.infolist(): print(repr(i.filename), oct(i.external_attr >> 16))' " +
          quoted(archive));
  // Names without the flag are read as code page 437: 0xE9 is a theta, 0xFF
  // a no-break space and 0xFE a black square.
  EXPECT_EQ(py.out,
            "None\n'caf\xCE\x98.txt' 0o100644\n'secret' 0o100600\n'tab\\there' 0o100644\n'tool.sh' 0o100755\n'\xC3\xBC"
            "ber.txt' 0o100644\n'\\xa0\xE2\x96\xA0.txt' 0o100644\n'Ordner-\xC3\xA4/inner.txt' 0o100644\n")
      << py.err;
  umask(oldMask);
}

// Three failing runs are aimed at or beside an archive that already exists, then one succeeds. The
// old bytes must survive the failures, and no partial file may remain in the output folder.
TEST(ProbeZip, AFailedRunLeavesNoArchive) {
  const std::string dir = FreshDir("probe-zip-fail"), outDir = FreshDir("probe-zip-fail-out");
  const std::string archive = outDir + "/kept.zip";
  ASSERT_TRUE(testsupport::WriteFile(archive, "what was there"));
  ASSERT_TRUE(testsupport::WriteFile(dir + "/a.txt", "a"));
  ASSERT_TRUE(testsupport::WriteFile(dir + "/huge.bin", ""));
  // 0x80000000 is 2147483648, one more than a signed 32-bit number can hold. Growing the file with
  // truncate makes it sparse on common file systems, so it takes hardly any disk space.
  ASSERT_EQ(truncate((dir + "/huge.bin").c_str(), 0x80000000LL), 0);

  const Outcome tooLarge = probeZip(dir, archive);
  EXPECT_EQ(tooLarge.status, 1);
  // "a.txt" sorts before "huge.bin" and is already stored when the run fails, so this is a failure
  // halfway through and not at the start.
  EXPECT_EQ(tooLarge.out, "ok\ta.txt\nmessage\tdata exceeds archive limit of 2GB\n");
  const Outcome missing = probeZip(dir + "/missing", archive);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "message\t" + dir + "/missing is no folder\n");
  EXPECT_EQ(probeZip(dir, outDir).status, 1);
  EXPECT_EQ(ReadFile(archive), "what was there");
  // The complete listing is compared, so a temporary file left next to the archive would fail the
  // test too.
  EXPECT_EQ(Tree(outDir), std::set<std::string>{"kept.zip"});

  // A run that succeeds puts its archive in place of the file.
  ASSERT_EQ(unlink((dir + "/huge.bin").c_str()), 0);
  const Outcome ok = probeZip(dir, archive);
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.out, "ok\ta.txt\n");
  ZipArchive a;
  ASSERT_TRUE(a.Open(New<FolderItem>(archive), false)) << a.ErrorMessage();
  EXPECT_EQ(Paths(a), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(Tree(outDir), std::set<std::string>{"kept.zip"});
}

// An empty folder's archive holds the member "/", and the listing says so; a
// file that cannot be read is named in the message.
TEST(ProbeZip, ListsTheFolderMemberAndNamesAFileItCannotRead) {
  const std::string empty = FreshDir("probe-zip-empty"), outDir = FreshDir("probe-zip-empty-out");
  const Outcome r = probeZip(empty, outDir + "/empty.zip");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "ok\t/\n");
  ZipArchive a;
  ASSERT_TRUE(a.Open(New<FolderItem>(outDir + "/empty.zip"), false)) << a.ErrorMessage();
  EXPECT_EQ(Paths(a), std::vector<std::string>{"/"});

  const std::string dir = FreshDir("probe-zip-unreadable");
  ASSERT_TRUE(testsupport::WriteFile(dir + "/a.txt", "a"));
  ASSERT_TRUE(testsupport::WriteFile(dir + "/locked", "secret"));
  ASSERT_EQ(chmod((dir + "/locked").c_str(), 0), 0);
  // Root reads any file: the probe runs without the capabilities that let it.
  std::string prefix;
  // Root passes permission checks through capabilities, and taking them out of the bounding set
  // keeps the executed program from regaining them. The trial with "true" skips the test when
  // setpriv is missing or not allowed to do this.
  if (geteuid() == 0) {
    prefix = "setpriv --bounding-set=-dac_override,-dac_read_search ";
    if (run(prefix + "true").status != 0) GTEST_SKIP() << "setpriv cannot drop capabilities here";
  }
  // For an ordinary user the prefix is empty and mode 0 alone makes the file unreadable.
  const Outcome locked = run(prefix + TELVANE_PROBE + " zip " + quoted(dir) + " " + quoted(outDir + "/locked.zip"));
  EXPECT_EQ(locked.status, 1);
  EXPECT_EQ(locked.out, "ok\ta.txt\nmessage\t" + dir + "/locked: Opening the source data stream failed\n");
  EXPECT_FALSE(FolderItem(outDir + "/locked.zip").Exists());
}
