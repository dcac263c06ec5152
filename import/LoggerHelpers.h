#pragma once
// Helpers of the importers: channel items and the signed readings of raw fields.
#include "model/Item.h"

// A new channel item with a random colour and the shown flag; nil for an empty name.
Ref<Item> AddItem(std::string_view name, Boolean shown);
// The same, for any name, an empty one included (the text importers name
// channels from the log's header).
Ref<Item> NewChannel(std::string_view name, Boolean shown);

// Two's complement readings of a raw 16-bit or 8-bit field value.
Double Signed(Double x);
Double Signed8(Double x);
