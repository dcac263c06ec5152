/*
 * Unpacks members of small zip archives and checks the bytes, the error messages, the progress
 * reports and the calls made on the destinations. Most tests have Build lay members out as archive
 * bytes, patch single header fields at the offsets that Build returns, and reopen the result with
 * OpenBytes. Decoded then gives either a member's bytes or "error: " and the message, so one
 * string comparison covers both outcomes. Later tests add MacBinary files and AppleDouble
 * companions, where one entry yields a data fork, a resource fork and a 128-byte header.
 */
#include <gtest/gtest.h>

#include "tests/zip/ZipDecodeSupport.h"
#include "zip/Compression.h"

using namespace ziptest;

namespace {
std::string text(int lines) {
  std::string s;
  for (int i = 0; i < lines; ++i) s += "line " + std::to_string(i) + " of a text that deflates well\n";
  return s;
}

// Takes bits 16 to 23 of a linear congruential generator with a fixed seed. Unsigned arithmetic
// wraps, so each call gives the same bytes, and a test can build a member from one call and
// compare it with another.
std::string noise(size_t n) {
  std::string s;
  uint32_t x = 12345;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245 + 12345;
    s += static_cast<char>(x >> 16);
  }
  return s;
}

// Sets a 32-bit field of a member's local header and its central one.
void patchBoth(Built& b, size_t localAt, size_t centralAt, uint32_t v, size_t index = 0) {
  // The central record holds CRC and sizes two bytes further in than the local header: 14 and 16,
  // 18 and 20, 22 and 24. Writing one value to both keeps the headers in agreement, so a test
  // reaches the decoder instead of stopping at "File Headers mismatch".
  patch32(b.bytes, b.local[index] + localAt, v);
  patch32(b.bytes, b.central[index] + centralAt, v);
}

struct Peek : ZipEntry {
  using ZipEntry::z_MBHdrLevel;
  using ZipEntry::z_unzipMBHdr;
  using ZipEntry::ZipEntry;
};

const char* const kCorrupted = "Data appears to be corrupted";
}  // namespace

TEST(ZipDecode, StoredAndDeflatedMembersComeOutWhole) {
  const std::string big = text(3000);
  Built b = Build({MemberOf("s.txt", "stored bytes", 0), MemberOf("d.txt", big, 8), MemberOf("empty", "", 0),
                   MemberOf("empty-deflated", "", 8), MemberOf("noise", noise(70000), 8)});
  Ref<ZipArchive> a = OpenBytes(b.bytes);
  ASSERT_EQ(a->EntryCount(), 5);
  const std::string expected[] = {"stored bytes", big, "", "", noise(70000)};
  for (Int32 i = 1; i <= 5; ++i) {
    EXPECT_EQ(Decoded(a->Entry(i)), expected[i - 1]) << i;
    EXPECT_TRUE(a->Entry(i)->Verify()) << a->Entry(i)->ErrorMessage();
  }
}

TEST(ZipDecode, RealArchivesVerify) {
  for (const char* name : {"infozip.zip", "infozip-stream.zip", "python.zip", "names-utf8.zip", "macfiles.zip"}) {
    ZipArchive a;
    ASSERT_TRUE(a.Open(FixtureFile(name), false)) << name;
    for (Int32 i = 1; i <= a.EntryCount(); ++i) {
      Ref<ZipEntry> e = a.Entry(i);
      EXPECT_TRUE(e->Verify()) << name << " " << e->RawPath() << ": " << e->ErrorMessage();
      if (!e->IsDirectory()) {
        // Offset 16 of the central header holds the CRC-32. Comparing it with a CRC taken over the
        // decoded bytes tests the data without relying on Verify.
        EXPECT_EQ(Crc(Decoded(e)), e->z_Header()->UInt32Value(16)) << name << " " << e->RawPath();
      }
    }
  }
  // Sizes after the data (flag bit 3): the central record's values count.
  ZipArchive stream;
  ASSERT_TRUE(stream.Open(FixtureFile("infozip-stream.zip"), false));
  EXPECT_EQ(Decoded(stream.Entry(1)), "hello\n");
  // The fixture's second member holds the same 80 lines that text() makes, so a change to the
  // wording there breaks this comparison.
  EXPECT_EQ(Decoded(stream.Entry(2)), text(80));
  Ref<MemoryBlock> header;
  EXPECT_FALSE(stream.Entry(2)->GetMacBinaryHeader(header));
  EXPECT_EQ(stream.Entry(2)->ErrorMessage(), "");
}

