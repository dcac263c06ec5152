/*
 * Tests the streams that read and write files and the two adapters that pass zip data through a
 * BinaryStream, using real files on disk. The file streams start closed: Open comes first, and
 * reading or writing before it raises an exception instead of returning false. Their failures stay
 * readable as a number and a text until ClearError. The adapters keep only a number, -39 when
 * nothing is left to read and -1 when the stream below raised.
 */
#include <gtest/gtest.h>

#include "tests/support/DeviceNode.h"
#include "tests/zip/ZipTestUtil.h"
#include "zip/FileStreams.h"
#include "zip/ZipStreamAdapters.h"

using testsupport::FreshDir;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {
// The pair starts with values that no test expects, so a method that leaves its arguments alone is
// noticed; no error has to be written as 0 and an empty text.
std::pair<Int32, String> errorOf(SeqDataOutputStream& s) {
  std::pair<Int32, String> e{99, "x"};
  s.GetErrorDescription(e.first, e.second);
  return e;
}
std::pair<Int32, String> errorOf(SeqDataInputStream& s) {
  std::pair<Int32, String> e{99, "x"};
  s.GetErrorDescription(e.first, e.second);
  return e;
}

Ref<BinaryStream> streamOver(const std::string& bytes) {
  const std::string dir = FreshDir("slice");
  WriteFile(dir + "/s", bytes);
  return New<FolderItem>(dir + "/s")->OpenAsBinaryFile(false);
}

// Writes what the stream writer puts out into a file and reads it back.
struct Captured {
  // Has to stay above stream: members are initialised in the order they are declared, and stream
  // is created from path.
  std::string path = FreshDir("out") + "/o";
  Ref<BinaryStream> stream = New<FolderItem>(path)->CreateBinaryFile();
  // Closes the stream so that everything written is in the file before it is read. Call it last,
  // as nothing can be written afterwards.
  std::string bytes() {
    stream->Close();
    return ReadFile(path);
  }
};
}  // namespace

TEST(FileWriter, CreatesTruncatesAndCounts) {
  const std::string dir = FreshDir("writer");
  auto missing = New<FolderItem>(dir + "/new");
  FileWriter w(missing);
  EXPECT_EQ(errorOf(w), std::make_pair(0, String()));
  EXPECT_THROW(w.Write("early"), RuntimeException);
  ASSERT_TRUE(w.Open());
  EXPECT_TRUE(w.Open());  // already open
  EXPECT_TRUE(w.Write(std::string(10, 'a')));
  EXPECT_TRUE(w.Write(std::string(20, 'b')));
  EXPECT_TRUE(w.Flush());
  EXPECT_TRUE(w.Close());
  EXPECT_TRUE(w.Close());
  EXPECT_EQ(ReadFile(dir + "/new"), std::string(10, 'a') + std::string(20, 'b'));

  // Going from 1000 bytes to 10 shows that Open cuts an existing file off instead of writing over
  // its start.
  WriteFile(dir + "/old", std::string(1000, 'o'));
  FileWriter over(New<FolderItem>(dir + "/old"));
  ASSERT_TRUE(over.Open());
  over.Write("0123456789");
  ASSERT_TRUE(over.Close());
  EXPECT_EQ(ReadFile(dir + "/old"), "0123456789");

  FileWriter skip(New<FolderItem>(dir + "/skip"));
  ASSERT_TRUE(skip.Open());
  // Skipping in a writer makes the file longer by that many bytes, and the length is already right
  // before Close.
  EXPECT_TRUE(skip.Skip(5));
  EXPECT_EQ(New<FolderItem>(dir + "/skip")->Length(), 5);
  EXPECT_TRUE(skip.Close());

  // A second pass over the same writer: the count is never reset.
  ASSERT_TRUE(w.Open());
  // The first pass counted 30 bytes and this one wrote none, so the count no longer fits the file
  // that the second Open started afresh, and Close reports it.
  EXPECT_FALSE(w.Close());
}

