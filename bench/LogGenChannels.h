#pragma once
// The generator's channel tables: the logger layouts' bit fields of 32-bit
// data words, what each of their channels measures, and the columns of the
// user and dealer logs.
#include "bench/LogGenEngine.h"

#include <span>
#include <string_view>

namespace loggen {

enum class Special { Plain, MapPsi, RpmLimit, Whole, Unsettled, Joined };

struct Channel {
  const char* name;
  bool shown;
  int col;
  int low;
  int bits;
  int sign;     // 0, 8 or 16: the signed reading
  bool scaled;  // hundredths
  Special special;
};

// The current layout: 42 data words in columns 4 to 45.
std::span<const Channel> CurrentChannels();
// The old layout: data words in columns 4 to 41; column 20 carries none.
std::span<const Channel> OldChannels();

using Source = double (*)(const State&, int k);

// Number at the end of a name ("InjectorPW12" gives 12), 0 when none.
int Ordinal(std::string_view name);
// What a channel of the logger layouts measures, by its name.
Source SourceOf(std::string_view n);

// User and dealer logs: one column per channel, decimal text.
struct TextChannel {
  const char* userHeader;  // the channel's name is the part after the last "."
  const char* dealerName;
  int decimals;
  double (*value)(const State&);
};

std::span<const TextChannel> TextChannels();

}  // namespace loggen
