// The whole-archive job of the update installer: ZipThread.Decompress of a
// fuzzed archive into a fresh folder of the temporary home, with MacBinary
// decoding, the cooperative threads run until the job is done. The folder's
// volume has at most kRoom bytes free (FreeSpace is wrapped), so an archive
// whose sizes add up to more is refused before anything is written. Nothing
// outside the folder changes, no more is written than the entries' sizes add
// up to (their AppleDouble companions' included), the job ends with its
// archive closed, and it succeeds exactly when every entry was extracted,
// saying nothing but of cut names; a failure says why in one message.
#include "fuzz/ZipSupport.h"
#include "platform/Thread.h"
#include "zip/ZipThread.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
constexpr Int64 kRoom = Int64{8} << 20;
const String kNoRoom = "There is not enough free space at the destination to extract the archive";
const String kTruncatedNames =
    "One or more extracted files may have truncated names because they were longer than 31 bytes";

UInt64 BytesBelow(const std::string& root) {
  UInt64 n = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->symlink_status(ec).type() == fs::file_type::regular) n += it->file_size(ec);
  return n;
}
}  // namespace

extern "C" Int64 __real__Z9FreeSpaceRK10FolderItem(const FolderItem& item);
extern "C" Int64 __wrap__Z9FreeSpaceRK10FolderItem(const FolderItem& item) {
  const Int64 room = __real__Z9FreeSpaceRK10FolderItem(item);
  return room < 0 ? kRoom : std::min(room, kRoom);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Ref<ZipArchive> archive = fuzz::OpenArchive(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!archive) return 0;
  const std::string home = fuzz::TempHome();
  const std::string base = home + "/cwd/job";
  std::error_code ec;
  fs::remove_all(base, ec);
  fs::create_directories(base);
  FUZZ_CHECK(fuzz::WriteFile(home + "/cwd/beside.txt", "kept"));
  const auto before = fuzz::Tree(home, base);
  const Int32 entries = archive->EntryCount();
  Double sum = 0;
  for (Int32 i = 1; i <= entries; ++i) {
    const Ref<ZipEntry> e = archive->Entry(i);
    sum += static_cast<UInt32>(e->Size());
    if (const Ref<ZipEntry> companion = e->AppleDoubleEntry()) sum += static_cast<UInt32>(companion->Size());
  }

  const Ref<ZipThread> job = New<ZipThread>();
  job->Decompress(archive, New<FolderItem>(base), true);
  ThreadScheduler::RunUntil([&] { return bool(job->done); });

  FUZZ_CHECK(job->done);
  FUZZ_CHECK(!archive->IsOpen());
  FUZZ_CHECK(fuzz::Tree(home, base) == before);
  FUZZ_CHECK(fuzz::ReadFile(home + "/cwd/beside.txt") == "kept");
  FUZZ_CHECK(static_cast<Double>(BytesBelow(base)) <= sum);
  FUZZ_CHECK(job->extracted >= 0 && job->extracted <= entries);
  const Array<String>& messages = job->messages;
  if (sum > static_cast<Double>(kRoom)) {
    FUZZ_CHECK(!job->succeeded && job->extracted == 0);
    FUZZ_CHECK(messages == Array<String>{kNoRoom});
    FUZZ_CHECK(fs::is_empty(base, ec));
  } else if (job->succeeded) {
    FUZZ_CHECK(job->extracted == entries);
    FUZZ_CHECK(messages.Empty() || messages == Array<String>{kTruncatedNames});
  } else {
    FUZZ_CHECK(messages.Count() == 1 && messages(0) != kNoRoom);
  }
  return 0;
}