TEST(FileWriter, BytesThatNeverReachTheFileFailClose) {
  const testsupport::DeviceNode node =
      testsupport::MakeDeviceNode(testsupport::Device::Full, FreshDir("full") + "/full");
  // Not every environment lets a test make such a node, so its absence skips the test instead of
  // failing it.
  if (!node) GTEST_SKIP() << node.why;
  FileWriter full(New<FolderItem>(node.path));
  ASSERT_TRUE(full.Open());
  // The result of Write is not checked, because buffered bytes may seem written at first. Close is
  // the last chance to report the loss, and it has to.
  full.Write(std::string(100000, 'x'));
  EXPECT_FALSE(full.Close());
  EXPECT_EQ(errorOf(full), std::make_pair(-1, String("open or write error")));
  full.ClearError();
  EXPECT_EQ(errorOf(full).first, 0);
}

TEST(FileWriter, AFileThatCannotBeMadeFailsOpen) {
  FileWriter nowhere(New<FolderItem>(FreshDir("gone") + "/no/such/folder/f"));
  EXPECT_FALSE(nowhere.Open());
  EXPECT_EQ(errorOf(nowhere).first, -1);
}

TEST(ResourceForks, NeverOpenOnThisSystem) {
  const std::string dir = FreshDir("forks");
  WriteFile(dir + "/f", "data");
  auto f = New<FolderItem>(dir + "/f");

  RsrcForkWriter w(f);
  EXPECT_FALSE(w.Open());
  // Open returns false but records no error, so a caller can tell a system without forks from a
  // real failure.
  EXPECT_EQ(errorOf(w), std::make_pair(0, String()));
  EXPECT_THROW(w.Write("x"), RuntimeException);
  EXPECT_THROW(w.Skip(1), RuntimeException);
  EXPECT_TRUE(w.Close());

  RsrcForkReader r(f);
  EXPECT_FALSE(r.Open());
  EXPECT_FALSE(r.HadError());
  EXPECT_EQ(errorOf(r), std::make_pair(0, String()));
  // Eof is true for a reader that never opened, so a loop that reads until Eof ends at once.
  EXPECT_TRUE(r.Eof());
  EXPECT_THROW(r.Read(1), RuntimeException);
  r.Close();
  EXPECT_EQ(ReadFile(dir + "/f"), "data");
}

TEST(FileReader, ReadsSkipsAndReportsItsFailures) {
  const std::string dir = FreshDir("reader");
  WriteFile(dir + "/f", "abcdefghij");
  FileReader r(New<FolderItem>(dir + "/f"));
  EXPECT_TRUE(r.Eof());
  EXPECT_THROW(r.Read(1), RuntimeException);
  ASSERT_TRUE(r.Open());
  // Two skips of 3 pass "abcdef", which leaves "ghij". A request beyond the end returns what there
  // is, then an empty string, and neither counts as an error.
  EXPECT_TRUE(r.Skip(3));
  EXPECT_TRUE(r.Skip(3));
  EXPECT_EQ(r.Read(3), "ghi");
  EXPECT_EQ(r.Read(100), "j");
  EXPECT_EQ(r.Read(100), "");
  EXPECT_TRUE(r.Eof());
  EXPECT_FALSE(r.HadError());
  r.Close();
  EXPECT_TRUE(r.Eof());
  EXPECT_THROW(r.Read(1), RuntimeException);
  EXPECT_THROW(r.Skip(1), RuntimeException);

  FileReader missing(New<FolderItem>(dir + "/none"));
  EXPECT_FALSE(missing.Open());
  EXPECT_TRUE(missing.HadError());
  EXPECT_TRUE(missing.Eof());
  EXPECT_EQ(errorOf(missing), std::make_pair(-1, String("open or read error")));
  missing.ClearError();
  EXPECT_FALSE(missing.HadError());
}

