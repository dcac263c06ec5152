/*
 * Runs the binary and text streams that FolderItem opens or creates against real files, with a
 * fresh directory for each test. The usual path is to put files in place, get a stream through a
 * FolderItem, write or read, check what Close returns, and then look at the disk with ReadFile,
 * lstat or a directory listing. An atomic save leaves its target alone until Close, so what stands
 * there at Close counts as well as what stood there at creation. A stream that cannot be had comes
 * back as a null Ref, while failures on an open stream show in its error flags and in the result
 * of Close.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/FolderItem.h"
#include "tests/support/DeviceNode.h"
#include "tests/support/TempHome.h"

using testsupport::FreshDir;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {
// Only joins a path, so the name may stand for a file that does not exist yet or never will.
Ref<FolderItem> fileIn(const std::string& dir, const char* name) { return New<FolderItem>(dir + "/" + name); }

// Directory order is unspecified, so the names are sorted to compare with a fixed list. Names with
// a leading dot are listed too, which is what makes a leftover temporary file show up.
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// An atomic save of "new NAME" to f, binary or as text: saved or refused with
// an error code.
void expectSave(const Ref<FolderItem>& f, bool binary, bool saved) {
  // Stays false when creation returns a null stream, so a refusal at creation and one at Close
  // count alike.
  bool ok = false;
  // The text carries the name the save went through. For a link that is the link's own name, which
  // later tells which save wrote a shared target last.
  const std::string text = "new " + f->Name();
  if (binary) {
    const Ref<BinaryStream> s = f->CreateBinaryFileAtomic("Prefs");
    if (s) s->Write(text);
    ok = s && s->Close();
  } else {
    const Ref<TextOutputStream> s = f->CreateTextFileAtomic();
    if (s) s->Write(text);
    ok = s && s->Close();
  }
  EXPECT_EQ(ok, saved) << (binary ? "binary" : "text");
  if (!ok) {
    // The error code is read from the FolderItem, not from the stream, because the stream may be
    // null.
    EXPECT_NE(f->LastErrorCode(), 0) << (binary ? "binary" : "text");
  }
}

// The order here is the file's layout: nothing on disk marks the types, so the round-trip test
// must read back in exactly this order. The values have a high bit set, a sign, or bytes that all
// differ, so a wrong width, sign extension or swapped byte changes the result. The empty string at
// the end takes up just its length byte.
void writeAllKinds(BinaryStream& s) {
  s.WriteByte(200);
  s.WriteInt8(-2);
  s.WriteShort(-2);
  s.WriteUInt16(0xBEEF);
  s.WriteLong(-123456789);
  s.WriteUInt32(0xDEADBEEF);
  s.WriteInt64(-1234567890123456789LL);
  s.WriteUInt64(0xFEDCBA9876543210ULL);
  s.WriteSingle(1.5f);
  s.WriteDouble(-0.1);
  s.WriteBoolean(true);
  s.WriteBoolean(false);
  s.WritePString("TVTEMP");
  s.WritePString("");
}
}  // namespace

TEST(BinaryStream, TypedRoundTripInBothByteOrders) {
  const std::string dir = FreshDir("bs-roundtrip");
  for (bool little : {false, true}) {
    auto f = fileIn(dir, little ? "le" : "be");
    auto out = f->CreateBinaryFile("Temp");
    ASSERT_TRUE(out);
    // The file does not record its byte order, so the flag is set before the first write here and
    // again on the reading stream.
    out->LittleEndian = little;
    writeAllKinds(*out);
    EXPECT_TRUE(out->Close());

    auto in = f->OpenAsBinaryFile(false);
    ASSERT_TRUE(in);
    in->LittleEndian = little;
    EXPECT_EQ(in->ReadByte(), 200);
    EXPECT_EQ(in->ReadInt8(), -2);
    EXPECT_EQ(in->ReadShort(), -2);
    EXPECT_EQ(in->ReadUInt16(), 0xBEEF);
    EXPECT_EQ(in->ReadLong(), -123456789);
    EXPECT_EQ(in->ReadUInt32(), 0xDEADBEEFu);
    EXPECT_EQ(in->ReadInt64(), -1234567890123456789LL);
    EXPECT_EQ(in->ReadUInt64(), 0xFEDCBA9876543210ULL);
    EXPECT_EQ(in->ReadSingle(), 1.5f);
    EXPECT_EQ(in->ReadDouble(), -0.1);
    EXPECT_TRUE(in->ReadBoolean());
    EXPECT_FALSE(in->ReadBoolean());
    EXPECT_EQ(in->ReadPString(), "TVTEMP");
    EXPECT_EQ(in->ReadPString(), "");
    // Eof without ReadError means the reads used up exactly the bytes written; a width that
    // differed between a write and its read would break one of the two.
    EXPECT_TRUE(in->Eof());
    EXPECT_FALSE(in->ReadError());
  }
  // The byte order decides the bytes on disk; big-endian is the default.
  std::string be = ReadFile(dir + "/be"), le = ReadFile(dir + "/le");
  ASSERT_EQ(be.size(), le.size());
  // 200 is C8 and the Int8 -2 is FE in both files. The 16-bit -2 follows as FF FE in big-endian
  // and FE FF in little-endian order.
  EXPECT_EQ(be.substr(0, 4), std::string("\xC8\xFE\xFF\xFE", 4));
  EXPECT_EQ(le.substr(0, 4), std::string("\xC8\xFE\xFE\xFF", 4));
  // Offset 4 is where the UInt16 starts, after 1 + 1 + 2 bytes.
  EXPECT_EQ(be.substr(4, 2), "\xBE\xEF");
  EXPECT_EQ(le.substr(4, 2), "\xEF\xBE");
}

TEST(BinaryStream, EmptyTemplateIsTenBytes) {
  const std::string dir = FreshDir("bs-template");
  auto f = fileIn(dir, "Empty.tvt");
  auto s = f->CreateBinaryFile("Temp");
  s->WritePString("TVTEMP");
  s->WriteByte(1);
  s->WriteShort(0);
  s->Close();
  // One length byte, 6 letters, 1 byte and a 2-byte zero make 10. The explicit length is needed
  // because the expected text holds zero bytes, at which a plain C string would end.
  EXPECT_EQ(ReadFile(dir + "/Empty.tvt"), std::string("\x06TVTEMP\x01\x00\x00", 10));
}

TEST(BinaryStream, LongPStringIsCutTo255Bytes) {
  const std::string dir = FreshDir("bs-pstring");
  auto f = fileIn(dir, "p");
  auto s = f->CreateBinaryFile();
  // The length sits in a single byte, so 255 is the most it can state. The 7 written next must
  // follow the 255 kept bytes directly, or the reader would take the cut-off rest for the next
  // value.
  s->WritePString(std::string(300, 'x'));
  s->WriteByte(7);
  // Moves the same stream from writing to reading without a Close, so bytes still held in memory
  // have to be found as well.
  s->SetPosition(0);
  EXPECT_EQ(s->ReadPString(), std::string(255, 'x'));
  EXPECT_EQ(s->ReadByte(), 7);
  // 1 length byte + 255 characters + the byte 7.
  EXPECT_EQ(s->Length(), 257);
}

TEST(BinaryStream, ReadsPastTheEndGiveZeroAndSetTheFlag) {
  const std::string dir = FreshDir("bs-short");
  // The literal is split because a, b and c are hex digits and would otherwise be read as part of
  // the escape.
  ASSERT_TRUE(WriteFile(dir + "/short", std::string("\x0A"
                                                    "abc",
                                                    4)));
  auto s = fileIn(dir, "short")->OpenAsBinaryFile(false);
  ASSERT_TRUE(s);
  // A length byte of 10 with 3 bytes behind it: the 3 bytes, and the flag.
  EXPECT_EQ(s->ReadPString(), "abc");
  EXPECT_TRUE(s->ReadError());
  EXPECT_TRUE(s->Eof());
  // At the end each typed read gives its zero value and leaves the position at 4.
  EXPECT_EQ(s->ReadShort(), 0);
  EXPECT_EQ(s->ReadDouble(), 0.0);
  EXPECT_FALSE(s->ReadBoolean());
  EXPECT_EQ(s->ReadPString(), "");
  EXPECT_EQ(s->Position(), 4);

  // A typed read that finds only part of its bytes consumes them and gives 0.
  s->SetPosition(2);
  // From position 2 just 2 of the 4 bytes are left; they are not turned into a partial number.
  EXPECT_EQ(s->ReadInt32(), 0);
  EXPECT_EQ(s->Position(), 4);
  // Read returns what is there; a position beyond the end reads nothing.
  s->SetPosition(1);
  EXPECT_EQ(s->Read(100), "abc");
  // Seeking beyond the end is allowed and does not fail by itself.
  s->SetPosition(1000);
  EXPECT_EQ(s->Read(4), "");
  EXPECT_EQ(s->ReadByte(), 0);
}

TEST(BinaryStream, ReadOnlyStreamRefusesWritesAndClosedStreamRaises) {
  const std::string dir = FreshDir("bs-ro");
  ASSERT_TRUE(WriteFile(dir + "/ro", "keep"));
  auto s = fileIn(dir, "ro")->OpenAsBinaryFile(false);
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->IsWriteable());
  // Does not throw: on an open stream a refused write sets WriteError, and Close passes the
  // failure on. Exceptions come from using the stream after Close.
  s->Write("zzzz");
  EXPECT_TRUE(s->WriteError());
  EXPECT_FALSE(s->Close());
  EXPECT_EQ(ReadFile(dir + "/ro"), "keep");
  EXPECT_THROW(s->ReadByte(), IOException);
  EXPECT_THROW(s->Write("x"), IOException);
  // A second Close has nothing left to do and returns true, even though the first reported the
  // failed write.
  EXPECT_TRUE(s->Close());
}

// Random reads, writes, seeks and cuts, compared with a plain string: the
// stream's window must never lose or invent a byte.
TEST(BinaryStream, MatchesAModelAcrossItsBuffer) {
  const std::string dir = FreshDir("bs-model");
  auto f = fileIn(dir, "model");
  auto s = f->CreateBinaryFile();
  std::string model;
  // The position the stream should have, tracked apart from the stream so that Position can be
  // checked as well.
  Int64 pos = 0;
  // The fixed seed repeats the same sequence on each run, so the step number in a failure message
  // leads back to the same state.
  std::mt19937 rng(12345);
  // Gives 0 to n - 1; n must be above zero.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 3000; ++step) {
    switch (pick(5)) {
      case 0:
      case 1: {
        // One write in four has 70000 to 139999 bytes, the others 0 to 299, so both many small
        // pieces and single large blocks pass through the buffer.
        size_t n = static_cast<size_t>(pick(4) == 0 ? 70000 + pick(70000) : pick(300));
        std::string data(n, '\0');
        for (char& c : data) c = static_cast<char>(rng());
        s->Write(data);
        // A write that starts beyond the end fills the gap with zeros. With 100 bytes in the file
        // and the position at 150, writing 10 bytes gives 160, and bytes 100 to 149 are zero.
        if (static_cast<Int64>(model.size()) < pos + static_cast<Int64>(n))
          model.resize(static_cast<size_t>(pos) + n, '\0');
        model.replace(static_cast<size_t>(pos), n, data);
        pos += static_cast<Int64>(n);
        break;
      }
      case 2: {
        Int64 n = pick(4) == 0 ? 80000 + pick(80000) : pick(500);
        std::string got = s->Read(n);
        // The test on pos is needed because substr throws when it starts beyond the end. A count
        // that reaches too far is simply clipped, as Read does.
        std::string want = pos < static_cast<Int64>(model.size())
                               ? model.substr(static_cast<size_t>(pos), static_cast<size_t>(n))
                               : "";
        ASSERT_EQ(got, want) << "step " << step;
        // Advances by what was there, not by what was asked for.
        pos += static_cast<Int64>(want.size());
        break;
      }
      case 3:
        // Reaches up to 1999 bytes beyond the end. The seek alone must not lengthen the file; the
        // length check below would notice.
        pos = pick(static_cast<int>(model.size()) + 2000);
        s->SetPosition(pos);
        break;
      case 4:
        if (pick(8) == 0) {
          // Cuts the file or grows it by up to 999 zero bytes. The position stays as it was, even
          // when it now lies beyond the end.
          Int64 n = pick(static_cast<int>(model.size()) + 1000);
          s->SetLength(n);
          model.resize(static_cast<size_t>(n), '\0');
        }
        break;
    }
    // Checked after each step, so a failure names the step that caused it rather than a later read
    // that tripped over it.
    ASSERT_EQ(s->Length(), static_cast<Int64>(model.size())) << "step " << step;
    ASSERT_EQ(s->Position(), pos);
  }
  EXPECT_TRUE(s->Close());
  EXPECT_EQ(ReadFile(dir + "/model"), model);
}

TEST(BinaryStream, AtomicSaveReplacesOnlyAtClose) {
  const std::string dir = FreshDir("bs-atomic");
  ASSERT_TRUE(WriteFile(dir + "/Telvane Prefs", "old"));
  auto f = fileIn(dir, "Telvane Prefs");
  {
    auto s = f->CreateBinaryFileAtomic("Prefs");
    ASSERT_TRUE(s);
    s->Write("new contents");
    // The new bytes are already written to the stream, yet the target still has its old contents.
    EXPECT_EQ(ReadFile(dir + "/Telvane Prefs"), "old");
    EXPECT_TRUE(s->Close());
  }
  EXPECT_EQ(ReadFile(dir + "/Telvane Prefs"), "new contents");
  {
    // Dropped without Close (an exception on the way, say): nothing changes.
    auto s = f->CreateBinaryFileAtomic("Prefs");
    s->Write("half");
  }
  EXPECT_EQ(ReadFile(dir + "/Telvane Prefs"), "new contents");
  auto folder = New<FolderItem>(dir);
  EXPECT_EQ(folder->Count(), 1) << "no temporary file stays behind";
}

TEST(BinaryStream, AtomicSaveKeepsALinkAndThePermissions) {
  const std::string dir = FreshDir("bs-atomic-link");
  ASSERT_TRUE(WriteFile(dir + "/real", "old"));
  // The mode is set explicitly, so the result does not depend on the process's umask.
  ASSERT_EQ(chmod((dir + "/real").c_str(), 0640), 0);
  // The link text is relative and resolves against the link's own directory.
  ASSERT_EQ(symlink("real", (dir + "/link").c_str()), 0);
  auto s = fileIn(dir, "link")->CreateTextFileAtomic();
  ASSERT_TRUE(s);
  s->WriteLine("one");
  EXPECT_TRUE(s->Close());
  // Renaming a new file over the link would have turned it into a regular file and left "real"
  // with its old text.
  EXPECT_TRUE(fileIn(dir, "link")->Alias());
  EXPECT_EQ(ReadFile(dir + "/real"), "one\n");
  struct stat st;
  ASSERT_EQ(stat((dir + "/real").c_str(), &st), 0);
  // The replaced file carries the mode of the one it took the place of.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Saves replace only a regular file its owner may write; anything else gets
// a failed save and stays as it was. A link to a regular file is followed.
TEST(AtomicSave, ReplacesOnlyARegularFileItsOwnerMayWrite) {
  const std::string dir = FreshDir("save-kinds");
  ASSERT_TRUE(WriteFile(dir + "/real", "old"));
  ASSERT_EQ(symlink("real", (dir + "/to-real").c_str()), 0);
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink("pipe", (dir + "/to-pipe").c_str()), 0);
  // Read-only for its owner; root could still write it.
  ASSERT_TRUE(WriteFile(dir + "/locked", "kept"));
  // The file belongs to the user running the test, so the refusal has to come from the mode bits:
  // for root an attempt to write would succeed.
  ASSERT_EQ(chmod((dir + "/locked").c_str(), 0444), 0);
  ASSERT_EQ(symlink("locked", (dir + "/to-locked").c_str()), 0);

  const struct {
    const char* name;
    bool saved;
  } cases[] = {{"real", true},     {"to-real", true}, {"new", true},       {"pipe", false},
               {"to-pipe", false}, {"locked", false}, {"to-locked", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // "new" is created by the binary save and replaced by the text save, so both a missing and an
    // existing target are covered.
    for (bool binary : {true, false}) expectSave(fileIn(dir, c.name), binary, c.saved);
  }
  // "real" and "to-real" end in the same file. The table saves through the link later, so the
  // link's name is what remains.
  EXPECT_EQ(ReadFile(dir + "/real"), "new to-real");
  EXPECT_EQ(ReadFile(dir + "/new"), "new new");
  EXPECT_EQ(ReadFile(dir + "/locked"), "kept");
  struct stat st {};
  // lstat looks at the entry itself, where stat would follow a link put in its place.
  ASSERT_EQ(lstat((dir + "/locked").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  ASSERT_EQ(lstat((dir + "/pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  for (const char* link : {"to-real", "to-pipe", "to-locked"}) EXPECT_TRUE(fileIn(dir, link)->Alias()) << link;
  // Six entries made above plus "new".
  EXPECT_EQ(namesIn(dir).size(), 7u) << "no temporary file stays behind";
}

// A device, saved to itself or through a link, stays the device.
TEST(AtomicSave, NeverReplacesADevice) {
  const std::string dir = FreshDir("save-device");
  const testsupport::DeviceNode null = testsupport::MakeDeviceNode(testsupport::Device::Null, dir + "/null");
  // A device node cannot be made everywhere; the helper gives the reason, and the test is skipped
  // rather than failed.
  if (!null) GTEST_SKIP() << null.why;
  struct stat before {};
  ASSERT_EQ(stat(null.path.c_str(), &before), 0);
  ASSERT_EQ(symlink("null", (dir + "/to-null").c_str()), 0);
  for (const char* name : {"null", "to-null"}) {
    SCOPED_TRACE(name);
    for (bool binary : {true, false}) expectSave(fileIn(dir, name), binary, false);
  }
  struct stat st {};
  ASSERT_EQ(lstat(null.path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  // The same device number shows that it is still the same device, not just some character device.
  EXPECT_EQ(st.st_rdev, before.st_rdev);
  EXPECT_TRUE(fileIn(dir, "to-null")->Alias());
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"null", "to-null"})) << "no temporary file stays behind";
}

// What stands at the target when the save closes decides, not what stood
// there when it began: a pipe or a file its owner locked in the meantime
// stays, and the save fails.
TEST(AtomicSave, ChecksTheTargetAgainWhenItCloses) {
  const std::string dir = FreshDir("save-changed");
  const std::string target = dir + "/Boost.tvt";
  for (bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "a pipe" : "locked");
    for (bool binary : {true, false}) {
      // Clears the pipe or read-only file of the round before, so each save begins on an ordinary,
      // writable target and creation succeeds.
      std::filesystem::remove(target);
      ASSERT_TRUE(WriteFile(target, "old"));
      const Ref<FolderItem> f = fileIn(dir, "Boost.tvt");
      // Exactly one of the two streams is set in each round; the other stays null and selects the
      // branches below.
      const Ref<BinaryStream> bs = binary ? f->CreateBinaryFileAtomic("Temp") : Ref<BinaryStream>();
      const Ref<TextOutputStream> ts = binary ? Ref<TextOutputStream>() : f->CreateTextFileAtomic();
      ASSERT_TRUE(bs || ts);
      if (bs) bs->Write("new");
      else ts->Write("new");
      if (pipe) {
        // mkfifo fails on a name that exists, so the file has to go first.
        ASSERT_EQ(unlink(target.c_str()), 0);
        ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
      } else {
        ASSERT_EQ(chmod(target.c_str(), 0444), 0);
      }
      EXPECT_FALSE(bs ? bs->Close() : ts->Close());
      struct stat st {};
      ASSERT_EQ(lstat(target.c_str(), &st), 0);
      if (pipe) {
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
      } else {
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0444u);
        EXPECT_EQ(ReadFile(target), "old");
      }
      // The refused Close also has to clean up its own temporary file.
      EXPECT_EQ(namesIn(dir), std::vector<std::string>{"Boost.tvt"}) << "no temporary file stays behind";
    }
  }
}

// A save killed midway leaves its hidden temporary file; the next save of
// that file removes it, and nothing else: not another file's, not a look-alike,
// and not the file of a save still in progress, which holds a lock on it.
TEST(AtomicSave, RemovesTheTemporaryFilesOfKilledSavesOfTheSameFile) {
  const std::string dir = FreshDir("save-stale");
  ASSERT_TRUE(WriteFile(dir + "/Boost.tvt", "old"));
  // Each name misses the pattern in one way: another file's name, five characters at the end,
  // seven, no leading dot, an underscore among the six. The last two match it, but one is locked
  // and the other is a symbolic link.
  const std::vector<std::string> kept = {".Other.tvt.tmp-Ab12Cd", ".Boost.tvt.tmp-Ab12C",  ".Boost.tvt.tmp-Ab12Cd7",
                                         "Boost.tvt.tmp-Ab12Cd",  ".Boost.tvt.tmp-Ab_2Cd", ".Boost.tvt.tmp-Live01",
                                         ".Boost.tvt.tmp-Link01"};
  for (const std::string& name : kept) {
    if (name == ".Boost.tvt.tmp-Link01") continue;
    ASSERT_TRUE(WriteFile(dir + "/" + name, "x"));
  }
  ASSERT_EQ(symlink("Boost.tvt", (dir + "/.Boost.tvt.tmp-Link01").c_str()), 0);
  // The descriptor stays open because the lock lives as long as it does. flock ties a lock to the
  // open file, so a second open in this same process meets it as a foreign one.
  const int live = open((dir + "/.Boost.tvt.tmp-Live01").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  // Left by saves that were killed: no process holds them.
  ASSERT_TRUE(WriteFile(dir + "/.Boost.tvt.tmp-Ab12Cd", std::string(1 << 20, 'h')));
  ASSERT_TRUE(WriteFile(dir + "/.Boost.tvt.tmp-zz99ZZ", "half"));

  const Ref<BinaryStream> s = fileIn(dir, "Boost.tvt")->CreateBinaryFileAtomic("Temp");
  ASSERT_TRUE(s);
  s->Write("new");
  EXPECT_TRUE(s->Close());
  // Releases the lock, and so must come after the save has finished.
  close(live);
  EXPECT_EQ(ReadFile(dir + "/Boost.tvt"), "new");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  // The two unlocked files with a matching name are missing here: they are what the save has to
  // remove.
  std::vector<std::string> want = kept;
  want.push_back("Boost.tvt");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(left, want);
}

// Reading never waits for a pipe's writer.
TEST(Streams, APipeThatNobodyWritesOpensAtOnceAndReadsNothing) {
  const std::string dir = FreshDir("pipe-read");
  ASSERT_EQ(mkfifo((dir + "/Telvane Prefs").c_str(), 0600), 0);
  const Ref<FolderItem> f = fileIn(dir, "Telvane Prefs");
  // A plain blocking open for reading would wait here until some process opened the pipe for
  // writing.
  const Ref<BinaryStream> b = f->OpenAsBinaryFile(false);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Read(100), "");
  b->Close();
  const Ref<TextInputStream> t = f->OpenAsTextFile();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->ReadAll(), "");
  t->Close();
  // Nor is it copied as if it were a file.
  EXPECT_FALSE(f->CopyFileTo(*fileIn(dir, "copy")));
  // The refused copy leaves no empty target behind either.
  EXPECT_FALSE(fileIn(dir, "copy")->Exists());
}

TEST(TextStreams, LinesInEveryEndingAndWholeText) {
  const std::string dir = FreshDir("text");
  // A CR LF that straddles the reader's 64 KiB chunks stays one line end.
  const std::string longLine(65535, 'x');
  const std::string text = "a\nb\r\nc\rd\r\n\r\n" + longLine + "\r\nlast";
  ASSERT_TRUE(WriteFile(dir + "/t.txt", text));
  auto in = fileIn(dir, "t.txt")->OpenAsTextFile();
  ASSERT_TRUE(in);
  // The lone CR after c ends a line, and CR LF counts once, so the two pairs after d give "d" and
  // one empty line.
  for (const char* want : {"a", "b", "c", "d", ""}) EXPECT_EQ(in->ReadLine(), want);
  EXPECT_EQ(in->ReadLine(), longLine);
  EXPECT_FALSE(in->Eof());
  // The last line needs no line end to be returned.
  EXPECT_EQ(in->ReadLine(), "last");
  EXPECT_TRUE(in->Eof());
  // Reading at the end gives the same empty text as a blank line; Eof is what tells them apart.
  EXPECT_EQ(in->ReadLine(), "");
  in->Close();

  auto all = fileIn(dir, "t.txt")->OpenAsTextFile();
  EXPECT_EQ(all->ReadLine(), "a");
  // ReadAll goes on where ReadLine stopped, after the 2 bytes of "a\n", and leaves CR and LF as
  // they are.
  EXPECT_EQ(all->ReadAll(), text.substr(2));
  EXPECT_TRUE(all->Eof());
  EXPECT_FALSE(fileIn(dir, "missing.txt")->OpenAsTextFile());
  EXPECT_FALSE(New<FolderItem>(dir)->OpenAsTextFile()) << "a folder is no text file";
}

TEST(TextStreams, OutputReplacesTheFile) {
  const std::string dir = FreshDir("text-out");
  ASSERT_TRUE(WriteFile(dir + "/logcfg.txt", "a much longer old configuration"));
  auto out = fileIn(dir, "logcfg.txt")->CreateTextFile();
  ASSERT_TRUE(out);
  // Write adds no line end, so the empty WriteLine after it finishes this line.
  out->Write("rate=10");
  out->WriteLine("");
  out->WriteLine("end");
  EXPECT_TRUE(out->Close());
  // The old text had 31 bytes and the new one has 12; nothing of the old tail may remain.
  EXPECT_EQ(ReadFile(dir + "/logcfg.txt"), "rate=10\nend\n");
  EXPECT_THROW(out->Write("x"), IOException);
}
