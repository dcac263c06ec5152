// The main window's toolbar: its pictures and their mask rules, the bar that
// KT_Open builds, the keys of KT_Action, the help tags and the Play button's
// timer.
#include "tests/toolbar/ToolbarSupport.h"
#include "tests/window/WindowFixture.h"

#include "platform/Exceptions.h"
#include "platform/FolderItem.h"
#include "platform/desktop/Testing.h"
#include "tests/support/TempHome.h"
#include "window/HelpPage.h"
#include "window/HistTable.h"
#include "window/ToolbarPictures.h"

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using namespace windowtest;
using tbtest::AllWhite;
using tbtest::At;
using tbtest::kBlack;
using tbtest::kProgramItems;
using tbtest::kWhite;

namespace {

// A picture one pixel high, one column per colour.
Ref<Picture> Row(const std::vector<Color>& colours) {
  // The pixel at column x holds colours[x], so a test can address a colour by its index in the
  // list it passed in.
  auto p = NewPicture(static_cast<Int32>(colours.size()), 1, 32);
  for (size_t x = 0; x < colours.size(); ++x) p->GetGraphics().Pixel(static_cast<Int32>(x), 0, colours[x]);
  return p;
}

struct Accessor {
  Ref<Picture> (*get)();
  const char* file;
};
// This one list says which files Bundle copies and which accessors the picture tests walk. A
// picture added here without a file of that name among the shipped resources makes copy_file throw
// in Bundle's constructor.
const Accessor kAccessors[] = {
    {&AOpen, "AOpen.jpg"},      {&ACloseFile, "ACloseFile.jpg"}, {&ASave, "ASave.jpeg"},  {&ASaveas, "ASaveas.jpeg"},
    {&Add, "Add.jpeg"},         {&ADelete, "ADelete.jpg"},       {&Askipb, "Askipb.jpg"}, {&Aprevious, "Aprevious.jpg"},
    {&Aplay, "Aplay.jpg"},      {&Anext, "Anext.jpg"},           {&ASkipf, "ASkipf.jpg"}, {&AZoom, "AZoom.jpeg"},
    {&AZoomin, "AZoomin.jpeg"}, {&AZoomout, "AZoomout.jpeg"},    {&AHelp, "AHelp.jpg"},
};

// A program bundle in the temporary home whose Resources folder holds copies
// of the shipped toolbar pictures; the program's executable is taken to be in it.
class Bundle {
public:
  // The order matters: the files are in place before the executable path points at them, and
  // Forget comes last, so a picture kept from an earlier test is dropped and the next accessor
  // call reads this bundle's copy.
  Bundle() {
    root_ = testsupport::FreshDir("bundle");
    fs::create_directories(root_ + "/Contents/MacOS");
    fs::create_directories(Resources());
    // These are real copies, so a test may remove, rename or overwrite one without touching the
    // shipped picture.
    for (const Accessor& a : kAccessors)
      fs::copy_file(String(TELVANE_BUNDLE_DIR) + "/Contents/Resources/" + a.file, Resources() + "/" + a.file);
    SetExecutablePath(root_ + "/Contents/MacOS/Telvane");
    ToolbarPictures::Forget();
  }
  // Forget is needed here too: accessors keep what they have opened, and later tests would
  // otherwise get pictures from this temporary folder.
  ~Bundle() {
    SetExecutablePath("");
    ToolbarPictures::Forget();
  }
  String Resources() const { return root_ + "/Contents/Resources"; }

private:
  String root_;
};

class ToolbarWindow : public WindowTest {
protected:
  // As a member of the fixture, the bundle is ready before a test body runs, so a test can still
  // alter its files before it calls Main(), and it is gone before the WindowTest base is torn
  // down.
  Bundle bundle;
};

// Searches the laid-out cells in ButtonsUsed, not the full item list in ButtonsAvail, and gives
// nil for a key that has no cell.
Ref<TBButton> CellOf(ToolBar& kt, const String& key) {
  for (const auto& c : kt.ButtonsUsed)
    if (c->Name == key) return c;
  return nil;
}

// The middle is x plus half the width, rounded down; -1 stands for a key without a cell. The tests
// paint the bar before they use it as a pointer position.
Int32 Centre(ToolBar& kt, const String& key) {
  const Ref<TBButton> c = CellOf(kt, key);
  return c ? c->x + c->Width / 2 : -1;
}

// Sizes are compared first, so the loops over a's size stay inside b as well.
bool SamePixels(const Ref<Picture>& a, const Ref<Picture>& b) {
  if (a->Width() != b->Width() || a->Height() != b->Height()) return false;
  for (Int32 y = 0; y < a->Height(); ++y)
    for (Int32 x = 0; x < a->Width(); ++x)
      if (At(a, x, y) != At(b, x, y)) return false;
  return true;
}

// The 16-pixel icon and mask that a bar makes of a picture handed over as
// KT_Open hands each one over.
std::pair<Ref<Picture>, Ref<Picture>> Icon16Of(const Ref<Picture>& pic) {
  // A fresh bar holds just this one button, which is why index 0 is the right one to read. Going
  // through a real bar gives the same scaling as the items under test, so the results can be
  // compared pixel by pixel.
  auto bar = tbtest::MakeBar();
  bar->CreateButton("B", "B", "B", Globe::MakePicWithMask(pic), Globe::CreateMask(pic), Globe::MakePicWithMask(pic),
                    Globe::CreateMask(pic), true, true, nil);
  return {bar->ButtonsAvail(0)->Icon16, bar->ButtonsAvail(0)->IconMask16};
}

}  // namespace