TEST(ZipDecode, DamagedMembersAreRefused) {
  const std::string data = text(40);
  const uint32_t crc = Crc(data);
  const uint32_t size = static_cast<uint32_t>(data.size());
  // One kind of damage and the exact message it must give. Each damage function works on index 1,
  // the middle one of three members, and the neighbours must still decode afterwards.
  struct Case {
    const char* what;
    uint16_t method;
    std::function<void(Built&)> damage;
    std::string message;
  };
  // The first case hits offset 31 because a local header has 30 fixed bytes and the name "m" takes
  // one more. The large values reach the limits of 32-bit arithmetic: 0x7FFFFFF0 plus a 30-byte
  // header passes the Int32 maximum, and 0xFFFFFFF0 is -16 when read as signed. Error -3 is zlib's
  // Z_DATA_ERROR.
  const Case cases[] = {
      {"a stored byte changed", 0, [](Built& b) { b.bytes[b.local[1] + 31] ^= 1; }, kCorrupted},
      {"a stored size beyond the data", 0,
       [&](Built& b) {
         // Both size fields rise by four, since a stored member with unequal sizes is refused for
         // that alone, as the next case shows. The member now runs four bytes into whatever
         // follows it.
         patchBoth(b, 18, 20, size + 4, 1);
         patchBoth(b, 22, 24, size + 4, 1);
       },
       kCorrupted},
      {"stored sizes that differ", 0, [&](Built& b) { patchBoth(b, 18, 20, size - 1, 1); }, kCorrupted},
      {"deflated data under a wrong CRC", 8, [&](Built& b) { patchBoth(b, 14, 16, crc ^ 1, 1); },
       "An error -3 occured while deflation"},
      {"a deflated size larger than the data", 8, [&](Built& b) { patchBoth(b, 22, 24, size + 5, 1); },
       "An error -3 occured while deflation"},
      {"a deflated size smaller than the data", 8, [&](Built& b) { patchBoth(b, 22, 24, size - 5, 1); }, kCorrupted},
      {"data past the end of the file", 8, [](Built& b) { patchBoth(b, 18, 20, 0x7FFFFFF0, 1); }, kCorrupted},
      {"compression method 12", 0,
       [](Built& b) {
         // The method is a 16-bit field. patchBoth writes 32 bits and would overwrite the time
         // field behind it.
         patch16(b.bytes, b.local[1] + 8, 12);
         patch16(b.bytes, b.central[1] + 10, 12);
       },
       "Unsupported compression method (12)"},
      {"encrypted", 8,
       [](Built& b) {
         // Bit 0 of the flags marks encryption. Set in both headers, it gives the message about
         // encryption; set in the local one only, as in the next case, it gives the mismatch.
         patch16(b.bytes, b.local[1] + 6, 1);
         patch16(b.bytes, b.central[1] + 8, 1);
       },
       "Unsupported format (encrypted)"},
      {"encrypted by the local header only", 8, [](Built& b) { patch16(b.bytes, b.local[1] + 6, 1); },
       "File Headers mismatch"},
      {"a local CRC of its own", 8, [&](Built& b) { patch32(b.bytes, b.local[1] + 14, crc + 1); },
       "File Headers mismatch"},
      {"a damaged local signature", 8, [](Built& b) { b.bytes[b.local[1]] = 'X'; },
       "Invalid Local File Header signature (archive appears to be severely corrupted)"},
      {"a local header past the end", 8, [](Built& b) { patch32(b.bytes, b.central[1] + 42, 0x7FFFFFF0); },
       "Invalid Local File Header signature (archive appears to be severely corrupted)"},
      {"a local header offset of 2^31 or more", 8, [](Built& b) { patch32(b.bytes, b.central[1] + 42, 0xFFFFFFF0); },
       "Invalid Local File Header signature (archive appears to be severely corrupted)"},
  };
  for (const Case& c : cases) {
    Built b =
        Build({MemberOf("first", "before it", 0), MemberOf("m", data, c.method), MemberOf("next", "after it", 0)});
    c.damage(b);
    Ref<ZipArchive> a = OpenBytes(b.bytes);
    Ref<ZipEntry> e = a->Entry(2);
    EXPECT_FALSE(e->Verify()) << c.what;
    EXPECT_EQ(e->ErrorMessage(), c.message) << c.what;
    EXPECT_EQ(Decoded(e), "error: " + c.message) << c.what;
    EXPECT_EQ(Decoded(a->Entry(1)) + Decoded(a->Entry(3)), "before itafter it") << c.what;
  }
}

