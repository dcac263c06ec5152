/*
 * Checks ZipEntry on its own, without an archive file. entryNamed joins a 46-byte central header
 * and a name into an entry; tests then write header fields at their offsets and compare what the
 * accessors read, or call setters and look at the header. The dirty flag of ZipArchiveData shows
 * which setters count as a change to the archive.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "tests/zip/ZipTestUtil.h"

using namespace ziptest;

namespace {
Ref<ZipEntry> entryNamed(const std::string& name, const Ref<ZipArchiveData>& d = New<ZipArchiveData>()) {
  Ref<MemoryBlock> h = NewMemoryBlock(46);
  h->LittleEndian = true;
  return New<ZipEntry>(d, h, name, nil, "");
}

std::string joined(ZipEntry& e) {
  // The stale values must be gone afterwards, so GetPath has to replace the array and not append
  // to it. The brackets keep empty components visible.
  Array<String> parts{"stale", "values", "here"};
  e.GetPath(parts);
  std::string s;
  for (const String& p : parts) s += "[" + p + "]";
  return s;
}
}  // namespace

TEST(ZipEntry, PathComponentsOfTheName) {
  // A leading slash gives an empty first component, and a trailing one only marks a folder. A "."
  // is dropped unless it comes last, ".." stays, and a colon turns into a hyphen. RawPath keeps
  // the name untouched in each case.
  const struct {
    std::string name, parts;
    bool folder;
    std::string last;
  } cases[] = {
      {"docs/readme.txt", "[docs][readme.txt]", false, "readme.txt"},
      {"docs/img/", "[docs][img]", true, "img"},
      {"/etc/x", "[][etc][x]", false, "x"},
      {"a//b", "[a][][b]", false, "b"},
      {"/", "[]", true, ""},
      {"./a/./b", "[a][b]", false, "b"},
      {"a/.", "[a][.]", false, "."},
      {"a/../b", "[a][..][b]", false, "b"},
      {"a:b/c", "[a-b][c]", false, "c"},
      {"caf\xC3\xA9/\xE6\x97\xA5", "[caf\xC3\xA9][\xE6\x97\xA5]", false, "\xE6\x97\xA5"},
  };
  for (const auto& c : cases) {
    Ref<ZipEntry> e = entryNamed(c.name);
    EXPECT_EQ(joined(*e), c.parts) << c.name;
    EXPECT_EQ(e->IsDirectory(), c.folder) << c.name;
    EXPECT_EQ(e->Name(), c.last) << c.name;
    EXPECT_EQ(e->RawPath(), c.name);
    EXPECT_EQ(e->z_origEncodedName(), c.name);
  }
  for (const std::string name : {"", "./", "././"}) {
    Ref<ZipEntry> e = entryNamed(name);
    EXPECT_EQ(joined(*e), "") << name;
    // With no component there is no last one, so Name throws, whereas "/" has one empty component
    // and gives an empty name.
    EXPECT_THROW(e->Name(), OutOfBoundsException) << name;
  }
}

TEST(ZipEntry, AppleDoubleNames) {
  // Either the last component starts with "._" and has no slash behind it, or the first is exactly
  // __MACOSX in capitals.
  for (const std::string name : {"._icon", "x/._icon", "__MACOSX", "__MACOSX/", "__MACOSX/x/._y"})
    EXPECT_TRUE(entryNamed(name)->z_hasDittoName) << name;
  for (const std::string name : {"__macosx/x", "x/__MACOSX/y", "._x/y", "x/._y/", "icon"})
    EXPECT_FALSE(entryNamed(name)->z_hasDittoName) << name;
}

TEST(ZipEntry, HeaderFields) {
  Ref<ZipEntry> e = entryNamed("a");
  Ref<MemoryBlock> h = e->z_Header();
  h->SetUInt8Value(5, 3);
  h->SetUInt16Value(10, 8);
  h->SetInt32Value(20, 1234);
  h->SetUInt32Value(24, 0x80000000u);
  h->SetInt32Value(38, static_cast<Int32>(0x81ED0000u));
  EXPECT_EQ(e->OSMadeBy(), 3);
  EXPECT_EQ(e->CompressionMethod(), 8);
  EXPECT_EQ(e->CompressedSize(), 1234);
  // Size is signed, so a stored 2^31 comes out negative.
  EXPECT_EQ(e->Size(), INT32_MIN);
  EXPECT_EQ(e->ExternalFileAttributes(), static_cast<Int32>(0x81ED0000u));
  EXPECT_EQ(EntryPeek::prefix(*e), std::string("\x1F\x8B\x08\0\0\0\0\0\0\x07", 10));

  auto d = New<ZipArchiveData>();
  e = entryNamed("a", d);
  h = e->z_Header();
  e->SetOSMadeBy(259);
  EXPECT_EQ(h->UInt8Value(5), 3);
  h->SetUInt16Value(36, 0xF0F0);
  e->SetTextFileFlag(true);
  EXPECT_TRUE(e->IsTextFile());
  EXPECT_EQ(h->UInt16Value(36), 0xF0F1);
  e->SetTextFileFlag(false);
  EXPECT_FALSE(e->IsTextFile());
  EXPECT_EQ(h->UInt16Value(36), 0xF0F0);
  e->SetExternalFileAttributes(-7);
  EXPECT_EQ(h->Int32Value(38), -7);
  // None of the three setters above marks the archive as changed; SetComment below does.
  EXPECT_FALSE(d->dirty);

  e->SetComment("caf\xC3\xA9");
  EXPECT_EQ(e->Comment(), "caf\xC3\xA9");
  EXPECT_EQ(e->z_origEncodedComment(), "caf\xC3\xA9");
  EXPECT_TRUE(d->dirty);
}

TEST(ZipEntry, CanExtract) {
  // Extraction needs a file, method 0 or 8 and no encryption flag; a folder is refused with either
  // method.
  const struct {
    std::string name;
    int method, flags;
    bool ok;
  } cases[] = {
      {"a", 0, 0, true},  {"a", 8, 0, true},   {"a", 12, 0, false},
      {"a", 8, 1, false}, {"d/", 0, 0, false}, {"d/", 8, 0, false},
  };
  for (const auto& c : cases) {
    Ref<ZipEntry> e = entryNamed(c.name);
    e->z_Header()->SetUInt16Value(10, static_cast<UInt16>(c.method));
    e->z_Header()->SetUInt16Value(8, static_cast<UInt16>(c.flags));
    EXPECT_EQ(e->CanExtract(), c.ok) << c.name << " " << c.method << " " << c.flags;
    EXPECT_EQ(e->IsEncrypted(), c.flags == 1);
  }
}

TEST(ZipEntry, DosTime) {
  Ref<ZipEntry> e = entryNamed("a");
  Ref<MemoryBlock> h = e->z_Header();
  EXPECT_TRUE(e->Time().IsNil());
  // A DOS date holds the years since 1980, the month and the day: 45, 3 and 15. The time word
  // holds hours, minutes and two-second steps, so 15 stands for 30 seconds.
  h->SetUInt16Value(14, (45 << 9) | (3 << 5) | 15);
  h->SetUInt16Value(12, (13 << 11) | (45 << 5) | 15);
  Ref<Date> t = e->Time();
  ASSERT_TRUE(t);
  EXPECT_EQ(std::vector<Int32>({t->Year(), t->Month(), t->Day(), t->Hour(), t->Minute(), t->Second()}),
            std::vector<Int32>({2025, 3, 15, 13, 45, 30}));
  EXPECT_NE(e->Time().get(), t.get());
  // Impossible values pass to the date as they are, which carries them on.
  h->SetUInt16Value(12, (13 << 11) | (45 << 5) | 31);
  // 31 steps are 62 seconds, 32 more than the 30 before, and run on into the next minute.
  EXPECT_EQ(e->Time()->TotalSeconds(), t->TotalSeconds() + 32);
  h->SetUInt16Value(14, 0);
  // A zero date word alone does not give nil, since the time word is still set.
  EXPECT_TRUE(e->Time());
}

TEST(ZipEntry, ExtraFieldsInTheCentralHeader) {
  auto d = New<ZipArchiveData>();
  Ref<ZipEntry> plain = entryNamed("a", d);
  EXPECT_TRUE(plain->ExtraFieldInCentralDir()->IsLocked());
  EXPECT_EQ(plain->ExtraFieldInCentralDir()->AsData(), "");

  // The literal is split because \0 followed by 1 would be read as one octal escape, and the
  // length 12 is given because of the zero byte.
  auto unlocked = New<ZipExtraField>(d, std::string("\x55\x58\x08\0"
                                                    "12345678",
                                                    12));
  Ref<ZipEntry> e = New<ZipEntry>(d, nil, "b", unlocked, "");
  EXPECT_EQ(e->z_Header()->Size(), 46);
  // An entry can be built with an unlocked extra field but does not hand it out;
  // SetExtraFieldInCentralDir locks the field.
  EXPECT_THROW(e->ExtraFieldInCentralDir(), RuntimeException);
  e->SetExtraFieldInCentralDir(unlocked);
  EXPECT_TRUE(unlocked->IsLocked());
  EXPECT_EQ(e->ExtraFieldInCentralDir().get(), unlocked.get());
  EXPECT_EQ(e->z_Header()->UInt16Value(30), 12);
  EXPECT_TRUE(d->dirty);
  e->SetExtraFieldInCentralDir(nil);
  EXPECT_EQ(e->ExtraFieldInCentralDir()->AsData(), "");
  EXPECT_EQ(e->z_Header()->UInt16Value(30), 0);
}

TEST(ZipEntry, SameRawPathAndCompanions) {
  Ref<ZipEntry> e = entryNamed("docs/readme.txt");
  EXPECT_TRUE(e->SameRawPath("docs/readme.txt"));
  EXPECT_FALSE(e->SameRawPath("/docs/readme.txt"));
  EXPECT_FALSE(e->SameRawPath("Docs/readme.txt"));

  Ref<ZipEntry> c = entryNamed("._readme.txt");
  e->z_setAppleDoubleEntry(c);
  EXPECT_EQ(EntryPeek::companion(*e).get(), c.get());
  EXPECT_TRUE(EntryPeek::isCompanion(*c));
  EXPECT_FALSE(EntryPeek::isCompanion(*e));
}

TEST(ZipEntry, LocalExtraFieldNeedsAnOpenArchive) {
  Ref<ZipEntry> e = entryNamed("a");
  EXPECT_TRUE(e->ExtraField().IsNil());
  EXPECT_EQ(e->ErrorMessage(), "Archive is closed");
}

TEST(ZipEntry, UtcOffsetFollowsTheTimeZone) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  const struct {
    const char* tz;
    // POSIX counts offsets west of UTC as positive, so XXX-1 lies one hour east and gives 60,
    // while XXX3:30 gives -210.
    Int32 minutes;
  } zones[] = {{"UTC0", 0}, {"XXX-1", 60}, {"XXX3:30", -210}};
  for (const auto& z : zones) {
    setenv("TZ", z.tz, 1);
    tzset();
    EXPECT_EQ(entryNamed("a")->UTCOffsetInMinutes(), z.minutes) << z.tz;
  }
  // TZ belongs to the whole process, so later tests would otherwise see the last zone. A variable
  // that was unset is removed again, not set to empty.
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}
