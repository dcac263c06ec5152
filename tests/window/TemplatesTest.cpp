// Template files and template tabs on the main window: saving the shown page,
// reading a file into a new tab, the dialogs, the captions, a new tab from the
// selected graph and closing a tab.
#include "tests/window/WindowFixture.h"

#include <filesystem>
#include <limits>

#include "commands/PanelBudget.h"
#include "commands/TemplateFile.h"
#include "platform/FolderItem.h"
#include "platform/Memory.h"
#include "platform/desktop/Responder.h"
#include "platform/desktop/Testing.h"
#include "platform/desktop/WindowPicture.h"
#include "tests/support/DeviceNode.h"
#include "tests/support/TempHome.h"

using namespace windowtest;
namespace fs = std::filesystem;

namespace {
const char* const kWriteError = "An Error Occurred While Writing The Template File.";

Ref<Item> MakeItem(const String& name, Boolean active, Double lo, Double hi, UInt32 rgb) {
  auto it = New<Item>();
  it->Name = name;
  it->Active = active;
  it->Min = lo;
  it->Max = hi;
  it->Col = HexColor(rgb);
  return it;
}

void SetItems(Graph& g, std::vector<Ref<Item>> items) {
  g.ClearItems();
  for (auto& it : items) g.Items.Append(it);
}

// The look of an item as a template keeps it.
struct Look {
  String name;
  Boolean active;
  Double lo, hi;
  UInt32 rgb;
  bool operator==(const Look&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Look& l) {
  return o << l.name << " " << l.active << " " << l.lo << ".." << l.hi << " " << std::hex << l.rgb << std::dec;
}
std::vector<Look> Looks(const Graph& g) {
  std::vector<Look> out;
  for (Int32 i = 1; i <= g.Items.Ubound(); ++i) {
    const Item& it = *g.Items(i);
    out.push_back({it.Name, it.Active, it.Min, it.Max, it.Col.rgb()});
  }
  return out;
}

// The panels of a page, in the order of their numbers.
std::vector<Ref<Graph>> PanelsOf(class Window1& w, Int32 page) {
  std::vector<Ref<Graph>> out;
  for (Int32 i = 1; i <= w.GCount; ++i)
    if (w.G(i)->PanelIndex() == page) out.push_back(w.G(i));
  return out;
}

std::vector<String> Captions(class Window1& w) {
  std::vector<String> out;
  for (Int32 p = 0; p < w.Tab()->PanelCount(); ++p) out.push_back(w.Tab()->Caption(p));
  return out;
}

String ScreensDir() {
  const String dir = testsupport::ProgramFolder() + "/screens";
  fs::create_directories(dir);
  return dir;
}

// The modal windows shown with that title.
std::vector<Responder::ShownItem> ModalsTitled(const String& title) {
  std::vector<Responder::ShownItem> out;
  for (const auto& s : Responder::Shown())
    if (s.Kind == "Window" && s.Title == title) out.push_back(s);
  return out;
}

class TemplatesTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    fs::remove_all(Templates());
    fs::create_directories(Templates());
  }
  static std::string Templates() { return testsupport::TempHome() + "/data/Telvane/Templates"; }
  static Ref<FolderItem> In(const std::string& name) { return New<FolderItem>(Templates() + "/" + name); }
  static std::string Fixture(const std::string& name) {
    return testsupport::ReadFile(testsupport::Fixture("commands/" + name));
  }
  static void Put(const std::string& name, const std::string& bytes) {
    fs::create_directories(Templates());
    ASSERT_TRUE(testsupport::WriteFile(Templates() + "/" + name, bytes));
  }
  static const Responder::ShownItem& LastShown() { return Responder::Shown().back(); }
};
}  // namespace

TEST_F(TemplatesTest, SaveTempWritesTheShownPageAfterAskingForTheFile) {
  auto w = Main();
  SetItems(*w->G(1), {MakeItem("RPM", true, 0, 8000, 0xFF8000)});

  Responder::AnswerFile(Templates() + "/One.tvt");
  w->SaveTemp(nil);
  ASSERT_EQ(Responder::Shown().size(), 1u);
  EXPECT_EQ(LastShown().Kind, "SaveAsDialog");
  EXPECT_EQ(LastShown().Title, "Save Template File");
  EXPECT_EQ(LastShown().SuggestedName, "Default.tvt");
  EXPECT_EQ(LastShown().Filter, "Temp");
  EXPECT_EQ(LastShown().InitialDirectory, Templates());
  EXPECT_EQ(testsupport::ReadFile(Templates() + "/One.tvt"), Fixture("one-item.tvt"));

  // A page without graphs: ten bytes. The caption stays, whatever the file's name.
  ShowNewPage(*w, "Run.2");
  Responder::AnswerFile(Templates() + "/Other.tvt");
  w->SaveTemp(nil);
  EXPECT_EQ(LastShown().SuggestedName, "Run.2.tvt");
  EXPECT_EQ(testsupport::ReadFile(Templates() + "/Other.tvt"), Fixture("empty.tvt"));
  EXPECT_EQ(Captions(*w), (std::vector<String>{"Default", "Run.2"}));

  // Cancelled: nothing written, nothing said.
  Responder::CancelFileDialog();
  w->SaveTemp(nil);
  EXPECT_TRUE(Responder::Messages().empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(Templates()), fs::directory_iterator()), 2);
}