// Each field that the local header repeats must agree with the central one,
// for the decoder and for Compact: the uncompressed size too, since the
// free-space test before an extraction adds up the central sizes.
TEST(ZipDecode, LocalAndCentralHeadersMustAgree) {
  const std::string data = text(40);
  // Offsets count from the start of the local header, and the central record keeps its true
  // values. The wide flag tells 32-bit fields from 16-bit ones.
  const struct {
    const char* field;
    size_t at;
    uint32_t value;
    bool wide;
  } cases[] = {
      {"flags", 6, 0x0800, false},
      {"method", 8, 0, false},
      {"CRC-32", 14, Crc(data) ^ 1, true},
      {"compressed size", 18, 5, true},
      {"uncompressed size", 22, static_cast<uint32_t>(data.size()) + 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    Built b = Build({MemberOf("first", "before it", 0), MemberOf("m", data, 8)});
    if (c.wide) patch32(b.bytes, b.local[1] + c.at, c.value);
    else patch16(b.bytes, b.local[1] + c.at, c.value);
    Ref<ZipArchive> a = OpenBytes(b.bytes);
    EXPECT_FALSE(a->Entry(2)->Verify());
    EXPECT_EQ(a->Entry(2)->ErrorMessage(), "File Headers mismatch");
    EXPECT_EQ(Decoded(a->Entry(1)), "before it");

    Ref<FolderItem> file = FileWith(b.bytes);
    ZipArchive w;
    ASSERT_TRUE(w.Open(file, true));
    // Removing the first member leaves a gap in front of the second, so Compact has to check the
    // second's local header before it can move the data.
    ASSERT_TRUE(w.RemoveEntry(1));
    EXPECT_FALSE(w.Compact());
    EXPECT_EQ(w.ErrorMessage(), "File Headers mismatch (archive appears to be severely corrupted)");
    ASSERT_TRUE(w.Close());
    // A refused Compact must leave the member data as it was, even after Close. The comparison
    // ends at dirOffset because the directory behind it has lost an entry.
    EXPECT_EQ(testsupport::ReadFile(file->NativePath()).substr(0, b.dirOffset), b.bytes.substr(0, b.dirOffset));
  }
}

TEST(ZipDecode, DeflatedDataMustEndWhereItsSizeSays) {
  const std::string data = text(40);
  std::string trailer;
  put32(trailer, Crc(data));
  put32(trailer, static_cast<uint32_t>(data.size()));
  // A complete gzip trailer inside the member, and bytes after it.
  Member m = MemberOf("m", data, 8);
  // The deflate stream is followed by its right CRC and length, the eight bytes that end a gzip
  // stream. A decoder that stops at the first complete trailer would take the member as whole; the
  // four bytes left over must still make it fail.
  m.raw = Deflate(data) + trailer + "junk";
  Ref<ZipArchive> a = OpenBytes(Build({m}).bytes);
  EXPECT_EQ(Decoded(a->Entry(1)), std::string("error: ") + kCorrupted);
  // With no trailer in between, the junk stands where a gzip CRC would begin, and the failure is
  // zlib's data error instead.
  m.raw = Deflate(data) + "junk";
  a = OpenBytes(Build({m}).bytes);
  EXPECT_EQ(Decoded(a->Entry(1)), "error: An error -3 occured while deflation");
}

TEST(ZipDecode, CutDeflateDataNeverSpins) {
  const std::string data = noise(600);
  const Built whole = Build({MemberOf("m", data, 8)});
  const uint32_t csize = static_cast<uint32_t>(Deflate(data).size());
  for (uint32_t cut = 0; cut < csize; ++cut) {
    Built b = whole;
    // Both headers now state cut bytes of compressed data while the uncompressed size stays 600,
    // from no input at all up to one byte short of the end. A loop that waits for more input than
    // the member has would hang the test here.
    patchBoth(b, 18, 20, cut);
    Ref<ZipArchive> a = OpenBytes(b.bytes);
    Ref<ZipEntry> e = a->Entry(1);
    EXPECT_FALSE(e->Verify()) << cut;
    // With position 0, rfind matches only at the start, so this is a prefix test that leaves the
    // error number open.
    EXPECT_EQ(e->ErrorMessage().rfind("An error ", 0), 0u) << cut << ": " << e->ErrorMessage();
  }
}

TEST(ZipDecode, FakeDuplicatesPassAndOtherFlagsDoNot) {
  Built fake = Build({MemberOf("m", "shared data", 0)});
  // Flag value 8 is bit 3, the mark for sizes after the data. Set in the central record alone, it
  // is a difference that the header comparison lets pass.
  patch16(fake.bytes, fake.central[0] + 8, 8);
  Ref<ZipArchive> a = OpenBytes(fake.bytes);
  EXPECT_EQ(Decoded(a->Entry(1)), "shared data");
  patch16(fake.bytes, fake.local[0] + 6, 2);
  a = OpenBytes(fake.bytes);
  EXPECT_EQ(Decoded(a->Entry(1)), "error: File Headers mismatch");
}

TEST(ZipDecode, ProgressReportsAndAborts) {
  Ref<ZipArchive> a = OpenBytes(Build({MemberOf("m", noise(40000), 8), MemberOf("e", "", 0)}).bytes);
  auto log = New<ProgressLog>();
  a->SetProgressMonitor(log);
  EXPECT_TRUE(a->Entry(1)->Verify());
  EXPECT_TRUE(a->Entry(2)->Verify());
  // A report gives the member's name, its full size and the bytes done. It comes at the start,
  // after each full 16384 bytes and at the end: 0, 16384, 32768, then 40000, as the last block
  // holds 7232. An empty member reports 0 twice, for its start and its end.
  const std::vector<ProgressLog::Report> whole = {{"m", 40000, 0},     {"m", 40000, 16384}, {"m", 40000, 32768},
                                                  {"m", 40000, 40000}, {"e", 0, 0},         {"e", 0, 0}};
  EXPECT_EQ(log->reports, whole);

  log->reports.clear();
  log->abortAt = 2;
  EXPECT_FALSE(a->Entry(1)->Verify());
  EXPECT_EQ(a->Entry(1)->ErrorMessage(), "Aborted");
  // The abort at the second report ends the work at 16384 bytes, yet a closing report with the
  // full size still follows, so a monitor must expect one more call after it aborts.
  const std::vector<ProgressLog::Report> stopped = {{"m", 40000, 0}, {"m", 40000, 16384}, {"m", 40000, 40000}};
  EXPECT_EQ(log->reports, stopped);
}

TEST(ZipDecode, StreamFormAndClosedArchives) {
  Ref<ZipArchive> a = OpenBytes(Build({MemberOf("m", "abc", 0)}).bytes);
  Ref<ZipEntry> e = a->Entry(1);
  Ref<MemoryBlock> header = NewMemoryBlock(1);
  EXPECT_FALSE(e->Extract(false, nil, nil, header));
  EXPECT_EQ(e->ErrorMessage(), "Internal error (exception)");
  // The block passed in must come back as nil on failure, so a caller cannot mistake an earlier
  // header for this member's.
  EXPECT_FALSE(header);

  std::vector<std::string> calls;
  auto failing = New<MemorySink>(&calls);
  failing->failOpen = true;
  EXPECT_FALSE(e->Extract(false, failing, nil, header));
  EXPECT_EQ(e->ErrorMessage(), "Opening destination file failed");
  EXPECT_EQ(calls, std::vector<std::string>{"open"});
  failing->failOpen = false;
  failing->failWrites = true;
  EXPECT_FALSE(e->Extract(false, failing, nil, header));
  EXPECT_EQ(e->ErrorMessage(), "File write error (disk full?)");

  a->Close();
  EXPECT_FALSE(e->Verify());
  EXPECT_EQ(e->ErrorMessage(), "Archive is closed");
}

TEST(ZipDecode, MacBinaryMembersSplitIntoForks) {
  ZipArchive maker;
  const std::string data = noise(300), rsrc = "resource fork";
  const std::string file = MacBinaryFile(maker, "Report", data, rsrc);
  Built b = Build({MemberOf("r", file, 8), MemberOf("no-rsrc", MacBinaryFile(maker, "N", "data only", ""), 0),
                   MemberOf("plain", std::string(50, 'p'), 0), MemberOf("not-a-header", noise(500), 0)});
  Ref<ZipArchive> a = OpenBytes(b.bytes);

  std::vector<std::string> calls;
  auto dataSink = New<MemorySink>(&calls, "data "), rsrcSink = New<MemorySink>(&calls, "rsrc ");
  Ref<MemoryBlock> header;
  ASSERT_TRUE(a->Entry(1)->Extract(true, dataSink, rsrcSink, header)) << a->Entry(1)->ErrorMessage();
  EXPECT_EQ(dataSink->bytes, data);
  EXPECT_EQ(rsrcSink->bytes, rsrc);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->Data(), file.substr(0, 128));
  // The data fork is closed before the resource fork opens.
  const std::vector<std::string> order = {"data open",     "data write 300", "data close", "rsrc open",
                                          "rsrc write 13", "rsrc close",     "data close"};
  // The data destination is closed a second time at the end, so a destination must accept a
  // repeated close.
  EXPECT_EQ(calls, order);
  EXPECT_EQ(Decoded(a->Entry(1)), file);  // without MacBinary decoding
  EXPECT_TRUE(a->Entry(1)->Verify());

  calls.clear();
  dataSink->bytes.clear();
  ASSERT_TRUE(a->Entry(2)->Extract(true, dataSink, rsrcSink, header));
  EXPECT_EQ(dataSink->bytes, "data only");
  // Without a resource fork its destination is never opened, but close still reaches it.
  EXPECT_EQ(calls, (std::vector<std::string>{"data open", "data write 9", "rsrc close", "data close"}));

  EXPECT_TRUE(a->Entry(1)->GetMacBinaryHeader(header));
  EXPECT_EQ(header->Data(), file.substr(0, 128));
  EXPECT_EQ(a->Entry(1)->ErrorMessage(), "");
  EXPECT_FALSE(a->Entry(3)->GetMacBinaryHeader(header));
  EXPECT_EQ(a->Entry(3)->ErrorMessage(), "");
  // MacBinary decoding is asked for here, but noise does not pass as a header, so all 500 bytes
  // come out as ordinary data.
  EXPECT_EQ(Decoded(a->Entry(4), true), noise(500));
}

