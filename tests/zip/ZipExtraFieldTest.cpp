/*
 * Builds extra-field blocks byte by byte and checks what ZipExtraField finds in them: ZipIt type,
 * creator and name, and Unix times. A block is a row of records, so the cases also settle how the
 * search behaves at records that are empty, too long or malformed.
 */
#include <gtest/gtest.h>

#include "tests/zip/ZipTestUtil.h"

using ziptest::put16;
using ziptest::put32;

namespace {
// The size field counts the data only, not the four bytes of id and size.
std::string record(uint16_t id, const std::string& data) {
  std::string s;
  put16(s, id);
  put16(s, static_cast<uint32_t>(data.size()));
  return s + data;
}
// A length byte precedes the name, so with an empty name the data takes 4 + 1 + 0 + 4 + 4 = 13
// bytes; the case of size 12 is one short.
std::string zipItLong(const std::string& name, const std::string& type, const std::string& creator) {
  return record(0x2605, "ZPIT" + std::string(1, static_cast<char>(name.size())) + name + type + creator);
}
std::string zipItShort(const std::string& type, const std::string& creator) {
  return record(0x2705, "ZPIT" + type + creator);
}
std::string unix1(int32_t atime, int32_t mtime) {
  std::string d;
  put32(d, static_cast<uint32_t>(atime));
  put32(d, static_cast<uint32_t>(mtime));
  return record(0x5855, d);
}
}  // namespace

TEST(ZipExtraField, RecordsFoundInABlock) {
  // A record of size 0 hides those behind it, and so does one that overruns the block, such as
  // 0xCAFE with a claimed size of 100. Of two ZipIt records the later wins. A name length of 9
  // would need 22 bytes where the record has 15. The literals are split behind \x09 and \x20
  // because a hex escape would also take in the letters a and b.
  const struct {
    const char* what;
    std::string raw;
    bool zipIt;
    std::string type, creator, name;
    bool unixOnly;
  } cases[] = {
      {"empty", "", false, "", "", "", false},
      {"short ZipIt", zipItShort("TEXT", "ttxt"), true, "TEXT", "ttxt", "", false},
      {"long ZipIt", zipItLong("notes", "APPL", "KVXQ"), true, "APPL", "KVXQ", "notes", false},
      {"after other records", record(0x5455, "\x03\1\2\3\4") + zipItShort("TEXT", "ttxt"), true, "TEXT", "ttxt", "",
       false},
      {"behind a record of size 0", record(0xCAFE, "") + zipItShort("TEXT", "ttxt"), false, "", "", "", false},
      {"behind a record that overruns", std::string("\xFE\xCA\x64\x00", 4) + zipItShort("TEXT", "ttxt"), false, "", "",
       "", false},
      {"the later of two", zipItShort("AAAA", "aaaa") + zipItLong("b", "BBBB", "bbbb"), true, "BBBB", "bbbb", "b",
       false},
      {"long record of size 12", record(0x2605, std::string("ZPIT\0TEXTttx", 12)), false, "", "", "", false},
      // The name's length would put type and creator past the record.
      {"name past its record",
       record(0x2605,
              "ZPIT\x09"
              "abTEXTttxt"),
       false, "", "", "", false},
      {"name past its record, records behind",
       record(0x2605,
              "ZPIT\x20"
              "abTEXTttxt") +
           record(0xCAFE, "12345678"),
       false, "", "", "", false},
      {"wrong signature",
       record(0x2705,
              "ZPIX"
              "TEXTttxt"),
       false, "", "", "", false},
      {"lone Unix type 1", unix1(100, 200), false, "", "", "", true},
      {"Unix type 1 and more", unix1(100, 200) + record(0xCAFE, "x"), false, "", "", "", false},
      {"Unix type 1 of size 12", record(0x5855, std::string(12, '\1')), false, "", "", "", false},
      {"four bytes", record(0x2705, ""), false, "", "", "", false},
  };
  auto d = New<ZipArchiveData>();
  for (const auto& c : cases) {
    ZipExtraField f(d, c.raw);
    EXPECT_EQ(f.AsData(), c.raw) << c.what;
    EXPECT_FALSE(f.IsLocked()) << c.what;
    // These values must survive when no record is found: the caller's variables are written on
    // success only.
    String type = "t", creator = "c", name = "n";
    EXPECT_EQ(f.GetTypeCreatorName(type, creator, name), c.zipIt) << c.what;
    EXPECT_EQ(type, c.zipIt ? c.type : "t") << c.what;
    EXPECT_EQ(creator, c.zipIt ? c.creator : "c") << c.what;
    EXPECT_EQ(name, c.zipIt ? c.name : "n") << c.what;
    // The Unix record has to be alone in the block and hold exactly 8 data bytes.
    EXPECT_EQ(f.IsUnixType1Only(), c.unixOnly) << c.what;
    f.Lock();
    EXPECT_TRUE(f.IsLocked());
  }
}

TEST(ZipExtraField, UnixTimes) {
  auto d = New<ZipArchiveData>();
  Int32 a = -1, m = -1;
  ZipExtraField f(d, unix1(1684331130, -5));
  EXPECT_TRUE(f.GetUnixTimes(a, m));
  EXPECT_EQ(a, 1684331130);
  EXPECT_EQ(m, -5);
  // An access time of 0 reads as none, though the record is recognised.
  ZipExtraField zero(d, unix1(0, 77));
  a = m = -1;
  EXPECT_TRUE(zero.IsUnixType1Only());
  EXPECT_FALSE(zero.GetUnixTimes(a, m));
  EXPECT_EQ(a, -1);
  EXPECT_FALSE(ZipExtraField(d, "").GetUnixTimes(a, m));
}

TEST(ZipExtraField, ZipItNameIsDecodedInTheArchiveEncoding) {
  auto d = New<ZipArchiveData>();
  d->setArchiveEncoding(Encodings::MacRoman());
  ZipExtraField f(d, zipItLong("Caf\x8E", "TEXT", "ttxt"));
  String type, creator, name;
  ASSERT_TRUE(f.GetTypeCreatorName(type, creator, name));
  // In MacRoman 0x8E is an e with an acute accent, which comes back as the two UTF-8 bytes C3 A9.
  EXPECT_EQ(name, "Caf\xC3\xA9");
}
