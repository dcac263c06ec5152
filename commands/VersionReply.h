#pragma once
// The version check's addresses and its answer. The maker's version file holds
// the build number of the newest release as text ("1310081").
#include "platform/Types.h"

#include <string_view>

// The program's own build number.
constexpr Int32 kBuildNumber = 1310080;
// Bytes of a version file that are read; the rest is never looked at.
constexpr Int32 kVersionReplyLimit = 4096;
// Seconds a version request may go without an answer.
constexpr Int32 kVersionTimeout = 30;

// The version file and the download page on the maker's web server.
String VersionFileURL();
String DownloadPageURL();
// Tests point both at a server of their own (a base such as
// "http://127.0.0.1:8080"); "" goes back to the build setting.
void SetVersionServer(const String& base);

struct VersionReply {
  // A real answer: status 200 and a text that begins with a number.
  Boolean Answered = false;
  // The number it begins with.
  Double Build = 0;
  // Answered, with a build number greater than kBuildNumber.
  Boolean Newer = false;
};

// Reads the answer to the version file request from its HTTP status and the
// bytes of its body, of which only the first kVersionReplyLimit count.
VersionReply ReadVersionReply(Int32 status, std::string_view body);