TEST(ZipDecode, AShortMemberWithALongerLocalSizeComesOutWhole) {
  // Under a data descriptor the local sizes are not the member's: one that
  // says 1536 over a 6-byte member must not hide the bytes behind a header
  // test that they are too short for.
  for (uint16_t method : {0, 8}) {
    Member m = MemberOf("a.txt", "hello\n", method);
    m.flags = 8;
    Built b = Build({m});
    // Offset 22 is the local uncompressed size. 1536 would leave room for a 128-byte header, while
    // the member has only 6 bytes; flag bit 3 lets the sizes differ without a mismatch.
    patch32(b.bytes, b.local[0] + 22, 1536);
    Ref<ZipArchive> a = OpenBytes(b.bytes);
    EXPECT_EQ(Decoded(a->Entry(1), true), "hello\n") << method;
    EXPECT_EQ(Decoded(a->Entry(1)), "hello\n") << method;
    Ref<MemoryBlock> header;
    EXPECT_FALSE(a->Entry(1)->GetMacBinaryHeader(header));
    EXPECT_EQ(a->Entry(1)->ErrorMessage(), "");
  }
}

TEST(ZipDecode, MacBinaryHeadersThatPromiseTooMuch) {
  ZipArchive maker;
  // 400 bytes and the header need 528, but 300 bytes padded to 384 and the header make 512 at
  // most. The other two reach the Int32 limit: 0x7FFFFF80 plus the 128 of the header is exactly
  // 2^31, and 0x7FFFFFFF becomes 2^31 when padded.
  for (Int32 dataLength : {400, 0x7FFFFF80, 0x7FFFFFFF}) {
    std::string file = MacBinaryFile(maker, "R", std::string(300, 'd'), "");
    // The new header is well formed, so the refusal has to come from its length field; an
    // unrecognised header would let the bytes through as plain data.
    Ref<MemoryBlock> h = maker.MakeMacBinaryHeader(dataLength, 0, "R", "TEXT", "ttxt", nil, nil);
    file.replace(0, 128, h->Data());
    Ref<ZipArchive> a = OpenBytes(Build({MemberOf("r", file, 0)}).bytes);
    EXPECT_EQ(Decoded(a->Entry(1), true), std::string("error: ") + kCorrupted) << dataLength;
  }
}

