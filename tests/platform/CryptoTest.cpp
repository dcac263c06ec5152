#include <gtest/gtest.h>

#include "platform/Crypto.h"

namespace {
String Hex(std::string_view hex) {
  String bytes;
  EXPECT_TRUE(DecodeHex(hex, bytes)) << hex;
  return bytes;
}
}  // namespace

TEST(Crypto, SHA256InPiecesMatchesTheKnownDigest) {
  SHA256Digest d;
  d.Update("a");
  d.Update("");
  d.Update("bc");
  EXPECT_EQ(EncodeHex(d.Final()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  SHA256Digest empty;
  EXPECT_EQ(EncodeHex(empty.Final()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// RFC 8032, 7.1, tests 1 and 2.
TEST(Crypto, Ed25519SignsAndVerifiesTheRFCVectors) {
  struct Vector {
    const char *secret, *pub, *message, *signature;
  };
  const Vector vectors[] = {
      {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
       "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
       "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe2"
       "4"
       "655141438e7a100b"},
      {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
       "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
       "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302a"
       "eeb00d291612bb0c00"},
  };
  for (const Vector& v : vectors) {
    const String secret = Hex(v.secret), pub = Hex(v.pub), message = Hex(v.message), sig = Hex(v.signature);
    EXPECT_EQ(Ed25519::PublicKey(secret), pub);
    EXPECT_EQ(Ed25519::Sign(secret, message), sig);
    EXPECT_TRUE(Ed25519::Verify(pub, message, sig));

    String otherMessage = message + "x";
    String flipped = sig;
    flipped[10] ^= 1;
    EXPECT_FALSE(Ed25519::Verify(pub, otherMessage, sig));
    EXPECT_FALSE(Ed25519::Verify(pub, message, flipped));
    EXPECT_FALSE(Ed25519::Verify(pub, message, sig.substr(0, 63)));
    EXPECT_FALSE(Ed25519::Verify(pub.substr(1), message, sig));
    EXPECT_FALSE(Ed25519::Verify(Hex(vectors[0].pub) == pub ? Hex(vectors[1].pub) : Hex(vectors[0].pub), message, sig));
  }
  EXPECT_EQ(Ed25519::Sign("short", "m"), "");
  EXPECT_EQ(Ed25519::PublicKey(""), "");
}

TEST(Crypto, GeneratedKeysRoundTripThroughPEM) {
  const String key = Ed25519::GenerateKey();
  ASSERT_EQ(key.size(), Ed25519::kKeySize);
  EXPECT_NE(Ed25519::GenerateKey(), key);
  const String pem = Ed25519::WritePEMPrivateKey(key);
  EXPECT_EQ(pem.rfind("-----BEGIN PRIVATE KEY-----", 0), 0u) << pem;
  EXPECT_EQ(Ed25519::ReadPEMPrivateKey(pem), key);
  EXPECT_EQ(Ed25519::ReadPEMPrivateKey("-----BEGIN PRIVATE KEY-----\nnot base64\n-----END PRIVATE KEY-----\n"), "");
  EXPECT_EQ(Ed25519::ReadPEMPrivateKey(""), "");
  const String sig = Ed25519::Sign(key, "manifest");
  EXPECT_TRUE(Ed25519::Verify(Ed25519::PublicKey(key), "manifest", sig));
}

TEST(Crypto, HexDecodesPairsOfEitherCaseAndRefusesTheRest) {
  String bytes = "kept";
  EXPECT_TRUE(DecodeHex("00fFA1", bytes));
  EXPECT_EQ(bytes, String("\x00\xff\xa1", 3));
  EXPECT_EQ(EncodeHex(bytes), "00ffa1");
  for (const char* bad : {"0", "0g", "zz", "a b "}) {
    bytes = "kept";
    EXPECT_FALSE(DecodeHex(bad, bytes)) << bad;
    EXPECT_EQ(bytes, "kept");
  }
  EXPECT_TRUE(DecodeHex("", bytes));
  EXPECT_EQ(bytes, "");
}
