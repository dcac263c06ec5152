#pragma once
// Update archives: zip archives that carry, as their archive comment, a
// manifest signed by the maker with Ed25519:
//
//   telvane-update 1
//   build 1310081
//   sha256 <64 hexadecimal digits>
//   ed25519 <128 hexadecimal digits>
//
// each line ending in a line feed. The signature is over the first three
// lines. The digest is the SHA-256 of every byte of the archive file before
// the end record's comment-length field, so it covers the whole file but the
// comment, and the comment is the signed manifest. bench/README.md tells the
// maker how to sign an archive.
#include "platform/FolderItem.h"

#include <string_view>

// The comment block read from an archive. Build and the digest are trusted
// only once the signature has been checked.
struct UpdateManifest {
  Int32 Build = 0;
  String SHA256;     // 32 bytes
  String Signature;  // 64 bytes
  // The bytes the signature is over.
  String SignedText;
};

// The signed lines of a manifest for build and digest (32 bytes).
String UpdateManifestText(Int32 build, std::string_view sha256);
// Reads a manifest; False for any text that is not exactly one.
Boolean ReadUpdateManifest(std::string_view comment, UpdateManifest& manifest);

enum class UpdateVerdict {
  Verified,      // the maker's, unaltered, and newer than the running build
  Unreadable,    // the file cannot be read
  Unsigned,      // no zip end record, or a comment that is no manifest
  BadSignature,  // not signed with the key
  Altered,       // signed, but the archive's digest differs
  NotNewer,      // the maker's, but not newer than the running build
};

struct UpdateCheck {
  UpdateVerdict Verdict = UpdateVerdict::Unreadable;
  // The signed build number, once the signature holds.
  Int32 Build = 0;
};

// Checks an archive file against the maker's public key (32 bytes).
UpdateCheck VerifyUpdateArchive(const FolderItem& archive, std::string_view publicKey, Int32 runningBuild);

// Writes archive `in` to `out` with a manifest for build signed with the
// private key (32 bytes), replacing the manifest of an archive signed before.
// An archive with another comment is refused. False with *error set.
Boolean SignUpdateArchive(const FolderItem& in, const FolderItem& out, std::string_view privateKey, Int32 build,
                          String* error);

// The maker's public key (32 bytes), a build setting.
String UpdatePublicKey();
// Tests install a key of their own; "" goes back to the build setting.
void SetUpdatePublicKey(std::string_view publicKey);
