// The preferences file's decoder: whatever it reads encodes back to the same
// bytes, and reads back the same.
#include "app/PrefsFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool SameContents(const PrefsFile::Contents& a, const PrefsFile::Contents& b) {
  return a.Top == b.Top && a.Left == b.Left && a.Height == b.Height && a.Width == b.Width && a.TabNames == b.TabNames &&
         a.Agreed == b.Agreed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const PrefsFile::Reading r = PrefsFile::Decode(bytes);

  const bool tagged = size >= 8 && bytes.substr(0, 8) == std::string_view("\x07QZVKLDN", 8);
  FUZZ_CHECK(r.HasRect == (tagged && size >= 8 + 2 + 8));
  FUZZ_CHECK(r.Version == 0 || tagged);
  FUZZ_CHECK(r.Complete == r.HasAgreed);
  FUZZ_CHECK(r.Values.TabNames.size() <= PrefsFile::kMaxTabs);
  for (const String& name : r.Values.TabNames) FUZZ_CHECK(name.size() <= PrefsFile::kMaxNameBytes);
  if (!r.HasRect) FUZZ_CHECK(r.Values.Top == 0 && r.Values.Left == 0 && r.Values.Height == 0 && r.Values.Width == 0);
  if (r.Version <= 1) FUZZ_CHECK(r.Values.TabNames.Empty());
  if (!r.HasAgreed) FUZZ_CHECK(!r.Values.Agreed);

  // A whole file of the current version, its flag a plain 0 or 1, is what the
  // encoder writes for what was read (anything after it is not read).
  const String encoded = PrefsFile::Encode(r.Values);
  if (r.Complete && r.HasRect && r.Version == PrefsFile::kVersion) {
    FUZZ_CHECK(encoded.size() <= size);
    if (static_cast<UInt8>(bytes[encoded.size() - 1]) <= 1) FUZZ_CHECK(bytes.substr(0, encoded.size()) == encoded);
  }

  // What the encoder writes reads back whole and the same, in any case.
  const PrefsFile::Reading again = PrefsFile::Decode(encoded);
  FUZZ_CHECK(again.Complete && again.HasRect && again.Version == PrefsFile::kVersion);
  FUZZ_CHECK(SameContents(again.Values, r.Values));
  FUZZ_CHECK(PrefsFile::Encode(again.Values) == encoded);

  // A file cut short reads no further than the bytes go: its acceptance is
  // never taken from past the cut.
  if (size > 0) {
    const PrefsFile::Reading cut = PrefsFile::Decode(bytes.substr(0, size - 1));
    if (r.Complete && r.HasRect && r.Version == PrefsFile::kVersion && encoded.size() == size)
      FUZZ_CHECK(!cut.Complete);
  }
  return 0;
}
