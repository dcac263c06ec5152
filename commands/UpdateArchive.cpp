/*
 * Signs zip archives and checks them, using a manifest kept in the archive comment. Both
 * directions locate the end record with findEndRecord, then hash the bytes up to its
 * comment-length field with readPrefix. Signing writes those same bytes to another file, followed
 * by a new length and comment. Checking parses the comment, tests the signature over its first
 * lines, and only then compares the digest and the build number. The text that UpdateManifestText
 * makes and the lines that ReadUpdateManifest takes must stay in step, byte for byte.
 */
#include "commands/UpdateArchive.h"

#include "platform/Crypto.h"
#include "platform/Thread.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view kHead = "telvane-update 1\n";
constexpr Int64 kEndRecordSize = 22;
// The end record's comment-length field, from the record's start.
constexpr Int64 kCommentLengthAt = 20;
constexpr Int64 kMaxComment = 65535;
// Bounds the memory one read takes and sets how often readPrefix yields to other threads.
constexpr Int64 kChunk = 1 << 20;

// Strips "key value\n" off the front of text; False when it does not begin so.
Boolean takeLine(std::string_view& text, std::string_view key, std::string_view& value) {
  // The size test comes before text[key.size()] is read, so a text that ends right after the key
  // is refused without reading past its end.
  if (text.substr(0, key.size()) != key || text.size() <= key.size() || text[key.size()] != ' ') return false;
  const size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  value = text.substr(key.size() + 1, end - key.size() - 1);
  text.remove_prefix(end + 1);
  return true;
}

Boolean takeHex(std::string_view value, size_t bytes, String& out) {
  if (value.size() != bytes * 2) return false;
  // One spelling only: lowercase.
  if (std::any_of(value.begin(), value.end(), [](char c) { return c >= 'A' && c <= 'F'; })) return false;
  return DecodeHex(value, out);
}

// One spelling per number: no sign, no leading zero, and so no 0 at all. Ten digits fit an Int64,
// which lets 2147483648 be parsed and then refused for exceeding INT32_MAX.
Boolean takeBuild(std::string_view value, Int32& build) {
  if (value.empty() || value.size() > 10 || value[0] == '0') return false;
  if (!std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  Int64 n = 0;
  const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
  if (r.ec != std::errc() || n > INT32_MAX) return false;
  build = static_cast<Int32>(n);
  return true;
}

// Low byte first, as zip stores its numbers: 0x34 0x12 gives 0x1234. The caller must make sure
// that two bytes exist at this offset.
UInt32 le16(std::string_view s, size_t at) {
  return static_cast<UInt8>(s[at]) | static_cast<UInt32>(static_cast<UInt8>(s[at + 1])) << 8;
}

struct EndRecord {
  Int64 at = -1;  // offset of the record in the file
  String comment;
};

enum class Found { Yes, No, ReadFailed };

// The zip end record whose comment runs exactly to the end of the file.
Found findEndRecord(BinaryStream& s, EndRecord& end) {
  const Int64 size = s.Length();
  if (size < kEndRecordSize) return Found::No;
  const Int64 tailLength = std::min(size, kEndRecordSize + kMaxComment);
  s.SetPosition(size - tailLength);
  const String tail = s.Read(tailLength);
  if (s.ReadError() || static_cast<Int64>(tail.size()) != tailLength) return Found::ReadFailed;
  // Starts at the last place where a whole record fits, so the length field read below lies inside
  // tail. Searching from the end also covers an archive without a comment at the first step.
  for (Int64 p = tailLength - kEndRecordSize; p >= 0; --p) {
    const size_t at = static_cast<size_t>(p);
    if (tail.compare(at, 4, "PK\x05\x06") != 0) continue;
    // The signature bytes can also occur by chance in data or in a comment, so the stated length
    // must reach exactly to the end. In a 1000-byte file with a 200-byte comment the record is at
    // 778, as 1000 - 778 - 22 = 200.
    if (static_cast<Int64>(le16(tail, at + kCommentLengthAt)) != tailLength - p - kEndRecordSize) continue;
    end.at = size - tailLength + p;
    end.comment = tail.substr(at + kEndRecordSize);
    return Found::Yes;
  }
  return Found::No;
}

// Hands the bytes [0, length) of the stream to each, in chunks; False on a read failure.
template <class Each>
Boolean readPrefix(BinaryStream& s, Int64 length, Each&& each) {
  s.SetPosition(0);
  for (Int64 done = 0; done < length;) {
    const Int64 n = std::min(kChunk, length - done);
    const String chunk = s.Read(n);
    if (s.ReadError() || static_cast<Int64>(chunk.size()) != n) return false;
    // The callback can end the walk too, as the copy in SignUpdateArchive does on a write error;
    // the caller gets the same False as for a failed read.
    if (!each(chunk)) return false;
    done += n;
    YieldToNextThread();
  }
  return true;
}

}  // namespace

String UpdateManifestText(Int32 build, std::string_view sha256) {
  return String(kHead) + "build " + std::to_string(build) + "\nsha256 " + EncodeHex(sha256) + "\n";
}