// ---------------------------------------------------------------------------
// The pictures

TEST(ToolbarPictureRules, MaskFixAndIconByPixel) {
  struct Case {
    Color source;
    Boolean maskBlack;  // CreateMask
    Boolean fixWhite;   // FixPic: made white, else unchanged
  };
  // The rows sit on both sides of two limits. The mask is white only where each channel is at
  // least 253: 253,253,253 is background, but 252,255,255 is opaque. FixPic whitens from 251 up in
  // each channel: 255,255,251 turns white, 250,255,255 stays. A pixel of 251 or 252 is therefore
  // made white and still counts as opaque.
  const Case cases[] = {
      {RGB(255, 255, 255), false, true}, {RGB(253, 253, 253), false, true}, {RGB(252, 255, 255), true, true},
      {RGB(255, 255, 0), true, false},   {RGB(252, 252, 252), true, true},  {RGB(251, 251, 251), true, true},
      {RGB(255, 255, 251), true, true},  {RGB(250, 255, 255), true, false}, {RGB(10, 20, 30), true, false},
  };
  std::vector<Color> colours;
  for (const Case& c : cases) colours.push_back(c.source);
  Ref<Picture> source = Row(colours);
  Ref<Picture> mask = Globe::CreateMask(source);
  Ref<Picture> fixed = Globe::FixPic(source);
  Ref<Picture> icon = Globe::MakePicWithMask(source);
  ASSERT_TRUE(icon->HasMask());
  EXPECT_EQ(icon->Transparent(), 1);
  // Column i of each result belongs to case i. The icon must agree with both helpers: its own
  // pixels with FixPic, its attached mask with CreateMask.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Int32 x = static_cast<Int32>(i);
    const Color fix = c.fixWhite ? kWhite : c.source;
    EXPECT_EQ(At(mask, x), c.maskBlack ? kBlack : kWhite) << i;
    EXPECT_EQ(At(fixed, x), fix) << i;
    EXPECT_EQ(At(icon, x), fix) << i;
    EXPECT_EQ(At(icon->Mask(false), x), c.maskBlack ? kBlack : kWhite) << i;
    EXPECT_EQ(At(source, x), c.source) << i << ": the source is left as it was";
  }
  // The mask goes on the new icon, so the picture passed in must still have none.
  EXPECT_FALSE(source->HasMask());
}

