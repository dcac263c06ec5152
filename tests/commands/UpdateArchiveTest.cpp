// Update archives: the signed manifest in the archive comment, and what the
// verification makes of every way an archive can be wrong.
#include <gtest/gtest.h>

#include "commands/UpdateArchive.h"
#include "platform/Crypto.h"
#include "tests/support/TempHome.h"
#include "tests/zip/ZipTestUtil.h"

using testsupport::FreshDir;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Builds small zip archives in memory, signs them through SignUpdateArchive and passes the bytes,
// whole or damaged, to VerifyUpdateArchive. The manifest sits in the zip comment: a signed text
// with the build and a digest of the archive, then the signature over that text. Damage to the
// archive therefore shows up as a digest mismatch, damage to the text as a bad signature, and a
// comment that does not parse as no signature at all. The later tests cover the manifest's
// spelling, refusals to sign, and archives and signatures made by outside tools.
struct Keys {
  String secret = Ed25519::GenerateKey();
  // Members are initialised in the order they are declared, so this must stay below secret.
  String pub = Ed25519::PublicKey(secret);
};

std::string UpdateZip() {
  ziptest::Member exe;
  exe.name = "Telvane.app/Contents/MacOS/Telvane";
  exe.data = "#!/bin/sh\necho new\n";
  exe.method = 8;
  // The Unix mode lies in the upper 16 bits: 0x81ED is 0100755, an executable regular file.
  exe.external = 0x81ED0000;
  return ziptest::Build({exe, ziptest::Members({"Telvane.app/Contents/Resources/versionhist"})[0]}).bytes;
}

// The archive signed for build: the signed file's bytes.
std::string Signed(const std::string& zip, const Keys& keys, Int32 build) {
  const std::string dir = FreshDir("sign");
  EXPECT_TRUE(WriteFile(dir + "/in.zip", zip));
  String error;
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and only compiles in
  // a void function.
  EXPECT_TRUE(SignUpdateArchive(FolderItem(dir + "/in.zip"), FolderItem(dir + "/out.zip"), keys.secret, build, &error))
      << error;
  return ReadFile(dir + "/out.zip");
}

// The default running build is one below the 1310081 most tests sign, so such an archive counts as
// newer.
UpdateCheck Check(const std::string& bytes, const Keys& keys, Int32 running = 1310080) {
  return VerifyUpdateArchive(*ziptest::FileWith(bytes, "update.zip"), keys.pub, running);
}

}  // namespace

TEST(UpdateArchive, ASignedArchiveVerifiesAndStillOpensAsAZip) {
  Keys keys;
  const std::string zip = UpdateZip();
  const std::string signedZip = Signed(zip, keys, 1310081);
  // The archive is unchanged up to the comment length; the comment is the manifest.
  ASSERT_GT(signedZip.size(), zip.size());
  // A zip without a comment ends in the two bytes of its comment length, the only old bytes that
  // signing has to change.
  EXPECT_EQ(signedZip.substr(0, zip.size() - 2), zip.substr(0, zip.size() - 2));
  const std::string comment = signedZip.substr(zip.size());
  UpdateManifest m;
  ASSERT_TRUE(ReadUpdateManifest(comment, m)) << comment;
  EXPECT_EQ(m.Build, 1310081);
  // The digest stops short of the comment length. Signing alters that field, so a digest over it
  // would no longer match once the manifest was attached.
  SHA256Digest d;
  d.Update(std::string_view(zip).substr(0, zip.size() - 2));
  EXPECT_EQ(m.SHA256, d.Final());
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  EXPECT_EQ(comment.rfind("telvane-update 1\nbuild 1310081\nsha256 " + EncodeHex(m.SHA256) + "\ned25519 ", 0), 0u);

  const UpdateCheck check = Check(signedZip, keys);
  EXPECT_EQ(check.Verdict, UpdateVerdict::Verified);
  EXPECT_EQ(check.Build, 1310081);

  ZipArchive archive;
  ASSERT_TRUE(archive.Open(ziptest::FileWith(signedZip), false)) << archive.ErrorMessage();
  EXPECT_EQ(archive.EntryCount(), 2);
  EXPECT_EQ(archive.Comment(), comment);
  archive.Close();

  // Signing again replaces the manifest.
  const std::string resigned = Signed(signedZip, keys, 1310090);
  // Both builds have seven digits and the digest and signature have fixed lengths, so equal sizes
  // show that the old manifest was replaced and not added to.
  EXPECT_EQ(resigned.size(), signedZip.size());
  EXPECT_EQ(Check(resigned, keys).Build, 1310090);
}

