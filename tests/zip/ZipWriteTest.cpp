/*
 * Writes archives through ZipArchive and checks them at three levels: the header fields in memory,
 * the raw bytes on disk, and what a fresh reader and outside tools make of them. Data is mostly
 * made in memory, with repeatable noise, so that two archives can be compared byte for byte.
 * Members are appended where the central directory begins, and Flush or Close writes the directory
 * behind them; a test therefore calls one of the two before it reads the file. Failed calls are
 * judged by their result and message and by what the archive still holds.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <functional>

#include "tests/zip/ZipWriteSupport.h"

using namespace ziptest;
using testsupport::FreshDir;
using testsupport::ReadFile;

namespace {
// Reads four bytes, lowest first: 50 4B 03 04 gives 0x04034B50. The cast to unsigned char comes
// first because a plain char may be signed, and a byte from 0x80 up would then spill ones into the
// higher bytes. The caller keeps at + 3 inside the string.
uint32_t le32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

// Bytes that hardly deflate, yet are the same on each run, since the seed is fixed and unsigned
// arithmetic wraps at 2^32. The top 8 bits are taken because the low bits of such a generator
// repeat after short cycles. The first byte is 0xCC: 7 * 1103515245 + 12345 wraps to 3429651764.
std::string noise(size_t n) {
  std::string s;
  uint32_t x = 7;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245 + 12345;
    s += static_cast<char>(x >> 24);
  }
  return s;
}

std::string rows(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "row " + std::to_string(i) + " of a text that deflates\n";
  return s;
}

Ref<FolderItem> newArchive(const std::string& name) { return New<FolderItem>(FreshDir(name) + "/out.zip"); }

// The bytes of an archive that build fills.
std::string written(const std::string& name, const std::function<void(OpenArchive&)>& build) {
  Ref<FolderItem> file = newArchive(name);
  OpenArchive a;
  EXPECT_TRUE(a.Open(file, true));
  build(a);
  // Close has to come before the read, as it writes the central directory. If it fails the test is
  // marked failed, but the bytes are still returned.
  EXPECT_TRUE(a.Close()) << a.ErrorMessage();
  return ReadFile(file->NativePath());
}

void expectToolsAccept(const std::string& path, const std::vector<std::string>& names) {
  // Without the tools the check passes silently, so a machine that lacks them tests only the
  // project's own reader.
  if (!HaveTools()) return;
  const Command test = Shell("unzip -t " + Quoted(path));
  EXPECT_EQ(test.status, 0) << test.out;
  EXPECT_NE(test.out.find("No errors detected"), std::string::npos) << test.out;
  std::string listed;
  for (const std::string& n : names) listed += n + "\n";
  EXPECT_EQ(Shell("zipinfo -1 " + Quoted(path)).out, listed);
  const Command py = PythonListing(path);
  EXPECT_EQ(py.status, 0) << py.out;
  EXPECT_EQ(py.out.substr(0, 5), "None\n") << py.out;
}
}  // namespace

TEST(ZipWrite, MembersLieBackToBackAndReadBack) {
  const std::string big = rows(3000);
  const std::string bin = noise(20000);
  Ref<FolderItem> file = newArchive("members");
  std::vector<Ref<ZipEntry>> e;
  {
    OpenArchive a;
    ASSERT_TRUE(a.Open(file, true));
    EXPECT_EQ(AddBytes(a, "text/big.txt", big), 1);
    EXPECT_EQ(AddBytes(a, "bin.dat", bin), 2);
    EXPECT_EQ(AddBytes(a, "empty.txt", ""), 3);
    EXPECT_EQ(AddBytes(a, "folder/", ""), 4);
    // The entries are kept by reference so that their headers can still be read after the archive
    // is closed and gone.
    for (Int32 i = 1; i <= 4; ++i) e.push_back(a.Entry(i));
    // The directory starts right after the last member: its 30 fixed header bytes, the 7
    // characters of "folder/" and no data.
    EXPECT_EQ(a.startOfDirInArchive, e[3]->z_Header()->Int32Value(42) + 30 + 7);
    ASSERT_TRUE(a.Close());
  }
  const struct {
    std::string data;
    int method;
  } expect[] = {{big, 8}, {bin, 8}, {"", 0}, {"", 0}};
  Int32 offset = 0;
  const std::string bytes = ReadFile(file->NativePath());
  for (size_t i = 0; i < 4; ++i) {
    Ref<MemoryBlock> h = e[i]->z_Header();
    SCOPED_TRACE(e[i]->RawPath());
    EXPECT_EQ(h->UInt8Value(4), 20);
    EXPECT_EQ(h->UInt8Value(5), 0);
    EXPECT_EQ(h->UInt16Value(6), 20);
    EXPECT_EQ(h->UInt16Value(8), 0);  // no data descriptor, no UTF-8 flag
    EXPECT_EQ(h->UInt16Value(10), expect[i].method);
    EXPECT_EQ(static_cast<uint32_t>(h->Int32Value(16)), expect[i].data.empty() ? 0 : Crc(expect[i].data));
    EXPECT_EQ(h->Int32Value(24), static_cast<Int32>(expect[i].data.size()));
    EXPECT_EQ(h->Int32Value(38), 0);  // no MS-DOS attributes
    // Each local header begins where the member before it ends, and holds
    // the CRC-32 and both sizes.
    EXPECT_EQ(h->Int32Value(42), offset);
    EXPECT_EQ(le32(bytes, offset), 0x04034B50u);
    EXPECT_EQ(le32(bytes, offset + 14), static_cast<uint32_t>(h->Int32Value(16)));
    EXPECT_EQ(le32(bytes, offset + 18), static_cast<uint32_t>(h->Int32Value(20)));
    EXPECT_EQ(le32(bytes, offset + 22), static_cast<uint32_t>(h->Int32Value(24)));
    // Fixed part, name, extra field and compressed data make up one member, with no gap or trailer
    // before the next. The lengths are read from the central record, so this also needs the local
    // extra field to be just as long.
    offset += 30 + h->UInt16Value(28) + h->UInt16Value(30) + h->Int32Value(20);
  }

  Ref<ZipArchive> r = OpenBytes(bytes);
  ASSERT_EQ(r->EntryCount(), 4);
  for (Int32 i = 1; i <= 3; ++i) {
    EXPECT_TRUE(r->Entry(i)->Verify()) << i << " " << r->Entry(i)->ErrorMessage();
    EXPECT_EQ(Decoded(r->Entry(i)), expect[i - 1].data) << i;
  }
  EXPECT_TRUE(r->Entry(4)->IsDirectory());
  expectToolsAccept(file->NativePath(), {"text/big.txt", "bin.dat", "empty.txt", "folder/"});
}

TEST(ZipWrite, ReportsProgressPerChunk) {
  OpenArchive a;
  ASSERT_TRUE(a.Open(newArchive("progress"), true));
  auto log = New<ProgressLog>();
  a.SetProgressMonitor(log);

  auto data = Source(noise(40000));
  EXPECT_EQ(a.AddItemByStreams(data, 40000, nil, 0, nil, "plain", nil, nil), 1);
  EXPECT_EQ(data->reads, (std::vector<Int32>{16384, 16384, 7232}));
  EXPECT_EQ(data->opens, 1);
  EXPECT_EQ(data->closes, 1);
  EXPECT_EQ(log->reports,
            (std::vector<ProgressLog::Report>{
                {"plain", 40000, 0}, {"plain", 40000, 16384}, {"plain", 40000, 32768}, {"plain", 40000, 40000}}));

  // Behind a MacBinary header the first read makes one chunk with it, and
  // each fork is padded to a multiple of 128 bytes.
  log->reports.clear();
  const std::string fork = noise(20000), rsrc = noise(300);
  Ref<MemoryBlock> header = a.MakeMacBinaryHeader(20000, 300, "mac file", "TEXT", "ttxt", nil, nil);
  auto dataFork = Source(fork), rsrcFork = Source(rsrc);
  EXPECT_EQ(a.AddItemByStreams(dataFork, 20000, rsrcFork, 300, header, "mac", nil, nil), 2);
  // The 128 header bytes take part of the first chunk, so 16,384 - 128 = 16,256 bytes are read,
  // then the remaining 3,744.
  EXPECT_EQ(dataFork->reads, (std::vector<Int32>{16256, 3744}));
  EXPECT_EQ(rsrcFork->reads, (std::vector<Int32>{300}));
  // The total is 128 for the header, 20,096 for the padded data and 384 for the padded resource
  // fork. The 96 bytes that pad the data are reported together with the resource fork: 20,128 + 96
  // + 300 = 20,524. The last 84 bytes of padding bring it to 20,608.
  EXPECT_EQ(log->reports, (std::vector<ProgressLog::Report>{{"mac", 20608, 0},
                                                            {"mac", 20608, 16384},
                                                            {"mac", 20608, 20128},
                                                            {"mac", 20608, 20524},
                                                            {"mac", 20608, 20608}}));
  EXPECT_EQ(a.Entry(2)->Size(), 20608);
  EXPECT_EQ(Decoded(a.Entry(2)), MacBinaryFile(a, "mac file", fork, rsrc));
  EXPECT_EQ(Decoded(a.Entry(2), true), fork);

  // One data byte: header, the byte, 127 zero bytes, an empty resource fork.
  log->reports.clear();
  Ref<MemoryBlock> small = a.MakeMacBinaryHeader(1, 0, "x", "TEXT", "ttxt", nil, nil);
  EXPECT_EQ(a.AddItemByStreams(Source("x"), 1, nil, 0, small, "small", nil, nil), 3);
  EXPECT_EQ(a.Entry(3)->Size(), 256);
  // A member without data is stored and reports nothing.
  EXPECT_EQ(a.AddItemByStreams(nil, 0, nil, 0, nil, "nothing", nil, nil), 4);
  EXPECT_EQ(log->reports,
            (std::vector<ProgressLog::Report>{{"small", 256, 0}, {"small", 256, 129}, {"small", 256, 256}}));
  EXPECT_EQ(a.Entry(4)->CompressionMethod(), 0);
  EXPECT_EQ(a.Entry(4)->CompressedSize(), 0);
  EXPECT_TRUE(a.Close());
}

TEST(ZipWrite, ResultCodes) {
  const std::string dir = FreshDir("codes");
  Ref<FolderItem> file = New<FolderItem>(dir + "/codes.zip");
  OpenArchive a;
  ASSERT_TRUE(a.Open(file, true));
  ASSERT_EQ(AddBytes(a, "good.txt", "good data"), 1);
  auto aborting = New<ProgressLog>();
  aborting->abortAt = 1;
  // Declared outside the table because it is checked after the loop: an aborted member must not
  // have opened its source.
  Ref<MemorySource> unopened;

  const std::string unexpected = "An unexpected error occured while storing an item";
  const struct {
    const char* name;
    std::function<Int32()> add;
    Int32 result;
    std::string message;
    // Tells refusals made before the first write from failures that come after it. For the first
    // kind the file must not even change its length.
    bool touchesFile;
  } cases[] = {
      {"empty path", [&] { return AddBytes(a, "", "x"); }, -50, "Name must not be empty", false},
      {"long name", [&] { return AddBytes(a, std::string(65536, 'n'), "x"); }, -50,
       "Name must not be longer than 65535 bytes", false},
      {"header and length differ",
       [&] {
         return a.AddItemByStreams(Source("abcd"), 4, nil, 0, a.MakeMacBinaryHeader(5, 0, "x", "", "", nil, nil), "mb",
                                   nil, nil);
       },
       -2, unexpected, false},
      {"header announces a fork not given",
       [&] {
         return a.AddItemByStreams(nil, 0, nil, 0, a.MakeMacBinaryHeader(5, 0, "x", "", "", nil, nil), "mb", nil, nil);
       },
       -2, unexpected, false},
      {"negative length", [&] { return a.AddItemByStreams(Source(""), -1, nil, 0, nil, "neg", nil, nil); }, -2,
       unexpected, false},
      {"data does not open",
       [&] {
         auto s = Source("data");
         s->failOpen = true;
         return a.AddItemByStreams(s, 4, nil, 0, nil, "closed", nil, nil);
       },
       -38, "Opening the source data stream failed", true},
      {"resource fork does not open",
       [&] {
         auto r = Source("rsrc");
         r->failOpen = true;
         return a.AddItemByStreams(Source("data"), 4, r, 4, a.MakeMacBinaryHeader(4, 4, "x", "", "", nil, nil), "rf",
                                   nil, nil);
       },
       -38, "Opening the source rsrc stream failed", true},
      {"short source",
       [&] {
         auto s = Source(noise(1000));
         // The source delivers 990 of the 1,000 bytes announced and then gives empty strings.
         s->shortBy = 10;
         return a.AddItemByStreams(s, 1000, nil, 0, nil, "short", nil, nil);
       },
       -2, "Read error, the archived item may be corrupted", true},
      {"monitor aborts",
       [&] {
         a.SetProgressMonitor(aborting);
         unopened = Source("data");
         const Int32 r = a.AddItemByStreams(unopened, 4, nil, 0, nil, "aborted", nil, nil);
         a.SetProgressMonitor(nil);
         return r;
       },
       0, "Aborted", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Flushing resets dirty, so that its value afterwards shows what this one case did.
    ASSERT_TRUE(a.Flush());
    const Int64 length = a.d->zipStream->Length();
    EXPECT_EQ(c.add(), c.result);
    EXPECT_EQ(a.ErrorMessage(), c.message);
    EXPECT_EQ(a.d->dirty, c.touchesFile);
    if (!c.touchesFile) {
      EXPECT_EQ(a.d->zipStream->Length(), length);
    }
    EXPECT_EQ(a.EntryCount(), 1);
  }
  EXPECT_EQ(unopened->opens, 0);
  // The monitor sees the start and then the full length, although not one byte was read.
  EXPECT_EQ(aborting->reports, (std::vector<ProgressLog::Report>{{"aborted", 4, 0}, {"aborted", 4, 4}}));
  // A resource fork can only travel behind a MacBinary header. Leaving the header out is answered
  // with an exception and not with a result code.
  EXPECT_THROW(a.AddItemByStreams(Source("d"), 1, Source("r"), 1, nil, "rsrc", nil, nil), RuntimeException);
  EXPECT_EQ(a.EntryCount(), 1);
  ASSERT_TRUE(a.Close());
  // What failed left no trace in the archive.
  expectToolsAccept(file->NativePath(), {"good.txt"});

  ZipArchive r;
  ASSERT_TRUE(r.Open(file, false));
  EXPECT_EQ(AddBytes(r, "more", "x"), 0);
  EXPECT_EQ(r.ErrorMessage(), "Archive was opened read-only");
  EXPECT_EQ(r.EntryCount(), 1);
}

TEST(ZipWrite, DosDatesAndTimes) {
  // Packed DOS fields: the date is (year - 1980) * 512 + month * 32 + day, the time hour * 2048 +
  // minute * 32 + second / 2. The year field has 7 bits, so 127, or 2107, is the last; odd seconds
  // are rounded down, 59 to 29.
  const Int32 last2107 = 127 * 512 + 12 * 32 + 31, lastTime = 23 * 2048 + 59 * 32 + 29;
  const struct {
    Date date;
    Int32 dosDate, dosTime;
  } cases[] = {
      {Date(2023, 5, 17, 13, 45, 31), 43 * 512 + 5 * 32 + 17, 13 * 2048 + 45 * 32 + 15},
      {Date(2003, 7, 15, 14, 37, 59), 23 * 512 + 7 * 32 + 15, 14 * 2048 + 37 * 32 + 29},
      // Before 1980: the year field 0 with the date's own month and day.
      {Date(1979, 6, 15, 8, 0, 0), 6 * 32 + 15, 8 * 2048},
      {Date(1970, 1, 1), 33, 0},
      {Date(1980, 1, 1), 33, 0},
      {Date(2107, 12, 31, 23, 59, 59), last2107, lastTime},
      // After 2107 the last moment the fields hold, never a wrapped year.
      {Date(2108, 1, 1), last2107, lastTime},
      {Date(2400, 7, 4, 12, 0, 0), last2107, lastTime},
  };
  OpenArchive a;
  ASSERT_TRUE(a.Open(newArchive("dates"), true));
  ASSERT_EQ(AddBytes(a, "source", "data", New<Date>(2000, 2, 3)), 1);
  Ref<ZipEntry> source = a.Entry(1);
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date.Year());
    const std::string tag = std::to_string(++n);
    auto date = New<Date>(c.date);
    Ref<ZipEntry> member = a.Entry(AddBytes(a, "member " + tag, "x", date));
    Ref<ZipEntry> duplicate = a.Entry(a.AddFakeDuplicate(source, "duplicate " + tag, date, nil));
    for (const Ref<ZipEntry>& e : {member, duplicate}) {
      EXPECT_EQ(e->z_Header()->UInt16Value(14), c.dosDate);
      EXPECT_EQ(e->z_Header()->UInt16Value(12), c.dosTime);
    }
  }
  // Without a date: 0 for a member, the source's for a duplicate.
  EXPECT_EQ(a.Entry(AddBytes(a, "undated", "x", nil))->Time().get(), nullptr);
  Ref<ZipEntry> kept = a.Entry(a.AddFakeDuplicate(source, "kept", nil, nil));
  EXPECT_EQ(kept->z_Header()->UInt16Value(14), 20 * 512 + 2 * 32 + 3);
  EXPECT_EQ(*kept->Time(), Date(2000, 2, 3));
  // Entry 1 is the source and case n adds entries 2n and 2n + 1, so 14 is the member of case 7,
  // the year 2108. Its seconds field 29 reads back as 58.
  EXPECT_EQ(*a.Entry(14)->Time(), Date(2107, 12, 31, 23, 59, 58));
  EXPECT_TRUE(a.Close());
}

TEST(ZipWrite, CommentFlushAndRefusedDirectories) {
  // An archive opened for reading is changed by none of these.
  {
    ZipArchive r;
    ASSERT_TRUE(r.Open(FixtureFile("python.zip"), false));
    EXPECT_FALSE(r.SetComment("new"));
    EXPECT_EQ(r.ErrorMessage(), "Archive was opened read-only");
    EXPECT_FALSE(r.Flush());
    EXPECT_EQ(r.ErrorMessage(), "Archive was opened read-only");
  }
  Ref<FolderItem> file = newArchive("flush");
  OpenArchive a;
  ASSERT_TRUE(a.Open(file, true));
  ASSERT_EQ(AddBytes(a, "one", "first"), 1);
  // The end record stores the comment length in 16 bits, so 65,535 is the longest; the call
  // refuses one byte more and the archive stays usable.
  EXPECT_FALSE(a.SetComment(std::string(65536, 'c')));
  EXPECT_EQ(a.ErrorMessage(), "The archive comment must not be longer than 65535 bytes");
  EXPECT_TRUE(a.SetComment(std::string(65535, 'c')));
  ASSERT_TRUE(a.Flush());
  // The flushed file is a whole archive; a second Flush writes nothing.
  const std::string flushed = ReadFile(file->NativePath());
  EXPECT_EQ(OpenBytes(flushed)->Comment(), std::string(65535, 'c'));
  // Taken after the flush: the position marks where the members end, and the flushed directory
  // lies from there on.
  const Int32 dirStart = a.startOfDirInArchive;
  EXPECT_TRUE(a.Flush());
  EXPECT_EQ(ReadFile(file->NativePath()), flushed);
  // The next member goes where the flushed directory began.
  ASSERT_EQ(AddBytes(a, "two", "second"), 2);
  EXPECT_EQ(a.Entry(2)->z_Header()->Int32Value(42), dirStart);
  EXPECT_TRUE(a.SetComment(""));
  ASSERT_TRUE(a.Close());
  // On a closed archive Flush throws, whereas on a read-only one it returned false with a message.
  EXPECT_THROW(a.Flush(), RuntimeException);
  // The second write is much shorter than the first flush, which ended in a 65,535-byte comment;
  // what was left of that must not be taken for part of the archive.
  Ref<ZipArchive> r = OpenBytes(ReadFile(file->NativePath()));
  EXPECT_EQ(r->EntryCount(), 2);
  EXPECT_EQ(r->Comment(), "");

  // A directory the writer refuses is refused before its first byte: the
  // file keeps its directory and end record.
  const struct {
    const char* name;
    // Breaks entry data held in memory just before Close, so that the refusal has to come from
    // writing the directory.
    std::function<void(OpenArchive&)> spoil;
    const char* message;
  } refusals[] = {
      {"entry comment", [](OpenArchive& w) { w.Entry(2)->SetComment(std::string(65536, 'x')); },
       "An entry's name, extra field or comment is longer than 65535 bytes"},
      {"extra length", [](OpenArchive& w) { w.Entry(2)->z_Header()->SetUInt16Value(30, 999); },
       "Internal error (extra field length mismatch)"},
      {"no entry", [](OpenArchive& w) { w.ReplaceEntry(1, nil); }, "Internal error (Exception in z_writeDirectory)"},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.name);
    // Starts from an existing archive, because only a file that already has a directory can show
    // that a refused Close leaves it whole.
    Ref<FolderItem> copy = FileWith(ReadFile(testsupport::Fixture("zip/python.zip")));
    const std::string before = ReadFile(copy->NativePath());
    OpenArchive w;
    ASSERT_TRUE(w.Open(copy, true));
    c.spoil(w);
    EXPECT_FALSE(w.Close());
    EXPECT_EQ(w.ErrorMessage(), c.message);
    EXPECT_EQ(ReadFile(copy->NativePath()), before);
  }
}

TEST(ZipWrite, AnArchiveHoldsAtMost65535Entries) {
  Ref<FolderItem> file = newArchive("many");
  OpenArchive a;
  ASSERT_TRUE(a.Open(file, true));
  ASSERT_EQ(AddBytes(a, "first", "data"), 1);
  Ref<ZipEntry> first = a.Entry(1);
  Ref<ZipExtraField> extra = first->ExtraFieldInCentralDir();
  // The result is the new entry's index, so the last duplicate gets 65,535, the highest count the
  // 16-bit field of the end record holds.
  for (Int32 i = 2; i <= 65535; ++i) ASSERT_EQ(a.AddFakeDuplicate(first, "d" + std::to_string(i), nil, extra), i);
  EXPECT_EQ(a.AddFakeDuplicate(first, "one too many", nil, extra), 0);
  EXPECT_EQ(a.ErrorMessage(), "An archive holds at most 65535 entries");
  // The same refusal comes as 0 from AddFakeDuplicate and as -2 from AddItemByStreams, so a caller
  // has to know which one it asked.
  EXPECT_EQ(AddBytes(a, "one too many", "x"), -2);
  EXPECT_EQ(a.ErrorMessage(), "An archive holds at most 65535 entries");
  ASSERT_TRUE(a.Close());
  ZipArchive r;
  ASSERT_TRUE(r.Open(file, false)) << r.ErrorMessage();
  EXPECT_EQ(r.EntryCount(), 65535);
}

TEST(ZipWrite, RollbackLeavesTheFileAsAtTheMark) {
  auto two = [](OpenArchive& a) {
    AddBytes(a, "a.txt", rows(100));
    AddBytes(a, "b.txt", noise(3000));
  };
  // The file with just the two members, as reference. Comparing bytes works because AddBytes gives
  // its members a fixed date.
  const std::string atMark = written("mark-ref", two);
  const struct {
    const char* name;
    std::function<void(OpenArchive&)> after;
  } cases[] = {
      {"two additions",
       [](OpenArchive& a) {
         AddBytes(a, "c.txt", rows(50));
         AddBytes(a, "d.txt", noise(100));
         EXPECT_TRUE(a.Rollback());
       }},
      {"back to one mark twice",
       [](OpenArchive& a) {
         AddBytes(a, "c.txt", rows(50));
         EXPECT_TRUE(a.Rollback());
         AddBytes(a, "d.txt", noise(100));
         // Rolling back does not use up the mark: the second time it leads to the same two
         // entries.
         EXPECT_TRUE(a.Rollback());
         EXPECT_EQ(a.EntryCount(), 2);
       }},
      // The directory flushed behind the addition is cut away at Close.
      {"after a flush",
       [](OpenArchive& a) {
         AddBytes(a, "c.txt", noise(5000));
         EXPECT_TRUE(a.Flush());
         EXPECT_TRUE(a.Rollback());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(written(c.name,
                      [&](OpenArchive& a) {
                        two(a);
                        a.Mark();
                        c.after(a);
                      }),
              atMark);
  }

  // Changes to entries from before the mark, or to their place in the file, make it worthless, so
  // Rollback has to refuse afterwards. The first case sets no mark at all.
  const struct {
    const char* name;
    std::function<void(OpenArchive&)> change;
  } unmarking[] = {
      {"no mark", [](OpenArchive&) {}},
      {"RemoveEntry",
       [](OpenArchive& a) {
         a.Mark();
         a.RemoveEntry(1);
       }},
      {"ReplaceEntry",
       [](OpenArchive& a) {
         a.Mark();
         a.ReplaceEntry(1, a.Entry(2));
       }},
      {"Compact",
       [](OpenArchive& a) {
         a.Mark();
         a.Compact();
       }},
  };
  for (const auto& c : unmarking) {
    SCOPED_TRACE(c.name);
    written(c.name, [&](OpenArchive& a) {
      two(a);
      c.change(a);
      // With something added since, a false from Rollback means there is no mark and not that
      // there was nothing to undo.
      AddBytes(a, "c.txt", "c");
      EXPECT_FALSE(a.Rollback());
    });
  }
}

TEST(ZipWrite, MembersOf2GiBOrMoreAreRefused) {
  const std::string dir = FreshDir("huge");
  const struct {
    const char* name;
    // 0x7FFFFFFF is the largest size allowed and 0x80000000 the first one refused. 0x10000000A is
    // 4 GiB + 10: cut to 32 bits it would look like a file of 10 bytes and slip through.
    off_t length;
  } files[] = {{"limit.bin", 0x7FFFFFFF}, {"2gib.bin", 0x80000000LL}, {"4gib-and-10.bin", 0x10000000ALL}};
  for (const auto& f : files) {
    const std::string path = dir + "/" + f.name;
    ASSERT_TRUE(testsupport::WriteFile(path, ""));
    ASSERT_EQ(truncate(path.c_str(), f.length), 0);
  }
  ZipArchive a;
  const std::string tooLarge = "data exceeds archive limit of 2GB";
  auto item = [&](const char* name) { return New<FolderItem>(dir + "/" + name); };
  EXPECT_EQ(a.CalcItemSize(item("limit.bin"), 0), 0x7FFFFFFF);
  // With MacBinary the same file would take more than the fields hold.
  EXPECT_EQ(a.CalcItemSize(item("limit.bin"), 2), -1);
  EXPECT_EQ(a.ErrorMessage(), tooLarge);
  EXPECT_EQ(a.CalcItemSize(item("2gib.bin"), 0), -1);
  EXPECT_EQ(a.CalcItemSize(item("4gib-and-10.bin"), 0), -1);
  // One item that is too large makes the whole folder's size -1.
  EXPECT_EQ(a.CalcFolderSize(New<FolderItem>(dir), false, 0), -1);

  ASSERT_TRUE(a.Open(newArchive("huge-out"), true));
  for (const char* name : {"2gib.bin", "4gib-and-10.bin"}) {
    EXPECT_EQ(a.AddItemToRoot(item(name), 0), -2) << name;
    EXPECT_EQ(a.ErrorMessage(), tooLarge);
  }
  EXPECT_EQ(a.EntryCount(), 0);
  EXPECT_TRUE(a.Close());

  // A member whose end would pass 2^31 fails its write check, and a
  // MacBinary total past the limit is refused before a byte is written.
  Ref<FolderItem> file = newArchive("late");
  OpenArchive w;
  ASSERT_TRUE(w.Open(file, true));
  // Pretends that the members so far end 256 bytes below 2^31, so 1,000 bytes of noise cross the
  // limit without gigabytes being written.
  w.startOfDirInArchive = 0x7FFFFF00;
  EXPECT_EQ(AddBytes(w, "late", noise(1000)), -2);
  EXPECT_EQ(w.ErrorMessage(), "Write error, the archived item may be corrupted");
  // Put back so that Close writes the directory at the start of the file; the size check at the
  // end would catch a file stretched towards 2 GiB.
  w.startOfDirInArchive = 0;
  const Int64 length = w.d->zipStream->Length();
  // The data alone is 16 bytes below 2^31, but the 128 bytes of the header push the total past it.
  // The source is empty because it must not be needed.
  Ref<MemoryBlock> header = w.MakeMacBinaryHeader(0x7FFFFFF0, 0, "big", "", "", nil, nil);
  EXPECT_EQ(w.AddItemByStreams(Source(""), 0x7FFFFFF0, nil, 0, header, "big", nil, nil), -2);
  EXPECT_EQ(w.d->zipStream->Length(), length);
  ASSERT_TRUE(w.Close());
  EXPECT_LT(ReadFile(file->NativePath()).size(), 200u);
}

// What other readers take from the central headers written: the UTF-8 flag on
// a name that needs it, no MS-DOS attributes, the host the writer was set to.
TEST(ZipWrite, HeadersSayWhatOtherReadersNeed) {
  Ref<FolderItem> file = newArchive("peers");
  {
    OpenArchive a;
    ASSERT_TRUE(a.Open(file, true));
    ASSERT_EQ(AddBytes(a, "plain.txt", "a"), 1);
    a.SetDefaultOSMadeBy(3);
    ASSERT_EQ(AddBytes(a,
                       "\xC3\xBC"
                       "ber.txt",
                       "b"),
              2);
    a.SetDefaultOSMadeBy(0x1E3);  // its low 8 bits
    ASSERT_EQ(AddBytes(a, "dir/", ""), 3);
    // Bytes that are no UTF-8: Latin-1, a surrogate, an overlong "/", a code
    // point past U+10FFFF.
    ASSERT_EQ(AddBytes(a, "caf\xE9.txt", "d"), 4);
    ASSERT_EQ(AddBytes(a, "\xFF\xFE.txt", "e"), 5);
    ASSERT_EQ(AddBytes(a, "\xED\xA0\x80.txt", "f"), 6);
    ASSERT_EQ(AddBytes(a, "\xC0\xAF.txt", "g"), 7);
    ASSERT_EQ(AddBytes(a, "\xF4\x90\x80\x80.txt", "h"), 8);
    // A proper four-byte character, the counterpart to the broken ones above: it has to get the
    // flag.
    ASSERT_EQ(AddBytes(a, "\xF0\x9F\x98\x80.txt", "i"), 9);
    ASSERT_TRUE(a.Close());
  }
  const std::string bytes = ReadFile(file->NativePath());
  Ref<ZipArchive> r = OpenBytes(bytes);
  const struct {
    const char* name;
    Int32 host, flags;
  } expect[] = {{"plain.txt", 0, 0},
                {"\xC3\xBC"
                 "ber.txt",
                 3, 0x800},
                {"dir/", 0xE3, 0},
                {"caf\xE9.txt", 0xE3, 0},
                {"\xFF\xFE.txt", 0xE3, 0},
                {"\xED\xA0\x80.txt", 0xE3, 0},
                {"\xC0\xAF.txt", 0xE3, 0},
                {"\xF4\x90\x80\x80.txt", 0xE3, 0},
                {"\xF0\x9F\x98\x80.txt", 0xE3, 0x800}};
  ASSERT_EQ(r->EntryCount(), static_cast<Int32>(std::size(expect)));
  for (Int32 i = 1; i <= r->EntryCount(); ++i) {
    const auto& x = expect[i - 1];
    SCOPED_TRACE(x.name);
    Ref<ZipEntry> e = r->Entry(i);
    Ref<MemoryBlock> h = e->z_Header();
    EXPECT_EQ(e->RawPath(), x.name);
    EXPECT_EQ(h->UInt8Value(5), x.host);
    EXPECT_EQ(h->UInt16Value(8), x.flags);
    // The flags in the local header are at offset 6; le32 reads four bytes, and the mask drops the
    // two that belong to the method. Readers may look at either header, so both have to agree.
    EXPECT_EQ(le32(bytes, static_cast<size_t>(h->Int32Value(42)) + 6) & 0xFFFF, static_cast<uint32_t>(x.flags));
    EXPECT_EQ(e->ExternalFileAttributes(), 0);
    if (!e->IsDirectory()) EXPECT_TRUE(e->Verify()) << e->ErrorMessage();
  }
  std::vector<std::string> names;
  for (const auto& x : expect) names.push_back(x.name);
  expectToolsAccept(file->NativePath(), names);
  // A file without a stored mode comes out of Info-ZIP writable, with its
  // default mode.
  const std::string out = FreshDir("peers-unzip");
  ASSERT_EQ(Shell("unzip -q " + Quoted(file->NativePath()) + " -d " + Quoted(out)).status, 0);
  EXPECT_NE(ModeOf(out + "/plain.txt") & 0200, 0u);

  // Names in another encoding never take the flag.
  OpenArchive latin;
  ASSERT_TRUE(latin.Open(newArchive("peers-latin1"), true, latin.EncodedAsWinLatin1()));
  ASSERT_EQ(AddBytes(latin,
                     "\xC3\xBC"
                     "ber.txt",
                     "c"),
            1);
  // The two UTF-8 bytes C3 BC become the single Latin-1 byte FC in the stored name.
  EXPECT_EQ(latin.Entry(1)->z_origEncodedName(),
            "\xFC"
            "ber.txt");
  EXPECT_EQ(latin.Entry(1)->z_Header()->UInt16Value(8), 0);
  EXPECT_TRUE(latin.Close());

  // An archive written before, with attributes 1 and no flag, reads as it did.
  Member older = MemberOf(
      "\xC3\xBC"
      "ber.txt",
      "older");
  // The low byte is the version 20 and the high byte the host 0, MS-DOS, for which bit 0 of the
  // external attributes means read-only.
  older.madeBy = 20;
  older.external = 1;
  Ref<ZipArchive> o = OpenBytes(Build({older}).bytes);
  EXPECT_EQ(o->Entry(1)->RawPath(),
            "\xC3\xBC"
            "ber.txt");
  EXPECT_EQ(Decoded(o->Entry(1)), "older");
}
