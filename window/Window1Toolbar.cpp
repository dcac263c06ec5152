// Window1: the toolbar, its set-up and keys, and the Play button's timer.
#include "window/Window1.h"

#include "model/Globe.h"
#include "platform/desktop/Graphics.h"
#include "platform/desktop/System.h"
#include "toolbar/TBStyleFudge.h"
#include "window/HelpPage.h"
#include "window/HistTable.h"
#include "window/ToolbarPictures.h"

void Window1::AddToolbar() {
  auto kt = New<ToolBar>();
  AddControl("KT", kt);
  designed::Place(*kt, {0, 0, 970, 23}, {.Left = true, .Top = true, .Right = true}, 3);
  kt->AcceptFocus(false);
  kt->UseFocusRing(true);
  kt->EraseBackground(true);
  kt->DoubleBuffer(false);
  kt->AcceptTabs(false);
  kt->SmallIcon = false;
  kt->DefaultStyle = 0;
  kt->hasLostFocus = false;
  kt->IsSelected = false;
  kt->NoCustomize = false;
  kt->Open = Handler(this, &Window1::KT_Open);
  kt->Action = Handler(this, &Window1::KT_Action);
  kt->HelpTagText = Handler(this, &Window1::KT_HelpTagText);
}

namespace {
// The bar's items in order: a key of "" is a spacer, shown unless hidden.
struct ToolbarRow {
  const char* key;
  const char* text;
  Ref<Picture> (*picture)();
  Boolean hidden = false;
};

const ToolbarRow kToolbarRows[] = {
    {"", "", nullptr},
    {"Open", "Open File", &AOpen},
    {"CloseAll", "Close All Files", &ACloseFile},
    {"", "", nullptr, true},
    {"", "", nullptr},
    {"OTemp", "Load Template", &AOpen},
    {"STemp", "Save Template", &ASave},
    {"SAsTemp", "Save Template As", &ASaveas},
    {"NTemp", "New Template", &Add},
    {"CloseTemp", "Close Template", &ACloseFile},
    {"", "", nullptr, true},
    {"", "", nullptr},
    {"Add", "Add Graph", &Add},
    {"Del", "Delete Graph", &ADelete},
    {"", "", nullptr, true},
    {"", "", nullptr},
    {"SBack", "Go Back One Second", &Askipb},
    {"Back", "Go Back 20ms", &Aprevious},
    {"Play", "Play", &Aplay},
    {"Next", "Go Forward 20ms", &Anext},
    {"SNext", "Go Forward One Second", &ASkipf},
    {"", "", nullptr},
    {"ResetZoom", "Reset Zoom", &AZoom},
    {"ZoomIn", "Zoom In", &AZoomin},
    {"ZoomOut", "Zoom Out", &AZoomout},
    {"", "", nullptr},
    {"Help", "Visit The Help", &AHelp},
};

// The size of the stand-in for a picture file that cannot be read.
constexpr Int32 kBlankIconSize = 16;
}  // namespace

void Window1::KT_Open(ToolBar& kt) {
  kt.Setup("Main", kt.Left(), kt.Top(), kt.Width(), 24, false, New<TBStyleFudge>(), 3, false, 16);
  for (const ToolbarRow& row : kToolbarRows) {
    if (!*row.key) {
      kt.CreateSpacer(!row.hidden);
      continue;
    }
    Ref<Picture> pic = row.picture();
    // A missing picture file leaves a blank, transparent icon, so the button
    // is still there with its help tag and overflow entry.
    if (!pic) pic = NewPicture(kBlankIconSize, kBlankIconSize, 32);
    Ref<Picture> icon = Globe::MakePicWithMask(pic);
    Ref<Picture> mask = Globe::CreateMask(pic);
    Ref<Picture> icon16 = Globe::MakePicWithMask(pic);
    Ref<Picture> mask16 = Globe::CreateMask(pic);
    kt.CreateButton(row.key, row.text, row.text, icon, mask, icon16, mask16, true, true, nil);
  }
  kt.NoCustomize = true;
  kt.Update();
}

String ToolbarCommandWord(const String& key) {
  static const char* const kWords[] = {"Open",      "CloseAll", "OTemp", "STemp",     "SAsTemp", "NTemp",
                                       "CloseTemp", "Add",      "Del",   "ResetZoom", "ZoomIn",  "ZoomOut",
                                       "SBack",     "Back",     "Play",  "SNext",     "Next"};
  for (const char* word : kWords)
    if (key == word) return word;
  return "";
}

void Window1::KT_Action(ToolBar&, const String& key, const String&) {
  if (key == "Gauge") {
    HistTable()->Show();
  } else if (key == "Help") {
    ShowURL(HelpPageAddress());
  } else {
    const String word = ToolbarCommandWord(key);
    if (!word.empty()) PCommand(word, 0);
  }
}

void Window1::KT_HelpTagText(ToolBar& kt, const String& text) { kt.HelpTag(text); }

void Window1::Timer1_Action(Timer&) {
  Ref<ToolBar> kt = KT();
  if (kt->ButtonSelected("Play") != Globe::Play) kt->SelectButton("Play", Globe::Play);
}