Boolean ReadUpdateManifest(std::string_view comment, UpdateManifest& manifest) {
  std::string_view rest = comment;
  if (rest.substr(0, kHead.size()) != kHead) return false;
  rest.remove_prefix(kHead.size());
  std::string_view build, digest, signature;
  // Filled apart from the output, so manifest keeps its old value when a later line is refused.
  UpdateManifest m;
  if (!takeLine(rest, "build", build) || !takeBuild(build, m.Build)) return false;
  if (!takeLine(rest, "sha256", digest) || !takeHex(digest, SHA256Digest::kSize, m.SHA256)) return false;
  // What has been consumed so far is the signed text, so this must run before the ed25519 line is
  // taken. With build 1310081 that is 17 + 14 + 72 = 103 bytes.
  m.SignedText = String(comment.substr(0, comment.size() - rest.size()));
  if (!takeLine(rest, "ed25519", signature) || !takeHex(signature, Ed25519::kSignatureSize, m.Signature)) return false;
  if (!rest.empty()) return false;
  manifest = std::move(m);
  return true;
}

UpdateCheck VerifyUpdateArchive(const FolderItem& archive, std::string_view publicKey, Int32 runningBuild) {
  UpdateCheck check;
  FolderItem file(archive.NativePath());
  if (file.Directory()) return check;
  Ref<BinaryStream> s = file.OpenAsBinaryFile(false);
  if (!s) return check;
  EndRecord end;
  const Found found = findEndRecord(*s, end);
  UpdateManifest m;
  if (found == Found::ReadFailed) return check;
  check.Verdict = UpdateVerdict::Unsigned;
  if (found == Found::No || !ReadUpdateManifest(end.comment, m)) return check;
  check.Verdict = UpdateVerdict::BadSignature;
  // The digest and build are only claims until this passes, so the build is reported after it and
  // the file is hashed after it.
  if (!Ed25519::Verify(publicKey, m.SignedText, m.Signature)) return check;
  check.Build = m.Build;
  SHA256Digest digest;
  if (!readPrefix(*s, end.at + kCommentLengthAt, [&](const String& chunk) {
        digest.Update(chunk);
        return true;
      })) {
    check.Verdict = UpdateVerdict::Unreadable;
    return check;
  }
  if (digest.Final() != m.SHA256) {
    check.Verdict = UpdateVerdict::Altered;
    return check;
  }
  // An equal build number gives NotNewer.
  check.Verdict = m.Build > runningBuild ? UpdateVerdict::Verified : UpdateVerdict::NotNewer;
  return check;
}

Boolean SignUpdateArchive(const FolderItem& in, const FolderItem& out, std::string_view privateKey, Int32 build,
                          String* error) {
  auto fail = [&](const String& why) {
    if (error) *error = why;
    return false;
  };
  if (build <= 0) return fail("the build number must be a positive number");
  if (Ed25519::PublicKey(privateKey).empty()) return fail("the private key is not an Ed25519 key");
  if (in == out) return fail("the signed archive must go to another file");
  FolderItem source(in.NativePath());
  Ref<BinaryStream> s = source.OpenAsBinaryFile(false);
  if (!s) return fail("cannot open " + in.NativePath());
  EndRecord end;
  const Found found = findEndRecord(*s, end);
  if (found == Found::ReadFailed) return fail("cannot read " + in.NativePath());
  if (found == Found::No) return fail(in.NativePath() + " is not a zip archive (no end record)");
  UpdateManifest old;
  // An earlier manifest is recognised by its form alone; its signature is not checked, since it is
  // about to be replaced.
  if (!end.comment.empty() && !ReadUpdateManifest(end.comment, old))
    return fail(in.NativePath() + " has an archive comment already");

  // Stops before the length field, the first bytes that signing changes, so signing an archive
  // again with another build gives the same digest.
  const Int64 covered = end.at + kCommentLengthAt;
  SHA256Digest digest;
  if (!readPrefix(*s, covered, [&](const String& chunk) {
        digest.Update(chunk);
        return true;
      }))
    return fail("cannot read " + in.NativePath());
  const String manifest = UpdateManifestText(build, digest.Final());
  const String signature = Ed25519::Sign(privateKey, manifest);
  if (signature.empty()) return fail("signing failed");
  const String comment = manifest + "ed25519 " + EncodeHex(signature) + "\n";

  FolderItem target(out.NativePath());
  Ref<BinaryStream> w = target.CreateBinaryFileAtomic();
  if (!w) return fail("cannot write " + out.NativePath());
  if (!readPrefix(*s, covered, [&](const String& chunk) {
        w->Write(chunk);
        return !w->WriteError();
      }))
    return fail("cannot copy " + in.NativePath());
  // The new comment length takes the place of the old one, low byte first. A seven-digit build
  // makes a comment of 103 + 137 = 240 bytes, written as 0xF0 0x00.
  w->WriteUInt8(static_cast<UInt8>(comment.size() & 0xFF));
  w->WriteUInt8(static_cast<UInt8>(comment.size() >> 8));
  w->Write(comment);
  if (w->WriteError() || !w->Close()) return fail("cannot write " + out.NativePath());
  return true;
}
