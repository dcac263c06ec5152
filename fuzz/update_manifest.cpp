// The update archive's manifest, read from a comment: a comment reads only
// when it is exactly the manifest that its own values write (one spelling),
// and a refused one leaves the manifest as it was. The other way round, the
// manifest written for values taken from the input always reads back to them.
#include "commands/UpdateArchive.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Crypto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view comment(reinterpret_cast<const char*>(data), size);
  UpdateManifest m;
  m.Build = -7;
  m.SHA256 = "untouched";
  const bool read = ReadUpdateManifest(comment, m);
  if (!read) {
    FUZZ_CHECK(m.Build == -7 && m.SHA256 == "untouched" && m.Signature.empty() && m.SignedText.empty());
  } else {
    FUZZ_CHECK(m.Build > 0);
    FUZZ_CHECK(m.SHA256.size() == SHA256Digest::kSize && m.Signature.size() == Ed25519::kSignatureSize);
    FUZZ_CHECK(m.SignedText == UpdateManifestText(m.Build, m.SHA256));
    FUZZ_CHECK(comment == m.SignedText + "ed25519 " + EncodeHex(m.Signature) + "\n");
  }

  // A manifest from the input's first 4 + 32 + 64 bytes.
  if (size >= 100) {
    const Int32 build = static_cast<Int32>(
        ((UInt32{data[0]} << 24) | (UInt32{data[1]} << 16) | (UInt32{data[2]} << 8) | data[3]) & 0x7FFFFFFF);
    const std::string_view digest = comment.substr(4, 32), signature = comment.substr(36, 64);
    const String text = UpdateManifestText(build, digest) + "ed25519 " + EncodeHex(signature) + "\n";
    UpdateManifest back;
    const bool ok = ReadUpdateManifest(text, back);
    FUZZ_CHECK(ok == (build > 0));
    if (ok) FUZZ_CHECK(back.Build == build && back.SHA256 == digest && back.Signature == signature);
  }
  return 0;
}
