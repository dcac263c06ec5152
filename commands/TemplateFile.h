#pragma once
// The template file (".tvt"): a page of graphs with, per graph, the name,
// shown flag, display range and colour of each of its items. Big-endian;
// strings carry one length byte.
//
//   pstring "TVTEMP", byte version, int16 graph count,
//   per graph: int16 item count,
//     per item: pstring name, byte shown, double min, double max,
//               byte red, byte green, byte blue, int16 filter count
//
// The reader parses a whole file into a Page before anything is built from it;
// the writer makes the bytes of a Page. Neither needs a window.
#include "platform/Array.h"
#include "platform/Color.h"
#include "platform/Ref.h"

#include <functional>
#include <string_view>

class FolderItem;
class Item;

namespace TemplateFile {
inline constexpr const char* kTag = "TVTEMP";
inline constexpr UInt8 kVersion = 1;
// What a length byte can say.
inline constexpr size_t kMaxNameBytes = 255;
// What the signed 16-bit counts can say.
inline constexpr Int32 kMaxCount = 32767;

struct ItemRecord {
  String Name;
  Boolean Active = false;
  Double Min = 0;
  Double Max = 0;
  Color Col;
  // Written from the item's filter list; the reader discards it, as items
  // made from a template have no filters.
  Int32 FilterCount = 0;
  bool operator==(const ItemRecord&) const = default;
};

struct GraphRecord {
  Array<ItemRecord> Items;  // counted from 0, in the graph's order (its item 1 first)
  bool operator==(const GraphRecord&) const = default;
};

struct Page {
  UInt8 Version = kVersion;
  Array<GraphRecord> Graphs;  // counted from 0, in the panels' order
  bool operator==(const Page&) const = default;
};

// The whole file. Names longer than kMaxNameBytes are cut at a character
// boundary. False (and nothing in *out) when the page has more graphs, or a
// graph more items, than a count can say.
Boolean Encode(const Page& page, String* out);

struct Reading {
  // Refused as another kind of file (another head), or as a damaged
  // template (it ends inside its head or a record); or a template left
  // unread, as reading it would take more than its caller allows.
  enum class Status { Ok, OtherHead, Damaged, NotRead };
  Status Result = Status::OtherHead;
  // What reading the file takes (ReadingBytes of its length), for a file
  // that begins as a template.
  Int64 ReadingBytes = 0;
  // Why the bytes were refused: another head, or where they end too early.
  String Error;
  Page Value;
  Boolean Ok() const { return Result == Status::Ok; }
};

// The bytes begin with the template head (the tag, as far as the bytes go).
Boolean HasHead(std::string_view bytes);
// Parses a whole file. Refused: another tag, or bytes that end inside the
// head or inside a record; every record is read before it is kept, so what
// a count claims is held only as far as the bytes bear it out. Counts of 0
// or below stand for no records; the version byte is kept but changes
// nothing, the filter counts are skipped; any byte but 0 reads as shown;
// bytes after the last record are ignored.
Reading Decode(std::string_view bytes);

// A graph's records as the graph keeps them when they are set on it one by
// one (Graph.SetItem): a later record of a name already held updates that
// item's shown flag, range, colour and filter count in place.
GraphRecord Merged(const GraphRecord& graph);

// What a template keeps of an item, and a new item (no samples) made from it.
ItemRecord RecordOf(const Item& item);
Ref<Item> NewItem(const ItemRecord& record);

// The most memory that reading a file of that many bytes takes: the bytes and
// the records that they can hold, with the records' lists grown in steps.
Int64 ReadingBytes(Int64 fileBytes);

// Reads a file. Nil file, a missing or unreadable one: *unreadable is set and
// the result is refused. A file with another head is not read past the head.
// A file that begins as a template is read whole only when mayRead (if given)
// allows what that takes; else the result is NotRead.
Reading Load(const Ref<FolderItem>& file, Boolean* unreadable,
             const std::function<Boolean(Int64 readingBytes)>& mayRead = {});
// Writes the page into the file through a temporary file renamed over it, so
// a failure keeps the old file. False when nothing could be written.
Boolean Save(const Ref<FolderItem>& file, const Page& page);

// The page caption of a template file: its name without the final extension
// ("Run.2.tvt" gives "Run.2"; ".tvt" gives "").
String CaptionOf(const String& fileName);
// The name cut to at most kMaxNameBytes bytes, never inside a UTF-8 character.
String FitName(std::string_view name);
// The file that a page caption saves to: the caption and ".tvt" in the
// folder. Nil when the caption is not a plain name (it holds "/" or a NUL
// byte, or is "." or "..") or the folder is nil.
Ref<FolderItem> FileForCaption(const Ref<FolderItem>& folder, const String& caption);
// The name the save dialog suggests for a caption: with ".tvt", and with
// every "/" made "-" so the suggestion stays one name in the folder.
String SuggestedName(const String& caption);
}  // namespace TemplateFile
