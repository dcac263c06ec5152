// Every entry of a fuzzed archive extracted into a fresh folder of the
// temporary home, as it is and with MacBinary and AppleDouble decoding.
// Nothing is ever written outside that folder, every destination lies inside
// it, and a file extracted as it is holds the member's bytes.
#include "fuzz/ZipSupport.h"

#include <filesystem>

namespace fs = std::filesystem;
using fuzz::Tree;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Ref<ZipArchive> a = fuzz::OpenArchive(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!a) return 0;
  const std::string home = fuzz::TempHome();
  fuzz::WriteFile(home + "/cwd/beside.txt", "kept");
  for (bool macBinary : {false, true}) {
    const std::string base = home + "/cwd/out";
    std::error_code ec;
    fs::remove_all(base, ec);
    fs::create_directories(base);
    const auto before = Tree(home, base);
    const Ref<FolderItem> folder = New<FolderItem>(base);
    for (Int32 i = 1; i <= a->EntryCount(); ++i) {
      const Ref<ZipEntry> e = a->Entry(i);
      const Ref<FolderItem> dest = e->MakeDestination(folder, false);
      if (!dest) continue;
      const std::string path = dest->NativePath();
      // An empty name stands for the folder itself.
      FUZZ_CHECK(path == base || path.compare(0, base.size() + 1, base + "/") == 0);
      FUZZ_CHECK(path.find("/../") == path.npos && path.find("/./") == path.npos);
      const bool ok = e->Extract(dest, macBinary, true);
      if (ok && !macBinary && !e->IsDirectory()) {
        bool exists = false;
        const std::string bytes = fuzz::ReadFile(path, &exists);
        FUZZ_CHECK(exists && bytes.size() == static_cast<UInt32>(e->Size()));
        FUZZ_CHECK(fuzz::Crc(0, bytes) == e->z_Header()->UInt32Value(16));
      }
    }
    FUZZ_CHECK(Tree(home, base) == before);
  }
  FUZZ_CHECK(fuzz::ReadFile(home + "/cwd/beside.txt") == "kept");
  FUZZ_CHECK(a->Close());
  return 0;
}
