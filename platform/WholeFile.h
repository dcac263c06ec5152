#pragma once
// A file that cannot be read by slices (a pipe, a device), read whole into
// memory from its start, up to a bound. Opening it never waits for a writer,
// and reading it never waits long for one: a pipe that no writer opens in
// time reads as empty, and one whose writer stays silent fails. Nor does the
// read go on for long in all: a file that has not ended by the read's
// deadline is given up.
#include "platform/Types.h"

#include <cstdlib>
#include <functional>
#include <memory>

class WholeFile {
public:
  enum class Result {
    Read,      // every byte, at most maxBytes
    TooLarge,  // more than maxBytes follow, or no memory could be had for more
    TimedOut,  // the file had not ended when the deadline passed
    Stopped,   // between() asked to stop
    Failed,    // err tells why
  };
  // Reads the file at path into this object, replacing what it held.
  // between, when given, runs every few tens of milliseconds while the read
  // goes on (while it waits for bytes, too); false from it stops the read.
  Result ReadFrom(const String& path, Int64 maxBytes, Int32& err, const std::function<bool()>& between = {});
  // What was read; for TooLarge, TimedOut and Stopped, what was read before
  // reading stopped.
  std::string_view Bytes() const { return {data_.get(), size_}; }
  Int64 Size() const { return static_cast<Int64>(size_); }
  // Gives the memory back.
  void Clear();

private:
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  std::unique_ptr<char, Free> data_;
  size_t size_ = 0, cap_ = 0;
};

// How long a read waits for bytes from a pipe or a device before it gives up
// (2000 ms). Tests shorten it; 0 or less goes back to the default.
void SetQuietWaitForTesting(Int32 ms);

// How long a read may take in all (10000 ms).
Int32 ReadDeadlineMs();
// Tests shorten it; 0 or less goes back to the default.
void SetReadDeadlineForTesting(Int32 ms);