TEST_F(TemplatesTest, AFailedSaveSaysSoAndKeepsTheOldFile) {
  auto w = Main();
  Put("Kept.tvt", "old bytes");
  // More items than a 16-bit count can say: the page cannot be written.
  w->G(1)->ClearItems();
  for (Int32 i = 0; i <= TemplateFile::kMaxCount; ++i) w->G(1)->Items.Append(MakeItem("I", true, 0, 0, 0));
  w->SaveTemp(In("Kept.tvt"));
  EXPECT_EQ(Responder::Messages(), std::vector<String>{kWriteError});
  EXPECT_EQ(testsupport::ReadFile(Templates() + "/Kept.tvt"), "old bytes");

  // A folder where the file would go.
  SetItems(*w->G(1), {MakeItem("RPM", true, 0, 1, 0)});
  fs::create_directories(Templates() + "/Folder.tvt/inside");
  w->SaveTemp(In("Folder.tvt"));
  EXPECT_EQ(Responder::Messages(), (std::vector<String>{kWriteError, kWriteError}));
  EXPECT_TRUE(fs::is_directory(Templates() + "/Folder.tvt/inside"));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Templates())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Folder.tvt", "Kept.tvt"})) << "no temporary file is left";
}

// A template its owner locked: the message, and the file as it was. A save
// killed midway left its temporary file: the next save of that template takes
// it away.
TEST_F(TemplatesTest, ASaveKeepsALockedFileAndClearsWhatAKilledSaveLeft) {
  auto w = Main();
  SetItems(*w->G(1), {MakeItem("RPM", true, 0, 8000, 0xFF8000)});
  Put("Locked.tvt", "old bytes");
  fs::permissions(Templates() + "/Locked.tvt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  w->SaveTemp(In("Locked.tvt"));
  EXPECT_EQ(Responder::Messages(), (std::vector<String>{kWriteError}));
  EXPECT_EQ(testsupport::ReadFile(Templates() + "/Locked.tvt"), "old bytes");

  Put("One.tvt", "old bytes");
  Put(".One.tvt.tmp-k1LLed", std::string(2 << 20, 'x'));
  w->SaveTemp(In("One.tvt"));
  EXPECT_EQ(Responder::Messages().size(), 1u);
  EXPECT_EQ(testsupport::ReadFile(Templates() + "/One.tvt"), Fixture("one-item.tvt"));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Templates())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Locked.tvt", "One.tvt"}));
}

// A template that links to a device: the message, and the link and the
// device as they were.
TEST_F(TemplatesTest, ASaveThroughALinkToADeviceLeavesTheDevice) {
  const testsupport::DeviceNode null =
      testsupport::MakeDeviceNode(testsupport::Device::Null, testsupport::FreshDir("templates-device") + "/null");
  if (!null) GTEST_SKIP() << null.why;
  auto w = Main();
  SetItems(*w->G(1), {MakeItem("RPM", true, 0, 8000, 0xFF8000)});
  fs::create_symlink(null.path, Templates() + "/Null.tvt");
  w->SaveTemp(In("Null.tvt"));
  EXPECT_EQ(Responder::Messages(), (std::vector<String>{kWriteError}));
  EXPECT_TRUE(fs::is_symlink(Templates() + "/Null.tvt"));
  EXPECT_EQ(fs::symlink_status(null.path).type(), fs::file_type::character);
  EXPECT_EQ(std::distance(fs::directory_iterator(Templates()), fs::directory_iterator()), 1)
      << "no temporary file is left";
}