TEST(ToolbarPictureRules, SizesAndNil) {
  // Not square, so that a swapped loop would show.
  auto source = NewPicture(5, 3, 32);
  // The far corner exists only at 5 by 3. A loop with width and height swapped would stop at x = 2
  // and miss the black pixel at x = 4.
  source->GetGraphics().Pixel(4, 2, kBlack);
  for (const auto& made : {Globe::CreateMask(source), Globe::FixPic(source), Globe::MakePicWithMask(source)}) {
    EXPECT_EQ(made->Width(), 5);
    EXPECT_EQ(made->Height(), 3);
    // Each helper has to return a new picture, since the accessors hand out the same kept object
    // on each call and a change in place would spoil it.
    EXPECT_NE(made.get(), source.get());
  }
  EXPECT_EQ(At(Globe::CreateMask(source), 4, 2), kBlack);
  EXPECT_EQ(At(Globe::CreateMask(source), 2, 2), kWhite);

  // Nil is treated in two ways: MakePicWithMask passes it through, while CreateMask and FixPic
  // throw. Callers of the latter two have to deal with a missing picture themselves.
  EXPECT_TRUE(Globe::MakePicWithMask(nil) == nil);
  EXPECT_THROW(Globe::CreateMask(nil), NilObjectException);
  EXPECT_THROW(Globe::FixPic(nil), NilObjectException);
}

TEST(ToolbarPictures, TheShippedPicturesAreSquareShapesOnWhite) {
  Bundle bundle;
  for (const Accessor& a : kAccessors) {
    Ref<Picture> pic = a.get();
    ASSERT_TRUE(pic != nil) << a.file;
    EXPECT_EQ(pic->Width(), pic->Height()) << a.file;
    Ref<Picture> mask = Globe::CreateMask(pic);
    EXPECT_EQ(At(mask, 0, 0), kWhite) << a.file << ": the corner is background";
    Int32 opaque = 0;
    // The comparison adds 1 for each black mask pixel. The bound below is an eighth of the area,
    // so a picture of 32 by 32 would need more than 128 opaque pixels.
    for (Int32 y = 0; y < mask->Height(); ++y)
      for (Int32 x = 0; x < mask->Width(); ++x) opaque += At(mask, x, y) == kBlack;
    EXPECT_GT(opaque, pic->Width() * pic->Height() / 8) << a.file << ": a shape is drawn";
  }
}

TEST(ToolbarPictures, KeptOnceOpenedAndTriedAgainWhileMissing) {
  Bundle bundle;
  Ref<Picture> first = AOpen();
  ASSERT_TRUE(first != nil);
  fs::remove(bundle.Resources() + "/AOpen.jpg");
  EXPECT_EQ(AOpen().get(), first.get()) << "the second call opens no file";

  fs::rename(bundle.Resources() + "/AHelp.jpg", bundle.Resources() + "/put aside");
  // Asked twice on purpose: the first miss must not be remembered as an answer, or the call after
  // the file is put back would still give nil.
  EXPECT_TRUE(AHelp() == nil);
  EXPECT_TRUE(AHelp() == nil);
  fs::rename(bundle.Resources() + "/put aside", bundle.Resources() + "/AHelp.jpg");
  Ref<Picture> help = AHelp();
  ASSERT_TRUE(help != nil);
  fs::remove(bundle.Resources() + "/AHelp.jpg");
  EXPECT_EQ(AHelp().get(), help.get());

  // A damaged file reads as no picture.
  ASSERT_TRUE(testsupport::WriteFile(bundle.Resources() + "/ASave.jpeg", "\xFF\xD8 not a picture"));
  // ASave has not been called since Bundle's constructor forgot the kept pictures, so this call
  // really reads the damaged file. An accessor used earlier in the test would return its kept
  // picture instead.
  EXPECT_TRUE(ASave() == nil);

  // No folder two levels above the program: no picture, and no exception.
  SetExecutablePath("/Telvane");
  EXPECT_TRUE(AZoom() == nil);
}

// ---------------------------------------------------------------------------
// The bar that KT_Open builds

