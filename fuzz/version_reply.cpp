// The version server's answer: an HTTP status (the input's first four bytes,
// big-endian, added to 200, so that zero bytes stand for 200) and the body.
// Only a 200 whose body begins, after blanks, with a digit is an answer; only
// the first kVersionReplyLimit bytes count; a whole number is read exactly;
// newer means a build number above the program's own.
#include "commands/VersionReply.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const UInt32 raw = (UInt32{data[0]} << 24) | (UInt32{data[1]} << 16) | (UInt32{data[2]} << 8) | data[3];
  const Int32 status = static_cast<Int32>(raw + 200u);
  const std::string_view body(reinterpret_cast<const char*>(data) + 4, size - 4);
  const VersionReply r = ReadVersionReply(status, body);

  FUZZ_CHECK(r.Newer == (r.Answered && r.Build > kBuildNumber));
  if (!r.Answered) FUZZ_CHECK(r.Build == 0);

  const std::string_view read = body.substr(0, kVersionReplyLimit);
  size_t at = read.find_first_not_of(" \t\r\n");
  const bool digit = at != read.npos && read[at] >= '0' && read[at] <= '9';
  FUZZ_CHECK(r.Answered == (status == 200 && digit));
  if (r.Answered) {
    FUZZ_CHECK(r.Build >= 0);
    // A run of digits that no fraction or exponent follows is the number.
    const size_t end = std::min(read.find_first_not_of("0123456789", at), read.size());
    const bool whole = end == read.size() || (read[end] != '.' && read[end] != 'e' && read[end] != 'E');
    if (whole && end - at <= 15) {
      Double n = 0;
      for (size_t i = at; i < end; ++i) n = n * 10 + (read[i] - '0');
      FUZZ_CHECK(r.Build == n);
    }
  }

  // What lies past the limit changes nothing.
  const VersionReply cut = ReadVersionReply(status, read);
  FUZZ_CHECK(cut.Answered == r.Answered && fuzz::Same(cut.Build, r.Build) && cut.Newer == r.Newer);
  if (body.size() >= static_cast<size_t>(kVersionReplyLimit)) {
    const VersionReply longer = ReadVersionReply(status, std::string(body) + "1310099");
    FUZZ_CHECK(longer.Answered == r.Answered && fuzz::Same(longer.Build, r.Build) && longer.Newer == r.Newer);
  }
  return 0;
}
