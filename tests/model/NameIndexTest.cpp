#include <gtest/gtest.h>

#include "model/File.h"

#include <functional>
#include <vector>

namespace {

Ref<Item> Named(const String& name) {
  auto i = New<Item>();
  i->Name = name;
  return i;
}

// Time, RPM, TPS, RPM, MAP; looked up once, so the index is built before the
// change that the case makes.
Ref<File> Log() {
  auto f = New<File>();
  for (const char* n : {"Time", "RPM", "TPS", "RPM", "MAP"}) f->Items.Append(Named(n));
  EXPECT_EQ(f->FirstNamed("RPM"), 2);
  return f;
}

struct Lookup {
  String name;
  Int32 from;
  std::vector<Int32> all;  // every position from `from`; the first is FirstNamed's
};

struct Case {
  const char* what;
  std::function<void(File&)> change;
  std::vector<Lookup> lookups;
};

TEST(NameIndex, FollowsEveryChangeOfTheItemsAndTheirNames) {
  const std::vector<Case> cases = {
      {"unchanged",
       [](File&) {},
       {{"RPM", 1, {2, 4}},
        {"RPM", 3, {4}},
        {"RPM", 5, {}},
        {"Time", 2, {}},
        {"rpm", 1, {}},
        {"", 1, {}},
        {"Gone", 1, {}}}},
      {"a read-only pass", [](File& f) { (void)std::as_const(f.Items)(3)->Name.size(); }, {{"TPS", 1, {3}}}},
      {"appended", [](File& f) { f.Items.Append(Named("RPM")); }, {{"RPM", 1, {2, 4, 6}}, {"MAP", 1, {5}}}},
      {"removed", [](File& f) { f.Items.Remove(2); }, {{"RPM", 1, {3}}, {"TPS", 1, {2}}, {"MAP", 1, {4}}}},
      {"moved",
       [](File& f) { f.Items.Insert(1, f.Items.Pop()); },
       {{"MAP", 1, {1}}, {"Time", 1, {2}}, {"RPM", 2, {3, 5}}}},
      {"replaced", [](File& f) { f.Items(5) = Named("RPM"); }, {{"RPM", 1, {2, 4, 5}}, {"MAP", 1, {}}}},
      {"listed anew",
       [](File& f) {
         f.Items = NewList<Ref<Item>>();
         f.Items.Append(Named("MAP"));
       },
       {{"MAP", 1, {1}}, {"RPM", 1, {}}}},
      {"renamed through a handle kept elsewhere",
       [](File& f) {
         const Ref<Item> tps = std::as_const(f.Items)(3);
         tps->Name = "RPM";
       },
       {{"RPM", 1, {2, 3, 4}}, {"TPS", 1, {}}}},
      {"renamed to another case",
       [](File& f) { std::as_const(f.Items)(2)->Name = String("rpm"); },
       {{"RPM", 1, {4}}, {"rpm", 1, {2}}}},
      {"appended, then renamed before the next lookup",
       [](File& f) {
         const Ref<Item> late = Named("Late");
         f.Items.Append(late);
         late->Name = "RPM";
       },
       {{"RPM", 1, {2, 4, 6}}, {"Late", 1, {}}}},
      {"renamed twice",
       [](File& f) {
         const Ref<Item> map = std::as_const(f.Items)(5);
         map->Name = "A";
         map->Name = "B";
       },
       {{"MAP", 1, {}}, {"A", 1, {}}, {"B", 1, {5}}}},
  };
  for (const Case& c : cases) {
    const Ref<File> f = Log();
    c.change(*f);
    for (const Lookup& l : c.lookups) {
      EXPECT_EQ(f->AllNamed(l.name, l.from), l.all) << c.what << ": " << l.name << " from " << l.from;
      EXPECT_EQ(f->FirstNamed(l.name, l.from), l.all.empty() ? 0 : l.all.front())
          << c.what << ": " << l.name << " from " << l.from;
    }
  }
}

// Appended takes in the one element appended since the last lookup; after
// any other change in the same interval the index must be built anew. Every
// name's lookups are checked against a plain search of the list.
TEST(NameIndex, AnAppendAfterAnotherChangeIsNotTakenAsTheOnlyChange) {
  using Items = Array<Ref<Item>>;
  const struct {
    const char* what;
    std::function<void(Items&)> change;
  } cases[] = {
      {"only the append", [](Items&) {}},
      {"an item replaced", [](Items& a) { a(3) = Named("MAP"); }},
      {"an item removed", [](Items& a) { a.Remove(2); }},
      {"an item removed, another appended",
       [](Items& a) {
         a.Remove(1);
         a.Append(Named("TPS"));
       }},
      {"an item renamed", [](Items& a) { std::as_const(a)(5)->Name = "TPS"; }},
  };
  for (const auto& c : cases) {
    Items items = NewList<Ref<Item>>();
    for (const char* n : {"Time", "RPM", "TPS", "RPM", "MAP"}) items.Append(Named(n));
    NameIndex index;
    ASSERT_EQ(index.First(items, "RPM"), 2) << c.what;
    c.change(items);
    items.Append(Named("RPM"));
    index.Appended(items);

    const Items& list = items;
    for (const char* name : {"Time", "RPM", "TPS", "MAP", "Gone"}) {
      std::vector<Int32> plain;
      for (Int32 i = 1; i <= list.Ubound(); ++i)
        if (list(i)->Name == name) plain.push_back(i);
      EXPECT_EQ(index.All(list, name), plain) << c.what << ": " << name;
      EXPECT_EQ(index.First(list, name), plain.empty() ? 0 : plain.front()) << c.what << ": " << name;
    }
  }
}

// A rename anywhere reaches the indexes of every log; a new item named
// before it is listed costs no index anything.
TEST(NameIndex, ARenameInOneLogLeavesAnotherLogsLookupsRight) {
  const Ref<File> a = Log(), b = Log();
  std::as_const(a->Items)(3)->Name = "RPM";
  EXPECT_EQ(b->AllNamed("RPM"), (std::vector<Int32>{2, 4}));
  EXPECT_EQ(a->AllNamed("RPM"), (std::vector<Int32>{2, 3, 4}));
  const UInt64 renames = ItemName::Renames();
  auto fresh = Named("X");
  fresh->Name = "Y";
  EXPECT_EQ(ItemName::Renames(), renames);
}

// A copy of a log has an index of its own.
TEST(NameIndex, ACopiedLogIndexesItsOwnList) {
  const Ref<File> a = Log();
  File copy = *a;
  copy.Items.Remove(2);
  EXPECT_EQ(copy.AllNamed("RPM"), (std::vector<Int32>{3}));
  EXPECT_EQ(a->AllNamed("RPM"), (std::vector<Int32>{2, 4}));
}

}  // namespace
