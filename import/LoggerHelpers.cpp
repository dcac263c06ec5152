/*
 * Builds channel items with a random colour, AddItem refusing an empty name before NewChannel does
 * the work, and folds raw unsigned readings into signed ones.
 */
#include "import/LoggerHelpers.h"

#include "platform/Numbers.h"

Ref<Item> NewChannel(std::string_view name, Boolean shown) {
  auto item = New<Item>();
  item->Name = String(name);
  // Drawn in this order: red, green, blue.
  const Int32 r = ToInt32(Rnd() * 255);
  const Int32 g = ToInt32(Rnd() * 255);
  const Int32 b = ToInt32(Rnd() * 255);
  item->Col = RGB(r, g, b);
  item->Active = shown;
  return item;
}

Ref<Item> AddItem(std::string_view name, Boolean shown) {
  if (name.empty()) return nil;
  return NewChannel(name, shown);
}

// 32767 stays, 32768 becomes -32768 and 65535 becomes -1; Compile in LoggerRecording.cpp repeats
// these limits, so both must change together.
Double Signed(Double x) { return x >= 32768 ? x - 65536 : x; }

Double Signed8(Double x) { return x >= 128 ? x - 256 : x; }