TEST_F(TemplatesTest, SavingAndOpeningGivesTheSamePageOnANewTab) {
  auto w = Main();
  SetItems(*w->G(1), {MakeItem("Time", true, 0, 0, 0), MakeItem("RPM", true, 0, 8000, 0xFF0000),
                      MakeItem("Boost", false, -14.7, 0.1, 0x00FF7F)});
  w->GSel = w->G(1);
  w->AddGraph();
  SetItems(*w->G(2), {MakeItem("Time", true, 0, 0, 0), MakeItem("Air Temp", false, -40, 150, 0x0000FF)});
  // With a log open the cursors stand where they were moved.
  Globe::Files.Append(MakeLog("a.csv", {"RPM", "Boost"}));
  w->Redraw();
  w->GSel = w->G(1);
  w->SetTime(250);
  const std::vector<Look> first = Looks(*w->G(1)), second = Looks(*w->G(2));
  w->SaveTemp(In("Boost.tvt"));
  ASSERT_TRUE(Responder::Messages().empty());

  w->OpenTemp(In("Boost.tvt"));
  EXPECT_EQ(Captions(*w), (std::vector<String>{"Default", "Boost"}));
  EXPECT_EQ(w->Tab()->Value(), 0) << "the page shown before comes back";
  ASSERT_EQ(w->GCount, 4);
  const auto loaded = PanelsOf(*w, 1);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_TRUE(loaded[0] == w->G(3));
  EXPECT_EQ(Looks(*loaded[0]), first);
  EXPECT_EQ(Looks(*loaded[1]), second);
  for (const auto& g : loaded) {
    EXPECT_EQ(g->CurTime, 250);
    EXPECT_FALSE(g->Visible()) << "until its page is shown";
    EXPECT_TRUE(g->Parent() == w->Tab());
    EXPECT_TRUE(g->Items(2)->Vals.Empty());
  }
  EXPECT_EQ(PanelsOf(*w, 0).size(), 2u);

  // Showing the page shows its panels and selects the first.
  w->Tab()->Value(1);
  EXPECT_TRUE(loaded[0]->Visible());
  EXPECT_TRUE(w->GSel == loaded[0]);

  // Loaded from a template tab, that tab is shown again; the same file twice
  // gives two pages of the same caption.
  w->OpenTemp(In("Boost.tvt"));
  EXPECT_EQ(Captions(*w), (std::vector<String>{"Default", "Boost", "Boost"}));
  EXPECT_EQ(w->Tab()->Value(), 1);
  EXPECT_EQ(w->GCount, 6);
  EXPECT_EQ(PanelsOf(*w, 2).size(), 2u);
}

TEST_F(TemplatesTest, OpenTempAsksWithTheOpenDialog) {
  auto w = Main();
  Put("One.tvt", Fixture("one-item.tvt"));
  Responder::CancelFileDialog();
  w->OpenTemp(nil);
  ASSERT_EQ(Responder::Shown().size(), 1u);
  EXPECT_EQ(LastShown().Kind, "OpenDialog");
  EXPECT_EQ(LastShown().Title, "Load Template File");
  EXPECT_EQ(LastShown().Filter, "Temp");
  EXPECT_EQ(LastShown().InitialDirectory, Templates());
  EXPECT_EQ(w->Tab()->PanelCount(), 1);

  Responder::AnswerFile(Templates() + "/One.tvt");
  w->OpenTemp(nil);
  EXPECT_EQ(Captions(*w), (std::vector<String>{"Default", "One"}));
  ASSERT_EQ(PanelsOf(*w, 1).size(), 1u);
  EXPECT_EQ(Looks(*PanelsOf(*w, 1)[0]), (std::vector<Look>{{"RPM", true, 0, 8000, 0xFF8000}}));
}

// A missing or unreadable file changes nothing and says nothing; a refused one
// (another head, a file cut short, more graphs than a page shows) adds
// nothing, shows page 0 and says why, naming the file.
TEST_F(TemplatesTest, RefusedFilesBuildNothingAndSaySo) {
  auto w = Main();
  ShowNewPage(*w, "Other");
  w->AddGraph();
  ASSERT_EQ(w->GCount, 2);
  const String good = Fixture("two-graphs.tvt");
  const String shortened = good.substr(0, good.size() - 1);
  Put("text.tvt", "Interval (ms),RPM\n");
  Put("short.tvt", shortened);
  Put("counts.tvt", String("\x06TVTEMP\x01\x7F\xFF", 10));
  fs::create_directories(Templates() + "/folder.tvt");

  for (const char* name : {"missing.tvt", "folder.tvt"}) {
    w->OpenTemp(In(name));
    EXPECT_EQ(w->Tab()->Value(), 1) << name;
  }
  EXPECT_TRUE(Responder::Shown().empty());
  const struct {
    const char* name;
    const char* message;
  } refused[] = {
      {"text.tvt", "The File \"text.tvt\" Is Not A Template File. It Was Not Opened."},
      {"short.tvt", "The Template File \"short.tvt\" Is Damaged. It Was Not Opened."},
      {"counts.tvt", "The Template File \"counts.tvt\" Is Damaged. It Was Not Opened."},
  };
  for (const auto& c : refused) {
    Responder::Reset();
    w->Tab()->Value(1);
    w->OpenTemp(In(c.name));
    EXPECT_EQ(w->Tab()->Value(), 0) << c.name;
    EXPECT_EQ(w->Tab()->PanelCount(), 2) << c.name;
    EXPECT_EQ(w->GCount, 2) << c.name;
    EXPECT_EQ(Responder::Messages(), std::vector<String>{c.message});
  }

  // Chosen in the open dialog, as "Open Template" asks.
  Responder::Reset();
  Responder::AnswerFile(Templates() + "/short.tvt");
  w->OpenTemp(nil);
  EXPECT_EQ(w->Tab()->PanelCount(), 2);
  EXPECT_EQ(w->GCount, 2);
  ASSERT_EQ(Responder::Shown().size(), 2u);
  EXPECT_EQ(Responder::Shown()[0].Kind, "OpenDialog");
  EXPECT_EQ(Responder::Messages(), std::vector<String>{refused[1].message});
  EXPECT_EQ(testsupport::ReadFile(Templates() + "/short.tvt"), shortened) << "the file keeps its bytes";
}