TEST(UpdateArchive, EveryWrongArchiveGetsItsVerdict) {
  Keys keys, stranger;
  const std::string zip = UpdateZip();
  const std::string good = Signed(zip, keys, 1310081);
  // Flipping a bit changes the byte for certain and keeps the length, so the manifest is still
  // found where it was.
  auto flipped = [&](size_t at) {
    std::string s = good;
    s[at] ^= 0x20;
    return s;
  };
  const size_t commentAt = zip.size();
  // The end record's comment length, set to what the manifest does not need.
  auto commentLength = [&](uint32_t length) {
    std::string s = good;
    ziptest::patch16(s, commentAt - 2, length);
    return s;
  };
  const uint32_t manifestLength = static_cast<uint32_t>(good.size() - commentAt);
  struct Case {
    const char* what;
    std::string bytes;
    UpdateVerdict verdict;
  };
  // The comment must end exactly where the file does, so extra bytes or a wrong length give
  // Unsigned, not Altered. The end record is the last 22 bytes of zip: size - 30 lies 8 bytes
  // before it, in the directory, and size - 10 inside it, ahead of the comment length.
  const Case cases[] = {
      {"unsigned", zip, UpdateVerdict::Unsigned},
      {"not a zip", "This is no zip archive, but a page of text.\n", UpdateVerdict::Unsigned},
      {"empty", "", UpdateVerdict::Unsigned},
      {"another comment", ziptest::Build(ziptest::Members({"a.txt"}), "made by hand").bytes, UpdateVerdict::Unsigned},
      {"signed by another key", Signed(zip, stranger, 1310081), UpdateVerdict::BadSignature},
      {"entry data altered", flipped(40), UpdateVerdict::Altered},
      {"directory altered", flipped(zip.size() - 30), UpdateVerdict::Altered},
      {"end record altered", flipped(zip.size() - 10), UpdateVerdict::Altered},
      {"signed build altered",
       [&] {
         // Turns build 1310081 into 1310089, which is still newer than the running 1310080 and
         // still parses, so only the signature can give the change away.
         std::string s = good;
         s.replace(commentAt + std::string("telvane-update 1\nbuild 131008").size(), 1, "9");
         return s;
       }(),
       UpdateVerdict::BadSignature},
      {"bytes after the comment", good + "PK", UpdateVerdict::Unsigned},
      {"a comment length one short", commentLength(manifestLength - 1), UpdateVerdict::Unsigned},
      {"a comment length one long", commentLength(manifestLength + 1), UpdateVerdict::Unsigned},
      {"a comment length of 0", commentLength(0), UpdateVerdict::Unsigned},
      {"the longest comment length", commentLength(0xFFFF), UpdateVerdict::Unsigned},
      {"same build", Signed(zip, keys, 1310080), UpdateVerdict::NotNewer},
      {"older build", Signed(zip, keys, 1200000), UpdateVerdict::NotNewer},
  };
  for (const Case& c : cases) EXPECT_EQ(Check(c.bytes, keys).Verdict, c.verdict) << c.what;

  // An archive that verified against 1310080 is refused once its own build is running: equal does
  // not count as newer.
  EXPECT_EQ(Check(good, keys, 1310081).Verdict, UpdateVerdict::NotNewer);
  EXPECT_EQ(VerifyUpdateArchive(FolderItem(FreshDir("none") + "/gone.zip"), keys.pub, 0).Verdict,
            UpdateVerdict::Unreadable);
  EXPECT_EQ(VerifyUpdateArchive(FolderItem(FreshDir("folder")), keys.pub, 0).Verdict, UpdateVerdict::Unreadable);
  EXPECT_EQ(VerifyUpdateArchive(*ziptest::FileWith(good), "", 0).Verdict, UpdateVerdict::BadSignature);
}

