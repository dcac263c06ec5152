#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>

#include "platform/FolderItem.h"
#include "tests/support/TempHome.h"

using testsupport::FreshDir;
using testsupport::ReadFile;
using testsupport::TempHome;
using testsupport::WriteFile;

namespace {
bool exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

struct ExecutableGuard {
  explicit ExecutableGuard(const std::string& p) { SetExecutablePath(p); }
  ~ExecutableGuard() { SetExecutablePath(""); }
};
}  // namespace

TEST(FolderItem, ChildTakesOnlyOnePathComponent) {
  FolderItem dir(FreshDir("child"));
  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "a/b", "/", "/etc", std::string("a\0b", 3)})
    EXPECT_FALSE(dir.Child(bad)) << bad;
  for (const std::string good : {"a b", ".hidden", "..x", "Telvane Prefs", "\xC3\xA9t\xC3\xA9"}) {
    auto c = dir.Child(good);
    ASSERT_TRUE(c) << good;
    EXPECT_EQ(c->Name(), good);
    EXPECT_EQ(c->Parent()->NativePath(), dir.NativePath());
  }
  EXPECT_FALSE(dir.TrueChild("x/y"));
}

TEST(FolderItem, PathsAreAbsoluteAndNormalised) {
  EXPECT_EQ(FolderItem("/a/./b//c/../d/").NativePath(), "/a/b/d");
  EXPECT_EQ(FolderItem("/").Name(), "");
  EXPECT_FALSE(FolderItem("/").Parent());
  EXPECT_EQ(FolderItem("/a").Parent()->NativePath(), "/");
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  EXPECT_EQ(FolderItem("x").NativePath(), std::string(cwd) + "/x");
  EXPECT_THROW(FolderItem(std::string("/tmp/a\0/b", 8)), UnsupportedOperationException);
  EXPECT_FALSE(GetFolderItem(std::string("a\0b", 3)));
}

TEST(SpecialFolder, FollowsTheXdgFolders) {
  EXPECT_EQ(SpecialFolder::ApplicationData()->NativePath(), TempHome() + "/data");
  EXPECT_EQ(SpecialFolder::Preferences()->NativePath(), TempHome() + "/config");
  EXPECT_EQ(SpecialFolder::Trash()->NativePath(), TempHome() + "/data/Trash");
  EXPECT_TRUE(exists(TempHome() + "/data/Trash/files"));
  EXPECT_TRUE(exists(TempHome() + "/data/Trash/info"));

  // A relative XDG value does not count; the default under HOME is made.
  setenv("XDG_CONFIG_HOME", "relative/config", 1);
  EXPECT_EQ(SpecialFolder::Preferences()->NativePath(), TempHome() + "/.config");
  EXPECT_TRUE(SpecialFolder::Preferences()->Directory());
  setenv("XDG_CONFIG_HOME", (TempHome() + "/config").c_str(), 1);
}

TEST(SpecialFolder, CurrentFolderAndResourcesFromTheBundle) {
  {
    ExecutableGuard exe("/opt/apps/Telvane.app/Contents/MacOS/Telvane");
    EXPECT_EQ(SpecialFolder::CurrentFolder()->NativePath(), "/opt/apps");
    EXPECT_EQ(GetFolderItem("OLD Telvane.app")->NativePath(), "/opt/apps/OLD Telvane.app");
    EXPECT_EQ(SpecialFolder::Resources()->NativePath(), "/opt/apps/Telvane.app/Contents/Resources");
  }
  {
    ExecutableGuard exe("/usr/local/bin/telvane-test");
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    EXPECT_EQ(SpecialFolder::CurrentFolder()->NativePath(), cwd);
    EXPECT_EQ(GetFolderItem("Telvane Prefs")->NativePath(), std::string(cwd) + "/Telvane Prefs");
    EXPECT_EQ(SpecialFolder::Resources()->NativePath(), "/usr/local/Resources");
  }
  EXPECT_EQ(GetFolderItem("/abs/path")->NativePath(), "/abs/path");
  EXPECT_FALSE(GetFolderItem(""));
  EXPECT_TRUE(ExecutableFile()->Exists());
}

