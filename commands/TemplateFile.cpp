/*
 * Turns a Page of graph and item records into the bytes of a template file and back, and moves
 * those bytes to and from disk. Encode appends big-endian fields through the put helpers, and
 * Decode takes the same fields in the same order through a Cursor, so a layout change on one side
 * needs the same change on the other. Load reads the head first, asks its caller about memory, and
 * only then reads the rest for Decode. Save encodes the page before it creates a file.
 */
#include "commands/TemplateFile.h"

#include "model/Item.h"
#include "platform/FolderItem.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace TemplateFile {
namespace {
// Tag length byte, tag, version byte.
constexpr size_t kHeadBytes = 1 + 6 + 1;

void putByte(String& out, UInt8 v) { out += static_cast<char>(v); }

// High byte first: 300 is 0x012C and goes out as 0x01, 0x2C. Only the low 16 bits survive, so
// Encode holds its counts to kMaxCount.
void putInt16(String& out, Int32 v) {
  const auto u = static_cast<UInt16>(static_cast<Int16>(v));
  out += static_cast<char>(u >> 8);
  out += static_cast<char>(u & 0xFF);
}

void putDouble(String& out, Double v) {
  UInt64 bits;
  std::memcpy(&bits, &v, 8);
  for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((bits >> shift) & 0xFF);
}

// The length byte keeps only the low 8 bits of the size while the whole text is appended, so s
// must hold at most 255 bytes. Encode passes item names through FitName for this.
void putPString(String& out, std::string_view s) {
  putByte(out, static_cast<UInt8>(s.size()));
  out += s;
}

// Reads from the front of the bytes; a read that would pass the end fails and
// takes nothing.
class Cursor {
public:
  explicit Cursor(std::string_view b) : b_(b) {}
  bool byte(UInt8& v) {
    if (b_.size() - pos_ < 1) return false;
    v = static_cast<UInt8>(b_[pos_++]);
    return true;
  }
  bool int16(Int32& v) {
    if (b_.size() - pos_ < 2) return false;
    const auto hi = static_cast<UInt8>(b_[pos_]), lo = static_cast<UInt8>(b_[pos_ + 1]);
    pos_ += 2;
    // Going through UInt16 to Int16 restores the sign: 0xFF 0xFE reads as -2, so a count can come
    // out negative.
    v = static_cast<Int16>(static_cast<UInt16>((hi << 8) | lo));
    return true;
  }
  bool dbl(Double& v) {
    if (b_.size() - pos_ < 8) return false;
    UInt64 bits = 0;
    for (size_t i = 0; i < 8; ++i) bits = (bits << 8) | static_cast<UInt8>(b_[pos_ + i]);
    pos_ += 8;
    std::memcpy(&v, &bits, 8);
    return true;
  }
  bool pstring(String& s) {
    UInt8 n;
    if (!byte(n)) return false;
    if (b_.size() - pos_ < n) return false;
    s.assign(b_.substr(pos_, n));
    pos_ += n;
    return true;
  }
  size_t pos() const { return pos_; }

private:
  std::string_view b_;
  // Stays at or below b_.size(), since each read first checks what is left; the unsigned
  // subtraction in those checks therefore cannot wrap.
  size_t pos_ = 0;
};

// The page in the result stays empty, so records read before a failure do not reach the caller.
Reading refused(String why, Reading::Status status = Reading::Status::Damaged) {
  Reading r;
  r.Result = status;
  r.Error = std::move(why);
  return r;
}

String at(const char* what, size_t offset) { return String(what) + " at byte " + std::to_string(offset); }

bool readItem(Cursor& in, ItemRecord& item) {
  UInt8 active, r, g, b;
  Int32 filters;
  // The fields are read in file order and the first failed read ends the chain. With an empty name
  // they take 1+1+8+8+3+2 = 23 bytes, the figure ReadingBytes divides by. The filter count is read
  // only to step over it.
  if (!in.pstring(item.Name) || !in.byte(active) || !in.dbl(item.Min) || !in.dbl(item.Max) || !in.byte(r) ||
      !in.byte(g) || !in.byte(b) || !in.int16(filters))
    return false;
  item.Active = active != 0;
  item.Col = RGB(r, g, b);
  return true;
}
}  // namespace