TEST(UpdateArchive, TheManifestIsReadInExactlyOneSpelling) {
  Keys keys;
  const String digest(32, '\x11');
  const String text = UpdateManifestText(1310081, digest);
  // The signature covers the lines above it and not its own, which is why SignedText must come
  // back equal to text.
  const String sig = "ed25519 " + EncodeHex(Ed25519::Sign(keys.secret, text)) + "\n";
  UpdateManifest m;
  ASSERT_TRUE(ReadUpdateManifest(text + sig, m));
  EXPECT_EQ(m.SignedText, text);
  EXPECT_EQ(m.SHA256, digest);
  EXPECT_TRUE(Ed25519::Verify(keys.pub, m.SignedText, m.Signature));

  // Changes the first match only. The digest of 0x11 bytes reads as a run of 1s in hex, which the
  // sha256 replacements below rely on.
  auto replaced = [&](const String& from, const String& to) {
    String s = text + sig;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // 2147483648 is one more than an Int32 holds. Replacing 11 by 1 leaves 63 hex digits, 1G keeps
  // 64 but is not hex, and 11AA is valid hex refused for its capitals. A missing or doubled final
  // newline is refused as well.
  const String bad[] = {
      "",
      text,
      text + sig + "\n",
      text + sig.substr(0, sig.size() - 1),
      replaced("telvane-update 1", "telvane-update 2"),
      replaced("build 1310081", "build 01310081"),
      replaced("build 1310081", "build +1310081"),
      replaced("build 1310081", "build 99999999999"),
      replaced("build 1310081", "build 2147483648"),
      replaced("build 1310081", "build  1310081"),
      replaced("build 1310081", "build 1310081 "),
      replaced("build", "Build"),
      replaced("sha256 11", "sha256 1"),
      replaced("sha256 11", "sha256 1G"),
      replaced("sha256 1111", "sha256 11AA"),
      replaced("\nsha256", "\r\nsha256"),
      replaced("ed25519 ", "ed25519  "),
  };
  for (const String& s : bad) EXPECT_FALSE(ReadUpdateManifest(s, m)) << s;
}

TEST(UpdateArchive, SigningRefusesWhatItCannotSign) {
  Keys keys;
  const std::string dir = FreshDir("refuse");
  const std::string out = dir + "/out.zip";
  struct Case {
    const char* what;
    std::string bytes;
    String key;
    Int32 build;
  };
  // A foreign comment stops the signing, whereas an earlier manifest is replaced, as the first
  // test shows.
  const Case cases[] = {
      {"no zip", "plain text", keys.secret, 1310081},
      {"a foreign comment", ziptest::Build(ziptest::Members({"a.txt"}), "a note").bytes, keys.secret, 1310081},
      {"no key", UpdateZip(), "", 1310081},
      {"build 0", UpdateZip(), keys.secret, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFile(dir + "/in.zip", c.bytes));
    // Declared inside the loop so that a message from an earlier case cannot satisfy the check
    // below.
    String error;
    EXPECT_FALSE(SignUpdateArchive(FolderItem(dir + "/in.zip"), FolderItem(out), c.key, c.build, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_FALSE(FolderItem(out).Exists()) << c.what;
  }
}

// A bundle zipped by Info-ZIP's zip, as the maker makes one, signs and verifies.
TEST(UpdateArchive, AnArchiveMadeByInfoZipSignsAndVerifies) {
  Keys keys;
  const std::string dir = FreshDir("infozip");
  ASSERT_EQ(system(("mkdir -p '" + dir + "/Telvane.app/Contents/MacOS'").c_str()), 0);
  ASSERT_TRUE(WriteFile(dir + "/Telvane.app/Contents/MacOS/Telvane", "#!/bin/sh\n"));
  // The cd takes place in the shell that system starts, so the test's own working directory stays
  // put. Needs zip on the path.
  ASSERT_EQ(system(("cd '" + dir + "' && zip -qr update.zip Telvane.app").c_str()), 0);
  const std::string zip = ReadFile(dir + "/update.zip");
  ASSERT_FALSE(zip.empty());
  const std::string signedZip = Signed(zip, keys, 1400000);
  EXPECT_EQ(Check(signedZip, keys).Verdict, UpdateVerdict::Verified);
  ZipArchive archive;
  ASSERT_TRUE(archive.Open(ziptest::FileWith(signedZip), false)) << archive.ErrorMessage();
  // Zip stores each folder ahead of its contents, so the program comes last, after three folders.
  // Its index equals the count because entries are numbered from 1.
  EXPECT_EQ(archive.EntryIdxByRawPath("Telvane.app/Contents/MacOS/Telvane", 1), archive.EntryCount());
}

#ifdef TELVANE_SIGN_TOOL
// The maker's tool: a key, a signature, a check against its public key.
TEST(UpdateArchive, TheSigningToolSignsWhatTheProgramVerifies) {
  const std::string dir = FreshDir("tool");
  const std::string tool = TELVANE_SIGN_TOOL;
  ASSERT_TRUE(WriteFile(dir + "/in.zip", UpdateZip()));
  auto run = [&](const std::string& args) {
    // Both output streams go to one file that each call overwrites, so the text returned belongs
    // to this call alone.
    const std::string cmd = "'" + tool + "' " + args + " > '" + dir + "/out.txt' 2>&1";
    const int rc = system(cmd.c_str());
    return std::make_pair(WEXITSTATUS(rc), ReadFile(dir + "/out.txt"));
  };
  const auto [keygenRc, publicHex] = run("keygen '" + dir + "/key.pem'");
  ASSERT_EQ(keygenRc, 0) << publicHex;
  // 64 hex digits for the 32-byte key and a newline, which is cut off below before the key is used
  // as an argument.
  ASSERT_EQ(publicHex.size(), 65u);
  EXPECT_EQ(run("keygen '" + dir + "/key.pem'").first, 1) << "an existing key file is kept";
  // The same public key after the refused keygen shows that the key file was not rewritten.
  EXPECT_EQ(run("pubkey '" + dir + "/key.pem'").second, publicHex);
  ASSERT_EQ(run("sign '" + dir + "/key.pem' 1310081 '" + dir + "/in.zip' '" + dir + "/out.zip'").first, 0);
  const std::string key = publicHex.substr(0, 64);
  EXPECT_EQ(run("verify '" + dir + "/out.zip' " + key), std::make_pair(0, std::string("verified build 1310081\n")));
  EXPECT_EQ(run("verify '" + dir + "/in.zip' " + key), std::make_pair(1, std::string("unsigned\n")));

  String pub;
  ASSERT_TRUE(DecodeHex(key, pub));
  EXPECT_EQ(VerifyUpdateArchive(FolderItem(dir + "/out.zip"), pub, 1310080).Verdict, UpdateVerdict::Verified);
}
#endif
