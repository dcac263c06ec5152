/*
 * Checks what extraction leaves on disk: where an entry lands below its base folder, what becomes
 * of items already there, which modes, dates and resource forks come out, and that a failure
 * leaves no debris. Most tests build an archive in memory, open it, fetch entries by their number
 * counted from 1, ask MakeDestination for a target and pass that to Extract. Results are then read
 * back from the file system through Tree, ReadFile and ModeOf, so the entry's own word is not
 * enough. The umask and the TZ variable belong to the whole process, so the tests that depend on
 * them set them for themselves.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <set>

#include "tests/zip/ZipDecodeSupport.h"

using namespace ziptest;
using testsupport::FreshDir;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {
// The host goes into the high byte of madeBy and the version 20 into the low one: 3 << 8 | 20 is
// 0x0314. The mode takes the upper half of the external attributes, so 0100644 becomes 0x81A40000;
// a mode of 0 stores none.
Member file(const std::string& name, const std::string& data, uint32_t mode = 0100644, uint16_t host = 3) {
  Member m;
  m.name = name;
  m.data = data;
  m.madeBy = static_cast<uint16_t>(host << 8 | 20);
  m.external = mode << 16;
  return m;
}

Ref<FolderItem> item(const std::string& path) { return New<FolderItem>(path); }

// Sets the umask for as long as the object lives. The destructor puts the old one back even when
// an ASSERT leaves the test early.
struct Umask {
  mode_t old = umask(022);
  ~Umask() { umask(old); }
};
}  // namespace

TEST(ZipExtract, DestinationsStayUnderTheBaseFolder) {
  auto d = New<ZipArchiveData>();
  // The entries belong to empty archive data and have nothing but a name, which is all that
  // MakeDestination is given to work on here.
  auto entry = [&](const std::string& name) { return New<ZipEntry>(d, nil, name, nil, ""); };
  const std::string root = FreshDir("dest");
  const std::string base = root + "/B";

  // Neither B nor the folders below it exist yet. The call makes the parents, so that Extract can
  // write at once, but not the item itself.
  Ref<FolderItem> deep = entry("a/b/c.txt")->MakeDestination(item(base), false);
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->NativePath(), base + "/a/b/c.txt");
  EXPECT_FALSE(deep->Exists());
  EXPECT_EQ(Tree(root), (std::set<std::string>{"B/", "B/a/", "B/a/b/"}));

  // Slashes at either end are dropped, so an absolute name still lands below the base. An empty
  // name gives the base folder itself.
  EXPECT_EQ(entry("/x")->MakeDestination(item(base), false)->NativePath(), base + "/x");
  EXPECT_EQ(entry("//y/")->MakeDestination(item(base), false)->NativePath(), base + "/y");
  EXPECT_EQ(entry("")->MakeDestination(item(base), false)->NativePath(), base);

  const std::string other = FreshDir("dest2") + "/C";
  // The name is refused before its first part is made: no "a" is left behind. Tree is also empty
  // for a missing folder, hence the separate check that the base was made.
  EXPECT_FALSE(entry("a/../../x")->MakeDestination(item(other), false));
  EXPECT_EQ(Tree(other), std::set<std::string>{});
  EXPECT_TRUE(item(other)->Directory());
  EXPECT_FALSE(entry("..")->MakeDestination(item(base), false));
  EXPECT_FALSE(entry("a/.")->MakeDestination(item(base), false));
  // The explicit length of 8 keeps the NUL and what follows it. Built from the literal alone, the
  // string would end at "nul", a name with nothing wrong in it.
  EXPECT_FALSE(entry(std::string("nul\0byte", 8))->MakeDestination(item(base), false));

  // A link on the way is never gone through; one as the base folder is.
  const std::string outside = FreshDir("outside");
  ASSERT_EQ(symlink(outside.c_str(), (base + "/out").c_str()), 0);
  EXPECT_FALSE(entry("out/evil.txt")->MakeDestination(item(base), false));
  EXPECT_FALSE(entry("out/sub/evil.txt")->MakeDestination(item(base), false));
  EXPECT_EQ(Tree(outside), std::set<std::string>{});
  // The base is the caller's choice, so a link there is resolved, and the path returned names the
  // link's target. This has to follow the check that outside is empty, because the call makes
  // parent folders there.
  Ref<FolderItem> viaLink = entry("in/f")->MakeDestination(item(base + "/out"), false);
  ASSERT_TRUE(viaLink);
  EXPECT_EQ(viaLink->NativePath(), outside + "/in/f");
}

TEST(ZipExtract, FoldersAndFilesTakeTheirPlace) {
  Built b = Build({file("dir/", ""), file("dir/file.txt", "new bytes")});
  Ref<ZipArchive> a = OpenBytes(b.bytes);
  Ref<ZipEntry> folder = a->Entry(1), data = a->Entry(2);
  const std::string root = FreshDir("place");

  // MakeDestination gives nil for a name it refuses, so a caller can pass its result straight on
  // and gets this error instead of a crash.
  EXPECT_FALSE(data->Extract(nil));
  EXPECT_EQ(data->ErrorMessage(), "No destination given");

  Ref<FolderItem> dir = folder->MakeDestination(item(root), false);
  ASSERT_TRUE(folder->Extract(dir));
  EXPECT_TRUE(dir->Directory());
  ASSERT_TRUE(folder->Extract(dir));  // already there
  // The folder's date is checked before the file goes in, because adding an item to a folder
  // changes the folder's modification time.
  EXPECT_EQ(dir->ModificationDate()->TotalSeconds(), folder->Time()->TotalSeconds());

  Ref<FolderItem> f = data->MakeDestination(item(root), false);
  ASSERT_TRUE(data->Extract(f)) << data->ErrorMessage();
  EXPECT_EQ(ReadFile(root + "/dir/file.txt"), "new bytes");
  EXPECT_EQ(f->ModificationDate()->TotalSeconds(), data->Time()->TotalSeconds());

  // The old file holds 500 bytes and the entry 9, so writing over it without cutting it off would
  // leave a tail of "o".
  WriteFile(root + "/dir/file.txt", std::string(500, 'o'));
  ASSERT_TRUE(data->Extract(f));
  EXPECT_EQ(ReadFile(root + "/dir/file.txt"), "new bytes");

  // Each kind refuses the other in its place, and leaves it alone.
  EXPECT_FALSE(folder->Extract(f));
  EXPECT_EQ(folder->ErrorMessage(),
            "Archive entry is a folder but a file exists at the destination already. Won't replace that.");
  EXPECT_EQ(ReadFile(root + "/dir/file.txt"), "new bytes");
  EXPECT_FALSE(data->Extract(dir));
  EXPECT_EQ(data->ErrorMessage(),
            "Archive entry is a file but a folder exists at the destination already. Won't replace that.");
  // Neither refusal may leave a temporary item beside the two that were there.
  EXPECT_EQ(Tree(root), (std::set<std::string>{"dir/", "dir/file.txt"}));

  // The folder stays writable, so a rename over the file would still work. The refusal must come
  // from the file's own mode.
  ASSERT_EQ(chmod((root + "/dir/file.txt").c_str(), 0444), 0);
  EXPECT_FALSE(data->Extract(f));
  EXPECT_EQ(data->ErrorMessage(), "Destination file is write protected");
  EXPECT_EQ(Tree(root), (std::set<std::string>{"dir/", "dir/file.txt"}));
}

TEST(ZipExtract, ALinkAtTheDestinationIsReplacedNotFollowed) {
  Ref<ZipArchive> a = OpenBytes(Build({file("f", "entry bytes"), file("d/", "")}).bytes);
  const std::string root = FreshDir("linkdest"), outside = FreshDir("linktarget");
  WriteFile(outside + "/target", "outside");
  ASSERT_EQ(symlink((outside + "/target").c_str(), (root + "/f").c_str()), 0);
  ASSERT_EQ(symlink(outside.c_str(), (root + "/d").c_str()), 0);
  ASSERT_TRUE(a->Entry(1)->Extract(item(root + "/f")));
  ASSERT_TRUE(a->Entry(2)->Extract(item(root + "/d")));
  // Tree marks a link with "@", so the plain "f" and "d/" show that a real file and a real folder
  // now stand where the links were.
  EXPECT_EQ(Tree(root), (std::set<std::string>{"f", "d/"}));
  EXPECT_EQ(ReadFile(root + "/f"), "entry bytes");
  EXPECT_EQ(ReadFile(outside + "/target"), "outside");
  EXPECT_EQ(Tree(outside), std::set<std::string>{"target"});
}

TEST(ZipExtract, AFailedExtractionLeavesNothingNewAndKeepsWhatWasThere) {
  Member unknown = file("unknown", "data");
  unknown.method = 12;
  Member damaged = file("damaged", "data with a wrong crc");
  Built b = Build({unknown, damaged, file("fine", "fine"), file("later", "later")});
  // Stored data starts after the 30 fixed bytes of the local header and the 7 of the name
  // "damaged". Flipping one bit of its first byte leaves the CRC in the headers that of the old
  // data, so the mismatch shows only once the data has been read.
  b.bytes[b.local[1] + 30 + 7] ^= 1;
  // OpenArchive makes the protected d reachable, which is needed below to close the stream under
  // the archive.
  OpenArchive a;
  ASSERT_TRUE(a.Open(FileWith(b.bytes), false));
  const std::string root = FreshDir("fail");
  WriteFile(root + "/damaged", "precious");

  // The two failures differ in their destination: nothing exists at "unknown", so nothing may
  // appear there, while "damaged" holds a file that must outlive the attempt.
  EXPECT_FALSE(a.Entry(1)->Extract(item(root + "/unknown")));
  EXPECT_EQ(a.Entry(1)->ErrorMessage(), "Unsupported compression method (12)");
  EXPECT_FALSE(a.Entry(2)->Extract(item(root + "/damaged")));
  EXPECT_EQ(a.Entry(2)->ErrorMessage(), "Data appears to be corrupted");
  EXPECT_EQ(Tree(root), std::set<std::string>{"damaged"});
  EXPECT_EQ(ReadFile(root + "/damaged"), "precious");

  // A run-time error in the middle: the archive's stream gone under it.
  ASSERT_TRUE(a.Entry(3)->Extract(item(root + "/fine")));
  // Entry 3 has just come out of this stream, so the close alone makes entry 4 fail. The exception
  // has to end inside Extract as false and a message, with the old file still in place.
  a.d->zipStream->Close();
  WriteFile(root + "/later", "kept too");
  EXPECT_FALSE(a.Entry(4)->Extract(item(root + "/later")));
  EXPECT_EQ(a.Entry(4)->ErrorMessage(), "Internal error (exception)");
  EXPECT_EQ(Tree(root), (std::set<std::string>{"damaged", "fine", "later"}));
  EXPECT_EQ(ReadFile(root + "/later"), "kept too");
}

TEST(ZipExtract, UnixPermissions) {
  Umask mask;
  Member text = file("text.txt", "text", 0, 0);
  // Bit 0 of the internal attributes is ZIP's text flag. This entry has no stored mode and is
  // expected as 0644, while dos.exe and older-plain, which lack the flag, are expected as 0755.
  text.internal = 1;
  Member dos = file("dos.exe", "MZ", 0, 0);
  dos.external = 0x20;
  // Written by this package before it stored no MS-DOS attributes: bit 0
  // beside the mode, or alone.
  Member older = file("older", "x", 0100640, 3), olderPlain = file("older-plain", "x", 0, 0);
  // The attributes become 0x81A00001. Bit 0 is the MS-DOS read-only attribute, and it must not
  // take the write permission from the stored 0640.
  older.external |= 1;
  olderPlain.external = 1;
  // The order matters: entries 1 and 9 are used by number further down, and "plain" has to stay
  // last.
  Built b = Build({file("tool", "#!/bin/sh\n", 0104755), file("open", "x", 0101777), file("private", "x", 0100600), dos,
                   text, file("host10", "x", 0100700, 10), file("link", "../outside.txt", 0120777),
                   file("folder/", "", 040700), file("typeless-600", "x", 0600), file("typeless-755", "x", 0755),
                   file("typeless-folder/", "", 0700), older, olderPlain, file("plain", "x", 0, 0)});
  Ref<ZipArchive> a = OpenBytes(b.bytes);
  const std::string root = FreshDir("perms");
  // The modes carry the file type, as ModeOf returns it. Set-user-ID and sticky bits are dropped
  // (0104755 becomes 0100755, 0101777 becomes 0100777), and the umask does not cut what is stored.
  // A stored link comes out as a regular file, a folder gets 0755 whatever it stores, and the mode
  // from host 10 is not used.
  const struct {
    const char* path;
    mode_t mode;
  } cases[] = {
      {"tool", 0100755},         {"open", 0100777},         {"private", 0100600},        {"dos.exe", 0100755},
      {"text.txt", 0100644},     {"host10", 0100755},       {"link", 0100644},           {"folder", 040755},
      {"typeless-600", 0100600}, {"typeless-755", 0100755}, {"typeless-folder", 040755}, {"older", 0100640},
      {"older-plain", 0100755},
  };
  const Int32 plain = a->EntryCount();
  // Stops before the last entry, which is extracted later over a file that already exists.
  for (Int32 i = 1; i < plain; ++i) {
    Ref<ZipEntry> e = a->Entry(i);
    ASSERT_TRUE(e->Extract(e->MakeDestination(item(root), false))) << e->RawPath() << ": " << e->ErrorMessage();
  }
  for (const auto& c : cases) EXPECT_EQ(ModeOf(root + "/" + c.path), c.mode) << c.path;
  // The file made from the link entry holds the path that the link would have pointed to.
  EXPECT_EQ(ReadFile(root + "/link"), "../outside.txt");

  // Without the execute option a file without a stored mode keeps the mode
  // of the file it replaces.
  WriteFile(root + "/plain", "old");
  ASSERT_EQ(chmod((root + "/plain").c_str(), 0640), 0);
  // The second argument keeps MacBinary decoding on and the third turns the execute option off.
  // With the defaults, older-plain got 0755 above; here the 0640 of the replaced file stays.
  ASSERT_TRUE(a->Entry(plain)->Extract(item(root + "/plain"), true, false));
  EXPECT_EQ(ModeOf(root + "/plain"), 0100640u);
  // False means that the entry stores no mode to apply. The calls after it use "plain" as a target
  // for other entries' modes, since the file need not come from the entry asked.
  EXPECT_FALSE(a->Entry(plain)->ApplyUnixPermissions(item(root + "/plain")));
  EXPECT_TRUE(a->Entry(1)->ApplyUnixPermissions(item(root + "/plain")));
  EXPECT_EQ(ModeOf(root + "/plain"), 0100755u);
  EXPECT_TRUE(a->Entry(9)->ApplyUnixPermissions(item(root + "/plain")));
  EXPECT_EQ(ModeOf(root + "/plain"), 0100600u);
  // A stored mode is of no use without a file, so a missing target gives false too.
  EXPECT_FALSE(a->Entry(1)->ApplyUnixPermissions(item(root + "/missing")));
}

TEST(ZipExtract, MacNamesFromZipItRecordsStayInTheFolder) {
  ZipArchive maker;
  // The Mac name travels in an extra field next to the entry name, so the two can disagree. The
  // maker archive is never opened and serves only to build that field.
  auto zipit = [&](const std::string& entryName, const std::string& macName) {
    Member m = file(entryName, "x");
    m.extra = maker.MakeZipExtraField("TEXT", "ttxt", macName)->AsData();
    return m;
  };
  // Only "a-b" takes its Mac name, which differs from the entry name just by a backslash for the
  // dash. "a\c" has nothing in common with "x", "../x" and "c/d" contain a path separator, and
  // "e\f" is already taken by another file.
  Ref<ZipArchive> a = OpenBytes(Build({zipit("a-b", "a\\b"), zipit("x", "a\\c"), zipit("..-x", "../x"),
                                       zipit("c-d", "c/d"), zipit("e-f", "e\\f")})
                                    .bytes);
  const std::string root = FreshDir("macnames");
  WriteFile(root + "/e\\f", "taken");
  for (Int32 i = 1; i <= a->EntryCount(); ++i) {
    Ref<ZipEntry> e = a->Entry(i);
    ASSERT_TRUE(e->Extract(e->MakeDestination(item(root), false))) << e->RawPath();
  }
  EXPECT_EQ(Tree(root), (std::set<std::string>{"a\\b", "x", "..-x", "c-d", "e-f", "e\\f"}));
  EXPECT_EQ(ReadFile(root + "/e\\f"), "taken");
}

TEST(ZipExtract, MacBinaryAndAppleDoubleFiles) {
  // The companion's Unix time becomes a local Mac date by today's offset.
  const char* oldTz = std::getenv("TZ");
  // The value is copied because setenv may invalidate the text that getenv returned. After this
  // oldTz only tells whether the variable was set.
  const std::string savedTz = oldTz ? oldTz : "";
  // With an offset of zero the expected dates are the same on every machine and in every season.
  setenv("TZ", "UTC0", 1);
  tzset();
  ZipArchive a;
  ASSERT_TRUE(a.Open(FixtureFile("macfiles.zip"), false));
  EXPECT_TRUE(a.UsesAppleDittoFormat());
  ASSERT_EQ(a.EntryCount(), 3);
  const std::string root = FreshDir("macfiles");
  for (Int32 i = 1; i <= a.EntryCount(); ++i) {
    Ref<ZipEntry> e = a.Entry(i);
    ASSERT_TRUE(e->Extract(e->MakeDestination(item(root), false))) << e->RawPath() << ": " << e->ErrorMessage();
  }
  EXPECT_EQ(Tree(root), (std::set<std::string>{"Report\\Q1", "notes.txt", "plain.txt"}));
  std::string figures;
  for (int i = 0; i < 20; ++i) figures += "quarterly figures\n";
  EXPECT_EQ(ReadFile(root + "/Report\\Q1"), figures);
  // 3800000000 is above 2147483647, so a date squeezed into a signed 32-bit number on the way
  // would come out wrong.
  EXPECT_EQ(item(root + "/Report\\Q1")->ModificationDate()->TotalSeconds(), 3800000000.0);
  EXPECT_EQ(ReadFile(root + "/notes.txt"), "notes with a Finder record\n");
  // 1684331130 is 2023-05-17 13:45:30 UTC.
  EXPECT_EQ(item(root + "/notes.txt")->ModificationDate()->UnixTime(), 1684331130);
  // A variable that was not set has to be removed again: an empty TZ is not the same as none. The
  // tzset call then makes the C library take up the change.
  if (oldTz) setenv("TZ", savedTz.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

// A resource fork goes where Mac tools put it on a file system without forks:
// an AppleDouble companion "._NAME" beside the file, which the reader pairs
// with the file again.
TEST(ZipExtract, AResourceForkGoesToAnAppleDoubleCompanion) {
  ZipArchive forked;
  ASSERT_TRUE(forked.Open(FixtureFile("macfork.zip"), false));
  Ref<ZipEntry> e = forked.Entry(2);
  Ref<MemoryBlock> source;
  // The header is taken from the original archive, to be compared with the one that comes back
  // after the trip through the two files on disk.
  ASSERT_TRUE(e->GetMacBinaryHeader(source));
  const std::string out = FreshDir("macfork");
  // Extracted along with the forked entry to show that only "Forked" gets a companion.
  ASSERT_TRUE(forked.Entry(1)->Extract(item(out + "/first.txt")));
  ASSERT_TRUE(e->Extract(item(out + "/Forked"))) << e->ErrorMessage();
  EXPECT_EQ(Tree(out), (std::set<std::string>{"first.txt", "Forked", "._Forked"}));
  EXPECT_EQ(ReadFile(out + "/Forked"), "data fork\n");
  EXPECT_EQ(item(out + "/Forked")->ModificationDate()->TotalSeconds(), 3800000000.0);

  Member data = file("Forked", ReadFile(out + "/Forked")), companion = file("._Forked", ReadFile(out + "/._Forked"));
  companion.extra = UnixTimes(0, 0);
  Ref<ZipArchive> paired = OpenBytes(Build({data, companion}).bytes);
  // Two members went in and one entry comes out: the companion is folded into the entry of the
  // file it belongs to.
  ASSERT_EQ(paired->EntryCount(), 1);
  auto dataFork = New<MemorySink>(), rsrcFork = New<MemorySink>();
  Ref<MemoryBlock> header;
  ASSERT_TRUE(paired->Entry(1)->Extract(true, dataFork, rsrcFork, header)) << paired->Entry(1)->ErrorMessage();
  EXPECT_EQ(dataFork->bytes, "data fork\n");
  EXPECT_EQ(rsrcFork->bytes, "resource fork bytes");
  ASSERT_TRUE(header);
  // Type, creator, Finder flags, location and folder; the low flag byte;
  // script and extended flags.
  const struct { Int64 at, length; } finder[] = {{65, 16}, {101, 1}, {106, 2}};
  // Bytes 65 to 80, 101 and 106 to 107 must survive the trip; the rest of the header is not
  // compared.
  for (const auto& f : finder)
    EXPECT_EQ(Hex(header->StringValue(f.at, f.length)), Hex(source->StringValue(f.at, f.length))) << f.at;
  // A fixed value, because two headers that had both lost these bytes would still equal each
  // other.
  EXPECT_EQ(header->StringValue(65, 8), "APPLKvxq");

  // Without MacBinary decoding the member is one file, as stored.
  const std::string whole = FreshDir("macfork-whole");
  ASSERT_TRUE(e->Extract(item(whole + "/Forked"), false));
  EXPECT_EQ(item(whole + "/Forked")->Length(), e->Size());
  EXPECT_EQ(Tree(whole), std::set<std::string>{"Forked"});

  // A folder where the companion goes: the file fails, and nothing new is left.
  const std::string blocked = FreshDir("macfork-blocked");
  FreshDir("macfork-blocked/._Forked");
  // The data fork alone could have been written, but a file without its resource fork is not left
  // behind: both arrive or neither does.
  EXPECT_FALSE(e->Extract(item(blocked + "/Forked")));
  EXPECT_EQ(e->ErrorMessage(), "Creating destination rsrc fork failed");
  EXPECT_EQ(Tree(blocked), std::set<std::string>{"._Forked/"});

  // A file that takes its Mac name takes its companion along.
  ZipArchive maker;
  // The member's data is a MacBinary file whose inner name is "a\b". The companion is paired by
  // name, so it has to follow the rename or it would belong to no file.
  Ref<ZipArchive> named = OpenBytes(Build({file("a-b", MacBinaryFile(maker, "a\\b", "data", "fork"))}).bytes);
  const std::string renamed = FreshDir("macfork-renamed");
  ASSERT_TRUE(named->Entry(1)->Extract(item(renamed + "/a-b"))) << named->Entry(1)->ErrorMessage();
  EXPECT_EQ(Tree(renamed), (std::set<std::string>{"a\\b", "._a\\b"}));
}

TEST(ZipExtract, DamageAnywhereStaysInsideTheDestination) {
  for (const char* name : {"macfiles.zip", "infozip-stream.zip"}) {
    const std::string whole = ReadFile(testsupport::Fixture(std::string("zip/") + name));
    for (size_t at = 0; at < whole.size(); ++at) {
      // Starts from the intact bytes each time, so exactly one byte is damaged per round; XOR with
      // 0xFF changes it whatever its value.
      std::string bytes = whole;
      bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
      ZipArchive a;
      // An archive that no longer opens has no entries to extract, which is a good outcome here.
      if (!a.Open(FileWith(bytes), false)) continue;
      const std::string root = FreshDir("damage");
      for (Int32 i = 1; i <= a.EntryCount(); ++i) {
        Ref<ZipEntry> e = a.Entry(i);
        // The results of Verify and Extract are ignored, since damage may make either fail or go
        // unnoticed. What counts is that both return and where files end up.
        e->Verify();
        e->Extract(e->MakeDestination(item(root + "/d"), false));
      }
      // rfind with position 0 tests for a prefix. The base folder itself is listed as "d/" and
      // passes; anything beside it in root does not.
      for (const std::string& path : Tree(root)) EXPECT_EQ(path.rfind("d/", 0), 0u) << name << " " << at << " " << path;
    }
  }
}
