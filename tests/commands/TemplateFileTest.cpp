// The template codec: the bytes it writes, what it reads back, what it
// refuses, and the names it makes for files and captions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "commands/TemplateFile.h"
#include "model/Item.h"
#include "platform/FolderItem.h"
#include "tests/support/TempHome.h"

using namespace TemplateFile;
namespace fs = std::filesystem;

namespace {
std::string Fixture(const std::string& name) { return testsupport::ReadFile(testsupport::Fixture("commands/" + name)); }

// Builds a record from a colour written as 0xRRGGBB; FilterCount keeps its default.
ItemRecord Rec(const String& name, Boolean active, Double lo, Double hi, UInt32 rgb) {
  ItemRecord r;
  r.Name = name;
  r.Active = active;
  r.Min = lo;
  r.Max = hi;
  r.Col = HexColor(rgb);
  return r;
}

// A failed Encode is reported here, and the caller then gets an empty string to compare.
String Bytes(const Page& p) {
  String out;
  EXPECT_TRUE(Encode(p, &out));
  return out;
}

// Two graphs with the time channel first, hidden and shown items, ranges that
// are not round binary numbers and names with odd bytes.
Page TwoGraphs() {
  Page p;
  GraphRecord a, b;
  a.Items = {Rec("Time", true, 0, 0, 0), Rec("RPM", true, 0, 8000, 0xFF0000),
             Rec("Boost", false, -14.7, 0.1, 0x00FF7F)};
  // The extremes are deliberate: 5e-324 is the smallest positive double, -0.0 has only its sign
  // bit set, and the names hold a tab, a two-byte UTF-8 character or nothing at all.
  b.Items = {Rec("Time", true, 0, 0, 0), Rec("Air\tTemp", false, -40, 1e300, 0x0000FF),
             Rec("Drosselklappe \xC2\xB0", true, 5e-324, 100, 0xABCDEF), Rec("", true, -0.0, 1, 0x010203)};
  p.Graphs = {a, b};
  return p;
}
}  // namespace

TEST(TemplateCodec, GoldenBytes) {
  EXPECT_EQ(Bytes(Page{}), Fixture("empty.tvt"));
  // Ten bytes are the whole head: the tag's length, its six letters, the version byte and two
  // bytes of graph count.
  EXPECT_EQ(Bytes(Page{}).size(), 10u);
  Page one;
  one.Graphs.Append(GraphRecord{{Rec("RPM", true, 0, 8000, 0xFF8000)}});
  EXPECT_EQ(Bytes(one), Fixture("one-item.tvt"));
}

TEST(TemplateCodec, RoundTripKeepsEveryGraphAndItemInOrder) {
  const Page p = TwoGraphs();
  const Reading r = Decode(Bytes(p));
  ASSERT_TRUE(r.Ok()) << r.Error;
  EXPECT_EQ(r.Value, p);
  // -0.0 equals 0.0, so the comparison above would not notice a lost sign.
  EXPECT_TRUE(std::signbit(r.Value.Graphs[1].Items[3].Min));
}

TEST(TemplateCodec, ReadsTheHandMadeFile) {
  const Reading r = Decode(Fixture("two-graphs.tvt"));
  ASSERT_TRUE(r.Ok()) << r.Error;
  EXPECT_EQ(r.Value.Version, 3) << "kept, and changes nothing";
  ASSERT_EQ(r.Value.Graphs.Count(), 2);
  ASSERT_EQ(r.Value.Graphs[0].Items.Count(), 4);
  ASSERT_EQ(r.Value.Graphs[1].Items.Count(), 3);
  const ItemRecord& air = r.Value.Graphs[1].Items[1];
  EXPECT_EQ(air.Name, "Air\tTemp\\C");
  EXPECT_TRUE(air.Active) << "a byte of 7 reads as shown";
  EXPECT_EQ(air.Min, -40);
  EXPECT_EQ(air.Max, 1e300);
  EXPECT_EQ(air.Col, HexColor(0x0000FF));
  EXPECT_EQ(air.FilterCount, 0) << "the filter count is skipped";
}

