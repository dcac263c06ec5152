#pragma once
// Sequential byte sinks and sources: the decoder of a member writes a file's
// data fork and resource fork through the first, and the archive takes the
// data of the members it stores through the second.
#include "platform/Types.h"

class SeqDataOutputStream {
public:
  virtual ~SeqDataOutputStream() = default;
  // True when the bytes were accepted.
  virtual Boolean Write(std::string_view data) = 0;
  // True when the sink is open for writing.
  virtual Boolean Open() = 0;
  // True when everything written so far arrived without error; closing a
  // sink that is not open succeeds.
  virtual Boolean Close() = 0;
  // The code and text of the recorded failure; 0 and "" when there is none.
  virtual void GetErrorDescription(Int32& code, String& message) = 0;
  virtual Boolean Skip(Int32 count) = 0;
  virtual void ClearError() = 0;
  // True when no error is known.
  virtual Boolean Flush() = 0;
};

class SeqDataInputStream {
public:
  virtual ~SeqDataInputStream() = default;
  // The next bytes, at most count; fewer or none at the end.
  virtual String Read(Int32 count) = 0;
  virtual Boolean Eof() = 0;
  virtual Boolean HadError() = 0;
  // False when the source cannot be opened.
  virtual Boolean Open() = 0;
  virtual void Close() = 0;
  // The code and text of the recorded failure; 0 and "" when there is none.
  virtual void GetErrorDescription(Int32& code, String& message) = 0;
  virtual Boolean Skip(Int32 count) = 0;
  virtual void ClearError() = 0;
};
