/*
 * Drives ZipArchive through its closed, reading and writing states and checks return values, error
 * messages and the bytes left on disk. A typical test builds a small archive or copies a fixture,
 * opens it, queries it and closes it, then compares the file or reopens it with a second object.
 * Later tests turn to path lookup, name encodings, size estimates and Unix modes. Several tests
 * reuse one ZipArchive, so the order of their Open and Close calls is part of what they check.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/zip/ZipTestUtil.h"

using namespace ziptest;
using testsupport::FreshDir;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {
// Hands out a file made from the fixture's bytes, so a test can open it for writing while the
// fixture itself stays as it is.
Ref<FolderItem> copyOfFixture(const std::string& name) {
  return FileWith(ReadFile(testsupport::Fixture("zip/" + name)), name);
}

// Notes the name of each file announced by ZipFileStarting and can ask to stop at the second one.
// The other two callbacks are required by the base and do nothing.
struct Recorder : ZipProgressNotifier {
  std::vector<std::string> started;
  bool stopAt2 = false;
  void zipProgress(const Ref<ZipEntry>&, Int32, Int32, Boolean&) override {}
  void ZipFileError(const Ref<FolderItem>&, Int32, const String&, Boolean&) override {}
  void ZipFileStarting(const Ref<FolderItem>& file, Boolean& stop) override {
    started.push_back(file->Name());
    // The name is pushed first, so the count includes the current file. The flag is assigned on
    // each call and is true for the second file alone.
    stop = stopAt2 && started.size() == 2;
  }
};
}  // namespace

TEST(ZipArchive, NewObjectIsClosed) {
  ZipArchive a;
  EXPECT_FALSE(a.IsOpen());
  EXPECT_FALSE(a.IsWritable());
  EXPECT_EQ(a.ErrorMessage(), "");
  EXPECT_EQ(a.Comment(), "");
  EXPECT_TRUE(a.ProgressMonitor().IsNil());
  // Closing an archive that was never opened counts as success.
  EXPECT_TRUE(a.Close());
  // On a closed archive the numbered lookups throw, while the list of all paths below simply comes
  // back empty.
  EXPECT_THROW(a.EntryCount(), RuntimeException);
  EXPECT_THROW(a.Entry(1), RuntimeException);
  EXPECT_THROW(a.EntryIdxByRawPath("a", 1), RuntimeException);
  EXPECT_TRUE(a.AllEntriesAsRawPaths().Empty());
  EXPECT_DOUBLE_EQ(a.Version(), 1.3);
  EXPECT_EQ(a.MacBinaryNever(), 0);
  EXPECT_EQ(a.MacBinarySmart(), 1);
  EXPECT_EQ(a.MacBinaryAlways(), 2);
  EXPECT_EQ(a.DefaultOSMadeBy(), 0);
  EXPECT_FALSE(a.PreservingUnixPermissions());
  a.SetDefaultOSMadeBy(3);
  a.PreserveUnixPermissions(true);
  EXPECT_EQ(a.DefaultOSMadeBy(), 3);
  EXPECT_TRUE(a.PreservingUnixPermissions());
  auto r = New<Recorder>();
  a.SetProgressMonitor(r);
  EXPECT_EQ(a.ProgressMonitor().get(), r.get());
  a.SetProgressMonitor(nil);
  EXPECT_TRUE(a.ProgressMonitor().IsNil());
  EXPECT_EQ(a.CleanName("a/b\\c"), "a-b-c");
  EXPECT_EQ(a.EncodedAsWinLatin1()->Base(), 0x0500);
  EXPECT_EQ(a.EncodedAsDOSLatinUS()->Base(), 0x0400);
  EXPECT_EQ(a.EncodedAsMacDefault()->Base(), 0);
  EXPECT_EQ(a.EncodedAsUnicode()->Base(), 0x100);
}

TEST(ZipArchive, OpenAndCloseForReading) {
  Ref<FolderItem> file = copyOfFixture("infozip.zip");
  const std::string before = ReadFile(file->NativePath());
  ZipArchive a;
  // A nil file is refused with a message, and the same object can still be opened right after.
  EXPECT_FALSE(a.Open(nil, false));
  EXPECT_EQ(a.ErrorMessage(), "No file specified");
  ASSERT_TRUE(a.Open(file, false));
  EXPECT_EQ(a.ErrorMessage(), "");
  EXPECT_TRUE(a.IsOpen());
  EXPECT_FALSE(a.IsWritable());
  // Indices start at 1. The fixture has 7 entries, so 0 and 8 are the nearest values outside the
  // range.
  EXPECT_THROW(a.Entry(0), OutOfBoundsException);
  EXPECT_THROW(a.Entry(8), OutOfBoundsException);

  // A second Open is refused and leaves the archive as it was.
  EXPECT_FALSE(a.Open(FixtureFile("python.zip"), false));
  EXPECT_EQ(a.ErrorMessage(), "Unexpected error (exception)");
  EXPECT_EQ(a.EntryCount(), 7);

  // A changed entry comment stays in memory: the file is never written.
  a.Entry(1)->SetComment("changed");
  // This reference outlives Close: the path is still answered from memory, but the extra field
  // comes back null and the entry reports that its archive is closed.
  Ref<ZipEntry> kept = a.Entry(3);
  EXPECT_TRUE(a.Close());
  EXPECT_TRUE(a.Close());
  EXPECT_EQ(ReadFile(file->NativePath()), before);
  EXPECT_FALSE(a.IsOpen());
  EXPECT_THROW(a.EntryCount(), RuntimeException);
  EXPECT_EQ(a.ErrorMessage(), "Unexpected error (exception)");
  // The archive comment stays readable after Close; the next Open replaces it, even one that
  // fails.
  EXPECT_EQ(a.Comment(), "Made by Info-ZIP for the tests.");
  EXPECT_EQ(kept->RawPath(), "docs/readme.txt");
  EXPECT_EQ(kept->ExtraField().get(), nullptr);
  EXPECT_EQ(kept->ErrorMessage(), "Archive is closed");
}

TEST(ZipArchive, EveryOpenStartsFromACleanState) {
  ZipArchive a;
  ASSERT_TRUE(a.Open(FixtureFile("infozip.zip"), false));
  ASSERT_TRUE(a.Close());
  // A refused archive: nothing of it, or of the one before, is left.
  Built b = Build(Members({"one", "two", "three"}));
  // Spoils the signature of the third central record. The two records before it are intact, so a
  // list filled halfway would have to be thrown away again.
  b.bytes[b.central[2]] = 'X';
  EXPECT_FALSE(a.Open(FileWith(b.bytes), false));
  EXPECT_EQ(a.ErrorMessage(), "Central Directory is corrupted");
  EXPECT_FALSE(a.IsOpen());
  EXPECT_EQ(a.Comment(), "");
  EXPECT_THROW(a.EntryCount(), RuntimeException);

  // The same object must recover from the refused archive: the message is cleared and only the new
  // entry is listed.
  ASSERT_TRUE(a.Open(FileWith(Build(Members({"only"})).bytes), false));
  EXPECT_EQ(a.ErrorMessage(), "");
  EXPECT_EQ(Paths(a), std::vector<std::string>({"only"}));
  EXPECT_EQ(a.Comment(), "");
  EXPECT_TRUE(a.Close());

  ASSERT_TRUE(a.Open(FixtureFile("pairing.zip"), false));
  EXPECT_TRUE(a.Close());
  // The flag keeps its value after Close and is worked out anew by the next Open.
  EXPECT_TRUE(a.UsesAppleDittoFormat());
  ASSERT_TRUE(a.Open(FixtureFile("python.zip"), false));
  EXPECT_FALSE(a.UsesAppleDittoFormat());
}

TEST(ZipArchive, OpenForWriting) {
  const std::string dir = FreshDir("writing");
  // A missing file is created; closing gives it a "/" entry and its directory.
  {
    auto file = New<FolderItem>(dir + "/new.zip");
    ZipArchive a;
    ASSERT_TRUE(a.Open(file, true));
    EXPECT_TRUE(file->Exists());
    EXPECT_EQ(a.EntryCount(), 0);
    EXPECT_TRUE(a.IsWritable());
    EXPECT_TRUE(a.Close());
    // A second object reads the result, so the checks see what reached the disk and not what the
    // writer holds in memory.
    ZipArchive r;
    ASSERT_TRUE(r.Open(file, false)) << r.ErrorMessage();
    ASSERT_EQ(Paths(r), std::vector<std::string>({"/"}));
    EXPECT_EQ(r.Entry(1)->Size(), 0);
    EXPECT_EQ(r.Entry(1)->CompressionMethod(), 0);
    EXPECT_EQ(r.Entry(1)->ExternalFileAttributes(), 0);
    EXPECT_TRUE(r.Entry(1)->Time().IsNil());
  }
  {
    ZipArchive a;
    // Opening for reading does not create a missing file. Opening for writing does, but not its
    // parent folders. A folder given as the archive fails in both modes.
    EXPECT_FALSE(a.Open(New<FolderItem>(dir + "/missing.zip"), false));
    EXPECT_EQ(a.ErrorMessage(), "Opening the archive file failed");
    EXPECT_FALSE(a.Open(New<FolderItem>(dir + "/no/such/folder.zip"), true));
    EXPECT_EQ(a.ErrorMessage(), "Creating the archive file failed");
    EXPECT_FALSE(a.Open(New<FolderItem>(dir), true));
    EXPECT_EQ(a.ErrorMessage(), "Opening the archive file failed");
    EXPECT_FALSE(a.Open(New<FolderItem>(dir), false));
    EXPECT_EQ(a.ErrorMessage(), "Opening the archive file failed");
  }
  // An empty file that exists is read, not made an archive of.
  {
    WriteFile(dir + "/empty.zip", "");
    ZipArchive a;
    EXPECT_FALSE(a.Open(New<FolderItem>(dir + "/empty.zip"), true));
    EXPECT_EQ(a.ErrorMessage(), "File does not appear to by a Zip file ('PK' header missing)");
    EXPECT_EQ(ReadFile(dir + "/empty.zip"), "");
  }
  // An archive opened for writing gets its directory written back at Close:
  // the same bytes for an archive of Info-ZIP's.
  for (const char* name : {"infozip.zip", "python.zip"}) {
    Ref<FolderItem> file = copyOfFixture(name);
    const std::string before = ReadFile(file->NativePath());
    // Equal bytes alone could also mean that nothing was written. The old date set here tells the
    // two apart: a year other than 2001 afterwards shows that Close did write.
    file->SetModificationDate(Date(2001, 1, 1));
    ZipArchive a;
    ASSERT_TRUE(a.Open(file, true));
    EXPECT_TRUE(a.IsWritable());
    EXPECT_TRUE(a.Close());
    EXPECT_EQ(ReadFile(file->NativePath()), before) << name;
    EXPECT_NE(file->ModificationDate()->Year(), 2001) << name;
  }
}

TEST(ZipArchive, DestroyingAnArchiveWhoseDirectoryFailsRemovesOnlyANewFile) {
  // Derives from ZipArchive to reach its entry list and put in an entry that makes writing the
  // directory fail.
  struct Broken : ZipArchive {
    // An entry whose extra field is not locked cannot be written.
    void AddBrokenEntry() { d->entries_1.Append(New<ZipEntry>(d, nil, "x", New<ZipExtraField>(d, ""), "")); }
  };
  const std::string dir = FreshDir("broken");
  {
    Broken a;
    ASSERT_TRUE(a.Open(New<FolderItem>(dir + "/new.zip"), true));
    // There is no Close here, so the destructor at the end of the block runs into the failure. The
    // archive file was created by this Open, so it is removed.
    a.AddBrokenEntry();
  }
  EXPECT_FALSE(FolderItem(dir + "/new.zip").Exists());

  Ref<FolderItem> existing = copyOfFixture("python.zip");
  const std::string before = ReadFile(existing->NativePath());
  {
    Broken a;
    ASSERT_TRUE(a.Open(existing, true));
    a.AddBrokenEntry();
    // Here Close is called explicitly and reports the failure. The file existed before Open, so it
    // stays, with its old bytes.
    EXPECT_FALSE(a.Close());
    EXPECT_EQ(a.ErrorMessage(), "Internal error (Exception in z_writeDirectory)");
  }
  EXPECT_EQ(ReadFile(existing->NativePath()), before);
}

TEST(ZipArchive, AppleDoublePairing) {
  ZipArchive a;
  Ref<FolderItem> file = copyOfFixture("pairing.zip");
  const std::string before = ReadFile(file->NativePath());
  ASSERT_TRUE(a.Open(file, true)) << a.ErrorMessage();
  // The three companions named below are missing from this list; they are reached through the
  // entry they belong to.
  EXPECT_EQ(Paths(a), std::vector<std::string>({"a.txt", "dir/", "dir/sub/", "dir/._b", "__MACOSX/dir/notes.txt",
                                                "c.txt", "._c.txt", "d.txt", "._d.txt", "e.txt", "._e.txt"}));
  EXPECT_TRUE(a.UsesAppleDittoFormat());
  // The companion of "dir/sub/" is "__MACOSX/dir/._sub": the trailing slash goes and "._" precedes
  // the last name. "d.txt" takes the one under __MACOSX, so "._d.txt" beside it stays an ordinary
  // entry.
  const struct {
    int index;
    const char* companion;
  } paired[] = {{1, "__MACOSX/._a.txt"}, {3, "__MACOSX/dir/._sub"}, {8, "__MACOSX/._d.txt"}};
  for (const auto& p : paired) {
    Ref<ZipEntry> c = EntryPeek::companion(*a.Entry(p.index));
    ASSERT_TRUE(c) << p.companion;
    EXPECT_EQ(c->RawPath(), p.companion);
    EXPECT_TRUE(EntryPeek::isCompanion(*c));
  }
  // These are the remaining indices of the eleven. "c.txt" at 6 is among them: a "._" file next to
  // it is not paired here.
  for (int i : {2, 4, 5, 6, 7, 9, 10, 11}) EXPECT_TRUE(EntryPeek::companion(*a.Entry(i)).IsNil()) << i;
  // A directory written from this list would lose the companions: the
  // archive is open for reading only.
  EXPECT_FALSE(a.IsWritable());
  EXPECT_TRUE(a.Close());
  EXPECT_EQ(ReadFile(file->NativePath()), before);
  EXPECT_TRUE(a.UsesAppleDittoFormat());
}

TEST(ZipArchive, LookUpEntriesByPath) {
  OpenArchive a;
  ASSERT_TRUE(a.Open(FileWith(Build(Members({"a/b.txt", "a/", "dup", "/", "p", "Q", "dup"})).bytes), false));
  // Each row gives a path, the index to start from and the index expected, with 0 for not found. A
  // leading slash is ignored, "" and "//" both find "/", case matters, and "a" does not match
  // "a/". A start equal to the match finds it: "dup" from 3 gives 3, from 4 gives 7.
  const struct {
    const char* path;
    Int32 from, index;
  } cases[] = {
      {"/a/b.txt", 1, 1}, {"a/b.txt", 1, 1}, {"a/", 1, 2},  {"a", 1, 0},   {"", 1, 4},    {"/", 1, 4},   {"//", 1, 4},
      {"q", 1, 0},        {"Q", 1, 6},       {"dup", 1, 3}, {"dup", 3, 3}, {"dup", 4, 7}, {"dup", 7, 7}, {"dup", 8, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(a.EntryIdxByRawPath(c.path, c.from), c.index) << c.path << " " << c.from;
  // The start may go from 1 to one past the last entry. With 7 entries 8 is still valid and finds
  // nothing, while 0 and 9 throw.
  EXPECT_THROW(a.EntryIdxByRawPath("dup", 0), OutOfBoundsException);
  EXPECT_THROW(a.EntryIdxByRawPath("dup", 9), OutOfBoundsException);
  EXPECT_EQ(a.d->lookup("dup", 8), 0);
  EXPECT_EQ(Paths(a), std::vector<std::string>({"a/b.txt", "a/", "dup", "/", "p", "Q", "dup"}));
  EXPECT_TRUE(a.Close());
  EXPECT_THROW(a.EntryIdxByRawPath("dup", 1), RuntimeException);
  EXPECT_TRUE(a.AllEntriesAsRawPaths().Empty());
}

TEST(ZipArchive, NamesInAnotherEncoding) {
  ZipArchive a;
  ASSERT_TRUE(a.Open(FixtureFile("names-cp437.zip"), false, a.EncodedAsDOSLatinUS()));
  // Names are converted from the encoding given to Open, so lookups use UTF-8. The literal is
  // split because a hex escape would otherwise take the "a" of "and" as another digit.
  EXPECT_EQ(a.EntryIdxByRawPath("\xC3\xB1"
                                "and\xC3\xBA/\xC2\xA3.txt",
                                1),
            3);
  EXPECT_TRUE(
      a.Entry(1)->SameRawPath("Gr\xC3\xB6\xC3\x9F"
                              "e.txt"));
  EXPECT_EQ(a.Entry(3)->Name(), "\xC2\xA3.txt");
}

TEST(ZipArchive, SizeEstimates) {
  const std::string dir = FreshDir("sizes");
  WriteFile(dir + "/one.bin", std::string(1000, 'a'));
  FreshDir("sizes/sub");
  WriteFile(dir + "/sub/two.bin", std::string(1000, 'b'));
  FreshDir("sizes/sub/empty");
  // The links let the totals below show whether links are followed: one leads to a file of 1000
  // bytes, the other to an empty folder.
  ASSERT_EQ(symlink("../one.bin", (dir + "/sub/link-to-file").c_str()), 0);
  ASSERT_EQ(symlink("empty", (dir + "/sub/link-to-folder").c_str()), 0);
  ZipArchive a;
  auto one = New<FolderItem>(dir + "/one.bin");
  auto root = New<FolderItem>(dir);
  EXPECT_EQ(a.CalcItemSize(one, 0), 1000);
  EXPECT_EQ(a.CalcItemSize(one, 1), 1000);
  // Mode 2 is MacBinaryAlways: a 128-byte header plus the data padded to a multiple of 128, so 128
  // + 1024 = 1152. A folder costs the header alone.
  EXPECT_EQ(a.CalcItemSize(one, 2), 1152);
  EXPECT_EQ(a.CalcItemSize(root, 2), 128);
  EXPECT_EQ(a.CalcItemSize(root, 0), 0);
  // A nil item gives 0, the same as a folder in mode 0, so only the message tells them apart.
  // CalcFolderSize uses -1 for this, as 0 is a valid total.
  EXPECT_EQ(a.CalcItemSize(nil, 0), 0);
  EXPECT_EQ(a.ErrorMessage(), "no file reference given");

  EXPECT_EQ(a.CalcFolderSize(New<FolderItem>(dir + "/sub/empty"), false, 0), 0);
  EXPECT_EQ(a.CalcFolderSize(root, false, 0), 2000);
  // Following links counts one.bin a second time, which makes 3000; the linked folder is empty and
  // adds nothing.
  EXPECT_EQ(a.CalcFolderSize(root, true, 0), 3000);
  // Two files at 1152 each. The folders inside add no headers to this total.
  EXPECT_EQ(a.CalcFolderSize(root, false, 2), 2304);
  EXPECT_EQ(a.CalcFolderSize(nil, false, 0), -1);
  EXPECT_EQ(a.ErrorMessage(), "no folder reference given");

  auto r = New<Recorder>();
  a.SetProgressMonitor(r);
  EXPECT_EQ(a.CalcFolderSize(root, true, 0), 3000);
  // The link is announced under the name of its target, so "one.bin" appears twice.
  EXPECT_EQ(r->started, std::vector<std::string>({"one.bin", "one.bin", "two.bin"}));
  r->started.clear();
  r->stopAt2 = true;
  // A stop asked for by the monitor gives -1, not the part summed so far.
  EXPECT_EQ(a.CalcFolderSize(root, true, 0), -1);
}

TEST(ZipArchive, UnixPermissionsOfAFile) {
  const std::string dir = FreshDir("unixperm");
  WriteFile(dir + "/f", "x");
  chmod((dir + "/f").c_str(), 0640);
  ZipArchive a;
  Int32 mode = -1;
  EXPECT_TRUE(a.GetUnixPermissions(New<FolderItem>(dir + "/f"), mode));
  // The mode includes the file type: 0100000 for a regular file plus the permissions 0640.
  EXPECT_EQ(mode, 0100640);
  EXPECT_TRUE(a.GetUnixPermissions(New<FolderItem>(dir), mode));
  // Only the type bits are compared, since the folder's permissions depend on the environment.
  EXPECT_EQ(mode & 0170000, 0040000);
  mode = -1;
  EXPECT_FALSE(a.GetUnixPermissions(New<FolderItem>(dir + "/missing"), mode));
  EXPECT_FALSE(a.GetUnixPermissions(nil, mode));
  // Failed calls leave the caller's variable alone, so it still holds the -1 set above.
  EXPECT_EQ(mode, -1);
}