TEST(FolderItem, MoveToTrashFollowsTheTrashRules) {
  const std::string dir = FreshDir("trash-src");
  auto trash = SpecialFolder::Trash();
  const std::string t = trash->NativePath();
  for (int round = 1; round <= 2; ++round) {
    ASSERT_TRUE(WriteFile(dir + "/Telvane Prefs", "round " + std::to_string(round)));
    FolderItem f(dir + "/Telvane Prefs");
    ASSERT_TRUE(f.MoveFileTo(*trash)) << f.LastErrorCode();
    EXPECT_FALSE(f.Exists());
  }
  EXPECT_EQ(ReadFile(t + "/files/Telvane Prefs"), "round 1");
  EXPECT_EQ(ReadFile(t + "/files/Telvane Prefs.2"), "round 2");
  const std::string info = ReadFile(t + "/info/Telvane Prefs.trashinfo");
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
  EXPECT_NE(info.find("Path=" + dir + "/Telvane%20Prefs\n"), std::string::npos) << info;
  EXPECT_NE(info.find("\nDeletionDate="), std::string::npos);
  EXPECT_TRUE(exists(t + "/info/Telvane Prefs.2.trashinfo"));

  // A whole folder goes too (the old copy of the program is one).
  ASSERT_EQ(mkdir((dir + "/OLD Telvane.app").c_str(), 0755), 0);
  ASSERT_TRUE(WriteFile(dir + "/OLD Telvane.app/inside", "x"));
  FolderItem old(dir + "/OLD Telvane.app");
  EXPECT_TRUE(old.MoveFileTo(*trash));
  EXPECT_EQ(ReadFile(t + "/files/OLD Telvane.app/inside"), "x");
  EXPECT_FALSE(FolderItem(dir + "/missing").MoveFileTo(*trash));
}

TEST(FolderItem, CopyReplacesAnExistingFileWhole) {
  const std::string dir = FreshDir("copy");
  ASSERT_EQ(mkdir((dir + "/data").c_str(), 0755), 0);
  ASSERT_TRUE(WriteFile(dir + "/Telvane Prefs", "fresh"));
  ASSERT_TRUE(WriteFile(dir + "/data/Telvane Prefs", "an older and longer file"));
  FolderItem src(dir + "/Telvane Prefs");
  ASSERT_TRUE(src.CopyFileTo(FolderItem(dir + "/data"))) << src.LastErrorCode();
  EXPECT_EQ(ReadFile(dir + "/data/Telvane Prefs"), "fresh");
  EXPECT_EQ(FolderItem(dir + "/data").Count(), 1) << "no temporary file stays behind";
  ASSERT_TRUE(src.CopyFileTo(FolderItem(dir + "/data/copy")));
  EXPECT_EQ(ReadFile(dir + "/data/copy"), "fresh");
  EXPECT_EQ(ReadFile(dir + "/Telvane Prefs"), "fresh");

  FolderItem missing(dir + "/nothing");
  EXPECT_FALSE(missing.CopyFileTo(FolderItem(dir + "/data/copy")));
  EXPECT_EQ(missing.LastErrorCode(), ENOENT);
  EXPECT_EQ(ReadFile(dir + "/data/copy"), "fresh");
}

TEST(FolderItem, MoveAndRenameNeverReplace) {
  const std::string dir = FreshDir("move");
  ASSERT_TRUE(WriteFile(dir + "/a", "A"));
  ASSERT_TRUE(WriteFile(dir + "/b", "B"));
  FolderItem a(dir + "/a");
  EXPECT_FALSE(a.MoveFileTo(FolderItem(dir + "/b")));
  EXPECT_EQ(a.LastErrorCode(), EEXIST);
  EXPECT_FALSE(a.SetName("b"));
  EXPECT_FALSE(a.SetName("x/y"));
  EXPECT_EQ(ReadFile(dir + "/a"), "A");
  EXPECT_EQ(ReadFile(dir + "/b"), "B");

  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
  EXPECT_TRUE(a.MoveFileTo(FolderItem(dir + "/sub")));
  EXPECT_EQ(ReadFile(dir + "/sub/a"), "A");

  ASSERT_EQ(mkdir((dir + "/Telvane.app").c_str(), 0755), 0);
  FolderItem app(dir + "/Telvane.app");
  EXPECT_TRUE(app.SetName("OLD " + app.Name()));
  EXPECT_EQ(app.NativePath(), dir + "/OLD Telvane.app");
  EXPECT_TRUE(app.Directory());
  EXPECT_FALSE(FolderItem(dir + "/Telvane.app").Exists());
}

TEST(FolderItem, MoveAcrossFileSystems) {
  // /dev/shm is a tmpfs; when it shares a file system with the temporary
  // home there is no crossing to test.
  struct stat a, b;
  if (stat("/dev/shm", &b) != 0 || stat(TempHome().c_str(), &a) != 0 || a.st_dev == b.st_dev)
    GTEST_SKIP() << "no second file system";
  char tmpl[] = "/dev/shm/telvane-xdev-XXXXXX";
  ASSERT_TRUE(mkdtemp(tmpl));
  const std::string other = tmpl;
  ASSERT_EQ(mkdir((other + "/tree").c_str(), 0755), 0);
  ASSERT_TRUE(WriteFile(other + "/tree/f", "data"));
  ASSERT_EQ(symlink("f", (other + "/tree/l").c_str()), 0);
  const std::string dir = FreshDir("xdev");
  FolderItem tree(other + "/tree");
  EXPECT_TRUE(tree.MoveFileTo(FolderItem(dir)));
  EXPECT_EQ(ReadFile(dir + "/tree/f"), "data");
  EXPECT_TRUE(FolderItem(dir + "/tree/l").Alias());
  EXPECT_FALSE(exists(other + "/tree"));
  rmdir(other.c_str());
}

