// An update archive checked against the harness's own key, then signed with
// it and checked again. A fuzzed file's verdict agrees with its build and the
// running build, and no stranger's key lets it through. Signing succeeds for
// every file with a zip end record whose comment is empty or a manifest (the
// others are unsigned): the signed file is the same bytes up to the comment,
// verifies as the signed build, is refused under a stranger's key, under a
// running build as new, and as altered once a byte before the comment changes.
#include "commands/UpdateArchive.h"
#include "commands/VersionReply.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Crypto.h"

#include <filesystem>

namespace {

// The harness's key, bytes 1 to 32 (fuzz/make-seeds signs seeds with it and
// with another, bytes 101 to 132); a stranger's that signed no seed.
String Key(UInt8 first) {
  String k;
  for (UInt8 c = first; k.size() < Ed25519::kKeySize; ++c) k += static_cast<char>(c);
  return k;
}
const String kKey = Key(1), kPublic = Ed25519::PublicKey(kKey);
const String kStranger = Ed25519::PublicKey(Key(201));

UpdateCheck Check(const std::string& path, std::string_view key, Int32 running) {
  return VerifyUpdateArchive(FolderItem(path), key, running);
}

bool Signed(UpdateVerdict v) {
  return v == UpdateVerdict::Verified || v == UpdateVerdict::NotNewer || v == UpdateVerdict::Altered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FUZZ_CHECK(kPublic.size() == Ed25519::kKeySize && kStranger.size() == Ed25519::kKeySize);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string dir = fuzz::TempHome() + "/cwd";
  const std::string in = dir + "/update.zip", out = dir + "/signed.zip";
  std::error_code ec;
  std::filesystem::remove(out, ec);
  FUZZ_CHECK(fuzz::WriteFile(in, bytes));

  const UpdateCheck c = Check(in, kPublic, kBuildNumber);
  FUZZ_CHECK(c.Verdict != UpdateVerdict::Unreadable);
  FUZZ_CHECK(Signed(c.Verdict) == (c.Build > 0));
  if (c.Verdict == UpdateVerdict::Verified) FUZZ_CHECK(c.Build > kBuildNumber);
  if (c.Verdict == UpdateVerdict::NotNewer) FUZZ_CHECK(c.Build <= kBuildNumber);
  if (c.Verdict == UpdateVerdict::Verified || c.Verdict == UpdateVerdict::NotNewer) {
    const UpdateCheck older = Check(in, kPublic, c.Build - 1), same = Check(in, kPublic, c.Build);
    FUZZ_CHECK(older.Verdict == UpdateVerdict::Verified && same.Verdict == UpdateVerdict::NotNewer);
  }
  const UpdateVerdict strange = Check(in, kStranger, 0).Verdict;
  FUZZ_CHECK(strange == (c.Verdict == UpdateVerdict::Unsigned ? UpdateVerdict::Unsigned : UpdateVerdict::BadSignature));

  const Int32 build = kBuildNumber + 1 + static_cast<Int32>(size % 1000);
  String error;
  if (!SignUpdateArchive(FolderItem(in), FolderItem(out), kKey, build, &error)) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(c.Verdict == UpdateVerdict::Unsigned);
    FUZZ_CHECK(!std::filesystem::exists(out, ec));
  } else {
    FUZZ_CHECK(fuzz::ReadFile(in) == bytes);
    const std::string signedBytes = fuzz::ReadFile(out);
    UpdateManifest m;
    const String comment = signedBytes.substr(signedBytes.size() - std::min<size_t>(signedBytes.size(), 256));
    const size_t head = comment.rfind("telvane-update 1\n");
    FUZZ_CHECK(head != comment.npos && ReadUpdateManifest(std::string_view(comment).substr(head), m));
    FUZZ_CHECK(m.Build == build);
    // The end record (22 bytes) ends where the comment begins.
    const size_t commentAt = signedBytes.size() - (comment.size() - head);
    FUZZ_CHECK(commentAt >= 22 && signedBytes.compare(commentAt - 22, 4, "PK\x05\x06") == 0);
    const size_t covered = commentAt - 2;
    FUZZ_CHECK(bytes.substr(0, covered) == std::string_view(signedBytes).substr(0, covered));

    const UpdateCheck s = Check(out, kPublic, kBuildNumber);
    FUZZ_CHECK(s.Verdict == UpdateVerdict::Verified && s.Build == build);
    FUZZ_CHECK(Check(out, kPublic, build).Verdict == UpdateVerdict::NotNewer);
    FUZZ_CHECK(Check(out, kStranger, kBuildNumber).Verdict == UpdateVerdict::BadSignature);
    if (commentAt > 22) {
      std::string altered = signedBytes;
      altered[0] = static_cast<char>(altered[0] ^ 0x20);
      FUZZ_CHECK(fuzz::WriteFile(out, altered));
      FUZZ_CHECK(Check(out, kPublic, kBuildNumber).Verdict == UpdateVerdict::Altered);
    }
  }
  return 0;
}