TEST_F(ToolbarWindow, KTOpenBuildsTheBarsItemsInOrder) {
  auto kt = Main()->KT();
  ASSERT_EQ(kt->ButtonsAvail.Count(), static_cast<Int32>(std::size(kProgramItems)));
  for (size_t i = 0; i < std::size(kProgramItems); ++i) {
    const TBList& item = *kt->ButtonsAvail(static_cast<Int32>(i));
    const String key = kProgramItems[i].key;
    // Both an empty key and "-" make a space item; they differ in Visible, which is true for the
    // empty key and false for "-".
    if (key.empty() || key == "-") {
      EXPECT_TRUE(item.IsSpace) << i;
      EXPECT_EQ(item.Visible, key.empty()) << i;
      continue;
    }
    EXPECT_EQ(item.Name, key) << i;
    EXPECT_EQ(item.Caption, kProgramItems[i].text) << i;
    EXPECT_EQ(item.HelpTag, kProgramItems[i].text) << i;
    EXPECT_TRUE(item.Visible && item.Enabled) << i;
    EXPECT_FALSE(item.Selected) << i;
    EXPECT_TRUE(item.Menu == nil) << i;
    EXPECT_EQ(item.Icon->Width(), 16) << i;
    EXPECT_EQ(item.Icon16->Width(), 16) << i;
    // Both icons are 16 wide here, yet they must be separate pictures and not one object shared by
    // the two fields.
    EXPECT_NE(item.Icon.get(), item.Icon16.get()) << i;
  }
  EXPECT_TRUE(kt->NoCustomize);
  EXPECT_EQ(kt->DefaultStyle, 3);
  EXPECT_EQ(kt->GetToolbarStyle(), 3);
  EXPECT_FALSE(kt->UseCaption());
  EXPECT_FALSE(kt->Vertical());
  EXPECT_EQ(ToolBarTestAccess::IconSize(*kt), 16);
  EXPECT_FALSE(ToolBarTestAccess::Preference(*kt));
  EXPECT_TRUE(As<TBStyleFudge>(kt->ButtonStyle) != nil);
}

TEST_F(ToolbarWindow, TheBarHas624PixelsOfCellsAndOverflowsInANarrowWindow) {
  auto w = Main();
  auto kt = w->KT();
  EXPECT_EQ(kt->Height(), 24);
  // Of the 27 items in ButtonsAvail, 18 are buttons and 9 are spaces. Only 24 get a cell, so 3 of
  // the spaces are left out of the layout.
  ASSERT_EQ(kt->ButtonsUsed.Count(), 24);
  Int32 buttons = 0;
  for (const auto& c : kt->ButtonsUsed) buttons += !c->IsSpace;
  EXPECT_EQ(buttons, 18);
  kt->Event_Paint(kt->GetGraphics(), {});
  EXPECT_EQ(ToolBarTestAccess::LastButtonEnd(*kt), 624);
  EXPECT_FALSE(ToolBarTestAccess::HasMore(*kt));

  // 400 wide: the arrow takes the end of the bar and lists what is cut off.
  w->Width(400);
  EXPECT_EQ(kt->Width(), 400);
  // The new width shows in HasMore and in the cell positions after a paint, so each check of the
  // overflow follows one.
  kt->Event_Paint(kt->GetGraphics(), {});
  ASSERT_TRUE(ToolBarTestAccess::HasMore(*kt));
  const Int32 arrow = kt->ButtonStyle->GetMoreArrowWidth(kt->GetGraphics());
  // TotalVisible serves as the index of the last cell still shown. Its right edge may touch the
  // arrow's left edge but not pass it.
  const TBButton& lastShown = *kt->ButtonsUsed(ToolBarTestAccess::TotalVisible(*kt));
  EXPECT_LE(lastShown.x + lastShown.Width, 400 - arrow) << "no cell under the arrow";
  // The answer is set before the press because the menu opens and is answered inside
  // Event_MouseDown. The press lands 2 pixels inside the arrow, and choosing the entry must run
  // the Help button's command.
  Responder::ChoosePopUp("Visit The Help");
  EXPECT_FALSE(kt->Event_MouseDown(400 - arrow + 2, 10));
  ASSERT_FALSE(Responder::Shown().empty());
  const auto& menu = Responder::Shown().front();
  EXPECT_EQ(menu.Kind, "PopUp");
  ASSERT_FALSE(menu.Items.empty());
  EXPECT_EQ(menu.Items.back(), "Visit The Help");
  EXPECT_EQ(Responder::URLs(), std::vector<String>{HelpPageAddress()});
}

