// Every entry of a fuzzed archive decoded into memory, as it is and with
// MacBinary and AppleDouble decoding. A member that decodes gives exactly its
// stored size in bytes with its stored CRC-32, Verify agrees, and only an
// entry that can be extracted (or a folder's) decodes.
#include "fuzz/ZipSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Ref<ZipArchive> a = fuzz::OpenArchive(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!a) return 0;
  for (Int32 i = 1; i <= a->EntryCount(); ++i) {
    const Ref<ZipEntry> e = a->Entry(i);
    Ref<MemoryBlock> header;
    auto plain = New<fuzz::CountingSink>(), plainRsrc = New<fuzz::CountingSink>();
    const bool ok = e->Extract(false, plain, plainRsrc, header);
    // A folder's member holds no bytes; it decodes to nothing.
    FUZZ_CHECK(!ok || e->CanExtract() || e->IsDirectory());
    if (ok && e->IsDirectory()) {
      FUZZ_CHECK(plain->count == 0 && plainRsrc->count == 0);
    } else if (ok) {
      FUZZ_CHECK(plain->count == static_cast<UInt32>(e->Size()));
      FUZZ_CHECK(plain->crc == e->z_Header()->UInt32Value(16));
      FUZZ_CHECK(plainRsrc->count == 0);
    } else {
      FUZZ_CHECK(!e->ErrorMessage().empty());
    }
    // Verify checks a folder's member too, which extracting does not read.
    if (!e->IsDirectory()) FUZZ_CHECK(e->Verify() == ok);

    auto forks = New<fuzz::CountingSink>(), forksRsrc = New<fuzz::CountingSink>();
    Ref<MemoryBlock> macHeader;
    const bool decoded = e->Extract(true, forks, forksRsrc, macHeader);
    // Without a header found, the data fork is the member as it is.
    if (decoded && !macHeader && !e->IsDirectory())
      FUZZ_CHECK(ok && forks->count == plain->count && forks->crc == plain->crc);
    Ref<MemoryBlock> found;
    e->GetMacBinaryHeader(found);
  }
  FUZZ_CHECK(a->Close());
  return 0;
}