TEST(ZipDecode, MacBinaryLevels) {
  auto d = New<ZipArchiveData>();
  Peek e(d, nil, "x", nil, "");
  ZipArchive maker;
  // Starts from a valid header, clears the signature at 102, applies one change and then
  // recomputes the CRC over bytes 0 to 123, which is stored at 124. The CRC must come last because
  // it covers the change; with fixCrc false it stays stale.
  auto header = [&](std::function<void(MemoryBlock&)> change, bool fixCrc) {
    Ref<MemoryBlock> h = maker.MakeMacBinaryHeader(10, 0, "abc", "TEXT", "ttxt", nil, nil);
    h->SetUInt32Value(102, 0);
    change(*h);
    if (fixCrc) h->SetUInt16Value(124, static_cast<UInt16>(Crc16_MemoryBlock(*h, 0, 124, 0)));
    return h;
  };
  // With mBIN at 102, byte 123 decides the level: 129 and 130 give 3, and 131 gives 4. Level 1 is
  // left for a header with a wrong CRC, if its detection is on and the name has at most 31
  // characters. Names of 0 or 64, non-zero bytes at 0, 82 or 126, and negative fork lengths give 0
  // even under a right CRC.
  const struct {
    const char* what;
    std::function<void(MemoryBlock&)> change;
    bool fixCrc;
    Int32 level, levelWithMB1;
  } cases[] = {
      {"MacBinary II", [](MemoryBlock&) {}, true, 2, 2},
      {"mBIN, version 129", [](MemoryBlock& h) { h.SetUInt32Value(102, 0x6D42494E); }, true, 3, 3},
      {"mBIN, version 130",
       [](MemoryBlock& h) {
         h.SetUInt32Value(102, 0x6D42494E);
         h.SetUInt8Value(123, 130);
       },
       true, 3, 3},
      {"mBIN, version 131",
       [](MemoryBlock& h) {
         h.SetUInt32Value(102, 0x6D42494E);
         h.SetUInt8Value(123, 131);
       },
       true, 4, 4},
      {"wrong CRC, name of 31", [](MemoryBlock& h) { h.SetUInt8Value(1, 31); }, false, 0, 1},
      {"wrong CRC, name of 32", [](MemoryBlock& h) { h.SetUInt8Value(1, 32); }, false, 0, 0},
      {"name length 0", [](MemoryBlock& h) { h.SetUInt8Value(1, 0); }, true, 0, 0},
      {"name length 64", [](MemoryBlock& h) { h.SetUInt8Value(1, 64); }, true, 0, 0},
      {"byte 0", [](MemoryBlock& h) { h.SetUInt8Value(0, 1); }, true, 0, 0},
      {"byte 82", [](MemoryBlock& h) { h.SetUInt8Value(82, 1); }, true, 0, 0},
      {"bytes 126", [](MemoryBlock& h) { h.SetUInt16Value(126, 1); }, true, 0, 0},
      {"negative data fork", [](MemoryBlock& h) { h.SetInt32Value(83, -1); }, true, 0, 0},
      {"negative resource fork", [](MemoryBlock& h) { h.SetInt32Value(87, -1); }, true, 0, 0},
  };
  for (const auto& c : cases) {
    Ref<MemoryBlock> h = header(c.change, c.fixCrc);
    e.EnableMacBinary1Detection(false);
    EXPECT_EQ(e.z_MBHdrLevel(h), c.level) << c.what;
    e.EnableMacBinary1Detection(true);
    EXPECT_EQ(e.z_MBHdrLevel(h), c.levelWithMB1) << c.what;
  }
  // The resource fork starts after the header and the padded data fork: a length of 129 fills two
  // blocks of 128, which gives 128 + 256 = 384, while 128 fills just one and gives 256.
  for (const auto& [dataLength, offset] : {std::pair{0, 128}, {1, 256}, {128, 256}, {129, 384}}) {
    Ref<MemoryBlock> h = maker.MakeMacBinaryHeader(dataLength, 0, "abc", "TEXT", "ttxt", nil, nil);
    Ref<MemoryBlock> found;
    Int64 rsrcOffset = -1;
    ASSERT_TRUE(e.z_unzipMBHdr(false, h->Data(), found, rsrcOffset));
    EXPECT_TRUE(found);
    EXPECT_EQ(rsrcOffset, offset) << dataLength;
  }
}

