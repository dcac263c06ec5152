// The template tabs across a restart: the preferences list the tabs, start-up
// reopens those whose files are in the Templates folder, and the next quit
// lists what is open.
#include "tests/app/ShellFixture.h"

#include "app/PrefsFile.h"
#include "window/Window1.h"

using namespace shelltest;
using testsupport::ReadFile;
using testsupport::WriteFile;

TEST_F(ShellTest, StartUpReopensTheListedTemplatesAndTheNextQuitListsThem) {
  // Boost: two graphs; Fuel Map: one; "Gone" has no file.
  const String one = ReadFile(testsupport::Fixture("commands/one-item.tvt"));
  const String two = ReadFile(testsupport::Fixture("commands/two-graphs.tvt"));
  fs::create_directories(DataFolder() + "/Templates");
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Boost.tvt", two));
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Fuel Map.tvt", one));
  PrefsFile::Contents c;
  c.TabNames = {"Boost", "Gone", "Fuel Map"};
  c.Agreed = true;
  ASSERT_TRUE(WriteFile(PrefsPath(), PrefsFile::Encode(c)));

  App()->Event_Open();
  EXPECT_TRUE(ShownWindows().empty()) << "no prompt";
  EXPECT_TRUE(Responder::Messages().empty());
  EXPECT_FALSE(App()->Quitting());
  Ref<class Window1> w = Window1();
  ASSERT_EQ(w->Tab()->PanelCount(), 3);
  EXPECT_EQ(w->Tab()->Caption(1), "Boost");
  EXPECT_EQ(w->Tab()->Caption(2), "Fuel Map");
  EXPECT_EQ(w->Tab()->Value(), 0);
  ASSERT_EQ(w->GCount, 4);
  EXPECT_EQ(w->G(1)->PanelIndex(), 0);
  EXPECT_EQ(w->G(2)->PanelIndex(), 1);
  EXPECT_EQ(w->G(3)->PanelIndex(), 1);
  EXPECT_EQ(w->G(4)->PanelIndex(), 2);
  ASSERT_EQ(w->G(2)->Items.Ubound(), 3);
  EXPECT_EQ(w->G(2)->Items(2)->Name, "RPM");
  ASSERT_EQ(w->G(4)->Items.Ubound(), 1);
  EXPECT_EQ(w->G(4)->Items(1)->Max, 8000);
  for (Int32 i = 2; i <= 4; ++i) EXPECT_EQ(w->G(i)->CurTime, 0) << i;

  EXPECT_TRUE(w->RequestClose());
  const PrefsFile::Reading r = PrefsFile::Decode(ReadFile(PrefsPath()));
  ASSERT_TRUE(r.Complete);
  EXPECT_EQ(r.Values.TabNames, (Array<String>{"Boost", "Fuel Map"}));
  EXPECT_TRUE(r.Values.Agreed);
}

// A listed template that the reader refuses opens no tab and is named in a
// message; the tabs listed after it still open.
TEST_F(ShellTest, StartUpSaysWhichListedTemplateCouldNotBeOpened) {
  const String one = ReadFile(testsupport::Fixture("commands/one-item.tvt"));
  const String damaged = one.substr(0, one.size() - 4);
  fs::create_directories(DataFolder() + "/Templates");
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Cut.tvt", damaged));
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Fuel Map.tvt", one));
  PrefsFile::Contents c;
  c.TabNames = {"Cut", "Fuel Map"};
  c.Agreed = true;
  ASSERT_TRUE(WriteFile(PrefsPath(), PrefsFile::Encode(c)));

  App()->Event_Open();
  EXPECT_EQ(Responder::Messages(), std::vector<String>{"The Template File \"Cut.tvt\" Is Damaged. It Was Not Opened."});
  EXPECT_FALSE(App()->Quitting());
  Ref<class Window1> w = Window1();
  ASSERT_EQ(w->Tab()->PanelCount(), 2);
  EXPECT_EQ(w->Tab()->Caption(1), "Fuel Map");
  EXPECT_EQ(w->Tab()->Value(), 0);
  EXPECT_EQ(w->GCount, 2);
  EXPECT_EQ(ReadFile(DataFolder() + "/Templates/Cut.tvt"), damaged);
}
