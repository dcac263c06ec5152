/*
 * Checks the CRC routines against known values and ZStream against data built in memory. The gzip
 * helper compresses through StringWriter, and its result is examined as bytes or handed, whole,
 * damaged or cut short, to a ZStream that pulls it through StringReader. ErrorValue tells the
 * outcomes apart: 1 after a complete member with a matching trailer, neither 0 nor 1 after damage.
 */
#include <gtest/gtest.h>

#include "zip/Compression.h"

namespace {
struct StringWriter : IStreamWriter {
  std::string out;
  void Write(std::string_view data) override { out += data; }
  Int32 LastError() override { return 0; }
};

// Serves a string in pieces of at most `piece` bytes.
struct StringReader : IStreamReader {
  std::string in;
  size_t at = 0, piece;
  int calls = 0;
  // Pieces of 7 bytes make even the 10-byte gzip header take at least two reads.
  StringReader(std::string s, size_t p = 7) : in(std::move(s)), piece(p) {}
  String Read(Int32 count) override {
    ++calls;
    const size_t n = std::min({static_cast<size_t>(count), piece, in.size() - at});
    String r = in.substr(at, n);
    at += n;
    return r;
  }
  Int32 LastError() override { return 0; }
};

std::string gzip(const std::string& data) {
  auto w = New<StringWriter>();
  ZStream z(true, w, nil);
  z.Write(data.substr(0, data.size() / 2));
  z.Write(data.substr(data.size() / 2));
  z.Close();
  EXPECT_EQ(z.ErrorValue(), 0);
  return w->out;
}

std::string sample() {
  std::string s;
  // 7919 has no factor in common with 1000, so the numbers (0, 919, 838, ...) repeat only after
  // 1000 lines.
  for (int i = 0; i < 3000; ++i) s += "sample line " + std::to_string(i * 7919 % 1000) + "\n";
  return s;
}
}  // namespace

TEST(Compression, CrcChecks) {
  const std::string digits = "123456789";
  EXPECT_EQ(static_cast<UInt32>(Crc32(digits, 0)), 0xCBF43926u);
  EXPECT_EQ(Crc32(digits.substr(4), Crc32(digits.substr(0, 4), 0)), Crc32(digits, 0));
  EXPECT_EQ(Crc32("", 0), 0);

  MemoryBlock block(12);
  block.SetStringValue(2, digits);
  EXPECT_EQ(Crc16_MemoryBlock(block, 2, 9, 0), 0x31C3);
  // The first sum covers bytes 2 to 5 and seeds the second, over 6 to 10. Below, 8 + 5 passes the
  // block's 12 bytes.
  EXPECT_EQ(Crc16_MemoryBlock(block, 6, 5, Crc16_MemoryBlock(block, 2, 4, 0)), 0x31C3);
  EXPECT_THROW(Crc16_MemoryBlock(block, 8, 5, 0), OutOfBoundsException);
}

TEST(Compression, CompressorWritesOnePlainGzipMember) {
  const std::string data = sample();
  const std::string member = gzip(data);
  ASSERT_GT(member.size(), 18u);
  EXPECT_LT(member.size(), data.size() / 4);
  // ID1 ID2, deflate, no flags, no time: a 10-byte header without optional fields.
  EXPECT_EQ(member.substr(0, 8), std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00", 8));
  MemoryBlock trailer(8);
  trailer.SetStringValue(0, member.substr(member.size() - 8));
  EXPECT_EQ(trailer.Int32Value(0), Crc32(data, 0));
  EXPECT_EQ(trailer.UInt32Value(4), data.size());
}

TEST(Compression, DecompressorReadsAMemberAndChecksItsTrailer) {
  const std::string data = sample();
  const std::string member = gzip(data);
  {
    ZStream z(false, nil, New<StringReader>(member));
    std::string got;
    for (;;) {
      String part = z.Read(1000);
      EXPECT_LE(part.size(), 1000u);
      got += part;
      // A short part marks the end; a length divisible by 1000 would take one more, empty read.
      if (part.size() < 1000) break;
    }
    EXPECT_EQ(got, data);
    EXPECT_EQ(z.ErrorValue(), 1);
    EXPECT_EQ(z.Read(10), "");
  }
  // A wrong CRC-32 or length in the trailer is an error, not the end.
  for (size_t at : {member.size() - 8, member.size() - 1}) {
    std::string bad = member;
    bad[at] ^= 0x55;
    ZStream z(false, nil, New<StringReader>(bad));
    // Asking for ten bytes more than the data makes the decoder run on into the trailer.
    z.Read(static_cast<Int32>(data.size() + 10));
    EXPECT_NE(z.ErrorValue(), 0);
    EXPECT_NE(z.ErrorValue(), 1);
  }
}

TEST(Compression, DecompressorStopsOnAMemberCutShort) {
  const std::string member = gzip(sample());
  for (size_t cut : {size_t{0}, size_t{5}, member.size() / 2, member.size() - 4}) {
    auto reader = New<StringReader>(member.substr(0, cut), 4096);
    ZStream z(false, nil, reader);
    z.Read(1 << 20);
    EXPECT_NE(z.ErrorValue(), 0) << cut;
    EXPECT_NE(z.ErrorValue(), 1) << cut;
    // Three pieces of 4096 bytes hold the whole member, so this bound catches a decoder that keeps
    // asking at the end of its input.
    EXPECT_LT(reader->calls, 100) << cut;
  }
  // Bytes that are no deflate data at all.
  ZStream z(false, nil, New<StringReader>(std::string("\x1F\x8B\x08\x00\0\0\0\0\0\x07\xFF\xFF\xFF\xFF", 14)));
  z.Read(100);
  EXPECT_LT(z.ErrorValue(), 0);
}