TEST(ZipDecode, AppleDoubleCompanionsBringForkAndFinderInformation) {
  const uint32_t t = 1684331130;
  Member file = MemberOf("a.txt", "the data fork", 8);
  Member companion = MemberOf("__MACOSX/._a.txt", AppleDouble("TEXT", "ttxt", 0x2140, "fork!"), 8);
  companion.extra = UnixTimes(t, t);
  Ref<ZipArchive> a = OpenBytes(Build({file, companion}).bytes);
  // The companion is folded into the file it belongs to and does not count as an entry.
  ASSERT_EQ(a->EntryCount(), 1);
  auto log = New<ProgressLog>();
  a->SetProgressMonitor(log);
  Ref<ZipEntry> e = a->Entry(1);

  auto dataSink = New<MemorySink>(), rsrcSink = New<MemorySink>();
  Ref<MemoryBlock> h;
  ASSERT_TRUE(e->Extract(true, dataSink, rsrcSink, h)) << e->ErrorMessage();
  EXPECT_EQ(dataSink->bytes, "the data fork");
  EXPECT_EQ(rsrcSink->bytes, "fork!");
  ASSERT_TRUE(h);
  EXPECT_FALSE(h->LittleEndian);
  EXPECT_EQ(h->StringValue(65, 8), "TEXTttxt");
  // The Finder flags 0x2140 are split in the header: the high byte 0x21 at 73, the low byte 0x40
  // at 101.
  EXPECT_EQ(h->UInt8Value(73), 0x21);
  EXPECT_EQ(h->UInt8Value(74), 0);
  EXPECT_EQ(h->UInt8Value(101), 0x40);
  EXPECT_EQ(h->UInt8Value(106), 0x81);
  EXPECT_EQ(h->UInt8Value(107), 0x12);
  EXPECT_EQ(h->Int32Value(83), 13);
  EXPECT_EQ(h->Int32Value(87), 5);
  // Mac dates count seconds from 1904 in local time, and 2082844800 seconds lie between 1904 and
  // 1970. The sum of about 3767 million passes Int32, so it is taken in unsigned arithmetic, where
  // a negative offset still wraps to the right result.
  const UInt32 mac = static_cast<UInt32>(t + 2082844800u + 60 * e->UTCOffsetInMinutes());
  EXPECT_EQ(h->UInt32Value(91), mac);
  EXPECT_EQ(h->UInt32Value(95), mac);
  // The companion has 82 header bytes and the 5 of "fork!", 87 in all, and is reported under its
  // own name after the main member is done.
  const std::vector<ProgressLog::Report> reports = {{"a.txt", 13, 0},
                                                    {"a.txt", 13, 13},
                                                    {"__MACOSX/._a.txt", 87, 0},
                                                    {"__MACOSX/._a.txt", 87, 82},
                                                    {"__MACOSX/._a.txt", 87, 87}};
  EXPECT_EQ(log->reports, reports);

  // Without MacBinary decoding the companion is not touched.
  rsrcSink->bytes.clear();
  ASSERT_TRUE(e->Extract(false, dataSink, rsrcSink, h));
  EXPECT_EQ(rsrcSink->bytes, "");
  EXPECT_FALSE(h);
  EXPECT_TRUE(e->GetMacBinaryHeader(h));
  EXPECT_EQ(h->Int32Value(83), 13);
}

