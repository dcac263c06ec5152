/*
 * Checks that removing entries and compacting closes the gaps in an archive without harming the
 * members that stay, and that duplicated entries share one member's data. The tests compute
 * expected offsets from the layout recorded by Build, or take them from the entries before the
 * change, then reopen the file and decode what is left. Damaged archives must be refused with the
 * state unchanged. Removal takes an entry out of the list, Compact moves the members, and Close
 * writes the directory, so the calls come in that order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "tests/zip/ZipWriteSupport.h"

using namespace ziptest;
using testsupport::FreshDir;
using testsupport::ReadFile;

namespace {
// Flag value 8 is bit 3, which says that CRC and sizes follow the data; it is set together with
// the descriptor so that header and layout agree.
Member member(const std::string& name, const std::string& data, uint16_t method = 0, bool descriptor = false) {
  Member m = MemberOf(name, data, method);
  if (descriptor) {
    m.flags = 8;
    m.descriptor = true;
  }
  return m;
}

// Makes n numbered lines. A shorter text is the beginning of a longer one, so different values of
// n differ in length but not in how they start.
std::string text(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "text line " + std::to_string(i) + "\n";
  return s;
}

// A member, a deflated member with a data descriptor, and a stored one.
Built threeMembers() {
  return Build(
      {member("first.txt", text(200)), member("second.txt", text(300), 8, true), member("third.txt", "third")});
}

// In a central directory record, offset 42 holds the position of the member's local header.
Int32 offsetOf(const Ref<ZipEntry>& e) { return e->z_Header()->Int32Value(42); }

void expectToolsAccept(const std::string& path) {
  // Without the outside tools this returns quietly, and the test rests on our own reader.
  if (!HaveTools()) return;
  const Command test = Shell("unzip -t " + Quoted(path));
  EXPECT_EQ(test.status, 0) << test.out;
  const Command py = PythonListing(path);
  EXPECT_EQ(py.out.substr(0, 5), "None\n") << py.out;
}
}  // namespace

TEST(ZipCompact, RemovingAMemberMovesTheOthersDown) {
  const Built b = threeMembers();
  Ref<FolderItem> file = FileWith(b.bytes);
  const size_t firstLength = b.local[1] - b.local[0];
  // Signature, CRC and two sizes, 4 bytes each.
  const size_t descriptor = 16;
  // The length without the descriptor, because Compact drops it when it moves the member.
  const size_t secondLength = b.local[2] - b.local[1] - descriptor;
  {
    OpenArchive a;
    ASSERT_TRUE(a.Open(file, true));
    EXPECT_TRUE(a.RemoveEntry(1));
    ASSERT_TRUE(a.Compact()) << a.ErrorMessage();
    // The former second member now starts the file and the former third follows directly behind
    // it.
    EXPECT_EQ(offsetOf(a.Entry(1)), 0);
    EXPECT_EQ(offsetOf(a.Entry(2)), static_cast<Int32>(secondLength));
    // The directory begins after both members; the last one keeps its old length, taken from its
    // start up to the old directory.
    EXPECT_EQ(a.startOfDirInArchive, static_cast<Int32>(secondLength + (b.central[0] - b.local[2])));
    ASSERT_TRUE(a.Close());
  }
  const std::string bytes = ReadFile(file->NativePath());
  // Three things are gone: the first member, the second one's descriptor and the first central
  // record.
  EXPECT_EQ(bytes.size(), b.bytes.size() - firstLength - descriptor - (b.central[1] - b.central[0]));
  // The moved local header carries what the descriptor held; the central
  // flags keep bit 3.
  EXPECT_EQ(bytes.substr(6, 2), std::string("\0\0", 2));
  // CRC, compressed size and size stand together at 14 in a local header and at 16 in a central
  // record, so one comparison of 12 bytes covers all three.
  EXPECT_EQ(bytes.substr(14, 12), b.bytes.substr(b.central[1] + 16, 12));
  // Past the 30 fixed header bytes, the name and the compressed data are moved unchanged.
  EXPECT_EQ(bytes.substr(30, secondLength - 30), b.bytes.substr(b.local[1] + 30, secondLength - 30));
  {
    Ref<ZipArchive> r = OpenBytes(bytes);
    ASSERT_EQ(r->EntryCount(), 2);
    EXPECT_EQ(r->Entry(1)->z_Header()->UInt16Value(8), 8);
    EXPECT_EQ(Decoded(r->Entry(1)), text(300));
    EXPECT_EQ(Decoded(r->Entry(2)), "third");
  }
  expectToolsAccept(file->NativePath());

  // Members back to back: nothing moves, and the file stays as it is.
  {
    ZipArchive a;
    // The central record still has bit 3 set although the descriptor is gone. Compact must cope
    // with that difference and not reckon with 16 bytes that are no longer there.
    ASSERT_TRUE(a.Open(file, true));
    ASSERT_TRUE(a.Compact()) << a.ErrorMessage();
    ASSERT_TRUE(a.Close());
  }
  EXPECT_EQ(ReadFile(file->NativePath()), bytes);
}

TEST(ZipCompact, EntriesSharingALocalHeaderMoveTogether) {
  Ref<FolderItem> file = New<FolderItem>(FreshDir("shared") + "/shared.zip");
  {
    ZipArchive a;
    ASSERT_TRUE(a.Open(file, true));
    AddBytes(a, "a.txt", text(100));
    AddBytes(a, "b.txt", text(50));
    AddBytes(a, "c.txt", text(70));
    // The duplicate gets a directory entry of its own but points at the local header of "c.txt".
    ASSERT_EQ(a.AddFakeDuplicate(a.Entry(3), "c-copy.txt", nil, nil), 4);
    ASSERT_TRUE(a.Close());
  }
  {
    ZipArchive a;
    ASSERT_TRUE(a.Open(file, true));
    // "a.txt" starts at 0, so the offset of the second entry is also the length of the first
    // member.
    const Int32 aLength = offsetOf(a.Entry(2));
    const Int32 cOffset = offsetOf(a.Entry(3));
    EXPECT_EQ(offsetOf(a.Entry(4)), cOffset);
    EXPECT_TRUE(a.RemoveEntry(1));
    ASSERT_TRUE(a.Compact()) << a.ErrorMessage();
    EXPECT_EQ(offsetOf(a.Entry(1)), 0);
    // After the removal the old entries 3 and 4 are 2 and 3. Both move down by the same amount;
    // shifting the shared member once per entry would go too far.
    EXPECT_EQ(offsetOf(a.Entry(2)), cOffset - aLength);
    EXPECT_EQ(offsetOf(a.Entry(3)), cOffset - aLength);
    ASSERT_TRUE(a.Close());
  }
  Ref<ZipArchive> r = OpenBytes(ReadFile(file->NativePath()));
  ASSERT_EQ(r->EntryCount(), 3);
  EXPECT_EQ(Decoded(r->Entry(1)), text(50));
  for (Int32 i : {2, 3}) {
    EXPECT_TRUE(r->Entry(i)->Verify()) << i << " " << r->Entry(i)->ErrorMessage();
    EXPECT_EQ(Decoded(r->Entry(i)), text(70)) << i;
  }
}

// Every file member this package writes carries a 16-byte local extra
// field: each member moves whole, as other readers check.
TEST(ZipCompact, MembersWithLocalExtraFieldsMoveWhole) {
  // The tools are demanded here and not skipped, since an outside reader's verdict is the point of
  // this test.
  ASSERT_TRUE(HaveTools()) << "scripts/setup installs zip, unzip and python3";
  const std::string src = FreshDir("compact-extra-src");
  const std::vector<std::pair<std::string, std::string>> files = {
      {"a.txt", text(300)}, {"b.txt", text(200)}, {"c.txt", "third"}, {"d.txt", text(50)}};
  for (const auto& [name, data] : files) ASSERT_TRUE(testsupport::WriteFile(src + "/" + name, data));
  Ref<FolderItem> file = New<FolderItem>(FreshDir("compact-extra") + "/out.zip");
  {
    ZipArchive a;
    ASSERT_TRUE(a.Open(file, true));
    ASSERT_TRUE(a.AddFolderContents(New<FolderItem>(src), "", a.MacBinaryNever(), false)) << a.ErrorMessage();
    // Guards the premise: without a local extra field the test would pass without trying what it
    // is for.
    ASSERT_EQ(a.Entry(1)->ExtraField()->AsData().size(), 16u);
    // The higher index goes first, because a removal renumbers the entries behind it. This leaves
    // one gap before "b.txt" and a second before "d.txt", so the two move by different distances.
    EXPECT_TRUE(a.RemoveEntry(3));
    EXPECT_TRUE(a.RemoveEntry(1));
    ASSERT_TRUE(a.Compact()) << a.ErrorMessage();
    ASSERT_TRUE(a.Close());
  }
  Ref<ZipArchive> r = OpenBytes(ReadFile(file->NativePath()));
  ASSERT_EQ(Paths(*r), (std::vector<std::string>{"b.txt", "d.txt"}));
  EXPECT_EQ(Decoded(r->Entry(1)), text(200));
  EXPECT_EQ(Decoded(r->Entry(2)), text(50));
  const Command test = Shell("unzip -t " + Quoted(file->NativePath()));
  EXPECT_EQ(test.status, 0) << test.out;
  EXPECT_NE(test.out.find("No errors detected"), std::string::npos) << test.out;
}

TEST(ZipCompact, DamagedArchivesAreRefusedBeforeAnythingMoves) {
  const Built b = threeMembers();
  // Each case damages one thing. "third" has 5 bytes, so a size of 100 reaches past the start of
  // the directory. An offset of 0 points the third entry at the first member, whose header does
  // not match. 0x90000000 is negative as a signed 32-bit number.
  const struct {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* message;
  } cases[] = {
      {"runs into the next member",
       [&](std::string& s) {
         // The compressed size becomes the whole distance to the next member. Header and name come
         // on top of it, so the data ends 40 bytes too far (30 + 10 for "second.txt").
         patch32(s, b.local[1] + 18, static_cast<uint32_t>(b.local[2] - b.local[1]));
         patch32(s, b.central[1] + 20, static_cast<uint32_t>(b.local[2] - b.local[1]));
         // Bit 3 is cleared in both headers and the local CRC and size are filled in, so that the
         // overlap is the only thing left to object to.
         patch16(s, b.local[1] + 6, 0);
         patch16(s, b.central[1] + 8, 0);
         patch32(s, b.local[1] + 14, Crc(text(300)));
         patch32(s, b.local[1] + 22, static_cast<uint32_t>(text(300).size()));
       },
       "Members overlap (archive appears to be severely corrupted)"},
      {"runs into the directory",
       [&](std::string& s) { patch32(s, b.local[2] + 18, 100), patch32(s, b.central[2] + 20, 100); },
       "Members overlap (archive appears to be severely corrupted)"},
      {"two members at one place with different data", [&](std::string& s) { patch32(s, b.central[2] + 42, 0); },
       "File Headers mismatch (archive appears to be severely corrupted)"},
      {"bad signature", [&](std::string& s) { s[b.local[2]] = 'X'; },
       "Invalid Local File Header signature (archive appears to be severely corrupted)"},
      {"offset outside the file", [&](std::string& s) { patch32(s, b.central[2] + 42, 0x90000000u); },
       "Invalid Local File Header signature (archive appears to be severely corrupted)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = b.bytes;
    c.damage(bytes);
    Ref<FolderItem> file = FileWith(bytes);
    OpenArchive a;
    // Open accepts these archives; the damage comes to light only when Compact looks at the
    // members.
    ASSERT_TRUE(a.Open(file, true)) << a.ErrorMessage();
    const Int32 dirStart = a.startOfDirInArchive;
    std::vector<Int32> offsets;
    // Taken from entries 2 and 3, which become 1 and 2 once the first is removed.
    for (Int32 i = 2; i <= 3; ++i) offsets.push_back(offsetOf(a.Entry(i)));
    EXPECT_TRUE(a.RemoveEntry(1));
    EXPECT_FALSE(a.Compact());
    EXPECT_EQ(a.ErrorMessage(), c.message);
    // A refusal leaves no trace: the directory start and the offsets are as before, and the
    // working list is empty again.
    EXPECT_EQ(a.startOfDirInArchive, dirStart);
    EXPECT_EQ((std::vector<Int32>{offsetOf(a.Entry(1)), offsetOf(a.Entry(2))}), offsets);
    EXPECT_TRUE(a.compactEntries.Empty());
    ASSERT_TRUE(a.Close());
    // Only the part before the directory is compared, as Close writes a directory without the
    // removed entry.
    EXPECT_EQ(ReadFile(file->NativePath()).substr(0, b.dirOffset), bytes.substr(0, b.dirOffset));
  }
}

TEST(ZipCompact, MisuseAndEmptyArchives) {
  // An archive left without entries compacts to nothing: the "/" entry then
  // starts the file.
  Ref<FolderItem> file = FileWith(threeMembers().bytes);
  {
    OpenArchive a;
    ASSERT_TRUE(a.Open(file, true));
    // Index 1 each time, since the remaining entries move up after every removal.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(a.RemoveEntry(1));
    ASSERT_TRUE(a.Compact());
    EXPECT_EQ(a.startOfDirInArchive, 0);
    ASSERT_TRUE(a.Close());
  }
  {
    Ref<ZipArchive> r = OpenBytes(ReadFile(file->NativePath()));
    ASSERT_EQ(r->EntryCount(), 1);
    EXPECT_EQ(r->Entry(1)->RawPath(), "/");
    EXPECT_EQ(offsetOf(r->Entry(1)), 0);
  }

  ZipArchive a;
  ASSERT_TRUE(a.Open(file, true));
  a.Mark();
  // The archive has one entry, so 0 and 2 lie just outside on either side. Index 0 is refused
  // while the mark still stands, which the first Rollback shows.
  EXPECT_THROW(a.RemoveEntry(0), OutOfBoundsException);
  EXPECT_THROW(a.ReplaceEntry(0, a.Entry(1)), OutOfBoundsException);
  EXPECT_TRUE(a.Rollback());  // nothing changed
  EXPECT_THROW(a.RemoveEntry(2), OutOfBoundsException);
  EXPECT_FALSE(a.Rollback());  // the mark went before the index was tried
  Ref<ZipEntry> first = a.Entry(1);
  AddBytes(a, "second", "2");
  // Returns the entry that was displaced. Both places then hold the same object, and Close writes
  // it twice, which is why two entries are counted at the end.
  EXPECT_EQ(a.ReplaceEntry(1, a.Entry(2)).get(), first.get());
  EXPECT_EQ(a.Entry(1).get(), a.Entry(2).get());
  ASSERT_TRUE(a.Close());
  EXPECT_THROW(a.Compact(), RuntimeException);
  EXPECT_THROW(a.RemoveEntry(1), RuntimeException);
  EXPECT_THROW(a.ReplaceEntry(1, first), RuntimeException);

  ZipArchive r;
  ASSERT_TRUE(r.Open(file, false));
  // Misuse of a read-only archive is answered with false or nil and a message, whereas a closed
  // archive throws.
  EXPECT_FALSE(r.Compact());
  EXPECT_EQ(r.ErrorMessage(), "Archive was opened read-only");
  r.Mark();
  EXPECT_FALSE(r.RemoveEntry(1));
  EXPECT_TRUE(r.ReplaceEntry(1, nil).IsNil());
  EXPECT_EQ(r.ErrorMessage(), "Archive was opened read-only");
  EXPECT_EQ(r.EntryCount(), 2);
}

TEST(ZipCompact, SortsOffsetsTogetherWithTheirHeaders) {
  // A fixed seed gives the same sequence in every run, so a failure can be repeated.
  std::mt19937 random(5);
  for (int n = 0; n <= 60; ++n) {
    OpenArchive a;
    // Redim takes the highest index, not the count: n - 1 makes n elements, and -1 makes the array
    // empty.
    a.compactOffset.Redim(n - 1);
    a.compactEntries.Redim(n - 1);
    for (int i = 0; i < n; ++i) {
      // Values run from -1 to n / 3, so repeats are frequent: with n = 60 there are 22 possible
      // values for 60 places.
      a.compactOffset(i) = static_cast<Int32>(random() % (n / 3 + 2)) - 1;
      a.compactEntries(i) = NewMemoryBlock(4);
      // Each block carries its own offset, which later shows whether it travelled with its number
      // during the sort.
      a.compactEntries(i)->SetInt32Value(0, a.compactOffset(i));
    }
    std::vector<Int32> expected(a.compactOffset.begin(), a.compactOffset.end());
    std::sort(expected.begin(), expected.end());
    // The sort takes first and last index and is called only when there are at least two elements.
    if (n > 1) a.z_ArrayQuickSort(0, n - 1);
    EXPECT_EQ(std::vector<Int32>(a.compactOffset.begin(), a.compactOffset.end()), expected) << n;
    for (int i = 0; i < n; ++i) EXPECT_EQ(a.compactEntries(i)->Int32Value(0), a.compactOffset(i));
  }
}

TEST(ZipFakeDuplicate, ReadBackByOurReader) {
  Ref<FolderItem> file = New<FolderItem>(FreshDir("fake") + "/fake.zip");
  const std::string data = text(80);
  {
    ZipArchive a;
    ASSERT_TRUE(a.Open(file, true));
    ASSERT_EQ(a.AddItemByStreams(Source(data), static_cast<Int32>(data.size()), nil, 0, nil, "source.txt",
                                 a.MakeZipExtraField("TEXT", "ttxt", ""), New<Date>(2020, 1, 1)),
              1);
    Ref<ZipEntry> source = a.Entry(1);
    // The odd second is deliberate: ZIP times count in steps of two seconds, so 59 is read back as
    // 58.
    const Int32 index = a.AddFakeDuplicate(source, "k\xC3\xB6pie.txt", New<Date>(2003, 7, 15, 14, 37, 59), nil);
    ASSERT_EQ(index, 2);
    EXPECT_EQ(a.EntryCount(), index);
    Ref<MemoryBlock> copy = a.Entry(2)->z_Header(), original = source->z_Header();
    // The duplicate has a header block of its own; changing a shared one would also rename the
    // source.
    EXPECT_NE(copy.get(), original.get());
    EXPECT_EQ(copy->UInt16Value(8), 8);
    EXPECT_EQ(copy->UInt16Value(28), 10);  // bytes, not characters
    // Compares two bytes at each offset. The flags at 8, time and date at 12 and 14, and the name
    // length at 28 are left out, because the duplicate may differ there.
    for (Int64 at : {0, 4, 6, 10, 16, 20, 24, 30, 32, 34, 36, 38, 42})
      EXPECT_EQ(copy->StringValue(at, 2), original->StringValue(at, 2)) << at;
    EXPECT_EQ(a.Entry(2)->ExtraFieldInCentralDir()->AsData(), source->ExtraFieldInCentralDir()->AsData());
    // A duplicate of a duplicate keeps its flags.
    ASSERT_EQ(a.AddFakeDuplicate(a.Entry(2), "again.txt", nil, nil), 3);
    EXPECT_EQ(a.Entry(3)->z_Header()->UInt16Value(8), 8);

    // An extra field that the directory would refuse is refused now.
    EXPECT_EQ(a.AddFakeDuplicate(source, "bad extra", nil, a.MakeZipExtraField("TEXT", "ttxt", "a name")), 0);
    EXPECT_EQ(a.ErrorMessage(), "The extra field must be as long as the duplicated entry's");
    // One of the right length is taken, and locked.
    Ref<ZipExtraField> other = a.MakeZipExtraField("APPL", "abcd", "");
    ASSERT_EQ(a.AddFakeDuplicate(source, "typed.txt", nil, other), 4);
    EXPECT_TRUE(other->IsLocked());
    EXPECT_EQ(a.AddFakeDuplicate(nil, "none", nil, nil), 0);
    EXPECT_EQ(a.ErrorMessage(), "no entry reference given");
    // The source and three duplicates; the two refused calls left nothing behind.
    EXPECT_EQ(a.EntryCount(), 4);
    ASSERT_TRUE(a.Close());
  }
  Ref<ZipArchive> r = OpenBytes(ReadFile(file->NativePath()));
  ASSERT_EQ(r->EntryCount(), 4);
  EXPECT_EQ(r->Entry(2)->RawPath(), "k\xC3\xB6pie.txt");
  EXPECT_EQ(*r->Entry(2)->Time(), Date(2003, 7, 15, 14, 37, 58));
  for (Int32 i = 1; i <= 4; ++i) {
    // The duplicates share a local header written for "source.txt", and Verify must accept them
    // under their other names.
    EXPECT_TRUE(r->Entry(i)->Verify()) << i << " " << r->Entry(i)->ErrorMessage();
    EXPECT_EQ(Decoded(r->Entry(i)), data) << i;
  }
  String type, creator, name;
  // The fourth entry shows its own type and creator, although its data belongs to the source.
  ASSERT_TRUE(r->Entry(4)->ExtraFieldInCentralDir()->GetTypeCreatorName(type, creator, name));
  EXPECT_EQ(type + creator, "APPLabcd");

  ZipArchive ro;
  ASSERT_TRUE(ro.Open(file, false));
  EXPECT_EQ(ro.AddFakeDuplicate(ro.Entry(1), "x", nil, nil), 0);
  EXPECT_EQ(ro.ErrorMessage(), "Archive was opened read-only");
}

TEST(ZipFakeDuplicate, SourceWithoutAReadableLocalHeader) {
  Built b = Build({member("a", "data"), member("b", "more")});
  // Breaks the local signature of "b" while its central record stays readable, so the archive
  // still opens.
  b.bytes[b.local[1]] = 'X';
  ZipArchive a;
  ASSERT_TRUE(a.Open(FileWith(b.bytes), true));
  // Duplicating still works, since the entry is made from the central record. The new entry has an
  // empty extra field, and the message is left on the source entry.
  ASSERT_EQ(a.AddFakeDuplicate(a.Entry(2), "c", nil, nil), 3);
  EXPECT_EQ(a.Entry(3)->ExtraFieldInCentralDir()->AsData(), "");
  EXPECT_EQ(a.Entry(2)->ErrorMessage(),
            "Invalid Local File Header signature (archive appears to be severely corrupted)");
}
