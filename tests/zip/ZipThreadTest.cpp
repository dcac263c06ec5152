/*
 * Runs real extraction and compression jobs through ZipThread and checks what they leave behind:
 * the flags and messages of the thread, the closed archive and the files on disk. A job moves only
 * while the cooperative scheduler gives it turns, so a test starts it, runs the threads until done
 * is set and then looks at the results. Archives are built in memory, and several are patched byte
 * by byte to make them lie. Destinations are compared as whole trees, so a stray file fails a test
 * as surely as a missing one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <set>

#include "tests/support/RunThreads.h"
#include "tests/zip/ZipDecodeSupport.h"
#include "zip/ZipThread.h"

using namespace ziptest;
using testsupport::FreshDir;
using testsupport::ReadFile;
using testsupport::RunThreadsUntil;
using testsupport::WriteFile;

namespace {
struct Job {
  Ref<ZipArchive> archive = New<ZipArchive>();
  Ref<ZipThread> thread = New<ZipThread>();
  bool opened = false;
  // Opens the archive and, when it opens, extracts it into dest and waits.
  Job(const std::string& bytes, const std::string& dest) {
    opened = archive->Open(FileWith(bytes), false);
    // An archive that does not open leaves the thread unstarted, so its flags and messages say
    // nothing about an extraction; check opened first.
    if (!opened) return;
    // Decompress only sets the job going. The work is done in the turns that RunThreadsUntil hands
    // out on the next line, which is why results are read after that.
    thread->Decompress(archive, New<FolderItem>(dest), true);
    EXPECT_TRUE(RunThreadsUntil([&] { return thread->done; }));
  }
};

class Counting : public ZipThread {
public:
  using ZipThread::finished;
  using ZipThread::setTotal;
  using ZipThread::total;
  using ZipThread::zipProgress;
};
}  // namespace

TEST(ZipThread, ExtractsEveryEntryAndClosesTheArchive) {
  const std::string dest = FreshDir("whole");
  std::string big;
  for (int i = 0; i < 4000; ++i) big += "line " + std::to_string(i) + "\n";
  Job job(
      Build({MemberOf("dir/", ""), MemberOf("dir/a.txt", "a"), MemberOf("b.txt", big, 8), MemberOf("/abs.txt", "abs")})
          .bytes,
      dest);
  EXPECT_TRUE(job.thread->done);
  EXPECT_TRUE(job.thread->succeeded);
  EXPECT_EQ(job.thread->extracted, 4);
  EXPECT_EQ(job.thread->messages, Array<String>{});
  EXPECT_FALSE(job.archive->IsOpen());
  // The absolute name /abs.txt loses its leading slash and lands inside dest.
  EXPECT_EQ(Tree(dest), (std::set<std::string>{"dir/", "dir/a.txt", "b.txt", "abs.txt"}));
  EXPECT_EQ(ReadFile(dest + "/b.txt"), big);
}

TEST(ZipThread, StopsAtTheFirstEntryThatFails) {
  const std::string dest = FreshDir("first");
  Built b = Build({MemberOf("a", "data"), MemberOf("b", "b"), MemberOf("c", "c")});
  // Offset 8 in the local header and 10 in the central record both hold the compression method.
  // Changing just one would make the two headers disagree, and the test wants the method itself to
  // be refused.
  patch16(b.bytes, b.local[0] + 8, 12);
  patch16(b.bytes, b.central[0] + 10, 12);
  Job job(b.bytes, dest);
  EXPECT_TRUE(job.thread->done);
  EXPECT_FALSE(job.thread->succeeded);
  // Entries b and c are intact, yet neither is extracted: the failure of a ends the job instead of
  // skipping to the next entry.
  EXPECT_EQ(job.thread->extracted, 0);
  EXPECT_EQ(job.thread->messages, Array<String>{"Extraction of \"a\" failed: Unsupported compression method (12)"});
  EXPECT_FALSE(job.archive->IsOpen());
  EXPECT_EQ(Tree(dest), std::set<std::string>{});
}

TEST(ZipThread, RefusesArchivesLargerThanTheFreeSpace) {
  // 2,000 entries share one member of 1 GiB of zeros: nothing is written.
  const std::string zeros(1 << 20, '\0');
  Built b = Build({MemberOf("zeros", zeros, 8)});
  const uint32_t gib = 1u << 30;
  // The uncompressed size sits at offset 22 in the local header and at 24 in the central record.
  // Only these fields claim 1 GiB; the data really inflates to 1 MiB.
  patch32(b.bytes, b.local[0] + 22, gib);
  std::string record = b.bytes.substr(b.central[0], b.end - b.central[0]);
  patch32(record, 24, gib);
  std::string dir;
  for (int i = 0; i < 2000; ++i) {
    std::string r = record;
    // The name starts after the 46 fixed bytes of the record. The new one is as long as "zeros",
    // so the name length field stays right: i = 7 gives "z0007".
    r.replace(46, 5, "z" + std::string(4 - std::to_string(i).size(), '0') + std::to_string(i));
    dir += r;
  }
  std::string end = b.bytes.substr(b.end);
  // The end record holds the entry count twice, at 8 and 10, and the directory's size at 12. The
  // directory's offset can stay, because the new directory begins where the old one did.
  patch16(end, 8, 2000);
  patch16(end, 10, 2000);
  patch32(end, 12, static_cast<uint32_t>(dir.size()));
  const std::string bytes = b.bytes.substr(0, b.central[0]) + dir + end;

  const std::string dest = FreshDir("bomb");
  WriteFile(dest + "/keep.txt", "precious");
  Job job(bytes, dest);
  // Opening has to succeed, since the refusal under test comes from the thread. The claimed 2,000
  // times 1 GiB must exceed the free space of the disk the test runs on.
  ASSERT_TRUE(job.opened) << job.archive->ErrorMessage();
  EXPECT_FALSE(job.thread->succeeded);
  EXPECT_EQ(job.thread->extracted, 0);
  EXPECT_EQ(job.thread->messages,
            Array<String>{"There is not enough free space at the destination to extract the archive"});
  EXPECT_EQ(Tree(dest), std::set<std::string>{"keep.txt"});
  EXPECT_FALSE(job.archive->IsOpen());
}

// An AppleDouble companion's fork is written beside its file: the companions'
// sizes count too.
TEST(ZipThread, CompanionsCountTowardTheFreeSpace) {
  // 2,000 small files, each paired with a companion that claims 1 GiB.
  Built b = Build({MemberOf("small", "x"), MemberOf("zeros", std::string(1 << 20, '\0'), 8)});
  const uint32_t gib = 1u << 30;
  const std::string file = b.bytes.substr(b.central[0], b.central[1] - b.central[0]);
  std::string companion = b.bytes.substr(b.central[1], 46);
  patch32(companion, 24, gib);
  // Name length 7 fits "._f0007", and extra length 12 has to match the bytes that UnixTimes
  // appends. With a wrong length the next record would be looked for in the wrong place.
  patch16(companion, 28, 7);
  patch16(companion, 30, 12);
  std::string dir;
  for (int i = 0; i < 2000; ++i) {
    const std::string n = std::string(4 - std::to_string(i).size(), '0') + std::to_string(i);
    // One turn appends two records, for i = 7 "f0007" and "._f0007". The first name is as long as
    // "small", so the lengths in its 46 bytes still hold.
    dir += file.substr(0, 46) + "f" + n + companion + "._f" + n + UnixTimes(0, 0);
  }
  std::string end = b.bytes.substr(b.end);
  patch16(end, 8, 4000);
  patch16(end, 10, 4000);
  patch32(end, 12, static_cast<uint32_t>(dir.size()));
  const std::string dest = FreshDir("companions");
  Job job(b.bytes.substr(0, b.dirOffset) + dir + end, dest);
  ASSERT_TRUE(job.opened) << job.archive->ErrorMessage();
  EXPECT_EQ(job.thread->extracted, 0);
  EXPECT_EQ(job.thread->messages,
            Array<String>{"There is not enough free space at the destination to extract the archive"});
  EXPECT_EQ(Tree(dest), std::set<std::string>{});
}

TEST(ZipThread, HostileArchivesWriteNothingOutsideAndKeepWhatWasThere) {
  const std::string data = "the member's data";
  auto lying = [&](std::function<void(Built&)> damage, uint16_t method = 0) {
    Built b = Build({MemberOf("keep.txt", data, method)});
    damage(b);
    return b.bytes;
  };
  // Writes one value to both copies of a field. Headers that agree get past the comparison of the
  // two, so the job reaches the check the case is about.
  auto both32 = [](Built& b, size_t local, size_t central, uint32_t v) {
    patch32(b.bytes, b.local[0] + local, v);
    patch32(b.bytes, b.central[0] + central, v);
  };
  const uint32_t size = static_cast<uint32_t>(data.size());
  Member link = MemberOf("link", "../outside/outside.txt");
  // The high 16 bits of the external attributes hold the Unix mode; 0120777 is a symbolic link
  // with full permissions.
  link.external = 0120777u << 16;
  struct Case {
    const char* what;
    std::string bytes;
    Array<String> messages;            // none: the archive does not open
    std::set<std::string> extra = {};  // items the job may leave in the destination
  };
  const Case cases[] = {
      {"a parent folder",
       Build({MemberOf("../evil.txt", "x")}).bytes,
       {"Extraction of \"../evil.txt\" failed: No destination given"}},
      {"a parent folder inside",
       Build({MemberOf("a/../../evil.txt", "x")}).bytes,
       {"Extraction of \"a/../../evil.txt\" failed: No destination given"}},
      {"a NUL byte",
       Build({MemberOf(std::string("evil\0.txt", 9), "x")}).bytes,
       {"Extraction of \"" + std::string("evil\0.txt", 9) + "\" failed: No destination given"}},
      {"a link on the way",
       Build({MemberOf("out/evil.txt", "x")}).bytes,
       {"Extraction of \"out/evil.txt\" failed: No destination given"}},
      {"a link as an entry",
       Build({link, MemberOf("link/evil.txt", "x")}).bytes,
       {"Extraction of \"link/evil.txt\" failed: Creating destination file failed"},
       {"link"}},
      {"sizes beyond the data",
       lying([&](Built& b) {
         // 17 bytes are stored and 57 are claimed. Both sizes grow by the same 40, which sets this
         // case apart from the one below where the two sizes disagree.
         both32(b, 18, 20, size + 40);
         both32(b, 22, 24, size + 40);
       }),
       {"Extraction of \"keep.txt\" failed: Data appears to be corrupted"}},
      {"a stored member under a wrong CRC",
       lying([&](Built& b) { both32(b, 14, 16, 1234); }),
       {"Extraction of \"keep.txt\" failed: Data appears to be corrupted"}},
      {"a deflated member under a wrong CRC",
       lying([&](Built& b) { both32(b, 14, 16, 1234); }, 8),
       {"Extraction of \"keep.txt\" failed: An error -3 occured while deflation"}},
      {"stored sizes that differ",
       lying([&](Built& b) { both32(b, 18, 20, size - 1); }),
       {"Extraction of \"keep.txt\" failed: Data appears to be corrupted"}},
      {"an unknown method",
       lying([](Built& b) {
         patch16(b.bytes, b.local[0] + 8, 99);
         patch16(b.bytes, b.central[0] + 10, 99);
       }),
       {"Extraction of \"keep.txt\" failed: Unsupported compression method (99)"}},
      {"a local header that belongs to another entry",
       [] {
         Built b = Build({MemberOf("x", "something else"), MemberOf("keep.txt", "the member's data")});
         // Offset 42 holds the position of the member's local header. Set to 0 it points at the
         // header of x, whose name is not keep.txt; x itself is extracted before that.
         patch32(b.bytes, b.central[1] + 42, 0);
         return b.bytes;
       }(),
       {"Extraction of \"keep.txt\" failed: File Headers mismatch"},
       {"x"}},
      {"a truncated archive", lying([](Built& b) { b.bytes.resize(b.bytes.size() / 2); }), {}},
      {"a directory offset that lies", lying([](Built& b) { patch32(b.bytes, b.end + 16, 5); }), {}},
      {"a directory count that lies",
       lying([](Built& b) {
         patch16(b.bytes, b.end + 8, 9);
         patch16(b.bytes, b.end + 10, 9);
       }),
       {}},
  };
  for (const Case& c : cases) {
    const std::string root = FreshDir("hostile");
    const std::string dest = root + "/dest", outside = root + "/outside";
    ASSERT_EQ(mkdir(dest.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
    WriteFile(dest + "/keep.txt", "precious");
    WriteFile(outside + "/outside.txt", "outside");
    // A path through dest/out leads out of the destination: out/evil.txt would land in the outside
    // folder if the link were followed.
    ASSERT_EQ(symlink(outside.c_str(), (dest + "/out").c_str()), 0);

    Job job(c.bytes, dest);
    EXPECT_EQ(job.opened, !c.messages.Empty()) << c.what << ": " << job.archive->ErrorMessage();
    if (job.opened) {
      EXPECT_FALSE(job.thread->succeeded) << c.what;
      EXPECT_EQ(job.thread->messages, c.messages) << c.what;
      EXPECT_FALSE(job.archive->IsOpen()) << c.what;
    }
    std::set<std::string> expected = {"dest/", "dest/keep.txt", "dest/out@", "outside/", "outside/outside.txt"};
    // Tree writes a link with a trailing "@", as in dest/out@. The extra item "link" has no such
    // mark, so the link entry must not come out as a real link.
    for (const std::string& e : c.extra) expected.insert("dest/" + e);
    EXPECT_EQ(Tree(root), expected) << c.what;
    EXPECT_EQ(ReadFile(dest + "/keep.txt"), "precious") << c.what;
    EXPECT_EQ(ReadFile(outside + "/outside.txt"), "outside") << c.what;
  }
}

TEST(ZipThread, AThreadLetGoOfMidwayClosesItsArchiveAndLeavesNoPartFile) {
  const std::string dest = FreshDir("dropped");
  std::string big;
  for (int i = 0; i < 200000; ++i) big += "row " + std::to_string(i * 7919 % 100003) + "\n";
  Ref<ZipArchive> archive = New<ZipArchive>();
  ASSERT_TRUE(archive->Open(FileWith(Build({MemberOf("big.txt", big, 8)}).bytes), false));
  const Int64 slice = ThreadScheduler::SliceMicros();
  ThreadScheduler::SetSliceMicros(0);
  {
    // The thread's reference lives in this block, and leaving it lets the thread go while the
    // extraction is half done. The archive's reference lives outside, so that its state can be
    // checked afterwards.
    Ref<ZipThread> thread = New<ZipThread>();
    thread->Decompress(archive, New<FolderItem>(dest), true);
    // One turn at a time, until the member's data is under way in a part file.
    for (int turn = 0; turn < 100000 && Tree(dest).empty(); ++turn) ThreadScheduler::RunSlice(0);
    ThreadScheduler::RunSlice(0);
    ASSERT_EQ(Tree(dest).size(), 1u);
    // rfind from position 0 tests for a prefix. The data goes to a file with a temporary name, so
    // big.txt must not show up before the member is complete.
    EXPECT_EQ(Tree(dest).begin()->rfind(".tvpart-", 0), 0u);
    EXPECT_FALSE(thread->done);
  }
  ThreadScheduler::SetSliceMicros(slice);
  EXPECT_FALSE(archive->IsOpen());
  EXPECT_EQ(Tree(dest), std::set<std::string>{});
  EXPECT_EQ(ThreadScheduler::LiveThreads(), 0);
}

TEST(ZipThread, ProgressBookkeeping) {
  Counting t;
  t.setTotal(500);
  Boolean stop = false;
  // A member counts once it is complete: 50 of 100 bytes leave finished at 0, 100 of 100 raise it
  // to 100, and an empty member adds nothing.
  t.zipProgress(nil, 100, 50, stop);
  EXPECT_EQ(t.finished, 0);
  t.zipProgress(nil, 100, 100, stop);
  t.zipProgress(nil, 0, 0, stop);
  EXPECT_EQ(t.finished, 100);
  EXPECT_FALSE(stop);
  t.setTotal(500);
  EXPECT_EQ(t.finished, 0);
  EXPECT_EQ(t.total, 500);
  t.ZipFileStarting(nil, stop);
  t.ZipFileError(nil, -1, "x", stop);
  EXPECT_FALSE(stop);
  EXPECT_FALSE(t.done);
}

TEST(ZipThread, CompressesAFileOrAFolderAndClosesTheArchive) {
  const std::string dir = FreshDir("compress");
  FreshDir("compress/src/sub");
  WriteFile(dir + "/src/a.txt", "a");
  WriteFile(dir + "/src/sub/b.txt", "bb");
  WriteFile(dir + "/single.txt", "single");
  const struct {
    const char* source;
    std::vector<std::string> paths;
  } cases[] = {{"single.txt", {"single.txt"}}, {"src", {"src/", "src/a.txt", "src/sub/b.txt"}}};
  // Folder src has an entry of its own, while src/sub has none and shows only in the path of
  // b.txt.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Ref<FolderItem> file = New<FolderItem>(dir + "/" + c.source + ".zip");
    auto archive = New<ZipArchive>();
    ASSERT_TRUE(archive->Open(file, true));
    auto thread = New<ZipThread>();
    thread->Compress(archive, New<FolderItem>(dir + "/" + c.source), false, archive->MacBinaryNever());
    ASSERT_TRUE(RunThreadsUntil([&] { return thread->done; }));
    EXPECT_TRUE(thread->succeeded);
    EXPECT_EQ(thread->messages, Array<String>{});
    EXPECT_FALSE(archive->IsOpen());
    Ref<ZipArchive> r = OpenBytes(ReadFile(file->NativePath()));
    EXPECT_EQ(Paths(*r), c.paths);
    for (Int32 i = 1; i <= r->EntryCount(); ++i) {
      if (r->Entry(i)->IsDirectory()) continue;
      EXPECT_EQ(Decoded(r->Entry(i)), ReadFile(dir + "/" + r->Entry(i)->RawPath()));
    }
  }
}

TEST(ZipThread, CompressFailuresShowOneMessage) {
  const std::string dir = FreshDir("compress-fail");
  FreshDir("compress-fail/big");
  WriteFile(dir + "/big/huge.bin", "");
  // 0x80000000 is 2,147,483,648 bytes, one more than a signed 32-bit size can hold. truncate only
  // sets the length, so the file need not take up that much disk.
  ASSERT_EQ(truncate((dir + "/big/huge.bin").c_str(), 0x80000000LL), 0);
  WriteFile(dir + "/small.txt", "small");

  // A folder's own 128 MacBinary bytes do not hide a content that is refused.
  Ref<FolderItem> file = New<FolderItem>(dir + "/big.zip");
  auto archive = New<ZipArchive>();
  ASSERT_TRUE(archive->Open(file, true));
  auto thread = New<ZipThread>();
  thread->Compress(archive, New<FolderItem>(dir + "/big"), false, archive->MacBinaryAlways());
  ASSERT_TRUE(RunThreadsUntil([&] { return thread->done; }));
  EXPECT_FALSE(thread->succeeded);
  EXPECT_EQ(thread->messages, Array<String>{"data exceeds archive limit of 2GB"});
  EXPECT_EQ(OpenBytes(ReadFile(file->NativePath()))->AllEntriesAsRawPaths(), Array<String>{"/"});

  Ref<FolderItem> existing = FileWith(ReadFile(testsupport::Fixture("zip/python.zip")));
  const std::string before = ReadFile(existing->NativePath());
  auto readOnly = New<ZipArchive>();
  ASSERT_TRUE(readOnly->Open(existing, false));
  auto second = New<ZipThread>();
  second->Compress(readOnly, New<FolderItem>(dir + "/small.txt"), false, 0);
  ASSERT_TRUE(RunThreadsUntil([&] { return second->done; }));
  EXPECT_FALSE(second->succeeded);
  EXPECT_EQ(second->messages, Array<String>{"Archive was opened read-only"});
  EXPECT_FALSE(readOnly->IsOpen());
  EXPECT_EQ(ReadFile(existing->NativePath()), before);
}