TEST(ZipDecode, BadAppleDoubleCompanionsAreRefused) {
  const char* const kInvalid = "Invalid or unsupported AppleDouble header";
  const std::string good = AppleDouble("TEXT", "ttxt", 0, "fork");
  // Writes v with the high byte first, as AppleDouble needs. The string is taken by value, so
  // calls can nest and good stays unchanged.
  auto with = [](std::string s, size_t at, uint32_t v) {
    s[at] = static_cast<char>(v >> 24);
    s[at + 1] = static_cast<char>(v >> 16);
    s[at + 2] = static_cast<char>(v >> 8);
    s[at + 3] = static_cast<char>(v);
    return s;
  };
  // The entry count lies at 24, then come two descriptors of type, offset and length: Finder
  // information at 26, 30 and 34, the resource fork at 38, 42 and 46. A wrong layout gives
  // kInvalid, while a fork that runs past the member gives kCorrupted.
  const struct {
    const char* what;
    std::string companion;
    std::string message;
  } cases[] = {
      {"three entries", std::string(good).replace(24, 2, std::string("\0\x03", 2)), kInvalid},
      {"the resource fork as entry 1", with(with(good, 26, 2), 38, 9), kInvalid},
      {"Finder information of 31 bytes", with(good, 34, 31), kInvalid},
      {"Finder information past the bytes read", with(good, 30, 57), kInvalid},
      {"Finder information at 2^32 - 1", with(good, 30, 0xFFFFFFFF), kInvalid},
      {"a resource fork inside the header", with(good, 42, 60), kInvalid},
      {"a resource fork past the data", with(good, 46, 0xFFFFFF00), kCorrupted},
      {"a resource fork offset past the data", with(good, 42, 0x7FFFFFFF), kCorrupted},
      {"shorter than a header", good.substr(0, 81), "The AppleDouble header is too short (<82 bytes)"},
  };
  for (const auto& c : cases) {
    Member companion = MemberOf("._a.txt", c.companion, 0);
    companion.extra = UnixTimes(1, 1);
    Ref<ZipArchive> a = OpenBytes(Build({MemberOf("a.txt", "own data", 0), companion}).bytes);
    ASSERT_EQ(a->EntryCount(), 1) << c.what;
    auto dataSink = New<MemorySink>();
    Ref<MemoryBlock> h;
    EXPECT_FALSE(a->Entry(1)->Extract(true, dataSink, nil, h)) << c.what;
    EXPECT_EQ(a->Entry(1)->ErrorMessage(), c.message) << c.what;
    // The data fork has been written in full before the companion is refused, so a false result
    // does not mean an empty destination.
    EXPECT_EQ(dataSink->bytes, "own data") << c.what;
  }
  // A finder record up to byte 81 and a longer one, as extended attributes
  // make it, are taken.
  for (const std::string& ok : {with(good, 30, 56), with(good, 34, 3000)}) {
    Member companion = MemberOf("._a.txt", ok, 0);
    companion.extra = UnixTimes(1, 1);
    Ref<ZipArchive> a = OpenBytes(Build({MemberOf("a.txt", "x", 0), companion}).bytes);
    EXPECT_EQ(Decoded(a->Entry(1), true), "x");
  }
}

TEST(ZipDecode, AFolderWithACompanionGetsAHeader) {
  // The companion of "dir/" is named "._dir", without the slash, and lies beside the folder.
  Member companion = MemberOf("._dir", AppleDouble("fold", "MACS", 0), 0);
  companion.extra = UnixTimes(1, 1);
  Ref<ZipArchive> a = OpenBytes(Build({MemberOf("dir/", "", 0), companion}).bytes);
  ASSERT_EQ(a->EntryCount(), 1);
  Ref<MemoryBlock> h;
  ASSERT_TRUE(a->Entry(1)->GetMacBinaryHeader(h));
  EXPECT_EQ(h->StringValue(65, 8), "foldMACS");
  EXPECT_EQ(h->Int32Value(83), 0);
}