TEST_F(ToolbarWindow, EachButtonShowsItsOwnPicture) {
  // There are 18 buttons for 15 pictures: AOpen, ACloseFile and Add each serve two buttons.
  const std::pair<const char*, Ref<Picture> (*)()> pictures[] = {
      {"Open", &AOpen},     {"CloseAll", &ACloseFile},  {"OTemp", &AOpen}, {"STemp", &ASave},  {"SAsTemp", &ASaveas},
      {"NTemp", &Add},      {"CloseTemp", &ACloseFile}, {"Add", &Add},     {"Del", &ADelete},  {"SBack", &Askipb},
      {"Back", &Aprevious}, {"Play", &Aplay},           {"Next", &Anext},  {"SNext", &ASkipf}, {"ResetZoom", &AZoom},
      {"ZoomIn", &AZoomin}, {"ZoomOut", &AZoomout},     {"Help", &AHelp}};
  // The fifteen pictures are told apart at that size, so a button given
  // another one shows.
  std::vector<Ref<Picture>> icons;
  for (const Accessor& a : kAccessors) icons.push_back(Icon16Of(a.get()).first);
  // Each pair is compared once, 105 in all for 15 icons. Without this, two pictures that look
  // alike at 16 pixels would let a mixed-up button pass the checks below.
  for (size_t i = 0; i < icons.size(); ++i)
    for (size_t j = i + 1; j < icons.size(); ++j)
      EXPECT_FALSE(SamePixels(icons[i], icons[j])) << kAccessors[i].file << " and " << kAccessors[j].file;

  auto kt = Main()->KT();
  Int32 buttons = 0;
  for (const auto& item : kt->ButtonsAvail) buttons += !item->IsSpace;
  EXPECT_EQ(buttons, static_cast<Int32>(std::size(pictures)));
  for (const auto& [key, picture] : pictures) {
    const TBList* item = nullptr;
    for (const auto& i : kt->ButtonsAvail)
      if (i->Name == key) item = i.get();
    ASSERT_TRUE(item) << key;
    const auto [icon, mask] = Icon16Of(picture());
    EXPECT_TRUE(SamePixels(item->Icon16, icon)) << key;
    EXPECT_TRUE(SamePixels(item->IconMask16, mask)) << key;
    EXPECT_TRUE(SamePixels(item->Icon, icon)) << key << ": the big pair is scaled to 16 as well";
  }
}

