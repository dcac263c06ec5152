/*
 * Checks how an HTTP status and body become a VersionReply, and how the server setting forms the
 * two URLs. A table runs through ReadVersionReply, each row expecting Answered and Newer; the URL
 * test changes a process-wide setting.
 */
#include <gtest/gtest.h>

#include "commands/VersionReply.h"

TEST(VersionReply, OnlyA200WhoseTextBeginsWithANumberIsAnAnswer) {
  struct Case {
    Int32 status;
    std::string body;
    bool answered, newer;
  };
  // Puts seven digits after a run of spaces. With kVersionReplyLimit - 7 spaces the last digit
  // just fits; with - 4 only 1310 is read, still an answer but an older build; with the full limit
  // only spaces are read.
  const auto padded = [](size_t spaces) { return std::string(spaces, ' ') + "1310081"; };
  const Case cases[] = {
      {200, "1310080", true, false},
      {200, "1310081", true, true},
      {200, "1310081\n", true, true},
      {200, "  \r\n 1310081", true, true},
      {200, "1310079", true, false},
      {200, "1310080.5", true, true},
      {200, "1310081 beta", true, true},
      {200, "", false, false},
      {200, "version 1310081", false, false},
      {200, "<html><body>1310081</body></html>", false, false},
      {200, "-1310081", false, false},
      {200, "&h7FFFFFFF", false, false},
      {404, "1310081", false, false},
      {500, "", false, false},
      {301, "1310081", false, false},
      // Only the first 4 KiB are read.
      {200, padded(kVersionReplyLimit - 7), true, true},
      {200, padded(kVersionReplyLimit - 4), true, false},
      {200, padded(kVersionReplyLimit), false, false},
  };
  for (const Case& c : cases) {
    const VersionReply r = ReadVersionReply(c.status, c.body);
    // The body is cut to 40 characters because the padded ones would flood the message.
    EXPECT_EQ(r.Answered, c.answered) << c.status << " " << c.body.substr(0, 40);
    EXPECT_EQ(r.Newer, c.newer) << c.status << " " << c.body.substr(0, 40);
  }
  EXPECT_EQ(ReadVersionReply(200, "1310081").Build, 1310081);
}

TEST(VersionReply, AddressesComeFromTheServerSetting) {
  EXPECT_EQ(VersionFileURL().substr(0, 8), "https://");
  EXPECT_EQ(VersionFileURL().substr(VersionFileURL().size() - 12), "/telvane.ver");
  // The setting ends in a slash, and the expected URLs have just one there.
  SetVersionServer("http://127.0.0.1:4711/");
  EXPECT_EQ(VersionFileURL(), "http://127.0.0.1:4711/telvane.ver");
  EXPECT_EQ(DownloadPageURL(), "http://127.0.0.1:4711/telvanemenu/telvane/");
  SetVersionServer("");
  EXPECT_NE(VersionFileURL(), "http://127.0.0.1:4711/telvane.ver");
}