TEST_F(TemplatesTest, CaptionIsTheFileNameWithoutItsFinalExtension) {
  auto w = Main();
  for (const char* name : {"Boost.tvt", "Run.2.tvt", ".tvt"}) Put(name, Fixture("empty.tvt"));
  for (const char* name : {"Boost.tvt", "Run.2.tvt", ".tvt"}) w->OpenTemp(In(name));
  EXPECT_EQ(Captions(*w), (std::vector<String>{"Default", "Boost", "Run.2", ""}));
  EXPECT_EQ(w->GCount, 1) << "pages without graphs";

  // "Run.2" saves back to Run.2.tvt, not to Run.tvt.
  w->Tab()->Value(2);
  SetItems(*w->G(1), {MakeItem("RPM", true, 0, 8000, 0xFF8000)});
  w->AddGraph();
  w->SaveShownTemplate();
  EXPECT_TRUE(Responder::Shown().empty());
  EXPECT_EQ(testsupport::ReadFile(Templates() + "/Run.2.tvt"), Fixture("one-item.tvt"));
  EXPECT_FALSE(fs::exists(Templates() + "/Run.tvt"));
}

// "STemp": a template tab whose file is there saves without asking; every
// other page asks, and a caption that is not a plain name never makes a path.
TEST_F(TemplatesTest, SaveShownTemplateAsksUnlessTheTabsFileIsThere) {
  auto w = Main();
  Put("Boost.tvt", "old");
  fs::create_directories(Templates() + "/a");
  Put("a/b.tvt", "kept");
  Put("..tvt", "kept");
  Put("...tvt", "kept");
  struct Case {
    const char* caption;  // nullptr: page 0
    const char* suggested;
  } cases[] = {{nullptr, "Default.tvt"}, {"Fresh", "Fresh.tvt"}, {"a/b", "a-b.tvt"}, {".", "..tvt"}, {"..", "...tvt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suggested);
    if (c.caption) {
      ShowNewPage(*w, c.caption);
    } else {
      w->Tab()->Value(0);
    }
    Responder::Reset();
    Responder::CancelFileDialog();
    w->SaveShownTemplate();
    ASSERT_EQ(Responder::Shown().size(), 1u);
    EXPECT_EQ(LastShown().Kind, "SaveAsDialog");
    EXPECT_EQ(LastShown().SuggestedName, c.suggested);
  }
  for (const char* kept : {"a/b.tvt", "..tvt", "...tvt"})
    EXPECT_EQ(testsupport::ReadFile(Templates() + "/" + kept), "kept") << kept;

  ShowNewPage(*w, "Boost");
  Responder::Reset();
  w->SaveShownTemplate();
  EXPECT_TRUE(Responder::Shown().empty());
  EXPECT_EQ(testsupport::ReadFile(Templates() + "/Boost.tvt"), Fixture("empty.tvt"));
}

TEST_F(TemplatesTest, DuplicateNamesInARecordGiveOneItem) {
  auto w = Main();
  Put("dup.tvt", Fixture("two-graphs.tvt"));
  w->OpenTemp(In("dup.tvt"));
  const auto loaded = PanelsOf(*w, 1);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(Looks(*loaded[0]), (std::vector<Look>{{"Time", true, 0, 0, 0},
                                                  {"RPM", false, 500, 7000.5, 0x123456},
                                                  {"Boost", false, -14.7, 0.1, 0x00FF7F}}));
  EXPECT_EQ(Names(*loaded[1]), (std::vector<String>{"Time", "Air\tTemp\\C", "Drosselklappe \xC2\xB0"}));
}

namespace {
// A page of n graphs, each holding the time channel and "RPM".
String PageOf(Int32 n) {
  TemplateFile::Page page;
  for (Int32 i = 0; i < n; ++i) {
    TemplateFile::GraphRecord g;
    for (const char* name : {"Time", "RPM"}) {
      TemplateFile::ItemRecord r;
      r.Name = name;
      r.Active = true;
      g.Items.Append(r);
    }
    page.Graphs.Append(g);
  }
  String bytes;
  EXPECT_TRUE(TemplateFile::Encode(page, &bytes));
  return bytes;
}
}  // namespace

// A page of 300 graphs (each with the time channel and RPM) opens whole:
// shown, its panels share the page's height, and none keeps a picture
// larger than itself, also after the window grows and shrinks again.
TEST_F(TemplatesTest, APageOf300GraphsOpensAndEachPanelCostsItsOwnSize) {
  auto w = Main();
  Put("Wide.tvt", PageOf(300));
  w->OpenTemp(In("Wide.tvt"));
  EXPECT_TRUE(Responder::Messages().empty());
  ASSERT_EQ(w->Tab()->PanelCount(), 2);
  w->Tab()->Value(1);
  auto fits = [](const Graph& g) {
    return !g.FinalPic || (g.FinalPic->Width() <= g.Width() && g.FinalPic->Height() <= g.Height());
  };
  for (const Int32 height : {426, 6500, 426}) {
    w->Height(height);
    w->ResizeGraphs();
    const auto panels = PanelsOf(*w, 1);
    ASSERT_EQ(panels.size(), 300u);
    const Int32 share = std::max(1, (w->Height() - 112) / 300);
    for (size_t k = 0; k < panels.size(); ++k) {
      EXPECT_EQ(Names(*panels[k]), (std::vector<String>{"Time", "RPM"})) << k;
      EXPECT_EQ(panels[k]->Height(), share) << k;
      EXPECT_EQ(panels[k]->Top(), 76 + static_cast<Int32>(k) * share) << k;
      EXPECT_TRUE(fits(*panels[k])) << height << ": panel " << k;
    }
  }
}

// A page whose panels would take more memory than the computer can give is
// not opened, and says so; the window stays as it was.
TEST_F(TemplatesTest, APageBeyondTheMemoryIsNotOpened) {
  auto w = Main();
  String many("\x06TVTEMP\x01\x7F\xFF", 10);
  many += String(2 * 32767, '\0');
  Put("many.tvt", many);
  SetAvailableMemoryForTesting((Int64{64} << 20) + (Int64{100} << 20));
  w->OpenTemp(In("many.tvt"));
  SetAvailableMemoryForTesting(-1);
  EXPECT_EQ(w->Tab()->PanelCount(), 1);
  EXPECT_EQ(w->GCount, 1);
  ASSERT_EQ(Responder::Messages().size(), 1u);
  EXPECT_EQ(Responder::Messages()[0].rfind("The Template File \"many.tvt\" Needs About ", 0), 0u)
      << Responder::Messages()[0];
  EXPECT_NE(Responder::Messages()[0].find(" MB Of Memory For Its 32767 Graphs, More Than The Computer Can Give (100 MB "
                                          "Free). It Was Not Opened."),
            String::npos)
      << Responder::Messages()[0];
}

// Right after start-up nothing is selected: the new panels' cursors start at 0.
TEST_F(TemplatesTest, WithNothingSelectedTheCursorStartsAt0) {
  auto w = Main();
  ASSERT_TRUE(w->GSel == nil);
  w->G(1)->CurTime = 500;
  Put("One.tvt", Fixture("one-item.tvt"));
  w->OpenTemp(In("One.tvt"));
  ASSERT_EQ(w->GCount, 2);
  EXPECT_EQ(w->G(2)->CurTime, 0);
}

TEST_F(TemplatesTest, NewTempCopiesTheSelectedGraphOntoANamedTab) {
  auto w = Main();
  Ref<Graph> source = w->G(1);
  SetItems(*source, {MakeItem("Time", true, 0, 0, 0), MakeItem("RPM", false, 10, 20, 0x112233),
                     MakeItem("Boost", true, -1, 1, 0x445566)});
  source->CurTime = 120;

  // No selection: G(1) is the source, the cursor starts at 0.
  Responder::PressInNextModal("YESBTN");
  w->NewTemp();
  const auto prompts = ModalsTitled("Enter A Name");
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_NE(std::find(prompts[0].Items.begin(), prompts[0].Items.end(), "Msg=NewTemp"), prompts[0].Items.end());
  EXPECT_EQ(Captions(*w), (std::vector<String>{"Default", "NewTemp"}));
  ASSERT_EQ(w->GCount, 2);
  EXPECT_EQ(Looks(*w->G(2)), Looks(*source));
  EXPECT_EQ(w->G(2)->CurTime, 0);
  EXPECT_EQ(w->G(2)->PanelIndex(), 1);
  EXPECT_EQ(w->Tab()->Value(), 0);

  // Cancelled, or an empty name: nothing.
  Responder::PressInNextModal("NOBTN");
  w->NewTemp();
  Responder::PressInNextModal("YESBTN", {{"Msg", ""}});
  w->NewTemp();
  EXPECT_EQ(w->Tab()->PanelCount(), 2);

  // With a selection: its items and its cursor; the name as typed.
  w->GSel = source;
  source->CurTime = 120;
  Responder::PressInNextModal("YESBTN", {{"Msg", "Run.2"}});
  w->NewTemp();
  EXPECT_EQ(Captions(*w), (std::vector<String>{"Default", "NewTemp", "Run.2"}));
  Ref<Graph> copy = w->G(3);
  EXPECT_EQ(copy->PanelIndex(), 2);
  EXPECT_EQ(copy->CurTime, 120);
  EXPECT_EQ(Looks(*copy), Looks(*source));

  // The copies are the copy's own.
  copy->Items(2)->Col = RGB(9, 9, 9);
  copy->Items(2)->Max = 99;
  w->G(2)->Items(3)->Active = false;
  EXPECT_EQ(source->Items(2)->Col, HexColor(0x112233));
  EXPECT_EQ(source->Items(2)->Max, 20);
  EXPECT_TRUE(source->Items(3)->Active);
}

TEST_F(TemplatesTest, ClearTempWithOnlyTheFirstPageEmptiesEveryGraph) {
  auto w = Main();
  SetItems(*w->G(1), {MakeItem("RPM", true, 0, 0, 0)});
  w->AddGraph();
  SetItems(*w->G(2), {MakeItem("Boost", true, 0, 0, 0)});
  w->ClearTemp();
  EXPECT_EQ(w->GCount, 2);
  EXPECT_EQ(w->Tab()->PanelCount(), 1);
  EXPECT_TRUE(w->G(1)->Items.Ubound() == 0 && w->G(2)->Items.Ubound() == 0);
}

TEST_F(TemplatesTest, ClearTempOnPage0WithTemplateTabsChangesNothing) {
  auto w = Main();
  SetItems(*w->G(1), {MakeItem("RPM", true, 0, 0, 0)});
  ShowNewPage(*w, "A");
  w->AddGraph();
  w->Tab()->Value(0);
  w->ClearTemp();
  EXPECT_EQ(w->GCount, 2);
  EXPECT_EQ(w->Tab()->PanelCount(), 2);
  EXPECT_EQ(Names(*w->G(1)), std::vector<String>{"RPM"});
}

// The closed tab's panels are not the highest-numbered: the others close up
// in their order, and the later page moves forward with its graphs.
TEST_F(TemplatesTest, ClearTempOfAMiddleTabAmongThree) {
  auto w = Main();
  for (const char* c : {"A", "B", "C"}) w->Tab()->Append(c);
  auto addOn = [&](Int32 page, const String& name) {
    w->Tab()->Value(page);
    w->AddGraph();
    SetItems(*w->G(w->GCount), {MakeItem(name, true, 0, 0, 0)});
    return w->G(w->GCount);
  };
  Ref<Graph> a1 = addOn(1, "a1"), b1 = addOn(2, "b1"), c1 = addOn(3, "c1"), b2 = addOn(2, "b2"), a2 = addOn(1, "a2");
  ASSERT_EQ(w->GCount, 6);
  w->Tab()->Value(2);
  w->GSel = b2;

  w->ClearTemp();
  EXPECT_EQ(Captions(*w), (std::vector<String>{"Default", "A", "C"}));
  EXPECT_EQ(w->Tab()->Value(), 0);
  ASSERT_EQ(w->GCount, 4);
  EXPECT_TRUE(w->G(2) == a1);
  EXPECT_TRUE(w->G(3) == c1);
  EXPECT_TRUE(w->G(4) == a2);
  EXPECT_EQ(a1->PanelIndex(), 1);
  EXPECT_EQ(c1->PanelIndex(), 2);
  EXPECT_EQ(a2->PanelIndex(), 1);
  EXPECT_TRUE(w->G(5) == nil);
  EXPECT_FALSE(b1->IsOnWindow());
  EXPECT_FALSE(b2->IsOnWindow());
  EXPECT_TRUE(b2->Items.Ubound() == 0);
  EXPECT_TRUE(w->GSel == w->G(1));
  for (Int32 i = 1; i <= w->GCount; ++i) EXPECT_EQ(w->G(i)->Index(), i);

  // The page that moved forward shows its own panels.
  w->Tab()->Value(2);
  EXPECT_TRUE(c1->Visible());
  EXPECT_TRUE(w->GSel == c1);
}

// Ranges a damaged file may hold draw like any other once a log is open.
TEST_F(TemplatesTest, OddRangesFromAFileDrawWithALog) {
  auto w = Main();
  TemplateFile::Page page;
  const Double nan = std::numeric_limits<Double>::quiet_NaN(), inf = std::numeric_limits<Double>::infinity();
  const std::pair<Double, Double> ranges[] = {{nan, nan}, {-inf, inf}, {5, -5}, {1e308, -1e308}, {3, 3}, {0, 1e-320}};
  for (const auto& [lo, hi] : ranges)
    page.Graphs.Append(TemplateFile::GraphRecord{{{"RPM", true, lo, hi, HexColor(0xFF0000), 0}}});
  ASSERT_TRUE(TemplateFile::Save(In("odd.tvt"), page));
  Globe::Files.Append(MakeLog("a.csv", {"RPM"}));
  w->OpenTemp(In("odd.tvt"));
  ASSERT_EQ(w->GCount, 7);
  w->Tab()->Value(1);
  w->SetTime(100);
  for (Int32 i = 2; i <= 7; ++i) {
    EXPECT_TRUE(w->G(i)->FinalPic != nil) << i;
    EXPECT_EQ(w->G(i)->CurTime, 100) << i;
  }
}

// What a user does with a template: the look of a page set up on one log is
// saved, and reapplied to another log of the same channels.
TEST_F(TemplatesTest, APageSavedFromOneLogReappliesToAnotherLog) {
  const Color green = RGB(0, 200, 0), blue = RGB(0, 0, 255);
  auto w = Main();
  Globe::Files.Append(MakeLog("a.csv", {"RPM", "Boost"}));
  w->GraphAddItems();
  w->ListItems();
  w->AddGraph();
  Ref<Graph> top = w->G(1), bottom = w->G(2);
  top->Items(2)->Col = green;
  top->Items(3)->Active = false;
  bottom->Items(2)->Active = false;
  bottom->Items(3)->Col = blue;
  w->SaveTemp(In("Run.tvt"));

  // Another log, its channels in another order and colours.
  Globe::Files.Redim(0);
  w->ClearAll();
  Globe::Files.Append(MakeLog("b.csv", {"Boost", "RPM"}));
  w->GraphAddItems();
  w->OpenTemp(In("Run.tvt"));
  w->Tab()->Value(1);
  w->GraphAddItems();
  w->ListItems();
  w->Redraw();
  ASSERT_EQ(PanelsOf(*w, 1).size(), 2u);
  Ref<Picture> pic = ContentPicture(*w);
  ASSERT_TRUE(pic != nil);
  EXPECT_TRUE(pic->Save(ScreensDir() + "/template-reapplied.png"));
  auto count = [&](Color c, Int32 y0, Int32 y1) {
    Int32 n = 0;
    for (Int32 y = y0; y < y1; ++y)
      for (Int32 x = 20; x < 710; ++x)
        if (pic->RGBSurface().Pixel(x, y) == c) ++n;
    return n;
  };
  // Panels of 157 pixels from 76: RPM green on top, Boost blue below.
  EXPECT_GT(count(green, 76, 233), 50);
  EXPECT_EQ(count(blue, 76, 233), 0);
  EXPECT_GT(count(blue, 233, 390), 50);
  EXPECT_EQ(count(green, 233, 390), 0);
}

// "Load Template" after a click in the first page's graph: that page is shown
// again with its first graph selected, listed in the grid, and an edit in the
// grid changes that graph, not a graph of the loaded tab.
TEST_F(TemplatesTest, AfterLoadTemplateTheShownPagesFirstGraphIsSelected) {
  auto w = Main();
  SetItems(*w->G(1), {MakeItem("Time", true, 0, 0, 0), MakeItem("RPM", true, 0, 8000, 0xFF0000)});
  Testing::MouseClick(*w->G(1), Testing::LeftButton, {}, {100, 100});
  ASSERT_TRUE(w->GSel == w->G(1));
  Put("Two.tvt", Fixture("two-graphs.tvt"));

  Responder::AnswerFile(Templates() + "/Two.tvt");
  w->PCommand("OTemp", 0);
  ASSERT_EQ(w->Tab()->PanelCount(), 2);
  ASSERT_EQ(w->Tab()->Value(), 0);
  EXPECT_TRUE(w->GSel == w->G(1));
  const Ref<DataGrid> grid = w->Grid();
  ASSERT_EQ(grid->Rows(), 1);
  EXPECT_EQ(grid->CellText(3, 1), "RPM");
  const Rect box = grid->CellBounds(1, 1);
  Testing::MouseClick(*grid, Testing::LeftButton, {}, {box.Left + box.Width / 2, box.Top + box.Height / 2});
  EXPECT_FALSE(w->G(1)->Items(2)->Active);
  const Ref<Graph> last = w->G(w->GCount);
  EXPECT_EQ(last->PanelIndex(), 1);
  EXPECT_TRUE(last->Items(2)->Active) << "the loaded tab's graph is left alone";

  // From the loaded tab, another load shows that tab again with its first graph.
  w->Tab()->Value(1);
  const Ref<Graph> first = w->G(2);
  EXPECT_TRUE(w->GSel == first);
  Responder::AnswerFile(Templates() + "/Two.tvt");
  w->PCommand("OTemp", 0);
  ASSERT_EQ(w->Tab()->Value(), 1);
  EXPECT_TRUE(w->GSel == first);
}

// The refusal gives what the page needs: its panels at the size the page
// gives them, and reading the file.
TEST_F(TemplatesTest, ARefusedPageIsGivenWhatItNeeds) {
  auto w = Main();
  TemplateFile::Page page;
  for (Int32 i = 0; i < 2000; ++i) {
    TemplateFile::GraphRecord g;
    for (const char* name : {"Time", "RPM"}) g.Items.Append(TemplateFile::ItemRecord{name, true, 0, 0, {}, 0});
    page.Graphs.Append(g);
  }
  String bytes;
  ASSERT_TRUE(TemplateFile::Encode(page, &bytes));
  Put("many.tvt", bytes);
  // 690 x 1 pixels a panel in the window's 970 x 426.
  const Int64 need = 2000 * PanelBudget::PanelBytes(w->Scroll()->Width() - 2, 1, 2, 7) +
                     TemplateFile::ReadingBytes(static_cast<Int64>(bytes.size()));
  ASSERT_GT(need, Int64{20} << 20);
  SetAvailableMemoryForTesting((Int64{64} << 20) + (Int64{10} << 20));
  w->OpenTemp(In("many.tvt"));
  SetAvailableMemoryForTesting(-1);
  EXPECT_EQ(w->Tab()->PanelCount(), 1);
  EXPECT_EQ(Responder::Messages(),
            std::vector<String>{"The Template File \"many.tvt\" Needs About " + Str((need + (1 << 20) - 1) >> 20) +
                                " MB Of Memory For Its 2000 Graphs, More Than The Computer Can Give (10 MB Free). It "
                                "Was Not Opened."});
}

// A template too large to read within the memory is not read, and says what
// reading it needs.
TEST_F(TemplatesTest, ATemplateTooLargeToReadIsNotRead) {
  auto w = Main();
  String huge("\x06TVTEMP\x01\x00\x01\x7F\xFF", 12);
  huge += String(1 << 20, '\0');
  Put("huge.tvt", huge);
  const Int64 reading = TemplateFile::ReadingBytes(static_cast<Int64>(huge.size()));
  SetAvailableMemoryForTesting((Int64{64} << 20) + (Int64{1} << 20));
  w->OpenTemp(In("huge.tvt"));
  SetAvailableMemoryForTesting(-1);
  EXPECT_EQ(w->Tab()->PanelCount(), 1);
  EXPECT_EQ(w->GCount, 1);
  EXPECT_EQ(Responder::Messages(),
            std::vector<String>{"The Template File \"huge.tvt\" Needs About " + Str((reading + (1 << 20) - 1) >> 20) +
                                " MB Of Memory, More Than The Computer Can Give (1 MB Free). It Was Not Opened."});
}

// Opening a page costs its own panels and the shown page's: the window looks
// up no panel of the pages opened before, however many there are.
TEST_F(TemplatesTest, OpeningAPageLooksUpNoPanelOfTheOtherPages) {
  auto w = Main();
  Put("Eight.tvt", PageOf(8));
  PanelBudget::Budget budget(-1, -1);
  const auto cost = [&] {
    const Int64 before = w->PanelLookups();
    EXPECT_EQ(w->OpenTemplateTab(In("Eight.tvt"), budget).What, Window1::TemplateOpening::Result::Opened);
    return w->PanelLookups() - before;
  };
  cost();
  const Int64 second = cost();
  for (Int32 i = 0; i < 30; ++i) cost();
  EXPECT_EQ(cost(), second) << "the 33rd page costs what the second did";
  EXPECT_EQ(w->GCount, 1 + 33 * 8);
  EXPECT_EQ(w->Tab()->Value(), 0);
  EXPECT_TRUE(w->GSel == w->G(1));
  for (Int32 i = 2; i <= w->GCount; ++i) EXPECT_FALSE(w->G(i)->IsShown()) << i;
}

// After a page is loaded every cursor stands at the time of the shown page's
// first graph, which is selected and listed, whichever graph was selected
// before and wherever the cursors stood; graphs too low for a chart of the
// new page stand at 0.
TEST_F(TemplatesTest, ALoadedPageLeavesEveryCursorAtTheFirstGraphsTime) {
  enum class Before { FirstSelected, SecondSelected, FirstMovedAlone };
  for (const auto& [before, graphs] : std::vector<std::pair<Before, Int32>>{{Before::FirstSelected, 2},
                                                                            {Before::FirstSelected, 64},
                                                                            {Before::SecondSelected, 2},
                                                                            {Before::SecondSelected, 64},
                                                                            {Before::FirstMovedAlone, 2}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(before)) + " " + std::to_string(graphs));
    Globe::ResetState();
    auto w = Main();
    Globe::Files.Append(MakeLog("a.csv", {"RPM", "Boost"}));
    w->GraphAddItems();
    w->GSel = w->G(1);
    w->AddGraph();
    ShowNewPage(*w, "Other");
    w->AddGraph();
    w->Tab()->Value(0);
    ASSERT_EQ(w->GCount, 3);
    w->ListItems();
    w->SetTime(300);
    Double expected = 300;
    if (before == Before::SecondSelected) {
      w->G(1)->CurTime = 120;
      w->GSel = w->G(2);
      expected = 120;
    }
    if (before == Before::FirstMovedAlone) {
      w->G(1)->CurTime = 120;
      expected = 120;
    }
    w->Grid()->Selection()->Set(3, 1);
    ASSERT_EQ(w->Grid()->Selection()->FirstSelectedRow(), 1);
    Put("Page.tvt", PageOf(graphs));

    w->OpenTemp(In("Page.tvt"));
    ASSERT_EQ(w->GCount, 3 + graphs);
    EXPECT_TRUE(w->GSel == w->G(1));
    EXPECT_EQ(w->Grid()->Selection()->FirstSelectedRow(), 0) << "the grid is listed again";
    for (Int32 i = 1; i <= w->GCount; ++i) EXPECT_EQ(w->G(i)->CurTime, i > 3 && graphs > 2 ? 0 : expected) << i;
    w->Close();
  }
}
