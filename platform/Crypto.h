#pragma once
// Digests and signatures on byte strings, through OpenSSL's libcrypto: SHA-256
// and Ed25519 (RFC 8032) with raw 32-byte keys and 64-byte signatures.
#include "platform/Types.h"

#include <memory>
#include <string_view>

// A SHA-256 computed over bytes given in pieces.
class SHA256Digest {
public:
  SHA256Digest();
  ~SHA256Digest();
  SHA256Digest(const SHA256Digest&) = delete;
  SHA256Digest& operator=(const SHA256Digest&) = delete;

  void Update(std::string_view bytes);
  // The 32 bytes of the digest; the object takes no more bytes afterwards.
  String Final();

  static constexpr size_t kSize = 32;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

namespace Ed25519 {
constexpr size_t kKeySize = 32;
constexpr size_t kSignatureSize = 64;

// True when signature is the signature of message under publicKey; False for
// keys or signatures of the wrong size and for a key that is no curve point.
Boolean Verify(std::string_view publicKey, std::string_view message, std::string_view signature);
// The signature of message under the private key (its 32-byte seed); "" when
// the key is unusable.
String Sign(std::string_view privateKey, std::string_view message);
// The public key of a private key; "" when the key is unusable.
String PublicKey(std::string_view privateKey);
// A new private key from the system's random source; "" when none can be had.
String GenerateKey();
// A private key in a PEM file ("-----BEGIN PRIVATE KEY-----", as
// `openssl genpkey -algorithm ed25519` writes it); "" when the text holds none.
String ReadPEMPrivateKey(std::string_view pem);
// The PEM text of a private key; "" when the key is unusable.
String WritePEMPrivateKey(std::string_view privateKey);
}  // namespace Ed25519

// Lowercase hexadecimal, two digits a byte.
String EncodeHex(std::string_view bytes);
// The bytes of a text of hexadecimal digit pairs (either case); False for an
// odd length or a character that is no digit.
Boolean DecodeHex(std::string_view text, String& bytes);