TEST_F(ToolbarWindow, AClickOnEachButtonRunsItsCommand) {
  auto w = Main();
  const Ref<ToolBar> kt = w->KT();
  // The log makes the time, graph and file commands have something to act on, and its being loaded
  // is what makes Open answer with a message instead of asking for a file.
  Globe::Files.Append(MakeLog("a.csv", {"Alpha"}, 6001));  // 60 s
  w->GraphAddItems();
  w->ListItems();
  w->Redraw();
  w->GSel = w->G(1);
  w->SetTime(15000);
  kt->Event_Paint(kt->GetGraphics(), {});
  // Answers what the command asks, then clicks the button's middle.
  auto click = [&](const String& key) {
    // Reset comes before the answers are set, so each step sees its own dialogs and messages
    // alone; shown() relies on that when it expects exactly one entry.
    Responder::Reset();
    // Cancelling still records the dialog's kind and title, which is all these steps check, and
    // keeps them from loading or saving a template.
    if (key == "OTemp" || key == "STemp" || key == "SAsTemp") Responder::CancelFileDialog();
    if (key == "NTemp") Responder::PressInNextModal("YESBTN", {{"Msg", "Boost"}});
    if (key == "CloseTemp") w->Tab()->Value(1);  // the page that NTemp added
    Testing::MouseClick(*kt, Testing::LeftButton, {}, {Centre(*kt, key), 12});
  };
  auto shown = [](const char* kind, const char* title) {
    return Responder::Shown().size() == 1 && Responder::Shown()[0].Kind == kind && Responder::Shown()[0].Title == title;
  };
  // In this order each click shows on its own.
  const std::pair<const char*, std::function<bool()>> steps[] = {
      {"SNext", [&] { return w->CurTime == 16000; }},
      {"SBack", [&] { return w->CurTime == 15000; }},
      {"Next", [&] { return w->CurTime == 15020; }},
      {"Back", [&] { return w->CurTime == 15000; }},
      {"ZoomIn", [&] { return Globe::MaxTime == 18000; }},
      {"ResetZoom", [&] { return Globe::MaxTime == 20000; }},
      {"ZoomOut", [&] { return Globe::MaxTime == 22000; }},
      {"Play", [&] { return Globe::Play; }},
      {"Play", [&] { return !Globe::Play; }},
      {"Add", [&] { return w->GCount == 2; }},
      {"Del", [&] { return w->GCount == 1; }},
      {"OTemp", [&] { return shown("OpenDialog", "Load Template File"); }},
      {"STemp", [&] { return shown("SaveAsDialog", "Save Template File"); }},
      {"SAsTemp", [&] { return shown("SaveAsDialog", "Save Template File"); }},
      {"NTemp", [&] { return w->Tab()->PanelCount() == 2; }},
      {"CloseTemp", [&] { return w->Tab()->PanelCount() == 1; }},
      {"Help", [&] { return Responder::URLs() == std::vector<String>{HelpPageAddress()}; }},
      {"Open", [&] { return Responder::Messages() == std::vector<String>{"Only one file at a time for now."}; }},
      {"CloseAll", [&] { return Globe::Files.Ubound() == 0; }},
  };
  // The steps build on each other. Time runs 15000, 16000, 15000, 15020, 15000. MaxTime goes to
  // 18000, and ResetZoom restores 20000 so that ZoomOut gives 22000 from a known start. NTemp adds
  // the page that CloseTemp removes, and CloseAll is last because it takes away the file that Open
  // needs for its message.
  for (const auto& [key, ran] : steps) {
    SCOPED_TRACE(key);
    // A missing button gives -1, and the click would then land outside the bar; this stops the
    // test with the key named in the trace.
    ASSERT_GT(Centre(*kt, key), 0);
    click(key);
    EXPECT_TRUE(ran());
    // An answer left over means the command did not ask what it was expected to ask.
    EXPECT_EQ(Responder::Pending(), 0);
  }
}

// Play held down while a menu key opens a box: the box takes the release, and
// the button is drawn at rest once the box is there, not at the next pointer
// move over the bar.
TEST_F(ToolbarWindow, AButtonHeldWhileABoxOpensIsDrawnAtRestAndNotClicked) {
  auto w = Main();
  w->Show();
  const Ref<ToolBar> kt = w->KT();
  // With a file already loaded, the Open command below shows its message box, which is the box
  // this test needs.
  Globe::Files.Append(MakeLog("a.csv", {"Alpha"}, 101));
  kt->Event_Paint(kt->GetGraphics(), {});
  const Ref<TBButton> play = CellOf(*kt, "Play");
  Graphics& screen = kt->GetGraphics();
  // Reads the button's pixels from the bar's graphics anew on each call, so the results can be
  // compared before and after a step.
  auto cell = [&] {
    std::vector<Color> out;
    for (Int32 y = play->y; y < play->y + play->Height; ++y)
      for (Int32 x = play->x; x < play->x + play->Width; ++x) out.push_back(screen.Pixel(x, y));
    return out;
  };
  const std::vector<Color> rest = cell();
  Testing::MousePress(*kt, Testing::LeftButton, {}, {Centre(*kt, "Play"), 12});
  // The later comparisons with the rest state prove nothing unless the press has visibly changed
  // the button first.
  ASSERT_FALSE(cell() == rest) << "drawn pressed";
  w->PCommand("Open", 0);
  EXPECT_EQ(Responder::Messages(), std::vector<String>{"Only one file at a time for now."});
  // No paint or pointer event is sent between the command and this check, so the redraw must come
  // from the box opening.
  EXPECT_TRUE(cell() == rest);
  Testing::MouseRelease(*kt, Testing::LeftButton, {}, {Centre(*kt, "Play"), 12});
  EXPECT_FALSE(Globe::Play) << "the late release is no click";
  EXPECT_TRUE(cell() == rest);
}