// A later record of a name already held updates that item where it stands.
TEST(TemplateCodec, DuplicateNamesMergeAsTheGraphSetsThem) {
  const Reading r = Decode(Fixture("two-graphs.tvt"));
  ASSERT_TRUE(r.Ok());
  const GraphRecord g = Merged(r.Value.Graphs[0]);
  // Four records become three items: the second RPM record gives its values to the first, which
  // keeps its place before Boost. A graph without repeated names comes back unchanged, as the last
  // line checks.
  ASSERT_EQ(g.Items.Count(), 3);
  EXPECT_EQ(g.Items[0].Name, "Time");
  EXPECT_EQ(g.Items[1], Rec("RPM", false, 500, 7000.5, 0x123456));
  EXPECT_EQ(g.Items[2].Name, "Boost");
  EXPECT_EQ(Merged(r.Value.Graphs[1]), r.Value.Graphs[1]);
}

// Sorts inputs into three outcomes. A head that differs is OtherHead, a file that stops too early
// is Damaged, and the rest is Ok. A refused file yields no graphs, not even those read before the
// fault.
TEST(TemplateCodec, RefusalTable) {
  using S = Reading::Status;
  const String good = Fixture("two-graphs.tvt");
  // The lengths are given because the bytes may include zeros, at which a plain literal would end.
  auto withCount = [](const char* count) { return String("\x06TVTEMP\x01", 8) + String(count, 2); };
  // n graphs of 0 items each.
  auto emptyGraphs = [](Int32 n) {
    // The count is written high byte first, so 300 becomes 01 2C. Each graph after it is just two
    // zero bytes, its item count.
    String b("\x06TVTEMP\x01", 8);
    b += static_cast<char>(n >> 8);
    b += static_cast<char>(n & 0xFF);
    return b + String(static_cast<size_t>(2 * n), '\0');
  };
  // Counts are signed 16-bit numbers: FF FF is -1 and FF FB is -5, and a negative one means none.
  // 7F FF is 32767, the most that can be said, which is why the last case cuts the file after
  // 32766 graphs.
  struct Case {
    const char* what;
    String bytes;
    S status;
    Int64 graphs;
  } cases[] = {
      {"empty", "", S::OtherHead, 0},
      {"another tag", String("\x06TVTEMQ\x01\x00\x00", 10), S::OtherHead, 0},
      {"lower-case tag", String("\x06tvtemp\x01\x00\x00", 10), S::OtherHead, 0},
      {"another tag length", String("\x07TVTEMPS\x01\x00\x00", 11), S::OtherHead, 0},
      {"a text file", "Interval (ms),RPM\n", S::OtherHead, 0},
      {"cut inside the tag", String("\x06TVT", 4), S::Damaged, 0},
      {"another version byte", String("\x06TVTEMP\x09\x00\x00", 10), S::Ok, 0},
      {"graph count 0", withCount("\x00\x00"), S::Ok, 0},
      {"graph count -1", withCount("\xFF\xFF"), S::Ok, 0},
      {"graph count -32768", withCount("\x80\x00"), S::Ok, 0},
      {"a graph that holds 0 items", withCount("\x00\x01") + String("\x00\x00", 2), S::Ok, 1},
      {"a graph that holds -5 items", withCount("\x00\x01") + String("\xFF\xFB", 2), S::Ok, 1},
      {"graph count past the end", withCount("\x00\x02") + String("\x00\x00", 2), S::Damaged, 0},
      {"item count past the end", withCount("\x00\x01") + String("\x7F\xFF", 2), S::Damaged, 0},
      {"name length past the end", withCount("\x00\x01") + String("\x00\x01\xFF", 3) + "abc", S::Damaged, 0},
      {"bytes after the last record", good + "tail", S::Ok, 2},
      {"300 graphs", emptyGraphs(300), S::Ok, 300},
      {"the most a count can say", emptyGraphs(kMaxCount), S::Ok, kMaxCount},
      {"the most a count can say, the last record missing", emptyGraphs(kMaxCount).substr(0, 10 + 2 * 32766),
       S::Damaged, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Reading r = Decode(c.bytes);
    EXPECT_EQ(r.Result, c.status) << r.Error;
    EXPECT_EQ(r.Value.Graphs.Count(), c.graphs);
    if (!r.Ok()) {
      EXPECT_FALSE(r.Error.empty());
    }
  }
  for (const Case& c : cases) {
    // Only the two cases with a single graph have something to index; their item counts of 0 and
    // -5 must both give an empty list.
    if (c.graphs == 1) {
      EXPECT_TRUE(Decode(c.bytes).Value.Graphs[0].Items.Empty()) << c.what;
    }
  }
  EXPECT_NE(Decode("Interval (ms),RPM\n").Error.find("another head"), String::npos);
  // Graphs are numbered from 1 in the message. Byte 10 is where the head ends, and here the file
  // as well.
  EXPECT_NE(Decode(withCount("\x7F\xFF")).Error.find("inside graph 1 at byte 10"), String::npos);
}

// Every cut of a good file is refused and yields no page at all.
TEST(TemplateCodec, EveryTruncationIsRefused) {
  // The counts stand ahead of what they count, so a missing byte always leaves something announced
  // but not there. That holds for a cut between two records too.
  const String good = Fixture("two-graphs.tvt");
  for (size_t n = 0; n < good.size(); ++n) {
    const Reading r = Decode(std::string_view(good).substr(0, n));
    EXPECT_FALSE(r.Ok()) << n;
    EXPECT_TRUE(r.Value.Graphs.Empty()) << n;
  }
  EXPECT_TRUE(Decode(good).Ok());
}

// A name's length is stored in one byte, so at most 255 bytes are kept, and fewer where the cut
// would split a character. After 254 letters the two bytes of é would end at 256, so it goes;
// after 253 it just fits.
TEST(TemplateCodec, LongNamesAreCutAtACharacterBoundary) {
  const String e = "\xC3\xA9";         // 2 bytes
  const String euro = "\xE2\x82\xAC";  // 3 bytes
  struct Case {
    String name;
    size_t kept;
  } cases[] = {
      {String(255, 'a'), 255},
      {String(300, 'a'), 255},
      {String(254, 'a') + e + "b", 254},             // é would straddle byte 255
      {String(253, 'a') + e + "b", 255},             // é ends at byte 255
      {String(253, 'a') + euro, 253},                // € would straddle
      {String(250, 'a') + String(10, '\x80'), 255},  // not UTF-8: cut at 255
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    EXPECT_EQ(FitName(c.name), c.name.substr(0, c.kept));
    // Encode has to make the same cut by itself. A length of 300 squeezed into one byte would read
    // back as 44 and throw off all that follows.
    Page p;
    p.Graphs.Append(GraphRecord{{Rec(c.name, true, 0, 0, 0)}});
    const Reading r = Decode(Bytes(p));
    ASSERT_TRUE(r.Ok()) << "never a wrapped length byte";
    EXPECT_EQ(r.Value.Graphs[0].Items[0].Name, c.name.substr(0, c.kept));
  }
}

// The writer writes nothing that the reader would refuse.
TEST(TemplateCodec, PagesBeyondTheLimitsAreNotWritten) {
  Page p;
  p.Graphs.Append(GraphRecord{});
  // WithUbound takes the last index, so this makes exactly kMaxCount items, the largest number
  // allowed. One more is refused.
  p.Graphs[0].Items = Array<ItemRecord>::WithUbound(kMaxCount - 1);
  String out = "kept";
  EXPECT_TRUE(Encode(p, &out));
  p.Graphs[0].Items.Append(ItemRecord{});
  out = "kept";
  EXPECT_FALSE(Encode(p, &out));
  // A refused page leaves the caller's string as it was; it is filled with a marker again before
  // each refusal because a successful call overwrites it.
  EXPECT_EQ(out, "kept");

  Page many;
  many.Graphs = Array<GraphRecord>::WithUbound(kMaxCount - 1);
  ASSERT_TRUE(Encode(many, &out));
  EXPECT_TRUE(Decode(out).Ok());
  many.Graphs.Append(GraphRecord{});
  out = "kept";
  EXPECT_FALSE(Encode(many, &out));
  EXPECT_EQ(out, "kept");
}

// A record holds the item's settings but not its samples, and only the number of its filters. The
// colour loses its alpha: 200 goes in and the item made from the record has plain RGB(1, 2, 3).
TEST(TemplateCodec, ItemsToRecordsAndBack) {
  Item item;
  item.Name = "RPM";
  item.Active = true;
  item.Min = -1;
  item.Max = 9;
  item.Col = RGB(1, 2, 3, 200);
  item.Vals = {1, 2, 3};
  item.Filters.Append(New<Filter>());
  const ItemRecord r = RecordOf(item);
  EXPECT_EQ(r, ([] {
              ItemRecord e = Rec("RPM", true, -1, 9, 0x010203);
              e.FilterCount = 1;
              return e;
            })());
  const Ref<Item> back = NewItem(r);
  EXPECT_EQ(back->Name, "RPM");
  EXPECT_TRUE(back->Active);
  EXPECT_EQ(back->Min, -1);
  EXPECT_EQ(back->Max, 9);
  EXPECT_EQ(back->Col, RGB(1, 2, 3));
  EXPECT_TRUE(back->Vals.Empty());
  // Ubound is the last index, so 0 means one filter.
  EXPECT_EQ(back->Filters.Ubound(), 0);
}

// Only the last dot counts and any extension is dropped, not just tvt: "Run.2.tvt" keeps "Run.2",
// and "x." loses its bare dot.
TEST(TemplateCodec, CaptionIsTheNameWithoutItsFinalExtension) {
  const std::pair<String, String> cases[] = {
      {"Boost.tvt", "Boost"}, {"Run.2.tvt", "Run.2"}, {".tvt", ""}, {"Plain", "Plain"}, {"a.b.c", "a.b"}, {"x.", "x"},
  };
  for (const auto& [file, caption] : cases) EXPECT_EQ(CaptionOf(file), caption) << file;
}

// A null file in the table means the caption is refused. A slash, a zero byte, "." and ".." are
// refused, so the file lies directly in the given folder. An empty caption is allowed and gives
// ".tvt".
TEST(TemplateCodec, ACaptionNamesAFileOnlyWhenItIsAPlainName) {
  auto folder = New<FolderItem>(testsupport::FreshDir("captions"));
  const std::pair<String, const char*> cases[] = {
      {"Boost", "Boost.tvt"}, {"Run.2", "Run.2.tvt"}, {"", ".tvt"},      {".", nullptr},
      {"..", nullptr},        {"a/b", nullptr},       {"/etc", nullptr}, {String("a\0b", 3), nullptr},
  };
  for (const auto& [caption, file] : cases) {
    SCOPED_TRACE(caption);
    const Ref<FolderItem> f = FileForCaption(folder, caption);
    if (!file) {
      EXPECT_FALSE(f);
      continue;
    }
    ASSERT_TRUE(f);
    EXPECT_EQ(f->NativePath(), folder->NativePath() + "/" + file);
  }
  EXPECT_FALSE(FileForCaption(nil, "Boost"));
  EXPECT_EQ(SuggestedName("Default"), "Default.tvt");
  // A suggested name is mended where a caption would be refused: slashes turn into dashes.
  EXPECT_EQ(SuggestedName("../a/b"), "..-a-b.tvt");
}

TEST(TemplateCodec, SaveReplacesTheFileWholeOrNotAtAll) {
  const std::string dir = testsupport::FreshDir("save");
  auto file = New<FolderItem>(dir + "/Boost.tvt");
  ASSERT_TRUE(testsupport::WriteFile(dir + "/Boost.tvt", "old"));
  EXPECT_TRUE(Save(file, TwoGraphs()));
  EXPECT_EQ(testsupport::ReadFile(dir + "/Boost.tvt"), Bytes(TwoGraphs()));

  // A folder in the file's place: nothing is written, the folder stays, no
  // temporary file is left.
  fs::create_directories(dir + "/Taken.tvt/inside");
  // The folder in the way is not empty, so its content would show if Save had removed it to make
  // room.
  EXPECT_FALSE(Save(New<FolderItem>(dir + "/Taken.tvt"), TwoGraphs()));
  EXPECT_TRUE(fs::is_directory(dir + "/Taken.tvt/inside"));
  EXPECT_FALSE(Save(New<FolderItem>(dir + "/missing/x.tvt"), TwoGraphs()));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // The directory is listed in no fixed order, hence the sorting. The two names also prove that no
  // temporary file stayed behind and that the missing folder was not created.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Boost.tvt", "Taken.tvt"}));
  EXPECT_FALSE(Save(nil, TwoGraphs()));
}

// The flag is true when there is nothing to read, as for a missing file, a folder or nil. It is
// false when the bytes were read but refused as a template. Both give a Reading that is not Ok, so
// the flag alone tells them apart.
TEST(TemplateCodec, LoadTellsAnUnreadableFileFromARefusedOne) {
  const std::string dir = testsupport::FreshDir("load");
  Boolean unreadable = false;
  EXPECT_FALSE(Load(New<FolderItem>(dir + "/none.tvt"), &unreadable).Ok());
  EXPECT_TRUE(unreadable);
  unreadable = false;
  EXPECT_FALSE(Load(New<FolderItem>(dir), &unreadable).Ok());
  EXPECT_TRUE(unreadable);
  EXPECT_FALSE(Load(nil, &unreadable).Ok());
  EXPECT_TRUE(unreadable);

  testsupport::WriteFile(dir + "/text.tvt", "Interval (ms),RPM\n");
  // The flag is still true from the calls above, so Load has to clear it itself.
  EXPECT_FALSE(Load(New<FolderItem>(dir + "/text.tvt"), &unreadable).Ok());
  EXPECT_FALSE(unreadable);
  testsupport::WriteFile(dir + "/short.tvt", "\x06TVT");
  EXPECT_FALSE(Load(New<FolderItem>(dir + "/short.tvt"), &unreadable).Ok());
  EXPECT_FALSE(unreadable);
  const Reading r = Load(New<FolderItem>(testsupport::Fixture("commands/two-graphs.tvt")), &unreadable);
  EXPECT_FALSE(unreadable);
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.Value, Decode(Fixture("two-graphs.tvt")).Value);
}

