/*
 * Compares the MacBinary headers and ZipIt extra fields that OpenArchive builds with expected
 * bytes. Each record is made in two ways, from plain values and from a FolderItem, and the
 * file-based tests create their items in a fresh directory first. Whole-record comparisons also
 * prove that the bytes not mentioned are zero, while the other tests read single fields by offset.
 */
#include <gtest/gtest.h>

#include "tests/zip/ZipTestUtil.h"
#include "zip/Compression.h"

using namespace ziptest;

namespace {
Ref<Date> dateAt(Double seconds) {
  auto d = New<Date>();
  d->SetTotalSeconds(seconds);
  return d;
}

// Lays the given fields over 128 zero bytes. Each must end within the 128, since replace would
// otherwise lengthen the string.
std::string golden(std::initializer_list<std::pair<int, std::string>> fields) {
  std::string h(128, '\0');
  for (const auto& [at, bytes] : fields) h.replace(static_cast<size_t>(at), bytes.size(), bytes);
  return h;
}
}  // namespace

TEST(MacBinaryHeader, FromPlainValues) {
  OpenArchive a;
  // The name's length is at 1 and its text from 2. Nil dates leave their fields at zero. The last
  // two of the bytes at 122 are the checksum, so a change to any earlier field changes them too.
  EXPECT_EQ(a.MakeMacBinaryHeader(0, 0, "a", "TEXT", "ttxt", nil, nil)->Data(), golden({{1,
                                                                                         "\x01"
                                                                                         "a"},
                                                                                        {65, "TEXTttxt"},
                                                                                        {102, "mBIN"},
                                                                                        {122, "\x82\x81\xE4\x4B"}}));
  // Numbers are stored high byte first: 1000 becomes 00 00 03 E8 at 83. The first date,
  // 3000000000, is B2 D0 5E 00 at 91, which is beyond a signed 32-bit value, and the second, 100,
  // follows at 95.
  Ref<MemoryBlock> h = a.MakeMacBinaryHeader(1000, 0, "Report", "TEXT", "ttxt", dateAt(3000000000.0), dateAt(100));
  EXPECT_FALSE(h->LittleEndian);
  EXPECT_EQ(h->Data(), golden({{1,
                                "\x06"
                                "Report"},
                               {65, "TEXTttxt"},
                               {83, std::string("\0\0\x03\xE8", 4)},
                               {91, std::string("\xB2\xD0\x5E\x00\0\0\0\x64", 8)},
                               {102, "mBIN"},
                               {122, "\x82\x81\x4D\xCE"}}));
  EXPECT_THROW(a.MakeMacBinaryHeader(0, 0, "", "TEXT", "ttxt", nil, nil), RuntimeException);
}

TEST(MacBinaryHeader, NameIsCutAfter63BytesAtACharacter) {
  OpenArchive a;
  const struct {
    std::string name, stored;
  } cases[] = {
      {std::string(70, 'x'), std::string(63, 'x')},
      {std::string(63, 'y'), std::string(63, 'y')},
      {std::string(62, 'z') + "\xC3\xA9", std::string(62, 'z')},
  };
  for (const auto& c : cases) {
    // In the last case 62 letters and a two-byte character make 64 bytes. A cut at 63 would split
    // that character, so it is dropped whole and the stored length is 62.
    Ref<MemoryBlock> h = a.MakeMacBinaryHeader(0, 0, c.name, "TEXT", "ttxt", nil, nil);
    EXPECT_EQ(h->UInt8Value(1), c.stored.size());
    // Reads the full 63-byte name area, up to the type at 65, to show that the rest of it is zero.
    EXPECT_EQ(h->StringValue(2, 63), c.stored + std::string(63 - c.stored.size(), '\0'));
    // The checksum covers bytes 0 to 123, everything before itself, starting from 0.
    EXPECT_EQ(h->UInt16Value(124), Crc16_MemoryBlock(*h, 0, 124, 0));
  }
}

TEST(MacBinaryHeader, FromAFile) {
  const std::string dir = testsupport::FreshDir("mbfile");
  testsupport::WriteFile(dir + "/.secret", std::string(1000, 'q'));
  testsupport::WriteFile(dir + "/plain", "p");
  OpenArchive a;
  auto hidden = New<FolderItem>(dir + "/.secret");
  ASSERT_TRUE(hidden->SetLocked(true));
  Ref<MemoryBlock> h = a.MakeMacBinaryHeader(hidden);
  // A locked file with a leading dot in its name gives 1 here and 0x40 at 73; the plain, unlocked
  // file below gives 0 at both.
  EXPECT_EQ(h->UInt8Value(81), 1);
  EXPECT_EQ(h->UInt8Value(73), 0x40);
  EXPECT_EQ(h->Int32Value(83), 1000);
  EXPECT_EQ(h->Int32Value(87), 0);
  EXPECT_EQ(h->StringValue(2, 7), ".secret");
  EXPECT_EQ(h->Int32Value(95), a.z_dblToLong(hidden->ModificationDate()->TotalSeconds()));
  // Keeps the comparison above from passing merely because both sides are zero.
  EXPECT_NE(h->Int32Value(95), 0);
  hidden->SetLocked(false);

  // The size and name passed in win over the file's own: 5 instead of its single byte, "other"
  // instead of "plain".
  h = a.MakeMacBinaryHeader(New<FolderItem>(dir + "/plain"), 5, 0, "other");
  EXPECT_EQ(h->UInt8Value(81), 0);
  EXPECT_EQ(h->UInt8Value(73), 0);
  EXPECT_EQ(h->Int32Value(83), 5);
  EXPECT_EQ(h->StringValue(1, 6), "\x05other");
  EXPECT_THROW(a.MakeMacBinaryHeader(Ref<FolderItem>()), NilObjectException);
}