TEST_F(ToolbarWindow, AMissingPictureGivesABlankIconAndTheBarIsBuiltWhole) {
  // Both files must go before Main() is called: the bar is built there, and a picture once opened
  // would be kept even after its file is removed.
  fs::remove(bundle.Resources() + "/AHelp.jpg");
  fs::remove(bundle.Resources() + "/Add.jpeg");
  auto kt = Main()->KT();
  ASSERT_EQ(kt->ButtonsAvail.Count(), 27);
  EXPECT_TRUE(kt->NoCustomize);
  ASSERT_EQ(kt->ButtonsUsed.Count(), 24);
  // Two missing files blank three buttons, since NTemp and Add share Add.jpeg.
  for (const char* key : {"Help", "NTemp", "Add"}) {
    const TBList* item = nullptr;
    for (const auto& i : kt->ButtonsAvail)
      if (i->Name == key) item = i.get();
    ASSERT_TRUE(item) << key;
    EXPECT_TRUE(AllWhite(item->IconMask16)) << key << ": nothing opaque";
  }
  EXPECT_FALSE(AllWhite(kt->ButtonsAvail(1)->IconMask16)) << "Open keeps its picture";
}

// ---------------------------------------------------------------------------
// Keys, help tags and the Play button

TEST(ToolbarKeys, EachKeyGoesToItsCommandWord) {
  // These are the 18 button keys without Help, which KT_Action handles apart from the command
  // words.
  const char* const words[] = {"Open",      "CloseAll", "OTemp", "STemp",     "SAsTemp", "NTemp",
                               "CloseTemp", "Add",      "Del",   "ResetZoom", "ZoomIn",  "ZoomOut",
                               "SBack",     "Back",     "Play",  "SNext",     "Next"};
  for (const char* w : words) EXPECT_EQ(ToolbarCommandWord(w), w);
  // The match is exact: a different case or a trailing space gives the empty word, and so does a
  // menu text such as "Visit The Help".
  for (const char* other : {"Gauge", "Help", "", "play", "Open ", "Visit The Help", "TBMore"})
    EXPECT_EQ(ToolbarCommandWord(other), "") << other;
}

TEST_F(ToolbarWindow, GaugeShowsOneHistogramTableHelpOpensThePageOthersNothing) {
  auto w = Main();
  auto& kt = *w->KT();
  w->KT_Action(kt, "Nothing", "Open File");
  w->KT_Action(kt, "", "");
  // The one window is the main window; unknown and empty keys open nothing and show nothing.
  EXPECT_EQ(OpenWindows().size(), 1u);
  EXPECT_TRUE(Responder::Shown().empty());

  w->KT_Action(kt, "Gauge", "");
  // The word class is needed because a function named HistTable, called further down, hides the
  // type of the same name.
  Ref<class HistTable> table;
  for (const auto& win : OpenWindows())
    if (auto t = As<class HistTable>(win)) table = t;
  ASSERT_TRUE(table != nil);
  EXPECT_TRUE(table->Visible());
  w->KT_Action(kt, "Gauge", "anything");
  // The second Gauge must reuse the table: the main window and one table make 2, whatever the
  // third argument holds.
  EXPECT_EQ(OpenWindows().size(), 2u);
  EXPECT_EQ(HistTable().get(), table.get());

  w->KT_Action(kt, "Help", "");
  EXPECT_EQ(Responder::URLs(), std::vector<String>{HelpPageAddress()});
  EXPECT_EQ(HelpPageAddress().substr(HelpPageAddress().rfind('/')), "/telvane-help");
}

