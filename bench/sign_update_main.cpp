// telvane-sign-update: the maker's tool for update archives (bench/README.md,
// "Update archives"). Not shipped with the program.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/UpdateArchive.h"
#include "platform/Crypto.h"
#include "platform/FolderItem.h"

namespace {

// Status 64 tells a wrong command line from the 1 that a failed command returns.
int usage() {
  std::fprintf(stderr,
               "usage: telvane-sign-update keygen KEY.pem\n"
               "       telvane-sign-update pubkey KEY.pem\n"
               "       telvane-sign-update sign KEY.pem BUILD IN.zip OUT.zip\n"
               "       telvane-sign-update verify ARCHIVE.zip [PUBLIC-KEY-HEX]\n");
  return 64;
}

// Reads at most 65536 bytes of the file. A file that does not open gives an empty key, which the
// callers test for before they use it.
String readKey(const char* path) {
  FolderItem file(path);
  Ref<BinaryStream> s = file.OpenAsBinaryFile(false);
  if (!s) return {};
  const String pem = s->Read(1 << 16);
  return Ed25519::ReadPEMPrivateKey(pem);
}

// The key is made and encoded before the file is created, so a failure there leaves no file
// behind. The public key is printed only once the private one is written and closed.
int keygen(const char* path) {
  const String key = Ed25519::GenerateKey();
  const String pem = Ed25519::WritePEMPrivateKey(key);
  if (key.empty() || pem.empty()) {
    std::fprintf(stderr, "telvane-sign-update: no key could be made\n");
    return 1;
  }
  // Readable by its owner only, and never over an existing file.
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::fprintf(stderr, "telvane-sign-update: cannot create %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  const bool written = write(fd, pem.data(), pem.size()) == static_cast<ssize_t>(pem.size());
  // close runs first in the test so that the descriptor is released even after a short write, and
  // its own error counts as a failed write. The unlink can only remove the file created above,
  // since O_EXCL refused an existing one, and it lets the same path be used again.
  if (close(fd) != 0 || !written) {
    std::fprintf(stderr, "telvane-sign-update: cannot write %s\n", path);
    unlink(path);
    return 1;
  }
  std::printf("%s\n", EncodeHex(Ed25519::PublicKey(key)).c_str());
  return 0;
}

// Derives the public key from the private one, so the line that keygen printed can be had again at
// any time.
int pubkey(const char* path) {
  const String key = readKey(path);
  if (key.empty()) {
    std::fprintf(stderr, "telvane-sign-update: %s holds no Ed25519 private key\n", path);
    return 1;
  }
  std::printf("%s\n", EncodeHex(Ed25519::PublicKey(key)).c_str());
  return 0;
}

int sign(const char* keyPath, const char* buildText, const char* in, const char* out) {
  const String key = readKey(keyPath);
  if (key.empty()) {
    std::fprintf(stderr, "telvane-sign-update: %s holds no Ed25519 private key\n", keyPath);
    return 1;
  }
  char* end = nullptr;
  const long build = std::strtol(buildText, &end, 10);
  // "12a" stops at the "a" and is refused; an empty text converts to 0 and fails the lower bound.
  // The upper bound keeps the cast to Int32 below from changing the number.
  if (!end || *end != '\0' || build <= 0 || build > INT32_MAX) {
    std::fprintf(stderr, "telvane-sign-update: %s is no build number\n", buildText);
    return 1;
  }
  String error;
  if (!SignUpdateArchive(FolderItem(in), FolderItem(out), key, static_cast<Int32>(build), &error)) {
    std::fprintf(stderr, "telvane-sign-update: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

int verify(const char* archive, const char* keyHex) {
  String key = UpdatePublicKey();
  // A key given in hex replaces the default one. Its length is checked as well, because
  // well-formed hex can have any length.
  if (keyHex && (!DecodeHex(keyHex, key) || key.size() != Ed25519::kKeySize)) {
    std::fprintf(stderr, "telvane-sign-update: %s is no public key\n", keyHex);
    return 1;
  }
  // Any signed build counts here; the program takes only newer ones.
  const UpdateCheck check = VerifyUpdateArchive(FolderItem(archive), key, 0);
  // The verdict goes to stdout as one line, and only Verified returns 0; the other cases leave the
  // switch for the 1 below.
  switch (check.Verdict) {
    case UpdateVerdict::Verified: std::printf("verified build %d\n", check.Build); return 0;
    case UpdateVerdict::Unreadable: std::printf("unreadable\n"); break;
    case UpdateVerdict::Unsigned: std::printf("unsigned\n"); break;
    case UpdateVerdict::BadSignature: std::printf("bad signature\n"); break;
    case UpdateVerdict::Altered: std::printf("altered\n"); break;
    case UpdateVerdict::NotNewer: std::printf("not newer\n"); break;
  }
  return 1;
}

}  // namespace

// A command counts only with its exact number of arguments, so "sign" with one missing ends in the
// usage text and no argv entry is read past the end.
int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const String command = argv[1];
  if (command == "keygen" && argc == 3) return keygen(argv[2]);
  if (command == "pubkey" && argc == 3) return pubkey(argv[2]);
  if (command == "sign" && argc == 6) return sign(argv[2], argv[3], argv[4], argv[5]);
  if (command == "verify" && (argc == 3 || argc == 4)) return verify(argv[2], argc == 4 ? argv[3] : nullptr);
  return usage();
}