// A template is read whole only when its caller allows what reading it takes,
// which follows the file's length; a file of another head is never weighed.
TEST(TemplateCodec, LoadAsksBeforeReadingATemplateWhole) {
  const std::string dir = testsupport::FreshDir("weighed");
  const String two = Fixture("two-graphs.tvt");
  testsupport::WriteFile(dir + "/two.tvt", two);
  testsupport::WriteFile(dir + "/text.tvt", String(4096, 'x'));
  Boolean unreadable = true;
  std::vector<Int64> asked;
  // Notes each amount it is asked about and always declines, so asked shows both how often Load
  // asks and with what figure.
  const auto refuse = [&](Int64 bytes) {
    asked.push_back(bytes);
    return false;
  };
  Reading r = Load(New<FolderItem>(dir + "/two.tvt"), &unreadable, refuse);
  EXPECT_FALSE(unreadable);
  // Being declined has its own status, apart from a damaged file or another head, and the file
  // does not count as unreadable.
  EXPECT_EQ(r.Result, Reading::Status::NotRead);
  EXPECT_TRUE(r.Value.Graphs.Empty());
  EXPECT_EQ(asked, std::vector<Int64>{ReadingBytes(static_cast<Int64>(two.size()))});
  // The amount is passed back even though nothing was read, so a caller can still tell what it
  // would have taken.
  EXPECT_EQ(r.ReadingBytes, asked[0]);

  r = Load(New<FolderItem>(dir + "/text.tvt"), &unreadable, refuse);
  EXPECT_EQ(r.Result, Reading::Status::OtherHead);
  EXPECT_EQ(asked.size(), 1u) << "another head is not weighed";

  r = Load(New<FolderItem>(dir + "/two.tvt"), &unreadable, [](Int64) { return true; });
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.Value, Decode(two).Value);
  EXPECT_EQ(r.ReadingBytes, ReadingBytes(static_cast<Int64>(two.size())));

  // What reading holds: at least the bytes and a record for every item they
  // can hold.
  EXPECT_EQ(ReadingBytes(0), 0);
  EXPECT_EQ(ReadingBytes(-5), 0);
  // The floor allows one record for each 23 bytes, so 23000 bytes must weigh at least themselves
  // and 1000 records. The next line keeps the estimate from growing too cautious: 1 MB of file
  // must stay under 10 MB.
  EXPECT_GE(ReadingBytes(23 * 1000), 23 * 1000 + 1000 * static_cast<Int64>(sizeof(ItemRecord)));
  EXPECT_LT(ReadingBytes(Int64{1} << 20), Int64{10} << 20);
}
