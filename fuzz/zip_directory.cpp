// Opening a fuzzed archive for reading: its central directory, every entry's
// header fields and its local extra field. An archive that opens lists as
// many entries as it counts, finds each by its raw path, refuses indexes out
// of range, closes cleanly and is never written; one that does not open says
// why.
#include "fuzz/FuzzSupport.h"
#include "platform/Exceptions.h"
#include "platform/FolderItem.h"
#include "zip/ZipArchive.h"

namespace {

template <class E, class F>
bool Raises(F&& f) {
  try {
    f();
  } catch (const E&) {
    return true;
  }
  return false;
}

void CheckArchive(const std::string& path, bool dosNames) {
  ZipArchive a;
  const Ref<FolderItem> file = New<FolderItem>(path);
  if (!a.Open(file, false, dosNames ? a.EncodedAsDOSLatinUS() : a.EncodedAsUnicode())) {
    FUZZ_CHECK(!a.IsOpen());
    FUZZ_CHECK(!a.ErrorMessage().empty());
    return;
  }
  FUZZ_CHECK(a.IsOpen() && !a.IsWritable());
  const Int32 n = a.EntryCount();
  FUZZ_CHECK(n >= 0);
  FUZZ_CHECK(a.AllEntriesAsRawPaths().Count() == n);
  for (Int32 i = 1; i <= n; ++i) {
    const Ref<ZipEntry> e = a.Entry(i);
    FUZZ_CHECK(e);
    const String raw = e->RawPath();
    // A name is found by the bytes its text encodes to, which are the stored
    // bytes only when the text reads back to them (a DOS name does not).
    if (!raw.empty() && raw[0] != '/' && e->SameRawPath(raw)) {
      const Int32 at = a.EntryIdxByRawPath(raw, 1);
      FUZZ_CHECK(at >= 1 && at <= i);
    }
    Array<String> parts;
    e->GetPath(parts);
    // A name of no components ("", "./") has no last one to give.
    if (parts.Empty()) {
      FUZZ_CHECK(Raises<OutOfBoundsException>([&] { e->Name(); }));
    } else {
      FUZZ_CHECK(e->Name() == parts(parts.Ubound()));
    }
    e->Comment();
    e->Time();
    e->IsDirectory();
    e->IsEncrypted();
    e->CanExtract();
    e->CompressionMethod();
    e->Size();
    e->CompressedSize();
    e->IsTextFile();
    e->ExtraFieldInCentralDir();
    e->ExtraField();  // read from the local header
  }
  FUZZ_CHECK(Raises<OutOfBoundsException>([&] { a.Entry(0); }));
  FUZZ_CHECK(Raises<OutOfBoundsException>([&] { a.Entry(n + 1); }));
  FUZZ_CHECK(a.Close());
  FUZZ_CHECK(!a.IsOpen());
  FUZZ_CHECK(Raises<RuntimeException>([&] { a.Entry(1); }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::TempHome() + "/cwd/archive.zip";
  FUZZ_CHECK(fuzz::WriteFile(path, bytes));
  CheckArchive(path, false);
  CheckArchive(path, true);
  bool exists = false;
  FUZZ_CHECK(fuzz::ReadFile(path, &exists) == bytes && exists);
  return 0;
}