TEST(FolderItem, DeleteLinksAliasesAndFolders) {
  const std::string dir = FreshDir("delete");
  ASSERT_TRUE(WriteFile(dir + "/target", "T"));
  ASSERT_EQ(symlink("target", (dir + "/link").c_str()), 0);
  ASSERT_EQ(symlink("gone", (dir + "/dangling").c_str()), 0);
  FolderItem folder(dir);

  EXPECT_TRUE(folder.TrueChild("link")->Alias());
  EXPECT_EQ(folder.Child("link")->NativePath(), dir + "/target");
  auto dangling = folder.Child("dangling");
  EXPECT_TRUE(dangling->Exists());
  EXPECT_TRUE(dangling->Alias());
  EXPECT_FALSE(dangling->Directory());

  EXPECT_TRUE(folder.TrueChild("link")->Delete());
  EXPECT_EQ(ReadFile(dir + "/target"), "T");
  EXPECT_FALSE(folder.Delete()) << "a folder that holds files stays";
  EXPECT_EQ(folder.LastErrorCode(), ENOTEMPTY);
  EXPECT_TRUE(dangling->Delete());
  EXPECT_TRUE(folder.Child("target")->Delete());
  EXPECT_FALSE(folder.Child("target")->Delete());
  EXPECT_TRUE(folder.Delete());
  EXPECT_FALSE(folder.Exists());
}

TEST(FolderItem, PropertiesListingAndFolders) {
  const std::string dir = FreshDir("props");
  FolderItem folder(dir);
  auto sub = folder.Child("Templates");
  EXPECT_FALSE(sub->Exists());
  EXPECT_TRUE(sub->CreateAsFolder());
  EXPECT_FALSE(sub->CreateAsFolder());
  EXPECT_EQ(sub->LastErrorCode(), EEXIST);
  EXPECT_TRUE(sub->Directory());
  EXPECT_EQ(sub->Length(), 0);
  EXPECT_FALSE(folder.Child("no")->Child("deeper")->CreateAsFolder());

  ASSERT_TRUE(WriteFile(dir + "/b.tvt", "12345"));
  ASSERT_TRUE(WriteFile(dir + "/.a", ""));
  auto b = folder.Child("b.tvt");
  EXPECT_EQ(b->Length(), 5);
  EXPECT_TRUE(b->Visible());
  EXPECT_FALSE(folder.Child(".a")->Visible());
  EXPECT_FALSE(b->Locked());
  EXPECT_TRUE(b->SetLocked(true));
  EXPECT_TRUE(b->Locked());
  EXPECT_TRUE(b->SetLocked(false));
  EXPECT_FALSE(b->Locked());

  Date when(2001, 2, 3, 4, 5, 6);
  EXPECT_TRUE(b->SetModificationDate(when));
  EXPECT_EQ(b->ModificationDate()->TotalSeconds(), when.TotalSeconds());
  EXPECT_TRUE(b->CreationDate());
  EXPECT_FALSE(folder.Child("none")->ModificationDate());

  ASSERT_EQ(folder.Count(), 3);
  EXPECT_EQ(folder.TrueItem(1)->Name(), ".a");
  EXPECT_EQ(folder.TrueItem(2)->Name(), "Templates");
  EXPECT_EQ(folder.Item(3)->Name(), "b.tvt");
  EXPECT_FALSE(folder.TrueItem(4));
  EXPECT_FALSE(folder.TrueItem(0));
  EXPECT_FALSE(b->TrueItem(1)) << "a file has no entries";
}

TEST(FolderItem, LaunchStartsABundleAndAsksTheHookForTheRest) {
  const std::string dir = FreshDir("launch");
  const std::string macos = dir + "/Telvane.app/Contents/MacOS";
  ASSERT_EQ(system(("mkdir -p '" + macos + "'").c_str()), 0);
  ASSERT_TRUE(WriteFile(macos + "/Telvane", "#!/bin/sh\necho started > '" + dir + "/ran'\n"));
  ASSERT_EQ(chmod((macos + "/Telvane").c_str(), 0755), 0);
  EXPECT_TRUE(FolderItem(dir + "/Telvane.app").Launch(true));
  for (int i = 0; i < 200 && !exists(dir + "/ran"); ++i) usleep(10000);
  EXPECT_EQ(ReadFile(dir + "/ran"), "started\n");

  ASSERT_TRUE(WriteFile(dir + "/notes.txt", "n"));
  EXPECT_FALSE(FolderItem(dir + "/notes.txt").Launch());
  std::string asked;
  FolderItem::SetLaunchHook([&](const FolderItem& f, Boolean) {
    asked = f.Name();
    return true;
  });
  EXPECT_TRUE(FolderItem(dir + "/notes.txt").Launch());
  EXPECT_EQ(asked, "notes.txt");
  FolderItem::SetLaunchHook(nullptr);
  EXPECT_FALSE(FolderItem(dir + "/gone.app").Launch());
}
