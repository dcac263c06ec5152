#include "platform/Crypto.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

namespace {

struct PKeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MDCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BIOFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
using PKey = std::unique_ptr<EVP_PKEY, PKeyFree>;
using MDCtx = std::unique_ptr<EVP_MD_CTX, MDCtxFree>;
using Bio = std::unique_ptr<BIO, BIOFree>;

const unsigned char* bytesOf(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

PKey privateKey(std::string_view seed) {
  if (seed.size() != Ed25519::kKeySize) return nullptr;
  return PKey(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, bytesOf(seed), seed.size()));
}

String rawPrivate(EVP_PKEY* key) {
  if (!key || EVP_PKEY_get_id(key) != EVP_PKEY_ED25519) return {};
  String out(Ed25519::kKeySize, '\0');
  size_t len = out.size();
  if (EVP_PKEY_get_raw_private_key(key, reinterpret_cast<unsigned char*>(out.data()), &len) != 1 ||
      len != Ed25519::kKeySize)
    return {};
  return out;
}

}  // namespace

struct SHA256Digest::Impl {
  MDCtx ctx{EVP_MD_CTX_new()};
  bool ok = false;
};

SHA256Digest::SHA256Digest() : impl_(std::make_unique<Impl>()) {
  impl_->ok = impl_->ctx && EVP_DigestInit_ex(impl_->ctx.get(), EVP_sha256(), nullptr) == 1;
}

SHA256Digest::~SHA256Digest() = default;

void SHA256Digest::Update(std::string_view bytes) {
  if (impl_->ok && !bytes.empty()) impl_->ok = EVP_DigestUpdate(impl_->ctx.get(), bytes.data(), bytes.size()) == 1;
}

String SHA256Digest::Final() {
  String out(kSize, '\0');
  unsigned int len = 0;
  const bool ok = impl_->ok &&
                  EVP_DigestFinal_ex(impl_->ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len) == 1 &&
                  len == kSize;
  impl_->ok = false;
  // A digest that could not be made matches none.
  return ok ? out : String();
}

namespace Ed25519 {

Boolean Verify(std::string_view publicKey, std::string_view message, std::string_view signature) {
  if (publicKey.size() != kKeySize || signature.size() != kSignatureSize) return false;
  PKey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytesOf(publicKey), publicKey.size()));
  MDCtx ctx(EVP_MD_CTX_new());
  if (!key || !ctx) return false;
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), bytesOf(signature), signature.size(), bytesOf(message), message.size()) == 1;
}

String Sign(std::string_view seed, std::string_view message) {
  PKey key = privateKey(seed);
  MDCtx ctx(EVP_MD_CTX_new());
  if (!key || !ctx) return {};
  if (EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return {};
  String sig(kSignatureSize, '\0');
  size_t len = sig.size();
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len, bytesOf(message), message.size()) !=
          1 ||
      len != kSignatureSize)
    return {};
  return sig;
}

String PublicKey(std::string_view seed) {
  PKey key = privateKey(seed);
  if (!key) return {};
  String out(kKeySize, '\0');
  size_t len = out.size();
  if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(out.data()), &len) != 1 ||
      len != kKeySize)
    return {};
  return out;
}

String GenerateKey() {
  String seed(kKeySize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(seed.data()), static_cast<int>(seed.size())) != 1) return {};
  return seed;
}

String ReadPEMPrivateKey(std::string_view pem) {
  if (pem.size() > 1 << 20) return {};
  Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return {};
  PKey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  return rawPrivate(key.get());
}

String WritePEMPrivateKey(std::string_view seed) {
  PKey key = privateKey(seed);
  Bio bio(BIO_new(BIO_s_mem()));
  if (!key || !bio) return {};
  if (PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) return {};
  char* data = nullptr;
  const long len = BIO_get_mem_data(bio.get(), &data);
  return len > 0 ? String(data, static_cast<size_t>(len)) : String();
}

}  // namespace Ed25519

String EncodeHex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  String out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

Boolean DecodeHex(std::string_view text, String& bytes) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (text.size() % 2 != 0) return false;
  String out;
  out.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  bytes = std::move(out);
  return true;
}
