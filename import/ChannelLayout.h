#pragma once
// The channel table of a logger recording: one row per channel, in item order
// (row k becomes item k + 2, after the time channel), decoded from the data
// words of a line by one loop.
#include "import/Import.h"

#include <cstddef>

namespace layout {

enum Kind : UInt8 {
  Field,   // (word(col) >> low) AND (2^bits - 1), signed reading, scale
  MapPsi,  // the Field, times 10, as mbar through Globe::ConvertmBar
  Joined,  // Field of col, then Field of col2 as its low bits2 bits
  Whole,   // the number of the column as it stands, no integer conversion
};
enum Sign : UInt8 { NoSign, Sign16, Sign8 };

struct Row {
  const char* name;
  bool shown;
  Kind kind;
  UInt8 col;   // column of the line, counted from 1; data words from column 4
  UInt8 low;   // lowest bit; 32 or more reads 0 from a 32-bit word
  UInt8 bits;  // 1 to 32
  Sign sign = NoSign;
  bool scaled = false;  // times 0.01, after the signed reading
  UInt8 col2 = 0, low2 = 0, bits2 = 0;
};

struct Table {
  const Row* rows;
  size_t count;
};

// The current layout: 118 channels from the 42 words of columns 4 to 45.
Table CurrentLayout();
// The old layout: 108 channels from the 37 words of columns 4 to 19 and 21 to 41.
Table OldLayout();

}  // namespace layout

// Imports a logger recording with the given channel table: a header line,
// then data lines ending with CR LF whose column 2 ends with the time in
// seconds and whose data words the table decodes. No log for a table without
// rows.
ImportResult ImportLoggerRecording(const LogSource& log, const String* fileName, layout::Table table,
                                   const ImportProgress& progress = {});