String FitName(std::string_view name) {
  if (name.size() <= kMaxNameBytes) return String(name);
  size_t cut = kMaxNameBytes;
  // name[cut] is the first byte left out; while it continues a character
  // (10xxxxxx), that character would be split. A UTF-8 character has at most
  // three continuation bytes; beyond that the text is not UTF-8.
  for (int back = 0; back < 3 && cut > 0 && (static_cast<UInt8>(name[cut]) & 0xC0) == 0x80; ++back) --cut;
  // Still on a continuation byte after three steps back, so the plain cut at 255 is restored. In
  // valid text, 254 ASCII bytes followed by a two-byte character give a cut of 254, and that
  // character is dropped whole.
  if ((static_cast<UInt8>(name[cut]) & 0xC0) == 0x80) cut = kMaxNameBytes;
  return String(name.substr(0, cut));
}

Boolean Encode(const Page& page, String* out) {
  // A count too large for its field would make a reader misplace the records after it, so both
  // levels are checked before any byte is made.
  if (page.Graphs.Count() > kMaxCount) return false;
  for (const GraphRecord& g : page.Graphs)
    if (g.Items.Count() > kMaxCount) return false;
  String bytes;
  putPString(bytes, kTag);
  putByte(bytes, kVersion);
  putInt16(bytes, static_cast<Int32>(page.Graphs.Count()));
  for (const GraphRecord& g : page.Graphs) {
    putInt16(bytes, static_cast<Int32>(g.Items.Count()));
    for (const ItemRecord& item : g.Items) {
      putPString(bytes, FitName(item.Name));
      putByte(bytes, item.Active ? 1 : 0);
      putDouble(bytes, item.Min);
      putDouble(bytes, item.Max);
      putByte(bytes, item.Col.Red);
      putByte(bytes, item.Col.Green);
      putByte(bytes, item.Col.Blue);
      putInt16(bytes, std::min<Int32>(item.FilterCount, kMaxCount));
    }
  }
  *out = std::move(bytes);
  return true;
}

Boolean HasHead(std::string_view bytes) {
  const size_t tagLen = std::strlen(kTag);
  if (bytes.empty()) return false;
  if (static_cast<UInt8>(bytes[0]) != tagLen) return false;
  const std::string_view tag = bytes.substr(1, tagLen);
  // Only as much of the tag as is present gets compared, so a file cut off inside its tag still
  // passes here and Decode reports it as damaged, not as another kind of file.
  return std::string_view(kTag).substr(0, tag.size()) == tag;
}

Reading Decode(std::string_view bytes) {
  if (bytes.empty()) return refused("the file is empty", Reading::Status::OtherHead);
  if (!HasHead(bytes)) return refused("not a template file (another head)", Reading::Status::OtherHead);
  Cursor in(bytes);
  String tag;
  if (!in.pstring(tag)) return refused("the file ends inside its head");
  Reading r;
  if (!in.byte(r.Value.Version)) return refused("the file ends inside its head");
  Int32 graphs;
  if (!in.int16(graphs)) return refused("the file ends inside its head");
  for (Int32 i = 1; i <= graphs; ++i) {
    GraphRecord g;
    Int32 items;
    const size_t graphAt = in.pos();
    if (!in.int16(items)) return refused(at(("the file ends inside graph " + std::to_string(i)).c_str(), graphAt));
    for (Int32 k = 1; k <= items; ++k) {
      ItemRecord item;
      // Noted before the read, because a failing readItem may already have moved the cursor past
      // some fields; the message names where the item starts.
      const size_t itemAt = in.pos();
      if (!readItem(in, item))
        return refused(
            at(("the file ends inside item " + std::to_string(k) + " of graph " + std::to_string(i)).c_str(), itemAt));
      g.Items.Append(std::move(item));
    }
    r.Value.Graphs.Append(std::move(g));
  }
  r.Result = Reading::Status::Ok;
  return r;
}

GraphRecord Merged(const GraphRecord& graph) {
  GraphRecord out;
  // Names are held once, so each record updates at most one held item.
  std::unordered_map<std::string_view, Int64> held;
  held.reserve(graph.Items.size());
  for (const ItemRecord& item : graph.Items) {
    // The keys are views of the names in graph, not in out, so they stay valid while out.Items
    // grows. The value is the index the record gets when appended. Records A, B, A give two items:
    // A with the third record's values, then B.
    const auto [at, added] = held.try_emplace(item.Name, out.Items.Count());
    if (added) {
      out.Items.Append(item);
      continue;
    }
    ItemRecord& h = out.Items(at->second);
    h.Active = item.Active;
    h.Min = item.Min;
    h.Max = item.Max;
    h.Col = item.Col;
    h.FilterCount = item.FilterCount;
  }
  return out;
}

