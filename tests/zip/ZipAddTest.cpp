/*
 * Files and folders made on disk are added to a ZipArchive, one by one or by a folder walk, and
 * the outcome is checked by member paths, attributes and decoded bytes. Some tests close the
 * archive and read it again, partly with Info-ZIP and Python where those are installed. The
 * single-item calls return the new member's index, counted from 1, and zero or a negative number
 * on refusal; the walk returns true or false, with the reason in ErrorMessage. WalkLog and
 * Refusing steer the failure cases: one answers the walk's callbacks, the other makes storing a
 * chosen file fail.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "tests/zip/ZipWriteSupport.h"

using namespace ziptest;
using testsupport::FreshDir;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {
// Only text ended by a newline counts as a line: "a\nb" gives just "a", and empty text gives no
// lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  return out;
}

// The lines differ only in their number, so the result is highly repetitive and compresses well,
// in contrast to noise().
std::string text(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "line " + std::to_string(i) + " of a text file\n";
  return s;
}

// A generator with a fixed start value gives the same bytes in every run. The unsigned arithmetic
// wraps at 32 bits, and the top byte is used because the low bits of such a generator repeat after
// short periods.
std::string noise(size_t n) {
  std::string s;
  uint32_t x = 99;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1664525 + 1013904223;
    s += static_cast<char>(x >> 24);
  }
  return s;
}

// Records what a folder walk reports; may stop it or skip failed files.
struct WalkLog : ZipProgressNotifier {
  std::vector<std::string> started, errors;
  // This is compared with the member's full raw path, so "c-ok" does not match "again/c-ok". While
  // it is empty nothing is aborted.
  std::string abortMember;
  size_t stopBefore = 0;  // 1-based file to stop at, 0 never
  bool stopOnError = false;
  void zipProgress(const Ref<ZipEntry>& entry, Int32, Int32, Boolean& abort) override {
    if (!abortMember.empty() && entry->RawPath() == abortMember) abort = true;
  }
  void ZipFileError(const Ref<FolderItem>& item, Int32 code, const String& message, Boolean& stop) override {
    // Each failure becomes one string such as "b-bad -2 refused", so a test can compare name,
    // code, message and order at once.
    errors.push_back((item ? item->Name() : "nil") + " " + std::to_string(code) + " " + message);
    stop = stopOnError;
  }
  void ZipFileStarting(const Ref<FolderItem>& file, Boolean& stop) override {
    started.push_back(file->Name());
    // The file is recorded before the count is compared. With stopBefore at 2 the second file
    // therefore appears in started but is not stored; at 0 nothing matches, since the count is at
    // least 1 here.
    stop = started.size() == stopBefore;
  }
};

// Refuses to store the files named "b-bad".
struct Refusing : ZipArchive {
  // Calls that just ask for a size pass through, so the refusal affects storing alone. A refusal
  // needs both parts: errmsg for the caller's ErrorMessage and a negative result, which also
  // reaches the monitor as the code.
  Int32 z_addItem(const Ref<FolderItem>& item, std::string_view rawPath, Int32 mbMode, Boolean unixPerm,
                  Boolean sizeOnly) override {
    if (!sizeOnly && item && item->Name() == "b-bad") {
      errmsg = "refused";
      return -2;
    }
    return ZipArchive::z_addItem(item, rawPath, mbMode, unixPerm, sizeOnly);
  }
};

// The archive gets a folder of its own, which keeps it out of the folder being walked.
Ref<FolderItem> newArchive(const std::string& name) { return New<FolderItem>(FreshDir(name) + "/out.zip"); }
}  // namespace

// What ZipThread's compressing job does, checked by Info-ZIP, Python and our
// own reader.
TEST(ZipAdd, AFolderReadsBackInInfoZipPythonAndOurReader) {
  const std::string root = FreshDir("roundtrip");
  const std::string src = root + "/src";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"a.txt", "hello\n"},      {"b.bin", noise(70000)},        {"empty.txt", ""},
      {"sub/c.txt", text(3000)}, {"sub/deeper/d.txt", "deep\n"}, {"tool.sh", "#!/bin/sh\necho hi\n"},
  };
  FreshDir("roundtrip/src/sub/deeper");
  // "zempty" receives no file and is missing from the names expected below: the walk adds no
  // member for an empty folder.
  FreshDir("roundtrip/src/zempty");
  for (const auto& [name, data] : files) ASSERT_TRUE(WriteFile(src + "/" + name, data));
  // Explicit modes make the attributes checked below independent of the umask.
  chmod((src + "/a.txt").c_str(), 0644);
  chmod((src + "/tool.sh").c_str(), 0755);
  chmod(src.c_str(), 0755);

  Ref<FolderItem> file = New<FolderItem>(root + "/out.zip");
  // A folder's own files come before its subfolders, which is why "src/tool.sh" precedes
  // "src/sub/c.txt" although "sub" sorts before "tool.sh".
  const std::vector<std::string> names = {"src/",        "src/a.txt",     "src/b.bin",           "src/empty.txt",
                                          "src/tool.sh", "src/sub/c.txt", "src/sub/deeper/d.txt"};
  {
    ZipArchive a;
    ASSERT_TRUE(a.Open(file, true));
    // The setting applies to members added after it, so it has to come before the first add.
    a.PreserveUnixPermissions(true);
    auto folder = New<FolderItem>(src);
    // Adding a folder stores just the member "src/". Its contents need the second call, which
    // takes that member's raw path as the prefix for everything below.
    const Int32 index = a.AddItemToRoot(folder, a.MacBinaryNever());
    ASSERT_EQ(index, 1) << a.ErrorMessage();
    ASSERT_TRUE(a.AddFolderContents(folder, a.Entry(index)->RawPath(), a.MacBinaryNever(), false)) << a.ErrorMessage();
    EXPECT_EQ(Paths(a), names);
    EXPECT_EQ(a.Entry(2)->OSMadeBy(), 3);
    // The mode goes in the upper 16 bits: 0100644 is 0x81A4 and gives 0x81A40000, which is
    // negative as an Int32. The shift is done unsigned because the top bit becomes set.
    EXPECT_EQ(a.Entry(2)->ExternalFileAttributes(), static_cast<Int32>(0100644u << 16));
    EXPECT_EQ(a.Entry(5)->ExternalFileAttributes(), static_cast<Int32>(0100755u << 16));
    EXPECT_EQ(a.Entry(1)->ExternalFileAttributes(), static_cast<Int32>(040755u << 16));
    ASSERT_TRUE(a.Close());
  }

  Ref<ZipArchive> r = OpenBytes(ReadFile(file->NativePath()));
  ASSERT_EQ(r->EntryCount(), static_cast<Int32>(names.size()));
  // Member 1 is the folder itself and has no bytes to compare, so the loop starts at 2.
  for (Int32 i = 2; i <= r->EntryCount(); ++i) {
    Ref<ZipEntry> e = r->Entry(i);
    EXPECT_TRUE(e->Verify()) << e->RawPath() << " " << e->ErrorMessage();
    // The raw paths start with "src/", so placing root in front of one gives the source file.
    EXPECT_EQ(Decoded(e), ReadFile(root + "/" + e->RawPath())) << e->RawPath();
  }

  // The checks with our own reader come first and count even where the tools are missing.
  if (!HaveTools()) GTEST_SKIP() << "unzip, zipinfo or python3 is missing";
  const Command test = Shell("unzip -t " + Quoted(file->NativePath()));
  EXPECT_EQ(test.status, 0) << test.out;
  EXPECT_NE(test.out.find("No errors detected"), std::string::npos) << test.out;
  EXPECT_EQ(lines(Shell("zipinfo -1 " + Quoted(file->NativePath())).out), names);
  const Command py = PythonListing(file->NativePath());
  // The listing starts with the result of the checksum test, then has name, size and mode for each
  // member: "src/a.txt 6 0o100644" for the six bytes of "hello\n".
  std::vector<std::string> listing = {"None", "src/ 0 0o40755"};
  for (size_t i = 1; i < names.size(); ++i)
    listing.push_back(names[i] + " " + std::to_string(ReadFile(root + "/" + names[i]).size()) +
                      (names[i] == "src/tool.sh" ? " 0o100755" : " 0o100644"));
  EXPECT_EQ(lines(py.out), listing) << py.out;
  // Info-ZIP extracts the same files.
  const std::string out = FreshDir("roundtrip-unzip");
  ASSERT_EQ(Shell("unzip -q " + Quoted(file->NativePath()) + " -d " + Quoted(out)).status, 0);
  for (const auto& [name, data] : files) EXPECT_EQ(ReadFile(out + "/src/" + name), data) << name;
  struct stat st;
  ASSERT_EQ(stat((out + "/src/tool.sh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST(ZipAdd, MacBinaryMembersReadBack) {
  const std::string dir = FreshDir("macbinary");
  const std::string data = text(500);
  ASSERT_TRUE(WriteFile(dir + "/notes.txt", data));
  Ref<FolderItem> file = New<FolderItem>(dir + "/mac.zip");
  {
    ZipArchive a;
    ASSERT_TRUE(a.Open(file, true));
    // MacBinary puts a 128-byte header before the data and pads the data to a multiple of 128. The
    // 11890 bytes here round up to 11904, so the member takes 12032.
    EXPECT_EQ(a.CalcItemSize(New<FolderItem>(dir + "/notes.txt"), a.MacBinaryAlways()),
              static_cast<Int32>(128 + (data.size() + 127) / 128 * 128));
    ASSERT_EQ(a.AddItemToRoot(New<FolderItem>(dir + "/notes.txt"), a.MacBinaryAlways()), 1);
    // Smart mode stores a file without a resource fork as it is.
    ASSERT_EQ(a.AddItemWithRawPath(New<FolderItem>(dir + "/notes.txt"), "plain/notes.txt", a.MacBinarySmart()), 2);
    ASSERT_TRUE(a.Close());
  }
  Ref<ZipArchive> r = OpenBytes(ReadFile(file->NativePath()));
  Ref<ZipEntry> mac = r->Entry(1), plain = r->Entry(2);
  EXPECT_EQ(mac->Size(), static_cast<Int32>(128 + (data.size() + 127) / 128 * 128));
  // Decoding with the second argument set gives back the file's data alone, without header or
  // padding.
  EXPECT_EQ(Decoded(mac, true), data);
  Ref<MemoryBlock> header;
  ASSERT_TRUE(mac->GetMacBinaryHeader(header));
  // The header holds the name as a length in byte 1 followed by the characters from byte 2 on.
  EXPECT_EQ(header->StringValue(2, header->UInt8Value(1)), "notes.txt");
  String type, creator, name;
  EXPECT_TRUE(mac->ExtraFieldInCentralDir()->GetTypeCreatorName(type, creator, name));
  EXPECT_EQ(name, "notes.txt");
  EXPECT_EQ(Decoded(plain), data);
  EXPECT_EQ(plain->ExtraFieldInCentralDir()->AsData().size(), 16u);  // the short ZipIt record
  // A plain return lets the test pass on the checks already made, where a skip would hide them.
  if (!HaveTools()) return;
  EXPECT_EQ(Shell("unzip -t " + Quoted(file->NativePath())).status, 0);
  EXPECT_EQ(lines(PythonListing(file->NativePath()).out).at(0), "None");
}

TEST(ZipAdd, FolderWalkOrderAndNames) {
  const std::string root = FreshDir("walk");
  // Each file contains its own relative path, which fixes the total size checked further down.
  for (const char* name : {"b.txt", "a.txt", "C.txt", "back\\slash", ".hidden", "m/m1", "m/inner/i1", "z/z1"}) {
    const std::filesystem::path path = root + "/" + name;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(WriteFile(path.string(), name));
  }
  // Neither of these folders holds a file, so neither may show up in the archive.
  FreshDir("walk/empty/deeper");
  ASSERT_EQ(symlink("a.txt", (root + "/link-file").c_str()), 0);
  ASSERT_EQ(symlink("m", (root + "/link-folder").c_str()), 0);

  // The archive itself lies in the folder, under two names: it is never
  // added, neither is a link to a folder, nor a link to a file unless links
  // are followed (under the name of what it points to).
  Ref<FolderItem> file = New<FolderItem>(root + "/self.zip");
  ZipArchive a;
  ASSERT_TRUE(a.Open(file, true));
  // Opening for writing has already created the file, otherwise there would be nothing to link to.
  // A hard link is the same file under another name, so comparing paths would not recognise it.
  ASSERT_EQ(link(file->NativePath().c_str(), (root + "/self-again.zip").c_str()), 0);
  auto log = New<WalkLog>();
  a.SetProgressMonitor(log);
  ASSERT_TRUE(a.AddFolderContents(New<FolderItem>(root), "top", 0, false));
  // Names sort by byte value, with "." before capitals and capitals before small letters, and
  // "b.txt" before "back\slash" because "." is below "a". The backslash becomes "-" in the
  // member's path, while the monitor sees the name on disk.
  const std::vector<std::string> walked = {"top/.hidden",    "top/C.txt", "top/a.txt",      "top/b.txt",
                                           "top/back-slash", "top/m/m1",  "top/m/inner/i1", "top/z/z1"};
  EXPECT_EQ(Paths(a), walked);
  EXPECT_EQ(log->started,
            (std::vector<std::string>{".hidden", "C.txt", "a.txt", "b.txt", "back\\slash", "m1", "i1", "z1"}));
  // The contents are 7, 5, 5, 5, 10, 4, 10 and 4 bytes long, 50 together. The links and both names
  // of the archive count for nothing.
  EXPECT_EQ(a.CalcFolderSize(New<FolderItem>(root), false, 0), 50);
  // This adds the two files below "m", making ten members, and the next walk adds nine: the eight
  // from before and the linked file.
  ASSERT_TRUE(a.AddFolderContents(New<FolderItem>(root + "/m"), "linked", 0, true));
  ASSERT_TRUE(a.AddFolderContents(New<FolderItem>(root), "followed", 0, true));
  // Positions count from 0 here. "followed/a.txt" stands at 12 for the file and at 15 for
  // link-file, which sorts after "back\slash" but takes its target's name. Two members may thus
  // share one path.
  EXPECT_EQ(Paths(a).at(12), "followed/a.txt");
  EXPECT_EQ(Paths(a).at(15), "followed/a.txt");
  EXPECT_EQ(a.EntryCount(), 10 + 9);
  EXPECT_EQ(log->errors, std::vector<std::string>{});
  ASSERT_TRUE(a.Close());
  Ref<ZipArchive> r = OpenBytes(ReadFile(file->NativePath()));
  for (Int32 i = 1; i <= r->EntryCount(); ++i) EXPECT_TRUE(r->Entry(i)->Verify()) << i;

  // The given path always ends in one "/".
  const std::string one = FreshDir("walk-one");
  ASSERT_TRUE(WriteFile(one + "/x", "x"));
  // A path with or without a closing slash gives the same member, and both "" and "/" put the file
  // at the root without a prefix.
  const struct {
    const char* path;
    const char* name;
  } normalised[] = {{"docs", "docs/x"}, {"docs/", "docs/x"}, {"a//b", "a/b/x"}, {"a//", "a//x"}, {"", "x"}, {"/", "x"}};
  for (const auto& c : normalised) {
    ZipArchive w;
    ASSERT_TRUE(w.Open(newArchive("walk-normalised"), true));
    ASSERT_TRUE(w.AddFolderContents(New<FolderItem>(one), c.path, 0, false));
    EXPECT_EQ(Paths(w), std::vector<std::string>{c.name}) << c.path;
  }
}

TEST(ZipAdd, FailedFilesInAWalk) {
  const std::string root = FreshDir("failing");
  // The names fix the walking order, so the failing file has one neighbour before it and one after
  // it.
  for (const char* name : {"a-ok", "b-bad", "c-ok"}) ASSERT_TRUE(WriteFile(root + "/" + name, name));
  auto folder = New<FolderItem>(root);

  // Without a monitor the first failure stops the walk; what was added stays.
  {
    Refusing a;
    ASSERT_TRUE(a.Open(newArchive("failing-plain"), true));
    EXPECT_FALSE(a.AddFolderContents(folder, "", 0, false));
    EXPECT_EQ(a.ErrorMessage(), "refused");
    EXPECT_EQ(Paths(a), std::vector<std::string>{"a-ok"});
  }
  // A monitor decides for each failed file.
  {
    Refusing a;
    ASSERT_TRUE(a.Open(newArchive("failing-monitor"), true));
    auto log = New<WalkLog>();
    // The third file is aborted during its own progress report, in addition to the refusal of the
    // second.
    log->abortMember = "c-ok";
    a.SetProgressMonitor(log);
    // The walk returns true although two of three files failed, because the monitor let it go on
    // each time. A caller with a monitor has to learn of failures from ZipFileError. The aborted
    // file has code 0 and leaves no member.
    EXPECT_TRUE(a.AddFolderContents(folder, "", 0, false));
    EXPECT_EQ(log->errors, (std::vector<std::string>{"b-bad -2 refused", "c-ok 0 Aborted"}));
    EXPECT_EQ(Paths(a), std::vector<std::string>{"a-ok"});
    log->errors.clear();
    log->stopOnError = true;
    // Now the monitor answers the first failure with stop, so "c-ok" is not reached and the walk
    // returns false. Members from the earlier walk stay.
    EXPECT_FALSE(a.AddFolderContents(folder, "again", 0, false));
    EXPECT_EQ(log->errors, std::vector<std::string>{"b-bad -2 refused"});
    EXPECT_EQ(Paths(a), (std::vector<std::string>{"a-ok", "again/a-ok"}));
  }
  // A monitor may stop the walk before a file; the message stays as it was.
  {
    ZipArchive a;
    ASSERT_TRUE(a.Open(newArchive("failing-stop"), true));
    auto log = New<WalkLog>();
    // The second file is "b-bad", an ordinary file to this plain ZipArchive: the stop comes from
    // the monitor alone and counts as no error.
    log->stopBefore = 2;
    a.SetProgressMonitor(log);
    EXPECT_FALSE(a.AddFolderContents(folder, "", 0, false));
    EXPECT_EQ(a.ErrorMessage(), "");
    EXPECT_EQ(Paths(a), std::vector<std::string>{"a-ok"});
  }
  // A link to nothing, followed, stops the walk through its exception path.
  {
    ASSERT_EQ(symlink("missing", (root + "/dangling").c_str()), 0);
    ZipArchive a;
    ASSERT_TRUE(a.Open(newArchive("failing-link"), true));
    auto log = New<WalkLog>();
    a.SetProgressMonitor(log);
    EXPECT_TRUE(a.AddFolderContents(folder, "skipped", 0, false));
    // The monitor is told of this failure, but its answer to go on does not help: the walk still
    // returns false.
    EXPECT_FALSE(a.AddFolderContents(folder, "followed", 0, true));
    EXPECT_EQ(a.ErrorMessage(), "Unexpected error (exception) in 'z_addFolder'");
    EXPECT_EQ(log->errors, std::vector<std::string>{"dangling -1 Unexpected error (exception) in 'z_addFolder'"});
    // The three members come from the first walk. The second adds none, although three good files
    // sort before "dangling", so it fails before storing its first file.
    EXPECT_EQ(a.EntryCount(), 3);
  }
}

// A FIFO, a socket: passed over by the walk, never opened, never stored, with
// MacBinary or without; refused when given alone.
TEST(ZipAdd, AWalkPassesOverFifosAndSockets) {
  const std::string root = FreshDir("special");
  ASSERT_TRUE(WriteFile(root + "/a.txt", "a"));
  const std::string fifo = root + "/fifo", socketPath = root + "/socket";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address holds the path in a small fixed array, and strcpy needs room for the terminating
  // zero as well, hence less than and not equal.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  // Binding is what creates the socket's entry in the folder.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Followed, a link to the FIFO is the FIFO.
  ASSERT_EQ(symlink("fifo", (root + "/fifo-link").c_str()), 0);
  // Should anything open the FIFO, this writer lets it go on, and what it
  // stored shows.
  std::thread writer([&] {
    const int w = open(fifo.c_str(), O_WRONLY);
    if (w >= 0) close(w);
  });

  ZipArchive a;
  ASSERT_TRUE(a.Open(newArchive("special-out"), true));
  // The first walk leaves links alone and the second follows them, so the FIFO is met directly in
  // both and through fifo-link in the second.
  EXPECT_TRUE(a.AddFolderContents(New<FolderItem>(root), "never", a.MacBinaryNever(), false)) << a.ErrorMessage();
  EXPECT_TRUE(a.AddFolderContents(New<FolderItem>(root), "always", a.MacBinaryAlways(), true)) << a.ErrorMessage();
  EXPECT_EQ(Paths(a), (std::vector<std::string>{"never/a.txt", "always/a.txt"}));
  // Just the single byte of a.txt counts.
  EXPECT_EQ(a.CalcFolderSize(New<FolderItem>(root), false, a.MacBinaryNever()), 1);
  for (const std::string& path : {fifo, socketPath}) {
    // Given on its own, such an item is refused with -2 and a message, whereas the walk passes
    // over it and still returns true.
    EXPECT_EQ(a.AddItemToRoot(New<FolderItem>(path), a.MacBinaryAlways()), -2) << path;
    EXPECT_EQ(a.ErrorMessage(), "Only files and folders can be stored");
  }
  EXPECT_EQ(a.EntryCount(), 2);
  EXPECT_TRUE(a.Close());

  // The writer waits for a reader: one that does not wait itself lets it end.
  const int r = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  // The reading end stays open until the writer has ended. Closed earlier, it might be gone before
  // the writer's open begins, and join would then wait without end.
  writer.join();
  close(r);
  close(sock);
}

TEST(ZipAdd, SingleItemsAndRefusals) {
  const std::string dir = FreshDir("items");
  FreshDir("items/Docs");
  ASSERT_TRUE(WriteFile(dir + "/a\\b", "ab"));
  ASSERT_TRUE(WriteFile(dir + "/mode", "m"));
  chmod((dir + "/mode").c_str(), 0640);
  ASSERT_EQ(symlink("mode", (dir + "/link").c_str()), 0);
  auto item = [&](const char* name) { return New<FolderItem>(dir + "/" + name); };

  ZipArchive a;
  ASSERT_TRUE(a.Open(newArchive("items-out"), true));
  // The expected numbers run through the whole test as each add appends one member. The nil item
  // returns 0 and uses up no number, so the next add gets 3.
  EXPECT_EQ(a.AddItemToRoot(item("Docs"), 0), 1);
  EXPECT_EQ(a.AddItemToRoot(item("a\\b"), 0), 2);
  EXPECT_EQ(a.AddItemToRoot(nil, 0), 0);
  EXPECT_EQ(a.ErrorMessage(), "no file reference given");
  EXPECT_EQ(a.AddItemWithRawPath(item("mode"), "plain", 0), 3);
  // Switched on halfway, so that members 1 to 3 keep system and attributes at 0 while member 4
  // gets 3 and its mode.
  a.PreserveUnixPermissions(true);
  EXPECT_EQ(a.AddItemWithRawPath(item("mode"), "with mode", 0), 4);
  // A link's own mode is never stored: the member holds what it points to.
  EXPECT_EQ(a.AddItemWithRawPath(item("link"), "link", 0), 5);
  EXPECT_EQ(a.AddItemToRoot(item("Docs"), 2), 6);
  EXPECT_FALSE(a.AddFolderContents(nil, "x", 0, false));
  EXPECT_EQ(a.ErrorMessage(), "no folder reference given");
  // A folder's path gets a closing "/", and the same folder added twice gives two members.
  EXPECT_EQ(Paths(a), (std::vector<std::string>{"Docs/", "a-b", "plain", "with mode", "link", "Docs/"}));
  // The members picked are a folder, a file before permissions were kept, a file after, and a
  // link. The link has attributes of 0 even with permissions kept.
  const struct {
    Int32 index, os, attributes, size;
  } entries[] = {{1, 0, 0, 0}, {3, 0, 0, 1}, {4, 3, static_cast<Int32>(0100640u << 16), 1}, {5, 0, 0, 1}};
  for (const auto& e : entries) {
    SCOPED_TRACE(e.index);
    EXPECT_EQ(a.Entry(e.index)->OSMadeBy(), e.os);
    EXPECT_EQ(a.Entry(e.index)->ExternalFileAttributes(), e.attributes);
    EXPECT_EQ(a.Entry(e.index)->Size(), e.size);
  }
  EXPECT_EQ(a.Entry(6)->Size(), 128);  // a folder in MacBinary mode: its header
  EXPECT_EQ(Decoded(a.Entry(5)), "m");
  EXPECT_TRUE(a.Close());

  // An archive opened for reading refuses single items with 0 and walks with false, yet can still
  // work out a size: 2 for the contents "ab".
  ZipArchive r;
  ASSERT_TRUE(r.Open(FixtureFile("python.zip"), false));
  EXPECT_EQ(r.AddItemToRoot(item("mode"), 0), 0);
  EXPECT_EQ(r.ErrorMessage(), "Archive was opened read-only");
  EXPECT_FALSE(r.AddFolderContents(New<FolderItem>(dir), "", 0, false));
  EXPECT_EQ(r.ErrorMessage(), "Archive was opened read-only");
  EXPECT_EQ(r.CalcItemSize(item("a\\b"), 0), 2);
  EXPECT_EQ(r.EntryCount(), 6);
}

TEST(ZipAdd, RawPathsAndNames) {
  const std::string base = FreshDir("rawpath");
  FreshDir("rawpath/a/b");
  ASSERT_TRUE(WriteFile(base + "/a/b/c.txt", "c"));
  const std::string outside = FreshDir("rawpath-outside");
  // The same folder can now be reached by two different paths, which a comparison of path text
  // alone would treat as unrelated.
  ASSERT_EQ(symlink(base.c_str(), (outside + "/base-link").c_str()), 0);
  OpenArchive a;
  auto at = [](const std::string& p) { return New<FolderItem>(p); };
  // The result is the item's path relative to the base, without a leading slash. It is empty both
  // for the base itself and for an item outside it, so a caller cannot tell these apart by the
  // result.
  const struct {
    std::string base, item, raw;
  } cases[] = {
      {base, base + "/a/b/c.txt", "a/b/c.txt"},
      {base, base + "/a", "a"},
      {base, base, ""},
      {base, outside, ""},
      {base + "/a/b/c.txt", base + "/a/b/c.txt", ""},
      // A base reached through a link is the folder it points to.
      {outside + "/base-link", base + "/a/b", "a/b"},
  };
  for (const auto& c : cases) EXPECT_EQ(a.RawPath(at(c.base), at(c.item)), c.raw) << c.base << " " << c.item;
  // A missing item gives an empty path, but a missing base throws.
  EXPECT_EQ(a.RawPath(at(base), nil), "");
  EXPECT_THROW(a.RawPath(nil, at(base)), NilObjectException);
  EXPECT_THROW(a.z_sameFolderItem(nil, at(base)), NilObjectException);

  // Separators inside a single name turn into "-", so a name cannot add a folder level: "a" and
  // "b/c" give "a/b-c". An empty name is kept and yields two slashes in a row.
  const struct {
    Array<String> names;
    const char* raw;
  } joined[] = {{{"x", "y\\z"}, "x/y-z"}, {{}, ""}, {{"a", "", "b"}, "a//b"}, {{"a", "b/c"}, "a/b-c"}};
  for (const auto& c : joined) EXPECT_EQ(a.RawPath(c.names), c.raw);
  // A name is invalid when it contains either kind of slash. The empty name counts as valid.
  for (const char* bad : {"a\\b", "a/b", "/"}) EXPECT_FALSE(a.IsValidName(bad)) << bad;
  for (const char* good : {"", "a-b", "a b.txt"}) EXPECT_TRUE(a.IsValidName(good)) << good;
}