TEST(ZipBinaryStreamReader, ServesPrefixSliceAndSuffixInOrder) {
  Ref<BinaryStream> s = streamOver("xx12345yy");
  s->SetPosition(2);
  ZipBinaryStreamReader r(s, 5, "0123456789", "abcdefgh");
  // 10 bytes of prefix, 5 of the slice and 8 of suffix make 23. Building the reader takes nothing
  // from the stream, which still stands at 2.
  EXPECT_EQ(r.Remaining(), 23);
  EXPECT_EQ(s->Position(), 2);
  EXPECT_EQ(r.Read(4), "0123");
  // One read may cross a border: 6 bytes come from the prefix and 4 from the slice.
  EXPECT_EQ(r.Read(10), "4567891234");
  EXPECT_EQ(r.Read(0), "");
  EXPECT_EQ(r.Read(-3), "");
  // Only 9 of the 100 bytes are left. A short read sets no error; only the next one, which finds
  // nothing, sets -39.
  EXPECT_EQ(r.Read(100), "5abcdefgh");
  EXPECT_EQ(r.LastError(), 0);
  EXPECT_EQ(r.Read(1), "");
  EXPECT_EQ(r.LastError(), -39);
  EXPECT_EQ(r.ErrorValue(), -39);
  EXPECT_EQ(r.Read(0), "");

  ZipBinaryStreamReader empty(s, 0, "", "");
  EXPECT_EQ(empty.Read(1), "");
  EXPECT_EQ(empty.LastError(), -39);

  // A negative slice: nothing of the stream, and the suffix is cut short.
  ZipBinaryStreamReader negative(s, -3, "pp", "ssss");
  // 2 of prefix minus 3 of slice plus 4 of suffix leave 3, so one byte of the suffix is served.
  EXPECT_EQ(negative.Remaining(), 3);
  EXPECT_EQ(negative.Read(10), "pps");
}

TEST(ZipBinaryStreamReader, AnArchiveEndingInsideTheSliceServesNothingAfterIt) {
  Ref<BinaryStream> s = streamOver("abc");
  ZipBinaryStreamReader r(s, 10, "P", "TRAILER!");
  // The slice promises 10 bytes and the stream holds 3. The suffix is held back, since it would
  // follow the cut data as if that were whole, and the remaining count drops to 0.
  EXPECT_EQ(r.Read(100), "Pabc");
  EXPECT_EQ(r.LastError(), -39);
  EXPECT_EQ(r.Remaining(), 0);
  EXPECT_EQ(r.Read(100), "");

  // A closed stream raises inside: the bytes asked for count as served.
  Ref<BinaryStream> closed = streamOver("abc");
  closed->Close();
  ZipBinaryStreamReader c(closed, 3, "", "");
  EXPECT_EQ(c.Read(2), "");
  EXPECT_EQ(c.LastError(), -1);
  // The 2 bytes asked for are taken off the 3 although none arrived.
  EXPECT_EQ(c.Remaining(), 1);
}

TEST(ZipBinaryStreamWriter, DropsLeadingBytesAndKeepsACrc) {
  {
    Captured out;
    ZipBinaryStreamWriter w(out.stream, 10);
    w.Write("0123");
    EXPECT_EQ(w.BytesWritten(), 0);
    // The first write used up 4 of the 10 bytes to drop. This one holds 20: "456789" completes the
    // 10 and the other 14 are written.
    w.Write("456789abcdefghijklmn");
    EXPECT_EQ(w.BytesWritten(), 14);
    EXPECT_EQ(w.LastError(), 0);
    w.Close();
    EXPECT_EQ(out.bytes(), "abcdefghijklmn");
  }
  {
    Captured out;
    ZipBinaryStreamWriter w(out.stream, 10);
    // The border case: one write that is dropped exactly, so the next one must come through whole.
    w.Write("0123456789");
    w.Write("whole");
    EXPECT_EQ(out.bytes(), "whole");
  }
  const std::string three = "xyz";
  Captured a, b;
  ZipBinaryStreamWriter one(a.stream, 0), pieces(b.stream, 0);
  one.EnableCRCCalculation(true);
  pieces.EnableCRCCalculation(true);
  one.Write(three);
  // Writing byte by byte has to give the same CRC as one write, so the value must carry over
  // between calls.
  for (char c : three) pieces.Write(std::string(1, c));
  EXPECT_EQ(one.CRC(), static_cast<Int32>(ziptest::Crc(three)));
  EXPECT_EQ(pieces.CRC(), one.CRC());
  EXPECT_EQ(pieces.BytesWritten(), 3);

  Captured c;
  ZipBinaryStreamWriter dropping(c.stream, 2);
  dropping.EnableCRCCalculation(true);
  dropping.Write(three);
  // The CRC also covers the dropped bytes: the file holds only "z", but the value is that of
  // "xyz".
  EXPECT_EQ(dropping.CRC(), one.CRC());
  EXPECT_EQ(c.bytes(), "z");
}