TEST_F(ToolbarWindow, TheTooltipIsTheHelpTagOfTheButtonUnderThePointer) {
  auto kt = Main()->KT();
  auto centre = [&](const String& key) {
    for (const auto& c : kt->ButtonsUsed)
      if (c->Name == key) return c->x + c->Width / 2;
    return -1;
  };
  kt->Event_Paint(kt->GetGraphics(), {});
  kt->Event_MouseMove(centre("Open"), 12);
  EXPECT_EQ(kt->HelpTag(), "Open File");
  kt->Event_MouseMove(centre("CloseAll"), 12);
  EXPECT_EQ(kt->HelpTag(), "Close All Files");
  // The cells end at 624, so 800 is past the last button and the tag left by CloseAll has to be
  // cleared.
  kt->Event_MouseMove(800, 12);
  EXPECT_EQ(kt->HelpTag(), "");
  kt->Event_MouseMove(centre("Play"), 12);
  EXPECT_EQ(kt->HelpTag(), "Play");
  // The pointer leaves straight from Play, so the tag is cleared by the exit itself and not by a
  // move to an empty place.
  kt->Event_MouseExit();
  EXPECT_EQ(kt->HelpTag(), "");
}

TEST_F(ToolbarWindow, AHoveredButtonCutOffByANarrowerWindowLeavesTheArrowAlone) {
  auto w = Main();
  const Ref<ToolBar> kt = w->KT();
  kt->Event_Paint(kt->GetGraphics(), {});
  // Play is hovered while the window is wide and its cell is shown. Narrowing then hides that cell
  // while the bar still has it as the hovered one, which is the state this test needs.
  kt->Event_MouseMove(Centre(*kt, "Play"), 12);
  w->Width(400);
  kt->Event_Paint(kt->GetGraphics(), {});
  ASSERT_TRUE(ToolBarTestAccess::HasMore(*kt));
  ASSERT_TRUE(CellOf(*kt, "Play")->IsHidden);
  Graphics& screen = kt->GetGraphics();
  const Int32 arrow = kt->ButtonStyle->GetMoreArrowWidth(screen);
  // Copies the full height of the bar over the arrow's columns, from 400 - arrow up to 399.
  auto arrowEnd = [&] {
    std::vector<Color> out;
    for (Int32 y = 0; y < kt->Height(); ++y)
      for (Int32 x = 400 - arrow; x < 400; ++x) out.push_back(screen.Pixel(x, y));
    return out;
  };
  const std::vector<Color> before = arrowEnd();
  // Moving to Open ends the hover on Play. Redrawing Play at its old place would paint over the
  // arrow, so the strip must stay as it was.
  kt->Event_MouseMove(Centre(*kt, "Open"), 12);
  EXPECT_TRUE(arrowEnd() == before) << "moving on to another button";
  kt->Event_MouseMove(Centre(*kt, "Play"), 12);  // under the arrow: no cell
  kt->Event_MouseExit();
  EXPECT_TRUE(arrowEnd() == before) << "leaving the bar";
}

TEST_F(ToolbarWindow, ThePlayButtonFollowsPlayThroughTheTimer) {
  auto w = Main();
  auto kt = w->KT();
  Int32 layouts = 0;
  // Resized is used as a counter of layouts, to tell a tick that changes the bar from one that
  // leaves it alone.
  kt->Resized = [&](ToolBar&, Int32, Int32, Int32, Int32) { ++layouts; };
  auto& timer = *w->Timer1();
  w->Timer1_Action(timer);
  EXPECT_FALSE(kt->ButtonSelected("Play"));
  EXPECT_EQ(layouts, 0) << "the bar is not touched while they agree";

  // Play is set directly, without a click, so the button can only learn of it through the timer's
  // action.
  Globe::Play = true;
  w->Timer1_Action(timer);
  EXPECT_TRUE(kt->ButtonSelected("Play"));
  EXPECT_EQ(layouts, 1);
  // The button and Globe::Play agree again, so a second tick must not cause another layout.
  w->Timer1_Action(timer);
  EXPECT_EQ(layouts, 1);

  Globe::Play = false;
  w->Timer1_Action(timer);
  EXPECT_FALSE(kt->ButtonSelected("Play"));
  EXPECT_EQ(layouts, 2);
  EXPECT_EQ(timer.Period(), 200);
}
