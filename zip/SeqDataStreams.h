#pragma once
// Sequential byte sources, through which the archive takes the data of the
// members it stores.
#include "platform/Types.h"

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
