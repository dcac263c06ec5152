#include "commands/UpdateArchive.h"
#include "platform/Crypto.h"

#ifndef TELVANE_UPDATE_PUBLIC_KEY
#error "TELVANE_UPDATE_PUBLIC_KEY is set by the build"
#endif

namespace {
String& keyOverride() {
  static String key;
  return key;
}
}  // namespace

String UpdatePublicKey() {
  if (!keyOverride().empty()) return keyOverride();
  String key;
  // The build checks the setting's form; a key that still does not decode matches no signature.
  if (!DecodeHex(TELVANE_UPDATE_PUBLIC_KEY, key)) return {};
  return key;
}

void SetUpdatePublicKey(std::string_view publicKey) { keyOverride() = String(publicKey); }
