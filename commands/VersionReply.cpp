/*
 * Joins the version check's paths to one process-wide base, which SetVersionServer can replace for
 * later calls, and reads the reply as a build number to compare with this program's.
 */
#include "commands/VersionReply.h"

#include "model/MakerServer.h"
#include "platform/Text.h"

namespace {
String& serverOverride() {
  static String base;
  return base;
}

String serverURL(std::string_view path) {
  const String& base = serverOverride();
  return base.empty() ? MakerServerURL(path) : base + String(path);
}
}  // namespace

String VersionFileURL() { return serverURL("/telvane.ver"); }
String DownloadPageURL() { return serverURL("/telvanemenu/telvane/"); }

void SetVersionServer(const String& base) {
  // The paths begin with a slash, so one left here would be doubled; a base of slashes alone
  // becomes empty and selects MakerServerURL again.
  String b = base;
  while (!b.empty() && b.back() == '/') b.pop_back();
  serverOverride() = b;
}

VersionReply ReadVersionReply(Int32 status, std::string_view body) {
  VersionReply reply;
  if (status != 200) return reply;
  body = body.substr(0, kVersionReplyLimit);
  size_t i = 0;
  while (i < body.size() && (body[i] == ' ' || body[i] == '\t' || body[i] == '\r' || body[i] == '\n')) ++i;
  // An empty text, an HTML page or a "&h" number is no build number.
  if (i == body.size() || body[i] < '0' || body[i] > '9') return reply;
  reply.Answered = true;
  reply.Build = Val(body.substr(i));
  // An equal build, 1310080, is not newer; 1310081 is.
  reply.Newer = reply.Build > kBuildNumber;
  return reply;
}
