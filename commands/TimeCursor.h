#pragma once
// The arithmetic of the time cursor, with no window: which sample of the
// visible span the grid's "Value" column shows, which item a grid row names,
// and how far a drag beyond a graph panel's edge pages the span.
#include "model/File.h"

// The sample that the cursor at time t shows, given the time channel's samples
// of the span (ms from the span's start): the last sample at or before t, the
// first one when t lies before it, the last one when t lies at or past it, and
// 0 when there are fewer than two samples. Yields once per sample passed.
Int32 ValueIndex(const Array<Double>& times, Double t);
Int32 ValueIndex(const ArraySlice<Double>& times, Double t);

// The index of the log's first item from 2 on (the time channel is never
// matched) whose Name is name; 0 when none is. Yields once.
Int32 ValueItemIndex(const File& log, const String& name);

// The "Value" text of an item at sample j: "" when the span holds none of its
// samples, else the sample's text. False when the item has no sample j: its
// cell keeps what it shows.
bool ValueText(const Item& item, Int32 j, String& text);

// How far a drag event at pixel column x of a panel of that width moves the
// span's scroll bar: one page later beyond the right edge, one page earlier
// left of 0, nothing from 0 to the width.
Int32 DragPage(Int32 x, Int32 width, Int32 pageStep);
