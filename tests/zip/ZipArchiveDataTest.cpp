/*
 * The helpers inside ZipArchiveData are called directly here, each test on a new instance, mostly
 * without a real archive. They cover converting and cleaning names, comparing the flags of local
 * and central headers, and reading and setting Unix permissions through a file reference. Where a
 * helper needs a stream or a file, the test makes a small one by hand. The last test calls the
 * MacFS functions, most of which must report failure.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Text.h"
#include "tests/zip/ZipTestUtil.h"
#include "zip/MacFileServices.h"

using testsupport::FreshDir;
using testsupport::WriteFile;
using ziptest::ModeOf;

TEST(ZipArchiveData, NewStateIsEmptyAndUtf8) {
  ZipArchiveData d;
  // An upper bound of 0 means one slot, number 0, which stays nil: entries are counted from 1.
  EXPECT_EQ(d.entries_1.Ubound(), 0);
  EXPECT_TRUE(d.entries_1(0).IsNil());
  EXPECT_FALSE(d.dirty);
  EXPECT_FALSE(d.addUnixPerm);
  EXPECT_FALSE(d.dittoFormat);
  EXPECT_EQ(d.copyChunkSize, 0);
  EXPECT_EQ(d.defaultOSMadeBy, 0);
  EXPECT_TRUE(d.monitor.IsNil());
  EXPECT_TRUE(d.zipStream.IsNil());
  EXPECT_EQ(d.encodeForZip("caf\xC3\xA9"), "caf\xC3\xA9");
}

TEST(ZipArchiveData, NameEncodings) {
  ZipArchiveData d;
  // Any bytes of a UTF-8 archive come back as they were, valid or not.
  for (const std::string& s : {std::string("caf\xC3\xA9/\xE6\x97\xA5"), std::string("bad \xFF\xC3 bytes")})
    EXPECT_EQ(d.encodeForZip(d.decodeFromZip(s)), s);

  d.setArchiveEncoding(Encodings::DOSLatinUS());
  // In this code page 0x94 is "ö" and 0xE1 is "ß". The literal ends before the "e", which would
  // otherwise be read as another digit of the hex escape.
  EXPECT_EQ(d.decodeFromZip("Gr\x94\xE1"
                            "e"),
            "Gr\xC3\xB6\xC3\x9F"
            "e");
  EXPECT_EQ(d.encodeForZip("Gr\xC3\xB6\xC3\x9F"
                           "e"),
            "Gr\x94\xE1"
            "e");
  // Through Windows Latin 1 first: a box-drawing character of DOS Latin US
  // does not survive that step.
  EXPECT_EQ(d.decodeFromZip("\xB0"), "\xE2\x96\x91");
  // Reading and writing are not symmetric for this character: 0xB0 decodes to U+2591, and encoding
  // that gives "?".
  EXPECT_EQ(d.encodeForZip("\xE2\x96\x91"), "?");

  d.setArchiveEncoding(Encodings::WindowsLatin1());
  // The euro sign at 0x80 tells Windows Latin 1 from ISO 8859-1, where that byte is a control
  // character.
  EXPECT_EQ(d.encodeForZip("\xE2\x82\xAC"), "\x80");
  d.setArchiveEncoding(Encodings::MacRoman());
  EXPECT_EQ(d.encodeForZip("\xC3\xA9"), "\x8E");
  EXPECT_EQ(d.decodeFromZip("\x8E"), "\xC3\xA9");
  // Without an encoding the bytes pass through unchanged, as in the UTF-8 state a new instance
  // starts with.
  d.setArchiveEncoding(nil);
  EXPECT_EQ(d.encodeForZip("\xC3\xA9"), "\xC3\xA9");
}

TEST(ZipArchiveData, CleanNameLastInStrAndShifts) {
  ZipArchiveData d;
  // Both kinds of slash become "-", while a colon is left alone at this level.
  EXPECT_EQ(d.cleanName("a/b\\c"), "a-b-c");
  EXPECT_EQ(d.cleanName("x:y.z"), "x:y.z");
  EXPECT_EQ(d.cleanName(""), "");

  // Positions count from 1, and 0 means not found. In "/a/._b/._c" the last match starts at the
  // seventh character. Matches may overlap: the last "aa" in "aaaa" starts at 3.
  EXPECT_EQ(d.lastInStr("/a/._b/._c", "/._"), 7);
  EXPECT_EQ(d.lastInStr("/._x", "/._"), 1);
  EXPECT_EQ(d.lastInStr("abc", "/._"), 0);
  EXPECT_EQ(d.lastInStr("aaaa", "aa"), 3);

  // The right shift fills with zeros and does not carry the sign down: -1 is 0xFFFFFFFF and gives
  // 65535. The left shift drops the upper half, so 65537, or 0x10001, gives 65536, and 32768 lands
  // on the sign bit.
  const struct {
    Int32 in, right, left;
  } shifts[] = {
      {-1, 65535, -65536}, {-65536, 65535, 0}, {65536, 1, 0},         {65535, 0, -65536},
      {1, 0, 65536},       {65537, 1, 65536},  {32768, 0, INT32_MIN},
  };
  for (const auto& s : shifts) {
    EXPECT_EQ(d.shiftRight16(s.in), s.right) << s.in;
    EXPECT_EQ(d.shiftLeft16(s.in), s.left) << s.in;
  }
}

TEST(ZipArchiveData, FakeEntryTest) {
  ZipArchiveData d;
  // An entry counts as fake when bit 3 is set in the central flags and is the sole difference from
  // the local ones. 0x0809 against 0x0801 qualifies; against 0x0800 bit 0 differs too, and it does
  // not.
  const struct {
    Int32 central, local;
    bool fake;
  } cases[] = {
      {0x0008, 0x0000, true},  {0x0008, 0x0008, false}, {0x0809, 0x0801, true},
      {0x0809, 0x0800, false}, {0x0000, 0x0000, false}, {0x0001, -1, false},
  };
  for (const auto& c : cases) {
    // A central header has a fixed part of 46 bytes, with the flags at offset 8.
    MemoryBlock header(46);
    header.SetUInt16Value(8, static_cast<UInt16>(c.central));
    // A central header without bit 3 never reads the archive (there is none).
    EXPECT_EQ(d.isFakeEntry(header, c.local), c.fake) << c.central << " " << c.local;
  }
}

TEST(ZipArchiveData, FakeEntryReadsTheLocalFlagsWhenAsked) {
  const std::string dir = FreshDir("fake");
  std::string bytes(40, '\0');
  bytes[10 + 6] = 0x01;  // local flags at the local header offset 10, + 6
  WriteFile(dir + "/a", bytes);
  ZipArchiveData d;
  d.zipStream = FolderItem(dir + "/a").OpenAsBinaryFile(false);
  // Zip headers store the low byte first, so the bytes 01 00 have to be read as 1.
  d.zipStream->LittleEndian = true;
  MemoryBlock header(46);
  // Local flags of -1 make the helper fetch them from the stream, at the local header offset
  // stored at 42. Central 0x0009 and local 0x0001 differ in bit 3 alone, whereas 0x000B below also
  // differs in bit 1.
  header.SetUInt16Value(8, 0x0009);
  header.SetInt32Value(42, 10);
  EXPECT_TRUE(d.isFakeEntry(header, -1));
  header.SetUInt16Value(8, 0x000B);
  EXPECT_FALSE(d.isFakeEntry(header, -1));
}

TEST(ZipArchiveData, UnixPermissionsThroughARealFileReference) {
  const std::string dir = FreshDir("perm");
  const std::string file = dir + "/prog";
  WriteFile(file, "#!/bin/sh\n");
  chmod(file.c_str(), 0644);
  ZipArchiveData d;
  EXPECT_TRUE(d.makeFSRef(New<FolderItem>(dir + "/missing")).IsNil());
  EXPECT_TRUE(d.makeFSRef(nil).IsNil());
  EXPECT_TRUE(d.FSSpecOfFolderItem(New<FolderItem>(file)).IsNil());
  Ref<MemoryBlock> ref = d.makeFSRef(New<FolderItem>(file));
  ASSERT_TRUE(ref);

  // Starting from an impossible mode shows that the call really writes its result, which includes
  // the file type bits.
  Int32 mode = -5;
  EXPECT_EQ(d.getUnixPermissionsFromFile(ref, mode), 0);
  EXPECT_EQ(mode, 0100644);

  // Given -1 as the current mode, the helper reads it from the file and adds the new bits: 0644 or
  // 0511 is 0755. With 0 there is nothing to combine with, so the next call gives exactly 0600 and
  // drops the file type bits.
  EXPECT_EQ(d.updateUnixPermissions(ref, -1, 0511), 0);
  EXPECT_EQ(ModeOf(file) & 07777, 0755u);
  EXPECT_EQ(d.updateUnixPermissions(ref, 0, 0100600), 0);
  EXPECT_EQ(ModeOf(file) & 07777, 0600u);
  // Set-uid, set-gid and sticky bits are never set.
  EXPECT_EQ(d.updateUnixPermissions(ref, 0, 0107755), 0);
  EXPECT_EQ(ModeOf(file) & 07777, 0755u);

  // A reference to an item that went away: the reading's code, nothing set.
  unlink(file.c_str());
  EXPECT_LT(d.getUnixPermissionsFromFile(ref, mode), 0);
  // A failed reading resets the mode to 0, so the value from the earlier success does not linger.
  EXPECT_EQ(mode, 0);
  EXPECT_LT(d.updateUnixPermissions(ref, 0, 0755), 0);
}

TEST(ZipArchiveData, PermissionsNeverGoThroughASymbolicLink) {
  const std::string dir = FreshDir("permlink");
  WriteFile(dir + "/target", "x");
  chmod((dir + "/target").c_str(), 0600);
  ASSERT_EQ(symlink("target", (dir + "/link").c_str()), 0);
  ZipArchiveData d;
  Ref<MemoryBlock> ref = d.makeFSRef(New<FolderItem>(dir + "/link"));
  ASSERT_TRUE(ref);
  Int32 mode = 0;
  EXPECT_EQ(d.getUnixPermissionsFromFile(ref, mode), 0);
  // The type bits 0120000 are those of a link, so the reference stands for the link itself and not
  // for its target.
  EXPECT_EQ(mode & 0170000, 0120000);
  // Setting a mode through the link has to fail, since chmod on a link's path would change the
  // target.
  EXPECT_NE(d.updateUnixPermissions(ref, 0, 0777), 0);
  EXPECT_EQ(ModeOf(dir + "/target") & 07777, 0600u);
}

TEST(MacFileServices, ForksCatalogAndMappingFailAsOnASystemWithoutThem) {
  auto block = NewMemoryBlock(108);
  auto refNum = NewMemoryBlock(2);
  EXPECT_NE(MacFS::FSpOpenRF(NewMemoryBlock(70), 0, refNum), 0);
  // The count goes in as the number of bytes wanted and comes back as the number read, so a failed
  // read must set it to 0.
  Int32 n = 10;
  EXPECT_NE(MacFS::FSRead(1, n, NewMemoryBlock(10)), 0);
  EXPECT_EQ(n, 0);
  EXPECT_NE(MacFS::PBGetCatInfoSync(block), 0);
  EXPECT_NE(MacFS::FSGetCatalogInfo(MemoryBlock::FromString("/"), 0, NewMemoryBlock(70)), 0);

  auto instance = NewMemoryBlock(4);
  // Starting and stopping succeed even though the lookup between them finds nothing, so a caller
  // can go through the whole sequence.
  ASSERT_EQ(MacFS::ICStart(instance, "Kvxq"), 0);
  // The name is passed with its length in front, 5 for "a.txt". The literal is split because "a"
  // is itself a hex digit.
  EXPECT_EQ(MacFS::ICMapFilename(instance,
                                 "\x05"
                                 "a.txt",
                                 NewMemoryBlock(1302)),
            MacFS::icPrefNotFoundErr);
  EXPECT_EQ(MacFS::ICStop(instance), 0);
}
