// Archives of Info-ZIP's zip and of Python's zipfile, extracted by this
// package: names with non-ASCII characters and the modes 0644, 0755 and 0600
// come out as the other tool stored them. (The other direction, archives of
// this package read by those tools, is checked on telvane-probe zip.)
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <map>

#include "tests/zip/ZipWriteSupport.h"

using namespace ziptest;
using testsupport::FreshDir;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {
struct Umask {
  mode_t old = umask(022);
  ~Umask() { umask(old); }
};

// A tree of files with the modes the tools must carry.
void MakeTree(const std::string& root) {
  std::filesystem::create_directories(root + "/Ordner-\xC3\xA4");
  const struct {
    const char* path;
    const char* data;
    mode_t mode;
  } files[] = {{"\xC3\xBC"
                "ber.txt",
                "umlaut\n", 0644},
               {"tool.sh", "#!/bin/sh\necho hi\n", 0755},
               {"secret", "key", 0600},
               {"Ordner-\xC3\xA4/inner.txt", "inner\n", 0644}};
  for (const auto& f : files) {
    ASSERT_TRUE(WriteFile(root + "/" + f.path, f.data));
    ASSERT_EQ(chmod((root + "/" + f.path).c_str(), f.mode), 0);
  }
}

// Every entry of the archive extracted under root as the zip thread does it.
void ExtractAll(const std::string& archive, const std::string& root) {
  ZipArchive a;
  ASSERT_TRUE(a.Open(New<FolderItem>(archive), false)) << a.ErrorMessage();
  auto base = New<FolderItem>(root);
  for (Int32 i = 1; i <= a.EntryCount(); ++i) {
    Ref<ZipEntry> e = a.Entry(i);
    EXPECT_TRUE(e->Extract(e->MakeDestination(base, false), true)) << e->RawPath() << ": " << e->ErrorMessage();
  }
}
}  // namespace

TEST(ZipPeers, InfoZipArchivesExtractWithTheirNamesAndModes) {
  ASSERT_TRUE(HaveTools()) << "scripts/setup installs zip, unzip and python3";
  Umask mask;
  const std::string src = FreshDir("infozip-src"), out = FreshDir("infozip-out");
  MakeTree(src);
  const std::string archive = FreshDir("infozip-zip") + "/in.zip";
  const Command zip = Shell("cd " + Quoted(src) + " && zip -qr " + Quoted(archive) + " .");
  ASSERT_EQ(zip.status, 0) << zip.out;
  ExtractAll(archive, out);
  EXPECT_EQ(FilesWithModes(out), FilesWithModes(src));
}

TEST(ZipPeers, PythonArchivesExtractWithTheirNamesAndModes) {
  ASSERT_TRUE(HaveTools()) << "scripts/setup installs zip, unzip and python3";
  Umask mask;
  const std::string src = FreshDir("python-src"), out = FreshDir("python-out");
  MakeTree(src);
  const std::string archive = FreshDir("python-zip") + "/in.zip";
  // write() stores each file's whole mode; writestr() of a name stores 0600
  // without file-type bits, and a ZipInfo the bits it is given.
  const Command py = Shell(
      "python3 -c 'import os, sys, zipfile\n"
      "src, out = sys.argv[1], sys.argv[2]\n"
      "with zipfile.ZipFile(out, \"w\", zipfile.ZIP_DEFLATED) as z:\n"
      "    for top, dirs, files in os.walk(src):\n"
      "        for f in files:\n"
      "            p = os.path.join(top, f)\n"
      "            z.write(p, os.path.relpath(p, src))\n"
      "    z.writestr(\"bare-\\u00fc.txt\", b\"from bytes\")\n"
      "    for name, mode in ((\"bare-tool\", 0o755), (\"bare-read\", 0o644)):\n"
      "        i = zipfile.ZipInfo(name)\n"
      "        i.external_attr = mode << 16\n"
      "        z.writestr(i, b\"x\")\n"
      "' " +
      Quoted(src) + " " + Quoted(archive));
  ASSERT_EQ(py.status, 0) << py.out;
  ExtractAll(archive, out);
  std::map<std::string, std::string> expected = FilesWithModes(src);
  expected["bare-\xC3\xBC.txt"] = "0600 from bytes";
  expected["bare-tool"] = "0755 x";
  expected["bare-read"] = "0644 x";
  EXPECT_EQ(FilesWithModes(out), expected);
}