ItemRecord RecordOf(const Item& item) {
  ItemRecord r;
  r.Name = item.Name;
  r.Active = item.Active;
  r.Min = item.Min;
  r.Max = item.Max;
  r.Col = RGB(item.Col.Red, item.Col.Green, item.Col.Blue);
  r.FilterCount = item.Filters.Ubound();
  return r;
}

Ref<Item> NewItem(const ItemRecord& record) {
  auto item = New<Item>();
  item->Name = record.Name;
  item->Active = record.Active;
  item->Min = record.Min;
  item->Max = record.Max;
  item->Col = record.Col;
  return item;
}

Int64 ReadingBytes(Int64 fileBytes) {
  const Int64 bytes = std::max<Int64>(fileBytes, 0);
  // A graph record takes 2 of the bytes and an item record at least 23. Held,
  // a graph record costs more for each of its bytes, so the most is as many
  // graphs as a count can say and items in the rest. A list grown by doubling
  // holds up to twice what it keeps; a name too long to be held in place is
  // held again.
  const Int64 graphs = std::min<Int64>(bytes / 2, kMaxCount);
  // For 1,000,000 bytes, graphs is 32767 and takes 65534 of them; the other 934466 have room for
  // 40628 items.
  const Int64 items = (bytes - 2 * graphs) / 23;
  return 2 * bytes +
         2 * (graphs * static_cast<Int64>(sizeof(GraphRecord)) + items * static_cast<Int64>(sizeof(ItemRecord)));
}

Reading Load(const Ref<FolderItem>& file, Boolean* unreadable, const std::function<Boolean(Int64)>& mayRead) {
  *unreadable = true;
  if (!file || !file->Exists() || file->Directory()) return refused("the file cannot be read");
  Ref<BinaryStream> in = file->OpenAsBinaryFile(false);
  if (!in) return refused("the file cannot be read");
  const Int64 length = in->Length();
  String bytes = in->Read(std::min<Int64>(length, kHeadBytes));
  // Only a file that begins as a template is read whole.
  Int64 reading = 0;
  if (HasHead(bytes) && bytes.size() == kHeadBytes) {
    reading = ReadingBytes(length);
    if (mayRead && !mayRead(reading)) {
      in->Close();
      *unreadable = false;
      Reading r = refused("reading the file would take too much memory", Reading::Status::NotRead);
      r.ReadingBytes = reading;
      return r;
    }
    bytes += in->Read(length - in->Position());
  }
  // Asked after both reads and before Close, so it covers the head and the rest. Past this check a
  // refusal comes from the content, and *unreadable is cleared.
  const Boolean failed = in->LastErrorCode() != 0;
  in->Close();
  if (failed) return refused("the file cannot be read");
  *unreadable = false;
  Reading r = Decode(bytes);
  r.ReadingBytes = reading;
  return r;
}

Boolean Save(const Ref<FolderItem>& file, const Page& page) {
  String bytes;
  if (!file || !Encode(page, &bytes)) return false;
  Ref<BinaryStream> out = file->CreateBinaryFileAtomic("Temp");
  if (!out) return false;
  out->Write(bytes);
  return out->Close();
}

String CaptionOf(const String& fileName) {
  const size_t dot = fileName.rfind('.');
  return dot == String::npos ? fileName : fileName.substr(0, dot);
}

Ref<FolderItem> FileForCaption(const Ref<FolderItem>& folder, const String& caption) {
  if (!folder || caption == "." || caption == ".." || caption.find('/') != String::npos ||
      caption.find('\0') != String::npos)
    return nil;
  return folder->Child(caption + ".tvt");
}

// The caption "A/B" gives "A-B.tvt", where FileForCaption would return nil.
String SuggestedName(const String& caption) {
  String name = caption;
  for (char& c : name)
    if (c == '/' || c == '\0') c = '-';
  return name + ".tvt";
}
}  // namespace TemplateFile