TEST(MacBinaryHeader, SecondsAsTheUnsigned32BitsOfTheField) {
  OpenArchive a;
  const struct {
    Double seconds;
    Int32 field;
  } cases[] = {
      {100, 100},
      {0, 0},
      {-5, -5},
      {2147483647.0, INT32_MAX},
      {2147483648.0, INT32_MIN},
      {4294967295.0, -1},
      {3000000000.0, static_cast<Int32>(0xB2D05E00u)},
  };
  // Values from 2147483648 up keep their 32 bits and so read as negative: 3000000000 - 4294967296
  // = -1294967296.
  for (const auto& c : cases) EXPECT_EQ(a.z_dblToLong(c.seconds), c.field) << c.seconds;
}

TEST(ZipItField, Records) {
  OpenArchive a;
  // The size after the two-byte ID counts what follows it: 4 for ZPIT, 1 + 3 for the name and 8
  // for type and creator make 16. The literal is split after \x03 because the hex escape would
  // otherwise swallow "abc" as more digits.
  EXPECT_EQ(a.MakeZipExtraField("TEXT", "ttxt", "abc")->AsData(), std::string("\x05\x26\x10\x00ZPIT\x03"
                                                                              "abcTEXTttxt",
                                                                              20));
  // Without a name the record has another ID and no length byte, so its size is 4 + 8 = 12.
  EXPECT_EQ(a.MakeZipExtraField("TEXT", "ttxt", "")->AsData(), std::string("\x05\x27\x0C\x00ZPITTEXTttxt", 16));
  EXPECT_FALSE(a.MakeZipExtraField("TEXT", "ttxt", "abc")->IsLocked());
  EXPECT_EQ(a.MakeZipExtraField("")->AsData(), "");

  // The record's name has a one-byte length: longer names are cut, at a
  // character.
  Ref<ZipExtraField> f = a.MakeZipExtraField("TEXT", "ttxt", std::string(254, 'n') + "\xC3\xA9");
  String type, creator, name;
  ASSERT_TRUE(f->GetTypeCreatorName(type, creator, name));
  EXPECT_EQ(name, std::string(254, 'n'));
  EXPECT_EQ(type, "TEXT");
  f = a.MakeZipExtraField("TEXT", "ttxt", std::string(300, 'm'));
  ASSERT_TRUE(f->GetTypeCreatorName(type, creator, name));
  EXPECT_EQ(name.size(), 255u);

  // Text goes into the archive's name encoding; other bytes stay as they are.
  a.d->setArchiveEncoding(Encodings::DOSLatinUS());
  // Offset 8 skips the ID, the size and ZPIT. The length is counted after conversion: two bytes of
  // UTF-8 become the single byte 82.
  EXPECT_EQ(a.MakeZipExtraField("TEXT", "ttxt", "\xC3\xA9")->AsData().substr(8, 2), "\x01\x82");
  EXPECT_EQ(a.MakeZipExtraField("TEXT", "ttxt", "\xFF\xFE")->AsData().substr(8, 3), "\x02\xFF\xFE");
}

TEST(ZipItField, ForFilesAndFolders) {
  const std::string dir = testsupport::FreshDir("zipit");
  testsupport::WriteFile(dir + "/file.txt", "x");
  testsupport::FreshDir("zipit/Folder");
  OpenArchive a;
  auto file = New<FolderItem>(dir + "/file.txt");
  auto folder = New<FolderItem>(dir + "/Folder");
  // This system keeps no Finder type or creator: their fields stay 0.
  EXPECT_EQ(a.MakeZipExtraField(file, "")->AsData(), std::string("\x05\x27\x0C\x00ZPIT\0\0\0\0\0\0\0\0", 16));
  // An empty name yields a nameless record for a file but nil for a folder. With no name argument,
  // as below, the item's own name is used.
  EXPECT_TRUE(a.MakeZipExtraField(folder, "").IsNil());
  // The size 0x13 is 4 + 1 + 6 + 8 = 19, and with the four bytes before it the record has 23.
  EXPECT_EQ(a.MakeZipExtraField(folder)->AsData(), std::string("\x05\x26\x13\x00ZPIT\x06"
                                                               "Folder\0\0\0\0\0\0\0\0",
                                                               23));
  EXPECT_EQ(a.MakeZipExtraField(file)->AsData().substr(8, 9),
            "\x08"
            "file.txt");
  EXPECT_THROW(a.MakeZipExtraField(Ref<FolderItem>(), "x"), NilObjectException);
}
