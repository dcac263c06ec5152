// The first start as a new user sees it, rendered to PNG files beside the test
// program (screens/) for a person to look at.
#include "tests/app/ShellFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenuBar>
#include <QPixmap>
#include <QWidget>

#include "app/ConfirmWin.h"
#include "platform/desktop/QtAccess.h"
#include "platform/desktop/Timer.h"
#include "window/Window1.h"

using namespace shelltest;

TEST_F(ShellTest, FirstStartScreens) {
  const std::string bundle = TELVANE_BUNDLE_DIR;
  // The shipped texts, in a copy outside any bundle, so the current folder
  // stays the test's own.
  const std::string copy = testsupport::FreshDir("shots");
  fs::copy(bundle + "/Contents/Resources", copy + "/Resources", fs::copy_options::recursive);
  SetExecutablePath(copy + "/bin/Telvane");
  const QString dir = QCoreApplication::applicationDirPath() + "/screens";
  QDir().mkpath(dir);

  QSize promptSize, mainSize;
  QStringList menus;
  Responder::Disable();
  Ref<Timer> shoot = New<Timer>();
  shoot->Period(200);
  shoot->Action = [&](Timer& t) {
    Ref<class ConfirmWin> prompt;
    Ref<class Window1> main;
    for (const auto& w : OpenWindows()) {
      if (auto d = As<class ConfirmWin>(w)) prompt = d;
      if (auto m = As<class Window1>(w)) main = m;
    }
    if (!prompt || !main) return;
    t.Mode(Timer::ModeOff);
    QWidget* mainWidget = qtaccess::Widget(*main);
    const QPixmap mainShot = mainWidget->grab();
    const QPixmap promptShot = qtaccess::Widget(*prompt)->grab();
    mainShot.save(dir + "/first-start-main.png");
    promptShot.save(dir + "/first-start-terms.png");
    promptSize = qtaccess::ContentWidget(*prompt)->size();
    mainSize = qtaccess::ContentWidget(*main)->size();
    if (auto* bar = mainWidget->findChild<QMenuBar*>())
      for (QAction* a : bar->actions()) menus << a->text();
    prompt->YESBTN()->Push();
  };
  shoot->Mode(Timer::ModeMultiple);
  App()->Event_Open();
  shoot->Mode(Timer::ModeOff);
  Responder::Enable([](const String& what) { ADD_FAILURE() << "unanswered: " << what; });

  EXPECT_TRUE(Globe::Agreed);
  EXPECT_EQ(promptSize, QSize(500, 500));
  EXPECT_EQ(mainSize, QSize(970, 426));
  EXPECT_EQ(menus, (QStringList{"&File", "Template", "Log", "Help"}));
}
